// The font of the library's windows, and measuring text as they show it.
#pragma once

#include <windows.h>

#include <string>

// The face of the default GUI font at 8 points for the pixels the calling thread counts
// (see platform/thread_dpi.h): 11 pixels tall in 96-DPI pixels, 16 in those of a 144-DPI
// screen. The stock font's own size follows the system's DPI or the thread's, depending on
// the system; this one is the same everywhere. Made once for each DPI and kept.
HFONT GuiFont();

// The size of `text` in `font` (GuiFont when null) on the screen, in the calling thread's
// pixels: the widest line, and the number of lines (split at "\n", see SplitTextLines)
// times the tallest.
SIZE MeasureTextLines(const std::wstring& text, HFONT font = nullptr);
