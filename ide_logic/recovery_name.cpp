/*
 * Builds the names of recovery copies and reads the copy number back from a name. Both directions
 * must change together, or existing copies are no longer recognised.
 */
#include "ide_logic/recovery_name.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

std::string RecoveryStem(const std::string& fileName, const std::wstring& foldedPath) {
    if (fileName.empty()) return "untitled";
    uint32_t hash = 2166136261u;
    // The mask leaves 16 bits of each unit where wchar_t is wider; the product wraps at 32 bits.
    for (wchar_t c : foldedPath) hash = (hash ^ static_cast<uint32_t>(c & 0xFFFF)) * 16777619u;
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(hash));
    return fileName + "-" + tag;
}

std::string RecoveryCopyName(const std::string& stem, int n) {
    return n == 1 ? stem + ".lua" : stem + "-" + std::to_string(n) + ".lua";
}

int RecoveryCopyNumber(const std::string& stem, const std::string& name) {
    if (name == RecoveryCopyName(stem, 1)) return 1;
    std::string prefix = stem + "-";
    if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(name.size() - 4, 4, ".lua") != 0)
        return 0;
    std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    // At most three digits keep stoi in range, and refusing a leading 0 leaves each number one
    // spelling.
    if (digits.size() > 3 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    int n = std::stoi(digits);
    return n >= 2 && n <= kMaxRecoveryCopies ? n : 0;
}
