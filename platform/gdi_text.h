// Measuring text as the library's windows show it.
#pragma once

#include <windows.h>

#include <string>

// The size of `text` in the default GUI font on the screen, in the calling thread's pixels:
// the widest line, and the number of lines (split at "\n", see SplitTextLines) times the
// tallest.
SIZE MeasureTextLines(const std::wstring& text);
