#include "graphics/paint.h"

#include <mbstring.h>

#include <optional>
#include <string>

#include "graphics/paint_drawing.h"
#include "host/script_engine.h"

namespace {

int g_paintType = -1;

HDC CheckPaint(CScriptEngine& e) {
    void* dc = nullptr;
    e.GetTableHandle(dc, g_paintType, "hdc", true, 1);
    return static_cast<HDC>(dc);
}

// The outline: width at `widthAt`, colour at `colourAt`. Anything but the value false
// there draws one, black when it is not a colour.
PenSpec ReadPen(CScriptEngine& e, int colourAt, int widthAt) {
    PenSpec pen;
    e.GetInteger(pen.width, widthAt, false);
    COLORREF colour;
    if (e.GetColor(colour, colourAt, false))
        pen.colour = colour;
    else if (e.IsBoolean(colourAt) && !e.ToBoolean(colourAt))
        pen.visible = false;
    return pen;
}

std::optional<COLORREF> ReadOptionalColour(CScriptEngine& e, int index) {
    COLORREF colour;
    if (e.GetColor(colour, index, false)) return colour;
    return std::nullopt;
}

int ReadRequiredInteger(CScriptEngine& e, int index) {
    int value = 0;
    e.GetInteger(value, index, true);
    return value;
}

// The two required integers at `index` and the one after it: a point or a size.
POINT ReadPair(CScriptEngine& e, int index) {
    int x = ReadRequiredInteger(e, index);
    int y = ReadRequiredInteger(e, index + 1);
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
    CScriptEngine e(L);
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
int DrawShapeWithArguments(CScriptEngine& e, HDC dc, ShapeKind kind, const RECT& box, int outlineAt) {
    PenSpec pen = ReadPen(e, outlineAt, outlineAt + 2);
    std::optional<COLORREF> fill = ReadOptionalColour(e, outlineAt + 1);
    DrawShape(dc, kind, box, pen, fill);
    return 0;
}

// paint.circle(p, x, y, radius [, outline [, fill [, width]]])
int PaintCircle(lua_State* L) {
    CScriptEngine e(L);
    HDC dc = CheckPaint(e);
    POINT c = ReadPair(e, 2);
    int r = ReadRequiredInteger(e, 4);
    return DrawShapeWithArguments(e, dc, ShapeKind::Ellipse, RECT{c.x - r, c.y - r, c.x + r + 1, c.y + r + 1}, 5);
}

// The ellipse and the rectangle: (p, x, y, w, h [, outline [, fill [, width]]]).
int PaintBoxShape(lua_State* L, ShapeKind kind) {
    CScriptEngine e(L);
    HDC dc = CheckPaint(e);
    POINT at = ReadPair(e, 2);
    POINT size = ReadPair(e, 4);
    return DrawShapeWithArguments(e, dc, kind, RECT{at.x, at.y, at.x + size.x + 1, at.y + size.y + 1}, 6);
}

int PaintEllipse(lua_State* L) { return PaintBoxShape(L, ShapeKind::Ellipse); }

int PaintRectangle(lua_State* L) { return PaintBoxShape(L, ShapeKind::Rectangle); }

// paint.setpixel(p, x, y [, colour])
int PaintSetPixel(lua_State* L) {
    CScriptEngine e(L);
    HDC dc = CheckPaint(e);
    POINT at = ReadPair(e, 2);
    COLORREF colour = ReadOptionalColour(e, 4).value_or(RGB(0, 0, 0));
    SetPixel(dc, at.x, at.y, colour);
    return 0;
}

// paint.getpixel(p, x, y) -> colour; a point outside the drawable area reads as white.
int PaintGetPixel(lua_State* L) {
    CScriptEngine e(L);
    HDC dc = CheckPaint(e);
    POINT at = ReadPair(e, 2);
    e.PushColor(GetPixel(dc, at.x, at.y));
    return 1;
}

// paint.print(p, x, y, text [, align [, colour [, background]]])
int PaintPrint(lua_State* L) {
    CScriptEngine e(L);
    HDC dc = CheckPaint(e);
    TextStyle style;
    style.colour = GetSysColor(COLOR_BTNTEXT);
    POINT at = ReadPair(e, 2);
    std::string text;
    e.GetString(text, 4, true);
    std::string align = "left";
    e.GetString(align, 5, false);
    if (!ParseAlignment(align, style.align)) e.ArgError(5, "expecting either left, center, or right alignment");
    style.colour = ReadOptionalColour(e, 6).value_or(style.colour);
    style.background = ReadOptionalColour(e, 7);
    DrawTextLines(dc, at.x, at.y, text, style);
    return 0;
}

// paint.printsize(text) or p:printsize(text) -> {width, height}, measured on the screen.
int PaintPrintSize(lua_State* L) {
    CScriptEngine e(L);
    void* dc = nullptr;
    int textAt = e.GetTableHandle(dc, g_paintType, "hdc", false, 1) ? 2 : 1;
    std::string text;
    e.GetString(text, textAt, true);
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

void RegisterPaintLibrary(CScriptEngine& engine) {
    g_paintType = engine.RegisterHandleType("paint");
    PushPaintObject(engine, nullptr);
    engine.SetPlainGlobal("paint");
}

void PushPaintObject(CScriptEngine& engine, HDC dc) {
    engine.NewTable();
    if (dc != nullptr) {
        engine.AddHandle(dc, g_paintType);
        engine.SetFieldHandle("hdc", dc, g_paintType);
    }
    for (const luaL_Reg& f : kPaintFunctions) engine.SetFieldFunction(f.name, f.func);
}

void ReleasePaintObject(CScriptEngine& engine, HDC dc) { engine.RemoveHandle(dc, g_paintType); }

HDC GetPaintDC(CScriptEngine& engine, int index) {
    void* dc = nullptr;
    if (!engine.GetTableHandle(dc, g_paintType, "hdc", false, index)) return nullptr;
    return static_cast<HDC>(dc);
}

CPaintObjectScope::CPaintObjectScope(CScriptEngine& engine, HDC dc) : m_engine(engine), m_dc(dc) {
    try {
        PushPaintObject(engine, dc);
    } catch (...) {
        // A Lua error (an exception here) after the registration: nothing else would
        // revoke it, because a constructor that throws has no destructor run.
        ReleasePaintObject(engine, dc);
        throw;
    }
}

CPaintObjectScope::~CPaintObjectScope() { ReleasePaintObject(m_engine, m_dc); }
