#include "ide/recent_files.h"

#include <windows.h>

#include <algorithm>

#include "core/wide_text.h"

namespace {

bool SameFile(const std::string& a, const std::string& b) { return SamePath(WideFromUtf8(a), WideFromUtf8(b)); }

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
