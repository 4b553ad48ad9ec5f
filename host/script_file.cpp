/*
 * Moves whole files between disk and a string in binary mode, so line ends pass unconverted, and
 * cuts a path down to its last part.
 */
#include "host/script_file.h"

#include <cstdio>

bool ReadScriptFile(const std::string& path, std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::string text;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    // fread gives 0 both at the end and on an error; ferror tells them apart.
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    // The caller's string changes only after a complete read.
    if (ok) bytes.swap(text);
    return ok;
}

bool WriteScriptFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // A full disk may only show when the buffered bytes go out at the close.
    ok = std::fclose(file) == 0 && ok;
    return ok;
}

std::string FileNamePart(const std::string& path) {
    // "C:a.lua" gives "a.lua"; a trailing separator gives an empty name.
    size_t separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}
