// The text the output window shows when the IDE starts. Plain string work, no windows.
#pragma once

#include <string>

// Four lines without a final line feed: the program, its credit line, the versions of
// Lua and Scintilla linked into it, and where to read more.
std::string StartBanner();
