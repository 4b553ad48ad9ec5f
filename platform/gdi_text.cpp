#include "platform/gdi_text.h"

#include <algorithm>
#include <vector>

#include "platform/text_lines.h"

SIZE MeasureTextLines(const std::wstring& text) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ previousFont = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW metrics = {};
    GetTextMetricsW(screen, &metrics);
    std::vector<std::wstring> lines = SplitTextLines(text);
    LONG width = 0, lineHeight = 0;
    for (const std::wstring& line : lines) {
        SIZE size = {};
        GetTextExtentPoint32W(screen, line.data(), static_cast<int>(line.size()), &size);
        // An empty line is as tall as the font, though not every platform's extent
        // says so for no characters.
        if (line.empty()) size.cy = metrics.tmHeight;
        width = std::max(width, size.cx);
        lineHeight = std::max(lineHeight, size.cy);
    }
    SelectObject(screen, previousFont);
    ReleaseDC(nullptr, screen);
    return SIZE{width, static_cast<LONG>(lines.size()) * lineHeight};
}
