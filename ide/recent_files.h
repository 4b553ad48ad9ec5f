// The recent-files list of the File menu: UTF-8 paths, the newest first, no file twice.
// Paths that differ only in letter case name the same file, as the file system has it.
#pragma once

#include <string>
#include <vector>

// Puts `path` first, dropping an earlier entry for it and whatever lies past `limit`.
void AddRecentFile(std::vector<std::string>& list, const std::string& path, size_t limit);
void RemoveRecentFile(std::vector<std::string>& list, const std::string& path);
