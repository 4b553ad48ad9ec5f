/*
 * Adding a path is removal followed by insertion at the front, so a file opened again moves up
 * instead of appearing twice.
 */
#include "ide/recent_files.h"

#include <windows.h>

#include <algorithm>

#include "core/wide_text.h"

namespace {

bool SameFile(const std::string& a, const std::string& b) {
    std::wstring wa = WideFromUtf8(a), wb = WideFromUtf8(b);
    // Ordinal comparison ignores case without regard to the user's locale, so a path matches the
    // same way under every language setting.
    return CompareStringOrdinal(wa.c_str(), static_cast<int>(wa.size()), wb.c_str(), static_cast<int>(wb.size()),
                                TRUE) == CSTR_EQUAL;
}

}  // namespace

void AddRecentFile(std::vector<std::string>& list, const std::string& path, size_t limit) {
    RemoveRecentFile(list, path);
    list.insert(list.begin(), path);
    if (list.size() > limit) list.resize(limit);
}

void RemoveRecentFile(std::vector<std::string>& list, const std::string& path) {
    list.erase(std::remove_if(list.begin(), list.end(), [&](const std::string& entry) { return SameFile(entry, path); }),
               list.end());
}
