// Measuring text as the library's windows show it.
#pragma once

#include <windows.h>

#include <string>

// The size of `text` in the default GUI font on the screen: the widest line, and the
// number of lines (split at "\n", see SplitTextLines) times the tallest.
SIZE MeasureTextLines(const std::string& text);
