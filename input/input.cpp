/*
 * Gives scripts a global `input` table whose functions poll the keyboard, mouse and joysticks at
 * the moment of the call. RegisterInputModule builds that table once; getkey returns a boolean,
 * while the other functions return a fresh table that later input does not change. For a joystick,
 * position is read first and capabilities second, and both go to helpers that add fields to the
 * result table on top of the Lua stack. The only shared state is the pair of joystick functions in
 * `g_joystick`, which SetJoystickApi replaces.
 */
#include "input/input.h"

#include <cwchar>
#include <string>

#include "platform/key_state.h"
#include "core/script_stack.h"
#include "core/utf8.h"
#include "core/wide_text.h"
#include "keys/key_names.h"
#include "windows/script_windows.h"

namespace {

// Both members are called without a null test, so a replacement has to supply both.
JoystickApi g_joystick = SystemJoystickApi();

const int kJoystickCount = 16;
// dwButtons has one bit per button, so no more can be reported.
const UINT kMostButtons = 32;
const DWORD kPovCentred = 36000;

int InputGetKeyboard(lua_State* L) {
    CScriptStack s(L);
    s.NewTable();
    // The index is the virtual-key code itself, and a key that is up gets false, not nil.
    for (int code = 1; code <= 255; ++code) {
        s.PushInteger(code);
        s.PushBoolean(KeyDown(code));
        s.SetTable(-3);
    }
    return 1;
}

// A key by its code, or by a string that Lua reads as a number, or by the one character
// (in UTF-8) it types.
int InputGetKey(lua_State* L) {
    CScriptStack s(L);
    int code = 0;
    // Tested before IsString, so the string "5" means code 5, not the digit key, whose code is 53.
    if (s.IsNumber(1)) {
        code = s.CheckInteger(1);
    } else if (s.IsString(1)) {
        char32_t character = 0;
        if (!DecodeOneCharacter(s.CheckString(1), character)) s.ArgError(1, "expecting virtual key or character");
        code = KeyCodeForCharacter(character);
        if (code < 0) s.ArgError(1, "cannot translate character to virtual key");
    } else {
        s.ArgError(1, "expecting virtual key or character");
    }
    s.PushBoolean(KeyDown(code));
    return 1;
}

int InputGetMouse(lua_State* L) {
    CScriptStack s(L);
    // With null here the result holds just the screen position and the buttons.
    HWND hwnd = GetWindowHandle(s, 1);
    // Kept in the platform's pixels for the hit tests below; only the stored fields are scaled.
    POINT cursor;
    GetCursorPos(&cursor);
    const PixelScale scale = hwnd != nullptr ? WindowScale(L, hwnd) : ScriptScale();
    s.NewTable();
    s.SetFieldInteger("screenx", scale.ToScript(cursor.x));
    s.SetFieldInteger("screeny", scale.ToScript(cursor.y));
    s.SetFieldBoolean("lbutton", KeyDown(VK_LBUTTON));
    s.SetFieldBoolean("mbutton", KeyDown(VK_MBUTTON));
    s.SetFieldBoolean("rbutton", KeyDown(VK_RBUTTON));
    if (hwnd == nullptr) return 1;
    RECT client;
    GetClientRect(hwnd, &client);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    // The rectangle alone would also count a spot where another window, or a child of this one,
    // covers the client area.
    s.SetFieldBoolean("over", PtInRect(&client, cursor) && WindowFromPoint(cursor) == hwnd);
    POINT local = cursor;
    // Not clamped: a cursor left of or above the client area gives negative coordinates.
    MapWindowPoints(nullptr, hwnd, &local, 1);
    s.SetFieldInteger("x", scale.ToScript(local.x));
    s.SetFieldInteger("y", scale.ToScript(local.y));
    return 1;
}

// A fixed-size text member in UTF-8; it need not end in a NUL.
template <size_t N>
std::string MemberText(const wchar_t (&text)[N]) {
    return Utf8FromWide(std::wstring(text, wcsnlen(text, N)));
}

// Expects the result table on top of the stack and leaves it there: the new table is filled above
// it, then stored in it by SetField(-2).
void SetCapsFields(CScriptStack& s, const JOYCAPSW& c) {
    s.NewTable();
    s.SetFieldNumber("wMid", c.wMid);
    s.SetFieldNumber("wPid", c.wPid);
    s.SetFieldString("szPname", MemberText(c.szPname));
    // wMid and wPid are set apart because they are WORDs, which a pointer to a UINT member cannot
    // name.
    const struct {
        const char* name;
        UINT JOYCAPSW::*member;
    } numbers[] = {
        {"wXmin", &JOYCAPSW::wXmin},       {"wXmax", &JOYCAPSW::wXmax},
        {"wYmin", &JOYCAPSW::wYmin},       {"wYmax", &JOYCAPSW::wYmax},
        {"wZmin", &JOYCAPSW::wZmin},       {"wZmax", &JOYCAPSW::wZmax},
        {"wNumButtons", &JOYCAPSW::wNumButtons}, {"wPeriodMin", &JOYCAPSW::wPeriodMin},
        {"wPeriodMax", &JOYCAPSW::wPeriodMax}, {"wRmin", &JOYCAPSW::wRmin},
        {"wRmax", &JOYCAPSW::wRmax},       {"wUmin", &JOYCAPSW::wUmin},
        {"wUmax", &JOYCAPSW::wUmax},       {"wVmin", &JOYCAPSW::wVmin},
        {"wVmax", &JOYCAPSW::wVmax},       {"wCaps", &JOYCAPSW::wCaps},
        {"wMaxAxes", &JOYCAPSW::wMaxAxes}, {"wNumAxes", &JOYCAPSW::wNumAxes},
        {"wMaxButtons", &JOYCAPSW::wMaxButtons},
    };
    for (const auto& n : numbers) s.SetFieldNumber(n.name, c.*n.member);
    s.SetFieldString("szRegKey", MemberText(c.szRegKey));
    s.SetFieldString("szOEMVxD", MemberText(c.szOEMVxD));
    s.SetField(-2, "caps");
}

// Every member as a 32-bit signed integer, as the record holds them.
void SetInfoFields(CScriptStack& s, const JOYINFOEX& info) {
    const struct {
        const char* name;
        DWORD JOYINFOEX::*member;
    } members[] = {
        {"dwSize", &JOYINFOEX::dwSize},       {"dwFlags", &JOYINFOEX::dwFlags},
        {"dwXpos", &JOYINFOEX::dwXpos},       {"dwYpos", &JOYINFOEX::dwYpos},
        {"dwZpos", &JOYINFOEX::dwZpos},       {"dwRpos", &JOYINFOEX::dwRpos},
        {"dwUpos", &JOYINFOEX::dwUpos},       {"dwVpos", &JOYINFOEX::dwVpos},
        {"dwButtons", &JOYINFOEX::dwButtons}, {"dwButtonNumber", &JOYINFOEX::dwButtonNumber},
        {"dwPOV", &JOYINFOEX::dwPOV},         {"dwReserved1", &JOYINFOEX::dwReserved1},
        {"dwReserved2", &JOYINFOEX::dwReserved2},
    };
    s.NewTable();
    // A value with the top bit set turns negative: dwButtons of 0x80000000, button 32 alone, reads
    // -2147483648.
    for (const auto& m : members) s.SetFieldInteger(m.name, static_cast<int>(info.*m.member));
    s.SetField(-2, "info");
}

// Button i is bit i - 1: with count 4 and pressed 5 (binary 101), buttons 1 and 3 are true, 2 and
// 4 false. The limit also keeps the shift below the 32 bits of a DWORD.
void SetButtons(CScriptStack& s, UINT count, DWORD pressed) {
    s.NewTable();
    for (UINT i = 1; i <= count && i <= kMostButtons; ++i) {
        s.PushInteger(static_cast<int>(i));
        s.PushBoolean((pressed >> (i - 1) & 1) != 0);
        s.SetTable(-3);
    }
    s.SetField(-2, "button");
}

// The optional axes, each present when the device reports it.
void SetAxes(CScriptStack& s, const JOYCAPSW& c, const JOYINFOEX& info) {
    s.SetFieldNumber("x", NormaliseAxis(info.dwXpos, c.wXmin, c.wXmax));
    s.SetFieldNumber("y", NormaliseAxis(info.dwYpos, c.wYmin, c.wYmax));
    const struct {
        UINT flag;
        const char* name;
        DWORD pos;
        UINT min, max;
    } optional[] = {
        {JOYCAPS_HASZ, "z", info.dwZpos, c.wZmin, c.wZmax},
        {JOYCAPS_HASR, "r", info.dwRpos, c.wRmin, c.wRmax},
        {JOYCAPS_HASU, "u", info.dwUpos, c.wUmin, c.wUmax},
        {JOYCAPS_HASV, "v", info.dwVpos, c.wVmin, c.wVmax},
    };
    // An axis the device lacks stays nil, so a script can tell it from a centred one at 0.
    for (const auto& axis : optional)
        if (c.wCaps & axis.flag) s.SetFieldNumber(axis.name, NormaliseAxis(axis.pos, axis.min, axis.max));
    // The reading is in hundredths of a degree: 9000 gives 90, while 65535, the platform's value
    // for a centred hat, gives -1.
    if (c.wCaps & JOYCAPS_HASPOV) s.SetFieldNumber("pov", info.dwPOV <= kPovCentred ? info.dwPOV / 100.0 : -1);
}

int InputGetJoystick(lua_State* L) {
    CScriptStack s(L);
    int number = 1;
    bool details = false;
    number = s.OptInteger(1, number);
    details = s.OptBoolean(2, details);
    if (number < 1 || number > kJoystickCount) s.ArgError(1, "joystick number must be between 1 and 16");
    UINT id = static_cast<UINT>(number - 1);
    JOYINFOEX info = {};
    // joyGetPosEx requires the size to be set before the call.
    info.dwSize = sizeof info;
    info.dwFlags = JOY_RETURNALL;
    if (g_joystick.getPosEx(id, &info) != JOYERR_NOERROR) {
        s.PushNil();
        s.PushString("joystick not found");
        return 2;
    }
    // Without capabilities the device reports nothing beyond its X and Y readings, and
    // those have no known range.
    JOYCAPSW caps = {};
    // Zeroes again whatever a failed call may have written. Zero ranges then make x and y 0, and
    // the button table is empty.
    if (g_joystick.getDevCaps(id, &caps, sizeof caps) != JOYERR_NOERROR) caps = JOYCAPSW();
    s.NewTable();
    if (details) {
        SetCapsFields(s, caps);
        SetInfoFields(s, info);
    }
    SetButtons(s, caps.wNumButtons, info.dwButtons);
    SetAxes(s, caps, info);
    return 1;
}

const luaL_Reg kInputFunctions[] = {
    {"getjoystick", InputGetJoystick},
    {"getmouse", InputGetMouse},
    {"getkey", InputGetKey},
    {"getkeyboard", InputGetKeyboard},
};

}  // namespace

JoystickApi SystemJoystickApi() { return {joyGetPosEx, joyGetDevCapsW}; }

void SetJoystickApi(const JoystickApi& api) { g_joystick = api; }

// Maps min to -1, the middle to 0 and max to 1: 150 in 0 to 200 gives 2 * (150 - 100) / 200 = 0.5.
// Converting to double first keeps a position below min from wrapping round; it gives less than
// -1, as nothing is clamped. An empty range gives 0 instead of dividing by zero.
double NormaliseAxis(uint32_t pos, uint32_t min, uint32_t max) {
    double range = static_cast<double>(max) - static_cast<double>(min);
    if (range == 0) return 0;
    return 2 * ((static_cast<double>(pos) - static_cast<double>(min)) - range / 2) / range;
}

void RegisterInputModule(CScriptStack& s) {
    s.NewTable();
    s.NewTable();
    // Has to leave exactly one value above the outer table, since SetField stores the top of the
    // stack as `key`.
    BuildKeyTable(s.State());
    s.SetField(-2, "key");
    for (const luaL_Reg& f : kInputFunctions) s.SetFieldFunction(f.name, f.func);
    s.SetPlainGlobal("input");
}
