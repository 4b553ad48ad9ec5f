// Which files an export embeds: the script, and the pictures, sounds and Lua files beside
// it and in its folders, and those its --include patterns name; at most kMaxExportBytes
// in all. No windows: the rules only, over names relative to the script's folder.
#pragma once

#include <cstdint>
#include <string>

constexpr uint64_t kMaxExportBytes = uint64_t(100) << 20;

// A picture (.png, .jpg, .jpeg, .bmp), a sound (.wav, .ogg) or Lua (.lua), by the name's
// ending in any case.
bool IsEmbeddedKind(const std::string& name);

// Whether `path` (relative, '/' between folders) matches `pattern` ('/' or '\' between
// folders): '*' stands for any characters within one name, '?' for one, a part "**" for
// any number of folders; letters match in either case, as the system's names do.
bool MatchesPattern(const std::string& pattern, const std::string& path);
