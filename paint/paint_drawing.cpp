/*
 * Draws shapes and lines with a pen and brush kept selected between calls, and text with settings
 * restored before returning. A 64-bit key describes each tool, and a new GDI object is made only
 * when the key changes. The tools serve one context until Release gives back its own objects.
 */
#include "paint/paint_drawing.h"

#include <algorithm>

#include "platform/gdi_text.h"
#include "platform/text_lines.h"

namespace {

// Keys of the objects shapes draw with: a colour in the low 32 bits and a pen's width
// above it; the invisible ones have a key no colour has.
constexpr uint64_t kInvisible = ~uint64_t{0};

// Width 2 with colour 0x0000FF gives 0x2000000FF; MakePen takes the two halves apart again.
uint64_t PenKey(const PenSpec& pen) {
    if (!pen.visible) return kInvisible;
    return static_cast<uint64_t>(static_cast<uint32_t>(pen.width)) << 32 | pen.colour;
}

HGDIOBJ MakePen(uint64_t key) {
    if (key == kInvisible) return GetStockObject(NULL_PEN);
    return CreatePen(PS_SOLID, static_cast<int>(static_cast<uint32_t>(key >> 32)), static_cast<COLORREF>(key));
}

HGDIOBJ MakeBrush(uint64_t key) {
    if (key == kInvisible) return GetStockObject(NULL_BRUSH);
    return CreateSolidBrush(static_cast<COLORREF>(key));
}

void ChoosePen(HDC dc, CDrawingTools& tools, const PenSpec& pen) {
    tools.pen.Choose(dc, PenKey(pen), MakePen, pen.visible);
}

}  // namespace

CKeptObject::~CKeptObject() {
    if (m_owned && m_object != nullptr) DeleteObject(m_object);
}

void CKeptObject::Choose(HDC dc, uint64_t key, HGDIOBJ (*make)(uint64_t key), bool owned) {
    // The null test matters because m_key starts at 0, which is also the key of a black brush or a
    // black pen of width 0.
    if (m_object != nullptr && m_key == key) return;
    HGDIOBJ made = make(key);
    HGDIOBJ previous = made != nullptr ? SelectObject(dc, made) : nullptr;
    if (previous == nullptr) {
        // Nothing made or selected: the context draws with what it has.
        if (owned && made != nullptr) DeleteObject(made);
        return;
    }
    // Only the first choice displaces the context's own object; later ones displace the one chosen
    // before, which can be deleted now that it is deselected.
    if (m_object == nullptr)
        m_original = previous;
    else if (m_owned)
        DeleteObject(m_object);
    m_object = made;
    m_key = key;
    m_owned = owned;
}

void CKeptObject::Release(HDC dc) {
    if (m_object == nullptr) return;
    // Deselected first, as GDI does not delete a selected pen or brush.
    SelectObject(dc, m_original);
    if (m_owned) DeleteObject(m_object);
    m_object = m_original = nullptr;
    m_owned = false;
}

void DrawShape(HDC dc, CDrawingTools& tools, ShapeKind kind, const RECT& box, const PenSpec& pen,
               std::optional<COLORREF> fill) {
    tools.brush.Choose(dc, fill ? *fill : kInvisible, MakeBrush, fill.has_value());
    ChoosePen(dc, tools, pen);
    if (kind == ShapeKind::Ellipse)
        Ellipse(dc, box.left, box.top, box.right, box.bottom);
    else
        Rectangle(dc, box.left, box.top, box.right, box.bottom);
}

void DrawLine(HDC dc, CDrawingTools& tools, std::optional<POINT> from, POINT to, const PenSpec& pen) {
    ChoosePen(dc, tools, pen);
    if (from) MoveToEx(dc, from->x, from->y, nullptr);
    LineTo(dc, to.x, to.y);
}

void DrawTextLines(HDC dc, int x, int y, const std::wstring& text, const TextStyle& style) {
    COLORREF previousColour = GetTextColor(dc);
    COLORREF previousBackground = GetBkColor(dc);
    int previousMode = GetBkMode(dc);
    // Replaces all the alignment flags, so a TA_UPDATECP left set cannot make TextOutW ignore x
    // and y.
    UINT previousAlign = SetTextAlign(dc, style.align);
    if (style.background) {
        SetBkColor(dc, *style.background);
        SetBkMode(dc, OPAQUE);
    } else {
        SetBkMode(dc, TRANSPARENT);
    }
    SetTextColor(dc, style.colour);
    HGDIOBJ previousFont = SelectObject(dc, style.font != nullptr ? style.font : GuiFont());
    SIZE w = {};
    // Measured once the font is selected, as the height depends on it. With height 13 and y at 10,
    // three lines with an empty middle one draw at 10 and 36.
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
