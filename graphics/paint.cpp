#include "graphics/paint.h"

#include <mbstring.h>

#include <optional>
#include <string>

#include "graphics/paint_drawing.h"
#include "host/gdi_text.h"
#include "host/script_engine.h"
#include "host/script_stack.h"

namespace {

// The handle type of paint objects in a run.
struct PaintRunState : CRunState::Part {
    int typeId = -1;
};

int PaintType(CScriptStack& e) { return e.Engine().RunState().Get<PaintRunState>().typeId; }

HDC CheckPaint(CScriptStack& e) { return static_cast<HDC>(e.CheckTableHandle(1, "hdc", PaintType(e))); }

// The outline: width at `widthAt`, colour at `colourAt`. Anything but the value false
// there draws one, black when it is not a colour.
PenSpec ReadPen(CScriptStack& e, int colourAt, int widthAt) {
    PenSpec pen;
    pen.width = e.OptInteger(widthAt, pen.width);
    if (e.IsColor(colourAt))
        pen.colour = e.CheckColor(colourAt);
    else if (e.IsBoolean(colourAt) && !e.ToBoolean(colourAt))
        pen.visible = false;
    return pen;
}

std::optional<COLORREF> ReadOptionalColour(CScriptStack& e, int index) {
    if (e.IsColor(index)) return e.CheckColor(index);
    return std::nullopt;
}

// The two required integers at `index` and the one after it: a point or a size.
POINT ReadPair(CScriptStack& e, int index) {
    int x = e.CheckInteger(index);
    int y = e.CheckInteger(index + 1);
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
    CScriptStack e(L);
    HDC dc = CheckPaint(e);
    POINT first = ReadPair(e, 2);
    if (e.IsNumber(4)) {
        POINT second = ReadPair(e, 4);
        PenSpec pen = ReadPen(e, 6, 7);
        DrawLine(dc, first, second, pen);
    } else {
        PenSpec pen = ReadPen(e, 4, 5);
        DrawLine(dc, std::nullopt, first, pen);
    }
    return 0;
}

// Reads the outline at `outlineAt`, the fill after it and the width after that, and
// draws the shape in `box`.
int DrawShapeWithArguments(CScriptStack& e, HDC dc, ShapeKind kind, const RECT& box, int outlineAt) {
    PenSpec pen = ReadPen(e, outlineAt, outlineAt + 2);
    std::optional<COLORREF> fill = ReadOptionalColour(e, outlineAt + 1);
    DrawShape(dc, kind, box, pen, fill);
    return 0;
}

// paint.circle(p, x, y, radius [, outline [, fill [, width]]])
int PaintCircle(lua_State* L) {
    CScriptStack e(L);
    HDC dc = CheckPaint(e);
    POINT c = ReadPair(e, 2);
    int r = e.CheckInteger(4);
    return DrawShapeWithArguments(e, dc, ShapeKind::Ellipse, RECT{c.x - r, c.y - r, c.x + r + 1, c.y + r + 1}, 5);
}

// The ellipse and the rectangle: (p, x, y, w, h [, outline [, fill [, width]]]).
int PaintBoxShape(lua_State* L, ShapeKind kind) {
    CScriptStack e(L);
    HDC dc = CheckPaint(e);
    POINT at = ReadPair(e, 2);
    POINT size = ReadPair(e, 4);
    return DrawShapeWithArguments(e, dc, kind, RECT{at.x, at.y, at.x + size.x + 1, at.y + size.y + 1}, 6);
}

int PaintEllipse(lua_State* L) { return PaintBoxShape(L, ShapeKind::Ellipse); }

int PaintRectangle(lua_State* L) { return PaintBoxShape(L, ShapeKind::Rectangle); }

// paint.setpixel(p, x, y [, colour])
int PaintSetPixel(lua_State* L) {
    CScriptStack e(L);
    HDC dc = CheckPaint(e);
    POINT at = ReadPair(e, 2);
    COLORREF colour = ReadOptionalColour(e, 4).value_or(RGB(0, 0, 0));
    SetPixel(dc, at.x, at.y, colour);
    return 0;
}

// paint.getpixel(p, x, y) -> colour; a point outside the drawable area reads as white.
int PaintGetPixel(lua_State* L) {
    CScriptStack e(L);
    HDC dc = CheckPaint(e);
    POINT at = ReadPair(e, 2);
    e.PushColor(GetPixel(dc, at.x, at.y));
    return 1;
}

// paint.print(p, x, y, text [, align [, colour [, background]]])
int PaintPrint(lua_State* L) {
    CScriptStack e(L);
    HDC dc = CheckPaint(e);
    TextStyle style;
    style.colour = GetSysColor(COLOR_BTNTEXT);
    POINT at = ReadPair(e, 2);
    std::string text = e.CheckString(4);
    std::string align = e.OptString(5, "left");
    if (!ParseAlignment(align, style.align)) e.ArgError(5, "expecting either left, center, or right alignment");
    style.colour = ReadOptionalColour(e, 6).value_or(style.colour);
    style.background = ReadOptionalColour(e, 7);
    DrawTextLines(dc, at.x, at.y, text, style);
    return 0;
}

// paint.printsize(text) or p:printsize(text) -> {width, height}, measured on the screen.
int PaintPrintSize(lua_State* L) {
    CScriptStack e(L);
    int textAt = e.TestTableHandle(1, "hdc", PaintType(e)) != nullptr ? 2 : 1;
    std::string text = e.CheckString(textAt);
    SIZE size = MeasureTextLines(text);
    e.NewTable();
    e.SetFieldInteger("width", size.cx);
    e.SetFieldInteger("height", size.cy);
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
