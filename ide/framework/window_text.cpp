/*
 * Converts a window's text between UTF-16 and UTF-8.
 */
#include "ide/framework/window_text.h"

#include <algorithm>

#include "core/wide_text.h"

std::string WindowTextUtf8(HWND window) {
    int length = GetWindowTextLengthW(window);
    if (length <= 0) return std::string();
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    // The length is an upper bound, so the text is cut to what was copied.
    text.resize(static_cast<size_t>(std::max(0, GetWindowTextW(window, &text[0], length + 1))));
    return Utf8FromWide(text);
}

bool SetWindowTextUtf8(HWND window, const std::string& text) {
    return SetWindowTextW(window, WideFromUtf8(text).c_str()) != FALSE;
}
