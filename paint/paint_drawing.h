// Drawing on a device context with GDI for the paint functions. A call leaves the context
// as it found it, except for the current position that lines move and the pen and brush
// of shapes and lines, which stay selected (CDrawingTools) while the next shape asks for the
// same, until the paint object ends.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

struct PenSpec {
    bool visible = true;  // false draws no outline at all
    COLORREF colour = RGB(0, 0, 0);
    int width = 0;  // 0 is the one-pixel cosmetic pen
};

// One kind of GDI object (pen or brush) kept selected in a context while what it draws
// with repeats: a run of shapes in one colour makes one pen and one brush.
class CKeptObject {
public:
    CKeptObject() = default;
    ~CKeptObject();
    CKeptObject(const CKeptObject&) = delete;
    CKeptObject& operator=(const CKeptObject&) = delete;

    // Selects the object `key` names, made by `make` (null when it cannot be had) unless
    // it is the one selected already; `owned` when it must be deleted once done with.
    void Choose(HDC dc, uint64_t key, HGDIOBJ (*make)(uint64_t key), bool owned);
    // Puts the context's own object back and deletes the one made.
    void Release(HDC dc);

private:
    HGDIOBJ m_object = nullptr;
    uint64_t m_key = 0;
    bool m_owned = false;
    // What the context had selected before the first choice.
    HGDIOBJ m_original = nullptr;
};

// The pen and the brush a paint object draws with.
struct CDrawingTools {
    CKeptObject pen, brush;
    void Release(HDC dc) {
        pen.Release(dc);
        brush.Release(dc);
    }
};

enum class ShapeKind { Ellipse, Rectangle };

// `box` is half-open: its right and bottom are one past the last pixel the outline covers.
void DrawShape(HDC dc, CDrawingTools& tools, ShapeKind kind, const RECT& box, const PenSpec& pen,
               std::optional<COLORREF> fill);
// A line from `from`, or from the current position when there is none, to `to`; the
// current position ends at `to` even when the pen is invisible.
void DrawLine(HDC dc, CDrawingTools& tools, std::optional<POINT> from, POINT to, const PenSpec& pen);

struct TextStyle {
    UINT align = TA_LEFT;  // TA_LEFT, TA_CENTER or TA_RIGHT, always from the top
    COLORREF colour = RGB(0, 0, 0);
    std::optional<COLORREF> background;  // none: transparent
    HFONT font = nullptr;                // null: the standard GUI font
};
// Draws each line of `text` in the style's font, one line height (that of "W") below the
// one before; empty lines are skipped but still take their height.
void DrawTextLines(HDC dc, int x, int y, const std::wstring& text, const TextStyle& style);
