/*
 * Shapes, lines and text are drawn by selecting what they need into the context and undoing it
 * before returning. Shapes and lines leave this to CSelection guards, which restore in reverse
 * order of construction; text saves its colours, mode, alignment and font and restores them
 * itself.
 */
#include "paint/paint_drawing.h"

#include <algorithm>

#include "platform/gdi_text.h"
#include "platform/text_lines.h"

namespace {

// Selects an object for the lifetime of the guard, then puts the previous one back and
// deletes the object when the guard created it.
class CSelection {
public:
    CSelection(HDC dc, HGDIOBJ object, bool owned)
        : m_dc(dc), m_object(object), m_owned(owned), m_previous(SelectObject(dc, object)) {}
    ~CSelection() {
        // Restoring comes first because GDI does not delete a pen or brush that is still selected.
        // A null previous object means the selection failed, so there is nothing to put back.
        if (m_previous != nullptr) SelectObject(m_dc, m_previous);
        if (m_owned && m_object != nullptr) DeleteObject(m_object);
    }
    CSelection(const CSelection&) = delete;
    CSelection& operator=(const CSelection&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_object;
    bool m_owned;
    HGDIOBJ m_previous;
};

// Callers pass pen.visible as the guard's ownership flag: a created pen is deleted, the stock one
// is left alone.
HGDIOBJ MakePen(const PenSpec& pen) {
    if (!pen.visible) return GetStockObject(NULL_PEN);
    return CreatePen(PS_SOLID, pen.width, pen.colour);
}

}  // namespace

void DrawShape(HDC dc, ShapeKind kind, const RECT& box, const PenSpec& pen, std::optional<COLORREF> fill) {
    // Without a fill the null brush leaves the interior untouched.
    CSelection brush(dc, fill ? CreateSolidBrush(*fill) : GetStockObject(NULL_BRUSH), fill.has_value());
    CSelection outline(dc, MakePen(pen), pen.visible);
    if (kind == ShapeKind::Ellipse)
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
    else
        Rectangle(dc, box.left, box.top, box.right, box.bottom);
}

void DrawLine(HDC dc, std::optional<POINT> from, POINT to, const PenSpec& pen) {
    CSelection outline(dc, MakePen(pen), pen.visible);
    if (from) MoveToEx(dc, from->x, from->y, nullptr);
    LineTo(dc, to.x, to.y);
}

void DrawTextLines(HDC dc, int x, int y, const std::wstring& text, const TextStyle& style) {
    COLORREF previousColour = GetTextColor(dc);
    COLORREF previousBackground = GetBkColor(dc);
    int previousMode = GetBkMode(dc);
    UINT previousAlign = SetTextAlign(dc, style.align);
    if (style.background) {
        SetBkColor(dc, *style.background);
        SetBkMode(dc, OPAQUE);
    } else {
        SetBkMode(dc, TRANSPARENT);
    }
    SetTextColor(dc, style.colour);
    HGDIOBJ previousFont = SelectObject(dc, style.font != nullptr ? style.font : GuiFont());
    // Measured after the font is selected, so the step matches that font: with a height of 13,
    // lines starting at y = 10 go to 10, 23 and 36.
    SIZE w = {};
    GetTextExtentPoint32W(dc, L"W", 1, &w);
    for (const std::wstring& line : SplitTextLines(text)) {
        if (!line.empty()) TextOutW(dc, x, y, line.data(), static_cast<int>(line.size()));
        y += w.cy;
    }
    SetTextColor(dc, previousColour);
    SetBkColor(dc, previousBackground);
    SetBkMode(dc, previousMode);
    SelectObject(dc, previousFont);
    SetTextAlign(dc, previousAlign);
}
