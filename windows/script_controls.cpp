// Child controls: window.createbutton, window.createedit and window.createstatic. Each
// kind is described once as data (its class, defaults and parameters) and a style rule;
// one creation routine serves all three.
#include <map>
#include <string>

#include "core/script_engine.h"
#include "core/script_stack.h"
#include "core/wide_text.h"
#include "platform/edit_clipboard.h"
#include "platform/gdi_text.h"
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
using StyleRule = DWORD (*)(CScriptStack& s, const ControlValues& v, int& width, int& height);

struct ControlKind {
    unsigned kind;
    const char* typeName;
    const wchar_t* className;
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
DWORD Choose(CScriptStack& s, const std::string& value, const Choice (&choices)[N], const char* error) {
    for (const Choice& c : choices)
        if (value == c.value) return c.bits;
    s.RaiseError(error);
}

const Choice kButtonAlign[] = {{"center", BS_CENTER}, {"left", BS_LEFT}, {"right", BS_RIGHT}};
const Choice kButtonVAlign[] = {{"center", BS_VCENTER}, {"top", BS_TOP}, {"bottom", BS_BOTTOM}};
const Choice kButtonTextAlign[] = {{"left", BS_LEFTTEXT}, {"right", 0}};
const Choice kEditAlign[] = {{"center", ES_CENTER}, {"left", ES_LEFT}, {"right", ES_RIGHT}};
const Choice kStaticAlign[] = {{"center", SS_CENTER}, {"left", SS_LEFT}, {"right", SS_RIGHT}};
const Choice kStaticVAlign[] = {{"center", SS_CENTERIMAGE}, {"top", 0}};

DWORD ButtonStyle(CScriptStack& s, const ControlValues& v, int&, int&) {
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
        s.RaiseError("parameter \"buttontype\" must be either \"push\", \"checkbox\", \"radio\", or \"groupbox\"");
    style |= Choose(s, v.Text("align"), kButtonAlign, kAlignError);
    style |= Choose(s, v.Text("valign"), kButtonVAlign,
                    "parameter \"valign\" must be either \"center\", \"top\", or \"bottom\"");
    style |= Choose(s, v.Text("textalign"), kButtonTextAlign,
                    "parameter \"textalign\" must be either \"left\" or \"right\"");
    return style;
}

DWORD EditStyle(CScriptStack& s, const ControlValues& v, int&, int&) {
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
    return style | Choose(s, v.Text("align"), kEditAlign, kAlignError);
}

DWORD StaticStyle(CScriptStack& s, const ControlValues& v, int& width, int& height) {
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
    style |= Choose(s, v.Text("align"), kStaticAlign, kAlignError);
    return style |
           Choose(s, v.Text("valign"), kStaticVAlign, "parameter \"valign\" must be either \"top\" or \"center\"");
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

const ControlKind kButton = {kKindButton, "button", L"BUTTON", 0, "Button", 100, 23,
                             kButtonParameters, CountOf(kButtonParameters), ButtonStyle};
const ControlKind kEdit = {kKindEdit, "edit", L"EDIT", WS_EX_CLIENTEDGE, "", 100, 20,
                           kEditParameters, CountOf(kEditParameters), EditStyle};
const ControlKind kStatic = {kKindStatic, "static", L"STATIC", 0, "", 100, 20,
                             kStaticParameters, CountOf(kStaticParameters), StaticStyle};

// The methods every control table carries, in the order they are set.
const luaL_Reg kControlMethods[] = {
    {"settitle", WindowSetTitle},       {"gettitle", WindowGetTitle}, {"destroy", WindowDestroy},
    {"setposition", WindowSetPosition}, {"getposition", WindowGetPosition}, {"enable", WindowEnable},
    {"disable", WindowDisable},         {"isenabled", WindowIsEnabled},
    {"isvalid", WindowIsValid},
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
void ReadFromTable(CScriptStack& s, const ControlKind& k, ControlValues& v) {
    v.title = s.OptTableString(2, "title", v.title);
    v.x = s.CheckTableInteger(2, "x");
    v.y = s.CheckTableInteger(2, "y");
    v.width = s.OptTableInteger(2, "width", v.width);
    v.height = s.OptTableInteger(2, "height", v.height);
    for (size_t i = 0; i < k.parameterCount; ++i) {
        const Parameter& p = k.parameters[i];
        if (p.textDefault != nullptr)
            v.texts[p.name] = s.OptTableString(2, p.name, v.texts[p.name]);
        else
            v.flags[p.name] = s.OptTableBoolean(2, p.name, v.flags[p.name]);
    }
}

// Positional form: title, x and y are required.
void ReadPositional(CScriptStack& s, const ControlKind& k, ControlValues& v) {
    v.title = s.CheckString(2);
    v.x = s.CheckInteger(3);
    v.y = s.CheckInteger(4);
    v.width = s.OptInteger(5, v.width);
    v.height = s.OptInteger(6, v.height);
    for (size_t i = 0; i < k.parameterCount; ++i) {
        const Parameter& p = k.parameters[i];
        if (p.textDefault != nullptr)
            v.texts[p.name] = s.OptString(p.position, v.texts[p.name]);
        else
            v.flags[p.name] = s.OptBoolean(p.position, v.flags[p.name]);
    }
}

// The fields of the control table on top: the resolved parameters over whatever the
// creation table gave, then the kind, the parent, data and the methods.
void SetControlFields(CScriptStack& s, const ControlKind& k, const ControlValues& v, HWND parent) {
    s.SetFieldString("title", v.title);
    s.SetFieldInteger("x", v.x);
    s.SetFieldInteger("y", v.y);
    s.SetFieldInteger("width", v.width);
    s.SetFieldInteger("height", v.height);
    for (size_t i = 0; i < k.parameterCount; ++i) {
        const Parameter& p = k.parameters[i];
        if (p.textDefault != nullptr)
            s.SetFieldString(p.name, v.Text(p.name));
        else
            s.SetFieldBoolean(p.name, v.Flag(p.name));
    }
    s.SetFieldString("type", k.typeName);
    PushWindowTable(s.State(), parent);
    s.SetField(-2, "parent");
    SetDefaultData(s);
    for (const luaL_Reg& m : kControlMethods) s.SetFieldFunction(m.name, m.func);
}

// Stores the control table on top in its window's children under the control's handle.
void AddToChildren(CScriptStack& s, HWND parent, HWND control, int typeId) {
    PushWindowTable(s.State(), parent);
    PushFieldTable(s, "children");
    s.PushHandle(control, typeId);
    s.PushValue(-4);
    s.SetTable(-3);
    s.Pop(2);
}

int CreateControl(lua_State* L, const ControlKind& k) {
    HWND parent = CheckWindowObject(L, kKindWindow);
    CScriptStack s(L);
    ControlValues v = Defaults(k);
    if (s.IsTable(2)) {
        ReadFromTable(s, k, v);
        s.NewObject();
        CopyTableFields(s, 2);
    } else {
        ReadPositional(s, k, v);
        s.NewObject();
    }
    SetControlFields(s, k, v, parent);
    int width = v.width, height = v.height;
    DWORD style = k.style(s, v, width, height);
    const PixelScale scale = WindowScale(L, parent);
    HWND control = CreateWindowExW(k.exStyle, k.className, WideFromUtf8(v.title).c_str(), style, scale.ToDevice(v.x),
                                   scale.ToDevice(v.y), scale.ToDevice(width), scale.ToDevice(height), parent,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
    DWORD error = GetLastError();
    // A handler that failed meanwhile ends the call; a control without a table must not stay.
    if (control != nullptr && HasPendingWindowError(L)) DestroyWindow(control);
    RaisePendingWindowError(L);
    if (control == nullptr)
        return s.PushFailure("failed to create " + std::string(k.typeName) + " (error " + std::to_string(error) + ")");
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), 0);
    // The control must not stay the clipboard's owner once the script stops answering.
    if (k.kind == kKindEdit) CopyUnderOwner(control, static_cast<HWND>(s.Engine().GetOwnerWindow()));
    WindowRunState& windows = ScriptWindows(L);
    int typeId = windows.TypeId(k.kind);
    s.Engine().AddHandle(control, typeId);
    s.SetFieldHandle("hwnd", control, typeId);
    windows.AddControl(control, k.kind);
    AddToChildren(s, parent, control, typeId);
    int table = s.GetTop();
    DrainMessages(L, control);
    s.SetTop(table);
    return 1;
}

}  // namespace

int WindowCreateButton(lua_State* L) { return CreateControl(L, kButton); }

int WindowCreateEdit(lua_State* L) { return CreateControl(L, kEdit); }

int WindowCreateStatic(lua_State* L) { return CreateControl(L, kStatic); }
