#include "paint/paint.h"

#include <mbstring.h>

#include <optional>
#include <string>

#include "paint/paint_drawing.h"
#include "platform/gdi_text.h"
#include "core/script_engine.h"
#include "core/script_stack.h"
#include "core/wide_text.h"

namespace {

// The handle type of paint objects in a run.
struct PaintRunState : CRunState::Part {
    int typeId = -1;
};

int PaintType(CScriptStack& s) { return s.Engine().RunState().Get<PaintRunState>().typeId; }

HDC CheckPaint(CScriptStack& s) { return static_cast<HDC>(s.CheckTableHandle(1, "hdc", PaintType(s))); }

// The outline: width at `widthAt`, colour at `colourAt`. Anything but the value false
// there draws one, black when it is not a colour.
PenSpec ReadPen(CScriptStack& s, int colourAt, int widthAt) {
    PenSpec pen;
    pen.width = s.OptInteger(widthAt, pen.width);
    if (s.IsColor(colourAt))
        pen.colour = s.CheckColor(colourAt);
    else if (s.IsBoolean(colourAt) && !s.ToBoolean(colourAt))
        pen.visible = false;
    return pen;
}

std::optional<COLORREF> ReadOptionalColour(CScriptStack& s, int index) {
    if (s.IsColor(index)) return s.CheckColor(index);
    return std::nullopt;
}

// The two required integers at `index` and the one after it: a point or a size.
POINT ReadPair(CScriptStack& s, int index) {
    int x = s.CheckInteger(index);
    int y = s.CheckInteger(index + 1);
    return POINT{x, y};
}

bool SameWord(const std::string& text, const char* word) {
    return _mbsicmp(reinterpret_cast<const unsigned char*>(text.c_str()),
                    reinterpret_cast<const unsigned char*>(word)) == 0;
}

bool ParseAlignment(const std::string& text, UINT& align) {
    if (SameWord(text, "right"))
        align = TA_RIGHT;
    else if (SameWord(text, "center"))
        align = TA_CENTER;
    else if (SameWord(text, "left"))
        align = TA_LEFT;
    else
        return false;
    return true;
}

// paint.line(p, x1, y1, x2, y2 [, outline [, width]]) or paint.line(p, x, y [, outline [, width]])
int PaintLine(lua_State* L) {
    CScriptStack s(L);
    HDC dc = CheckPaint(s);
    POINT first = ReadPair(s, 2);
    if (s.IsNumber(4)) {
        POINT second = ReadPair(s, 4);
        PenSpec pen = ReadPen(s, 6, 7);
        DrawLine(dc, first, second, pen);
    } else {
        PenSpec pen = ReadPen(s, 4, 5);
        DrawLine(dc, std::nullopt, first, pen);
    }
    return 0;
}

// Reads the outline at `outlineAt`, the fill after it and the width after that, and
// draws the shape in `box`.
int DrawShapeWithArguments(CScriptStack& s, HDC dc, ShapeKind kind, const RECT& box, int outlineAt) {
    PenSpec pen = ReadPen(s, outlineAt, outlineAt + 2);
    std::optional<COLORREF> fill = ReadOptionalColour(s, outlineAt + 1);
    DrawShape(dc, kind, box, pen, fill);
    return 0;
}

// paint.circle(p, x, y, radius [, outline [, fill [, width]]])
int PaintCircle(lua_State* L) {
    CScriptStack s(L);
    HDC dc = CheckPaint(s);
    POINT c = ReadPair(s, 2);
    int r = s.CheckInteger(4);
    return DrawShapeWithArguments(s, dc, ShapeKind::Ellipse, RECT{c.x - r, c.y - r, c.x + r + 1, c.y + r + 1}, 5);
}

// The ellipse and the rectangle: (p, x, y, w, h [, outline [, fill [, width]]]).
int PaintBoxShape(lua_State* L, ShapeKind kind) {
    CScriptStack s(L);
    HDC dc = CheckPaint(s);
    POINT at = ReadPair(s, 2);
    POINT size = ReadPair(s, 4);
    return DrawShapeWithArguments(s, dc, kind, RECT{at.x, at.y, at.x + size.x + 1, at.y + size.y + 1}, 6);
}

int PaintEllipse(lua_State* L) { return PaintBoxShape(L, ShapeKind::Ellipse); }

int PaintRectangle(lua_State* L) { return PaintBoxShape(L, ShapeKind::Rectangle); }

// paint.setpixel(p, x, y [, colour])
int PaintSetPixel(lua_State* L) {
    CScriptStack s(L);
    HDC dc = CheckPaint(s);
    POINT at = ReadPair(s, 2);
    COLORREF colour = ReadOptionalColour(s, 4).value_or(RGB(0, 0, 0));
    SetPixel(dc, at.x, at.y, colour);
    return 0;
}

// paint.getpixel(p, x, y) -> colour; a point outside the drawable area reads as white.
int PaintGetPixel(lua_State* L) {
    CScriptStack s(L);
    HDC dc = CheckPaint(s);
    POINT at = ReadPair(s, 2);
    s.PushColor(GetPixel(dc, at.x, at.y));
    return 1;
}

// paint.print(p, x, y, text [, align [, colour [, background]]])
int PaintPrint(lua_State* L) {
    CScriptStack s(L);
    HDC dc = CheckPaint(s);
    TextStyle style;
    style.colour = GetSysColor(COLOR_BTNTEXT);
    POINT at = ReadPair(s, 2);
    std::string text = s.CheckString(4);
    std::string align = s.OptString(5, "left");
    if (!ParseAlignment(align, style.align)) s.ArgError(5, "expecting either left, center, or right alignment");
    style.colour = ReadOptionalColour(s, 6).value_or(style.colour);
    style.background = ReadOptionalColour(s, 7);
    DrawTextLines(dc, at.x, at.y, WideFromUtf8(text), style);
    return 0;
}

// paint.printsize(text) or p:printsize(text) -> {width, height}, measured on the screen.
int PaintPrintSize(lua_State* L) {
    CScriptStack s(L);
    int textAt = s.TestTableHandle(1, "hdc", PaintType(s)) != nullptr ? 2 : 1;
    std::string text = s.CheckString(textAt);
    SIZE size = MeasureTextLines(WideFromUtf8(text));
    s.NewTable();
    s.SetFieldInteger("width", size.cx);
    s.SetFieldInteger("height", size.cy);
    return 1;
}

const luaL_Reg kPaintFunctions[] = {
    {"line", PaintLine},         {"circle", PaintCircle},     {"ellipse", PaintEllipse},
    {"rectangle", PaintRectangle}, {"setpixel", PaintSetPixel}, {"getpixel", PaintGetPixel},
    {"print", PaintPrint},       {"printsize", PaintPrintSize},
};

}  // namespace

void RegisterPaintLibrary(CScriptStack& s) {
    s.Engine().RunState().Get<PaintRunState>().typeId = s.Engine().RegisterHandleType("paint");
    PushPaintObject(s, nullptr);
    s.SetPlainGlobal("paint");
}

void PushPaintObject(CScriptStack& s, HDC dc) {
    s.NewTable();
    if (dc != nullptr) {
        int typeId = PaintType(s);
        s.Engine().AddHandle(dc, typeId);
        s.SetFieldHandle("hdc", dc, typeId);
    }
    for (const luaL_Reg& f : kPaintFunctions) s.SetFieldFunction(f.name, f.func);
}

void ReleasePaintObject(CScriptStack& s, HDC dc) { s.Engine().RemoveHandle(dc, PaintType(s)); }

HDC GetPaintDC(CScriptStack& s, int index) { return static_cast<HDC>(s.TestTableHandle(index, "hdc", PaintType(s))); }

CPaintObjectScope::CPaintObjectScope(CScriptStack& s, HDC dc) : m_stack(s), m_dc(dc) {
    try {
        PushPaintObject(s, dc);
    } catch (...) {
        // A Lua error (an exception here) after the registration: nothing else would
        // revoke it, because a constructor that throws has no destructor run.
        ReleasePaintObject(s, dc);
        throw;
    }
}

CPaintObjectScope::~CPaintObjectScope() { ReleasePaintObject(m_stack, m_dc); }
