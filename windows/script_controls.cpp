// Child controls: window.createbutton, window.createedit and window.createstatic. Each
// kind is described once as data (its class, defaults and parameters) and a style rule;
// one creation routine serves all three.
#include <map>
#include <string>

#include "host/script_engine.h"
#include "host/script_stack.h"
#include "windows/script_windows.h"
#include "windows/window_events.h"
#include "windows/window_functions.h"

namespace {

// Every control is a visible, clipped tab stop.
const DWORD kControlStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP;

const char kAlignError[] = "parameter \"align\" must be either \"center\", \"right\", or \"left\"";

// A parameter of a kind's own beyond title, position and size: text or boolean.
struct Parameter {
    const char* name;
    int position;
    const char* textDefault;  // null for a boolean parameter
    bool flagDefault;
};

// The resolved parameters of one creation.
struct ControlValues {
    std::string title;
    int x = 0, y = 0, width = 0, height = 0;
    std::map<std::string, std::string> texts;
    std::map<std::string, bool> flags;

    const std::string& Text(const char* name) const { return texts.at(name); }
    bool Flag(const char* name) const { return flags.at(name); }
};

// The style of a kind from its parameters; raises for a text parameter out of its list.
// May change the size passed to the platform (not the recorded one).
using StyleRule = DWORD (*)(CScriptStack& e, const ControlValues& v, int& width, int& height);

struct ControlKind {
    unsigned kind;
    const char* typeName;
    const char* className;
    DWORD exStyle;
    const char* defaultTitle;
    int defaultWidth, defaultHeight;
    const Parameter* parameters;  // in the order their fields are set
    size_t parameterCount;
    StyleRule style;
};

struct Choice {
    const char* value;
    DWORD bits;
};

template <size_t N>
DWORD Choose(CScriptStack& e, const std::string& value, const Choice (&choices)[N], const char* error) {
    for (const Choice& c : choices)
        if (value == c.value) return c.bits;
    e.RaiseError(error);
}

const Choice kButtonAlign[] = {{"center", BS_CENTER}, {"left", BS_LEFT}, {"right", BS_RIGHT}};
const Choice kButtonVAlign[] = {{"center", BS_VCENTER}, {"top", BS_TOP}, {"bottom", BS_BOTTOM}};
const Choice kButtonTextAlign[] = {{"left", BS_LEFTTEXT}, {"right", 0}};
const Choice kEditAlign[] = {{"center", ES_CENTER}, {"left", ES_LEFT}, {"right", ES_RIGHT}};
const Choice kStaticAlign[] = {{"center", SS_CENTER}, {"left", SS_LEFT}, {"right", SS_RIGHT}};
const Choice kStaticVAlign[] = {{"center", SS_CENTERIMAGE}, {"top", 0}};

DWORD ButtonStyle(CScriptStack& e, const ControlValues& v, int&, int&) {
    DWORD style = kControlStyle | BS_NOTIFY | BS_MULTILINE;
    if (v.Flag("startgroup")) style |= WS_GROUP;
    if (v.Flag("pushlike")) style |= BS_PUSHLIKE;
    const std::string& type = v.Text("buttontype");
    if (type == "push")
        style |= v.Flag("default") ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    else if (type == "checkbox")
        style |= v.Flag("threestate") ? BS_AUTO3STATE : BS_AUTOCHECKBOX;
    else if (type == "radio")
        style |= BS_AUTORADIOBUTTON;
    else if (type == "groupbox")
        style = (style | BS_GROUPBOX) & ~WS_TABSTOP;
    else
        e.RaiseError("parameter \"buttontype\" must be either \"push\", \"checkbox\", \"radio\", or \"groupbox\"");
    style |= Choose(e, v.Text("align"), kButtonAlign, kAlignError);
    style |= Choose(e, v.Text("valign"), kButtonVAlign,
                    "parameter \"valign\" must be either \"center\", \"top\", or \"bottom\"");
    style |= Choose(e, v.Text("textalign"), kButtonTextAlign,
                    "parameter \"textalign\" must be either \"left\" or \"right\"");
    return style;
}

DWORD EditStyle(CScriptStack& e, const ControlValues& v, int&, int&) {
    const struct {
        const char* flag;
        DWORD bits;
    } kFlagBits[] = {
        {"readonly", ES_READONLY},     {"password", ES_PASSWORD},          {"multiline", ES_MULTILINE | ES_WANTRETURN},
        {"hscroll", WS_HSCROLL},       {"autohscroll", ES_AUTOHSCROLL},    {"vscroll", WS_VSCROLL},
        {"autovscroll", ES_AUTOVSCROLL},
    };
    DWORD style = kControlStyle;
    for (const auto& f : kFlagBits)
        if (v.Flag(f.flag)) style |= f.bits;
    return style | Choose(e, v.Text("align"), kEditAlign, kAlignError);
}

DWORD StaticStyle(CScriptStack& e, const ControlValues& v, int& width, int& height) {
    DWORD style = kControlStyle | SS_NOTIFY;
    if (v.Flag("etched")) {
        // An etched line is drawn along its long side; the platform gets no extent
        // across it.
        if (v.width >= v.height) {
            style |= SS_ETCHEDHORZ;
            height = 0;
        } else {
            style |= SS_ETCHEDVERT;
            width = 0;
        }
    }
    style |= Choose(e, v.Text("align"), kStaticAlign, kAlignError);
    return style |
           Choose(e, v.Text("valign"), kStaticVAlign, "parameter \"valign\" must be either \"top\" or \"center\"");
}

// Buttons read pushlike before startgroup, though their positions are the other way round.
const Parameter kButtonParameters[] = {
    {"buttontype", 7, "push", false}, {"default", 8, nullptr, false},  {"threestate", 9, nullptr, false},
    {"pushlike", 11, nullptr, false}, {"startgroup", 10, nullptr, false}, {"align", 12, "center", false},
    {"valign", 13, "center", false},  {"textalign", 14, "right", false},
};
const Parameter kEditParameters[] = {
    {"readonly", 7, nullptr, false},   {"password", 8, nullptr, false},    {"multiline", 9, nullptr, false},
    {"hscroll", 10, nullptr, false},   {"autohscroll", 11, nullptr, true}, {"vscroll", 12, nullptr, false},
    {"autovscroll", 13, nullptr, false}, {"align", 14, "left", false},
};
const Parameter kStaticParameters[] = {
    {"etched", 7, nullptr, false},
    {"align", 8, "left", false},
    {"valign", 9, "top", false},
};

template <size_t N>
constexpr size_t CountOf(const Parameter (&)[N]) {
    return N;
}

const ControlKind kButton = {kKindButton, "button", "BUTTON", 0, "Button", 100, 23,
                             kButtonParameters, CountOf(kButtonParameters), ButtonStyle};
const ControlKind kEdit = {kKindEdit, "edit", "EDIT", WS_EX_CLIENTEDGE, "", 100, 20,
                           kEditParameters, CountOf(kEditParameters), EditStyle};
const ControlKind kStatic = {kKindStatic, "static", "STATIC", 0, "", 100, 20,
                             kStaticParameters, CountOf(kStaticParameters), StaticStyle};

// The methods every control table carries, in the order they are set.
const luaL_Reg kControlMethods[] = {
    {"settitle", WindowSetTitle},       {"gettitle", WindowGetTitle}, {"destroy", WindowDestroy},
    {"setposition", WindowSetPosition}, {"getposition", WindowGetPosition}, {"enable", WindowEnable},
    {"disable", WindowDisable},         {"isenabled", WindowIsEnabled},
};

ControlValues Defaults(const ControlKind& k) {
    ControlValues v;
    v.title = k.defaultTitle;
    v.width = k.defaultWidth;
    v.height = k.defaultHeight;
    for (size_t i = 0; i < k.parameterCount; ++i) {
        const Parameter& p = k.parameters[i];
        if (p.textDefault != nullptr)
            v.texts[p.name] = p.textDefault;
        else
            v.flags[p.name] = p.flagDefault;
    }
    return v;
}

// Table form: the creation table at argument 2; only x and y are required.
void ReadFromTable(CScriptStack& e, const ControlKind& k, ControlValues& v) {
    v.title = e.OptTableString(2, "title", v.title);
    v.x = e.CheckTableInteger(2, "x");
    v.y = e.CheckTableInteger(2, "y");
    v.width = e.OptTableInteger(2, "width", v.width);
    v.height = e.OptTableInteger(2, "height", v.height);
    for (size_t i = 0; i < k.parameterCount; ++i) {
        const Parameter& p = k.parameters[i];
        if (p.textDefault != nullptr)
            v.texts[p.name] = e.OptTableString(2, p.name, v.texts[p.name]);
        else
            v.flags[p.name] = e.OptTableBoolean(2, p.name, v.flags[p.name]);
    }
}

// Positional form: title, x and y are required.
void ReadPositional(CScriptStack& e, const ControlKind& k, ControlValues& v) {
    v.title = e.CheckString(2);
    v.x = e.CheckInteger(3);
    v.y = e.CheckInteger(4);
    v.width = e.OptInteger(5, v.width);
    v.height = e.OptInteger(6, v.height);
    for (size_t i = 0; i < k.parameterCount; ++i) {
        const Parameter& p = k.parameters[i];
        if (p.textDefault != nullptr)
            v.texts[p.name] = e.OptString(p.position, v.texts[p.name]);
        else
            v.flags[p.name] = e.OptBoolean(p.position, v.flags[p.name]);
    }
}

// The fields of the control table on top: the resolved parameters over whatever the
// creation table gave, then the kind, the parent, data and the methods.
void SetControlFields(CScriptStack& e, const ControlKind& k, const ControlValues& v, HWND parent) {
    e.SetFieldString("title", v.title);
    e.SetFieldInteger("x", v.x);
    e.SetFieldInteger("y", v.y);
    e.SetFieldInteger("width", v.width);
    e.SetFieldInteger("height", v.height);
    for (size_t i = 0; i < k.parameterCount; ++i) {
        const Parameter& p = k.parameters[i];
        if (p.textDefault != nullptr)
            e.SetFieldString(p.name, v.Text(p.name));
        else
            e.SetFieldBoolean(p.name, v.Flag(p.name));
    }
    e.SetFieldString("type", k.typeName);
    PushWindowTable(e.State(), parent);
    e.SetField(-2, "parent");
    SetDefaultData(e);
    for (const luaL_Reg& m : kControlMethods) e.SetFieldFunction(m.name, m.func);
}

// Stores the control table on top in its window's children under the control's handle.
void AddToChildren(CScriptStack& e, HWND parent, HWND control, int typeId) {
    PushWindowTable(e.State(), parent);
    PushFieldTable(e, "children");
    e.PushHandle(control, typeId);
    e.PushValue(-4);
    e.SetTable(-3);
    e.Pop(2);
}

int CreateControl(lua_State* L, const ControlKind& k) {
    HWND parent = CheckWindowObject(L, kKindWindow);
    CScriptStack e(L);
    ControlValues v = Defaults(k);
    if (e.IsTable(2)) {
        ReadFromTable(e, k, v);
        e.NewObject();
        CopyTableFields(e, 2);
    } else {
        ReadPositional(e, k, v);
        e.NewObject();
    }
    SetControlFields(e, k, v, parent);
    int width = v.width, height = v.height;
    DWORD style = k.style(e, v, width, height);
    HWND control = CreateWindowExA(k.exStyle, k.className, v.title.c_str(), style, v.x, v.y, width, height, parent,
                                   nullptr, GetModuleHandleA(nullptr), nullptr);
    DWORD error = GetLastError();
    // A handler that failed meanwhile ends the call; a control without a table must not stay.
    if (control != nullptr && HasPendingWindowError(L)) DestroyWindow(control);
    RaisePendingWindowError(L);
    if (control == nullptr)
        return e.PushFailure("failed to create " + std::string(k.typeName) + " (error " + std::to_string(error) + ")");
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    WindowRunState& windows = ScriptWindows(L);
    int typeId = windows.TypeId(k.kind);
    e.Engine().AddHandle(control, typeId);
    e.SetFieldHandle("hwnd", control, typeId);
    windows.AddControl(control, k.kind);
    AddToChildren(e, parent, control, typeId);
    int table = e.GetTop();
    DrainMessages(L, control);
    e.SetTop(table);
    return 1;
}

}  // namespace

int WindowCreateButton(lua_State* L) { return CreateControl(L, kButton); }

int WindowCreateEdit(lua_State* L) { return CreateControl(L, kEdit); }

int WindowCreateStatic(lua_State* L) { return CreateControl(L, kStatic); }
