// Keyboard and mouse messages of script windows, and the Shift+F7 halt key.
#include "platform/key_state.h"
#include "core/script_engine.h"
#include "core/script_stack.h"
#include "core/wide_text.h"
#include "windows/script_windows.h"
#include "windows/window_events.h"

namespace {

// `typed` is the character of a WM_CHAR in UTF-8; the other messages give their key.
void PushKeyArgs(lua_State* L, WPARAM wParam, LPARAM lParam, const std::string* typed) {
    CScriptStack s(L);
    s.NewTable();
    if (typed != nullptr)
        s.SetFieldString("char", *typed);
    else
        s.SetFieldInteger("key", static_cast<int>(wParam));
    s.SetFieldInteger("repeat", LOWORD(lParam));
    s.SetFieldInteger("scancode", (lParam >> 16) & 0xFF);
    s.SetFieldBoolean("extended", (lParam & (1 << 24)) != 0);
    s.SetFieldBoolean("wasdown", (lParam & (1 << 30)) != 0);
    s.SetFieldBoolean("isdown", (lParam & (1u << 31)) == 0);
    SetKeyStateFields(L);
}

// The character a WM_CHAR completes, or nothing. A character beyond the Basic Multilingual
// Plane comes as two messages, its high surrogate first: that one is kept until the low
// one comes to the same window. A half without its partner is no character.
bool TypedCharacter(WindowRunState& windows, HWND hwnd, WPARAM wParam, std::wstring& character) {
    wchar_t unit = static_cast<wchar_t>(wParam);
    bool completes = windows.halfTypedTo == hwnd;
    windows.halfTypedTo = nullptr;
    if (IS_HIGH_SURROGATE(unit)) {
        windows.halfTypedTo = hwnd;
        windows.halfTyped = unit;
        return false;
    }
    if (!IS_LOW_SURROGATE(unit)) {
        character.assign(1, unit);
        return true;
    }
    if (!completes) return false;
    character = {windows.halfTyped, unit};
    return true;
}

void FireMouse(lua_State* L, HWND hwnd, const char* eventName, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!WindowHasHandler(L, hwnd, eventName)) return;
    PushMouseEventArgs(L, hwnd, message, wParam, lParam);
    FireWindowEventOrRaise(L, hwnd, eventName, 0);
}

// Shift+F7 halts when Shift was down as F7 was typed, however soon it was let go (the key's
// state when the message was made), or is down now.
bool IsHaltKey(UINT message, WPARAM wParam) {
    return message == WM_KEYDOWN && wParam == VK_F7 && (KeyDownAtMessage(VK_SHIFT) || KeyDown(VK_SHIFT));
}

}  // namespace

LRESULT OnKeyMessage(lua_State* L, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsHaltKey(message, wParam)) {
        CScriptStack(L).Engine().Halt("User abort.");
        return 0;
    }
    std::wstring character;
    if (message == WM_CHAR && !TypedCharacter(ScriptWindows(L), hwnd, wParam, character)) return 0;
    const char* eventName = message == WM_KEYDOWN ? "onkeydown" : message == WM_KEYUP ? "onkeyup" : "onchar";
    if (!WindowHasHandler(L, hwnd, eventName)) return 0;
    std::string typed = Utf8FromWide(character);
    PushKeyArgs(L, wParam, lParam, message == WM_CHAR ? &typed : nullptr);
    FireWindowEventOrRaise(L, hwnd, eventName, 0);
    return 0;
}

LRESULT OnMouseMessage(lua_State* L, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MOUSEMOVE: FireMouse(L, hwnd, "onmousemove", message, wParam, lParam); break;
        case WM_LBUTTONDOWN:
            FireMouse(L, hwnd, "onmousedown", message, wParam, lParam);
            FireMouse(L, hwnd, "onclick", message, wParam, lParam);
            break;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: FireMouse(L, hwnd, "onmousedown", message, wParam, lParam); break;
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: FireMouse(L, hwnd, "onmouseup", message, wParam, lParam); break;
        case WM_LBUTTONDBLCLK: FireMouse(L, hwnd, "ondblclick", message, wParam, lParam); break;
        case WM_MOUSEWHEEL: FireMouse(L, hwnd, "onmousewheel", message, wParam, lParam); break;
    }
    return 0;
}
