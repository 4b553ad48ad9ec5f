#include "paint/paint.h"

#include <mbstring.h>

#include <map>
#include <optional>
#include <string>

#include "paint/paint_drawing.h"
#include "paint/paint_fonts.h"
#include "platform/gdi_text.h"
#include "core/script_engine.h"
#include "core/script_stack.h"
#include "core/wide_text.h"

namespace {

// The handle type of paint objects in a run, the fonts the run has used, the font each
// live paint object prints in when it is not the standard one, and the pen and brush
// each draws with.
struct PaintRunState : CRunState::Part {
    int typeId = -1;
    CFontCache fonts;
    std::map<HDC, FontSpec> chosen;
    std::map<HDC, CDrawingTools> tools;
};

PaintRunState& Paints(CScriptStack& s) { return s.Engine().RunState().Get<PaintRunState>(); }

int PaintType(CScriptStack& s) { return Paints(s).typeId; }

HDC CheckPaint(CScriptStack& s) { return static_cast<HDC>(s.CheckTableHandle(1, PaintType(s))); }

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

// The font table at `index`, {face = name, size = points, bold = on, italic = on}, every
// field optional; none when the argument is missing or nil.
std::optional<FontSpec> ReadOptionalFont(CScriptStack& s, int index) {
    if (s.IsNil(index) || !s.IsPresent(index)) return std::nullopt;
    if (!s.IsTable(index)) s.ArgError(index, "expecting table");
    FontSpec font;
    s.GetField(index, "face");
    if (!s.IsNil(-1)) {
        // A number would do as a name for tostring, but never names a face.
        if (lua_type(s.State(), -1) != LUA_TSTRING) s.ArgError(index, "expecting string for the font's face");
        font.face = WideFromUtf8(s.ToString(-1));
    }
    s.Pop(1);
    s.GetField(index, "size");
    if (!s.IsNil(-1)) {
        double points = s.IsNumber(-1) ? lua_tonumber(s.State(), -1) : 0;
        if (!(points > 0 && points <= kMaxFontPoints))
            s.ArgError(index, "expecting a font size above 0 and up to 1000 points");
        font.points = points;
    }
    s.Pop(1);
    font.bold = s.OptTableBoolean(index, "bold", false);
    font.italic = s.OptTableBoolean(index, "italic", false);
    return font;
}

// The font `dc`'s paint object prints in, the standard one unless it chose another, in
// the script's pixels.
HFONT ChosenFont(PaintRunState& paint, HDC dc) {
    auto chosen = dc != nullptr ? paint.chosen.find(dc) : paint.chosen.end();
    return paint.fonts.Get(chosen != paint.chosen.end() ? chosen->second : FontSpec{});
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
        DrawLine(dc, Paints(s).tools[dc], first, second, pen);
    } else {
        PenSpec pen = ReadPen(s, 4, 5);
        DrawLine(dc, Paints(s).tools[dc], std::nullopt, first, pen);
    }
    return 0;
}

// Reads the outline at `outlineAt`, the fill after it and the width after that, and
// draws the shape in `box`.
int DrawShapeWithArguments(CScriptStack& s, HDC dc, ShapeKind kind, const RECT& box, int outlineAt) {
    PenSpec pen = ReadPen(s, outlineAt, outlineAt + 2);
    std::optional<COLORREF> fill = ReadOptionalColour(s, outlineAt + 1);
    DrawShape(dc, Paints(s).tools[dc], kind, box, pen, fill);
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
    style.font = ChosenFont(Paints(s), dc);
    DrawTextLines(dc, at.x, at.y, WideFromUtf8(text), style);
    return 0;
}

// paint.setfont(p [, font]): the font p prints and measures in from now on; without one,
// the standard font again.
int PaintSetFont(lua_State* L) {
    CScriptStack s(L);
    HDC dc = CheckPaint(s);
    std::optional<FontSpec> font = ReadOptionalFont(s, 2);
    PaintRunState& paint = Paints(s);
    if (font)
        paint.chosen[dc] = *font;
    else
        paint.chosen.erase(dc);
    return 0;
}

// Whether the value at `index` is a paint object, live or revoked: a table with a handle
// in its hdc field.
bool IsPaintObject(CScriptStack& s, int index) {
    if (!s.IsTable(index)) return false;
    s.GetField(index, "hdc");
    bool handle = lua_type(s.State(), -1) == LUA_TLIGHTUSERDATA;
    s.Pop(1);
    return handle;
}

// paint.printsize(text [, font]) or p:printsize(text [, font]) -> {width, height}, measured
// on the screen in the font given, else in the paint object's while it is live.
int PaintPrintSize(lua_State* L) {
    CScriptStack s(L);
    HDC dc = static_cast<HDC>(s.TestTableHandle(1, PaintType(s)));
    int textAt = IsPaintObject(s, 1) ? 2 : 1;
    std::string text = s.CheckString(textAt);
    std::optional<FontSpec> font = ReadOptionalFont(s, textAt + 1);
    PaintRunState& paint = Paints(s);
    SIZE size = MeasureTextLines(WideFromUtf8(text), font ? paint.fonts.Get(*font) : ChosenFont(paint, dc));
    s.NewTable();
    s.SetFieldInteger("width", size.cx);
    s.SetFieldInteger("height", size.cy);
    return 1;
}

const luaL_Reg kPaintFunctions[] = {
    {"line", PaintLine},         {"circle", PaintCircle},     {"ellipse", PaintEllipse},
    {"rectangle", PaintRectangle}, {"setpixel", PaintSetPixel}, {"getpixel", PaintGetPixel},
    {"print", PaintPrint},       {"printsize", PaintPrintSize}, {"setfont", PaintSetFont},
};

}  // namespace

void RegisterPaintLibrary(CScriptStack& s) {
    s.Engine().RunState().Get<PaintRunState>().typeId = s.Engine().RegisterHandleType("paint", "hdc");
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

void ReleasePaintObject(CScriptStack& s, HDC dc) {
    s.Engine().RemoveHandle(dc, PaintType(s));
    PaintRunState& paint = Paints(s);
    paint.chosen.erase(dc);
    auto tools = paint.tools.find(dc);
    if (tools != paint.tools.end()) {
        tools->second.Release(dc);
        paint.tools.erase(tools);
    }
}

HDC GetPaintDC(CScriptStack& s, int index) { return static_cast<HDC>(s.TestTableHandle(index, PaintType(s))); }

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
