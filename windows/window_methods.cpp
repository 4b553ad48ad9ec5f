// Title, enabled state and position of windows and controls.
#include <vector>

#include "host/script_engine.h"
#include "windows/script_windows.h"
#include "windows/window_events.h"
#include "windows/window_functions.h"

int WindowSetTitle(lua_State* L) {
    HWND hwnd = CheckWindowObject(L, kKindAny);
    CScriptEngine e(L);
    std::string text;
    e.GetString(text, 2, true);
    SetWindowTextA(hwnd, text.c_str());
    RaisePendingWindowError(L);
    return 0;
}

int WindowGetTitle(lua_State* L) {
    HWND hwnd = CheckWindowObject(L, kKindAny);
    CScriptEngine e(L);
    int length = GetWindowTextLengthA(hwnd);
    std::vector<char> buffer(static_cast<size_t>(length) + 2, '\0');
    int copied = GetWindowTextA(hwnd, buffer.data(), length + 2);
    RaisePendingWindowError(L);
    e.PushString(std::string(buffer.data(), copied > 0 ? copied : 0));
    return 1;
}

namespace {

int SetEnabled(lua_State* L, bool enable) {
    HWND hwnd = CheckWindowObject(L, kKindAny);
    EnableWindow(hwnd, enable ? TRUE : FALSE);
    RaisePendingWindowError(L);
    return 0;
}

// Reads a coordinate pair or a size pair from the table at argument 2: when one of the
// two is there, its partner must be too.
bool ReadPair(CScriptEngine& e, const char* first, const char* second, int& a, int& b) {
    if (e.GetTableInteger(a, first, false, 2)) return e.GetTableInteger(b, second, true, 2);
    if (e.GetTableInteger(b, second, false, 2)) return e.GetTableInteger(a, first, true, 2);
    return false;
}

}  // namespace

int WindowEnable(lua_State* L) { return SetEnabled(L, true); }

int WindowDisable(lua_State* L) { return SetEnabled(L, false); }

int WindowIsEnabled(lua_State* L) {
    HWND hwnd = CheckWindowObject(L, kKindAny);
    CScriptEngine(L).PushBoolean(IsWindowEnabled(hwnd) != FALSE);
    return 1;
}

int WindowSetPosition(lua_State* L) {
    HWND hwnd = CheckWindowObject(L, kKindAny);
    CScriptEngine e(L);
    UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
    int x = 0, y = 0, width = 0, height = 0;
    bool move, size;
    if (e.IsTable(2)) {
        move = ReadPair(e, "x", "y", x, y);
        size = ReadPair(e, "width", "height", width, height);
    } else {
        move = e.GetInteger(x, 2, false) && e.GetInteger(y, 3, true);
        size = e.GetInteger(width, 4, false) && e.GetInteger(height, 5, true);
    }
    if (move) flags &= ~SWP_NOMOVE;
    if (size) {
        flags &= ~SWP_NOSIZE;
        RECT r = {0, 0, width, height};
        AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), GetMenu(hwnd) != nullptr,
                           static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
        width = r.right - r.left;
        height = r.bottom - r.top;
    }
    SetWindowPos(hwnd, nullptr, x, y, width, height, flags);
    RaisePendingWindowError(L);
    return 0;
}

int WindowGetPosition(lua_State* L) {
    HWND hwnd = CheckWindowObject(L, kKindAny);
    CScriptEngine e(L);
    e.NewTable();
    RECT r;
    GetWindowRect(hwnd, &r);
    e.SetFieldInteger("totalwidth", r.right - r.left);
    e.SetFieldInteger("totalheight", r.bottom - r.top);
    POINT corner = {r.left, r.top};
    if (HWND parent = GetParent(hwnd)) ScreenToClient(parent, &corner);
    e.SetFieldInteger("x", corner.x);
    e.SetFieldInteger("y", corner.y);
    GetClientRect(hwnd, &r);
    e.SetFieldInteger("width", r.right - r.left);
    e.SetFieldInteger("height", r.bottom - r.top);
    return 1;
}
