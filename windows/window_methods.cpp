// Title, enabled state and position of windows and controls.
#include <vector>

#include "host/script_stack.h"
#include "windows/script_windows.h"
#include "windows/window_events.h"
#include "windows/window_functions.h"

int WindowSetTitle(lua_State* L) {
    HWND hwnd = CheckWindowObject(L, kKindAny);
    CScriptStack e(L);
    std::string text = e.CheckString(2);
    SetWindowTextA(hwnd, text.c_str());
    RaisePendingWindowError(L);
    return 0;
}

int WindowGetTitle(lua_State* L) {
    HWND hwnd = CheckWindowObject(L, kKindAny);
    CScriptStack e(L);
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

bool HasNumberField(CScriptStack& e, const char* key) {
    e.GetField(2, key);
    bool number = e.IsNumber(-1);
    e.Pop(1);
    return number;
}

// Reads a coordinate pair or a size pair from the table at argument 2: when one of the
// two is there, its partner must be too.
bool ReadPair(CScriptStack& e, const char* first, const char* second, int& a, int& b) {
    bool hasFirst = HasNumberField(e, first), hasSecond = HasNumberField(e, second);
    if (!hasFirst && !hasSecond) return false;
    a = e.CheckTableInteger(2, first);
    b = e.CheckTableInteger(2, second);
    return true;
}

}  // namespace

int WindowEnable(lua_State* L) { return SetEnabled(L, true); }

int WindowDisable(lua_State* L) { return SetEnabled(L, false); }

int WindowIsEnabled(lua_State* L) {
    HWND hwnd = CheckWindowObject(L, kKindAny);
    CScriptStack(L).PushBoolean(IsWindowEnabled(hwnd) != FALSE);
    return 1;
}

int WindowSetPosition(lua_State* L) {
    HWND hwnd = CheckWindowObject(L, kKindAny);
    CScriptStack e(L);
    UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
    int x = 0, y = 0, width = 0, height = 0;
    bool move, size;
    if (e.IsTable(2)) {
        move = ReadPair(e, "x", "y", x, y);
        size = ReadPair(e, "width", "height", width, height);
    } else {
        move = e.IsNumber(2);
        if (move) {
            x = e.CheckInteger(2);
            y = e.CheckInteger(3);
        }
        size = e.IsNumber(4);
        if (size) {
            width = e.CheckInteger(4);
            height = e.CheckInteger(5);
        }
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
    CScriptStack e(L);
    e.NewTable();
    RECT outer;
    SIZE client;
    GetGeometry(hwnd, outer, client);
    SetGeometryFields(e, outer, client);
    return 1;
}
