#include "core/script_file.h"

#include <cstdio>

#ifdef _WIN32
// Paths are UTF-8 and become wide for the platform; the rest of this file is the same
// everywhere.
#include <windows.h>

#include "core/wide_text.h"
#endif

namespace {

std::FILE* OpenFile(const std::string& path, const char* mode) {
#ifdef _WIN32
    return _wfopen(WideFromUtf8(path).c_str(), WideFromUtf8(mode).c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

void RemoveFile(const std::string& path) {
#ifdef _WIN32
    _wremove(WideFromUtf8(path).c_str());
#else
    std::remove(path.c_str());
#endif
}

// A name beside `path`, in its folder, that no file has yet.
std::string FreshNameBeside(const std::string& path) {
    for (int n = 1;; ++n) {
        std::string candidate = path + ".~saving" + std::to_string(n);
        std::FILE* file = OpenFile(candidate, "rb");
        if (file == nullptr) return candidate;
        std::fclose(file);
    }
}

// Puts the file `written` in the place of `path` in one step: either the old file or the
// new one is there, whatever happens meanwhile.
bool ReplaceFileWith(const std::string& path, const std::string& written) {
#ifdef _WIN32
    return MoveFileExW(WideFromUtf8(written).c_str(), WideFromUtf8(path).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
#else
    return std::rename(written.c_str(), path.c_str()) == 0;
#endif
}

}  // namespace

bool ReadScriptFile(const std::string& path, std::string& bytes) {
    std::FILE* file = OpenFile(path, "rb");
    if (file == nullptr) return false;
    std::string text;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    bool ok = std::ferror(file) == 0;
    std::fclose(file);
    if (ok) bytes.swap(text);
    return ok;
}

bool WriteScriptFile(const std::string& path, const std::string& bytes) {
    std::string written = FreshNameBeside(path);
    std::FILE* file = OpenFile(written, "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // A full disk may only show when the buffered bytes go out.
    ok = std::fflush(file) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (ok && ReplaceFileWith(path, written)) return true;
    RemoveFile(written);
    return false;
}

std::string FileNamePart(const std::string& path) {
    size_t separator = path.find_last_of("\\/:");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}
