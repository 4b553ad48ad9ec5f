// Files next to the test programs: the folder they run from and whole-file reads.
#pragma once

#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

// The folder of the running test program, with a trailing backslash.
inline std::string TestDirectory() {
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.find_last_of('\\') + 1);
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
