#include "platform/gdi_text.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

#include "platform/text_lines.h"
#include "platform/thread_dpi.h"

HFONT GuiFont() {
    int dpi = ThreadDpi();
    // Every run's worker asks, one after the other or (a run ending as the next begins)
    // at once.
    static std::mutex lock;
    static std::map<int, HFONT> fonts;
    std::lock_guard<std::mutex> guard(lock);
    auto made = fonts.find(dpi);
    if (made != fonts.end()) return made->second;
    LOGFONTW face = {};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof face, &face);
    face.lfHeight = -MulDiv(8, dpi, 72);
    face.lfWidth = 0;
    HFONT font = CreateFontIndirectW(&face);
    if (font == nullptr) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    fonts[dpi] = font;
    return font;
}

SIZE MeasureTextLines(const std::wstring& text, HFONT font) {
    HDC screen = GetDC(nullptr);
    HGDIOBJ previousFont = SelectObject(screen, font != nullptr ? font : GuiFont());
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
