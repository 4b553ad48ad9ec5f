// The resources an export writes into its copy of the player besides the files: the
// version resource that names the program, and its icon from an .ico or .png file.
// No windows: they are bytes as the resource formats lay them out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A version resource (VS_VERSIONINFO, U.S. English, Unicode) whose strings name the
// program: its description and product name `title`, its file name `fileName`.
std::string VersionResource(const std::string& title, const std::string& fileName, const std::string& torvaleVersion);

// An icon as resources: the group that lists its pictures (RT_GROUP_ICON) and each
// picture (RT_ICON), numbered from `firstId`.
struct IconResources {
    std::string group;
    std::vector<std::string> pictures;
};
// From the bytes of an .ico file, or of a .png of at most 256 pixels a side (which
// Windows shows as an icon's picture as it is). False, with the reason, otherwise.
bool IconFromFile(const std::string& bytes, uint16_t firstId, IconResources& icon, std::string* problem);
