// Files next to the test programs: the folder they run from and whole-file reads.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#ifdef _WIN32
#include <windows.h>

// The folder of the running test program, with a trailing backslash.
inline std::string TestDirectory() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.find_last_of('\\') + 1);
}
#else
#include <unistd.h>

#include <climits>

// The folder of the running test program, with a trailing slash.
inline std::string TestDirectory() {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string s(path, length > 0 ? static_cast<size_t>(length) : 0);
    return s.substr(0, s.find_last_of('/') + 1);
}
#endif

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
