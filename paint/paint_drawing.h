// Drawing on a device context with GDI for the paint functions. Every GDI object a call
// creates is selected, used and deleted within the call, and the context is left as it
// was found, except for the current position that lines move.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

struct PenSpec {
    bool visible = true;  // false draws no outline at all
    COLORREF colour = RGB(0, 0, 0);
    int width = 0;  // 0 is the one-pixel cosmetic pen
};

enum class ShapeKind { Ellipse, Rectangle };

// `box` is half-open: its right and bottom are one past the last pixel the outline covers.
void DrawShape(HDC dc, ShapeKind kind, const RECT& box, const PenSpec& pen, std::optional<COLORREF> fill);
// A line from `from`, or from the current position when there is none, to `to`; the
// current position ends at `to` even when the pen is invisible.
void DrawLine(HDC dc, std::optional<POINT> from, POINT to, const PenSpec& pen);

struct TextStyle {
    UINT align = TA_LEFT;  // TA_LEFT, TA_CENTER or TA_RIGHT, always from the top
    COLORREF colour = RGB(0, 0, 0);
    std::optional<COLORREF> background;  // none: transparent
    HFONT font = nullptr;                // null: the standard GUI font
};
// Draws each line of `text` in the style's font, one line height (that of "W") below the
// one before; empty lines are skipped but still take their height.
void DrawTextLines(HDC dc, int x, int y, const std::wstring& text, const TextStyle& style);
