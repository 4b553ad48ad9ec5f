// Keyboard and mouse messages of script windows, and the Shift+F7 halt key.
#include "platform/key_state.h"
#include "core/script_engine.h"
#include "core/script_stack.h"
#include "windows/window_events.h"

namespace {

void PushKeyArgs(lua_State* L, UINT message, WPARAM wParam, LPARAM lParam) {
    CScriptStack s(L);
    s.NewTable();
    if (message == WM_CHAR)
        s.SetFieldString("char", std::string(1, static_cast<char>(wParam)));
    else
        s.SetFieldInteger("key", static_cast<int>(wParam));
    s.SetFieldInteger("repeat", LOWORD(lParam));
    s.SetFieldInteger("scancode", (lParam >> 16) & 0xFF);
    s.SetFieldBoolean("extended", (lParam & (1 << 24)) != 0);
    s.SetFieldBoolean("wasdown", (lParam & (1 << 30)) != 0);
    s.SetFieldBoolean("isdown", (lParam & (1u << 31)) == 0);
    SetKeyStateFields(L);
}

void FireMouse(lua_State* L, HWND hwnd, const char* eventName, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!WindowHasHandler(L, hwnd, eventName)) return;
    PushMouseEventArgs(L, hwnd, message, wParam, lParam);
    FireWindowEventOrRaise(L, hwnd, eventName, 0);
}

}  // namespace

LRESULT OnKeyMessage(lua_State* L, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == VK_F7 && KeyDown(VK_SHIFT)) {
        CScriptStack(L).Engine().Halt("User abort.");
        return 0;
    }
    const char* eventName = message == WM_KEYDOWN ? "onkeydown" : message == WM_KEYUP ? "onkeyup" : "onchar";
    if (!WindowHasHandler(L, hwnd, eventName)) return 0;
    PushKeyArgs(L, message, wParam, lParam);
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
