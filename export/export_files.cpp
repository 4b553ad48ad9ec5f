/*
 * Decides from names alone whether a file goes into an export, by its ending or by a wildcard
 * pattern. Pattern and path are first cut into lower-cased parts; one recursion then pairs the
 * parts and another pairs the characters within a part, so neither has to think of case or
 * separators.
 */
#include "export/export_files.h"

#include <vector>

namespace {

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only the name is folded, so `ending` has to be in lower case already.
bool EndsWith(const std::string& name, const std::string& ending) {
    if (name.size() < ending.size()) return false;
    for (size_t i = 0; i < ending.size(); ++i)
        if (Folded(name[name.size() - ending.size() + i]) != ending[i]) return false;
    return true;
}

// Empty parts vanish: "a//B\" gives "a" and "b", and an empty path gives no parts at all.
std::vector<std::string> Parts(const std::string& path) {
    std::vector<std::string> parts(1);
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!parts.back().empty()) parts.emplace_back();
        } else {
            parts.back().push_back(Folded(c));
        }
    }
    if (parts.back().empty()) parts.pop_back();
    return parts;
}

bool MatchesName(const char* pattern, const char* name) {
    if (*pattern == '\0') return *name == '\0';
    // The star first stands for nothing, then takes one character and tries again.
    if (*pattern == '*') return MatchesName(pattern + 1, name) || (*name != '\0' && MatchesName(pattern, name + 1));
    if (*name == '\0') return false;
    return (*pattern == '?' || *pattern == *name) && MatchesName(pattern + 1, name + 1);
}

bool MatchesParts(const std::vector<std::string>& pattern, size_t p, const std::vector<std::string>& path, size_t at) {
    if (p == pattern.size()) return at == path.size();
    if (pattern[p] == "**")
        return MatchesParts(pattern, p + 1, path, at) || (at < path.size() && MatchesParts(pattern, p, path, at + 1));
    return at < path.size() && MatchesName(pattern[p].c_str(), path[at].c_str()) && MatchesParts(pattern, p + 1, path, at + 1);
}

}  // namespace

bool IsEmbeddedKind(const std::string& name) {
    for (const char* ending : {".png", ".jpg", ".jpeg", ".bmp", ".wav", ".ogg", ".lua"})
        if (EndsWith(name, ending)) return true;
    return false;
}

bool MatchesPattern(const std::string& pattern, const std::string& path) {
    return MatchesParts(Parts(pattern), 0, Parts(path), 0);
}
