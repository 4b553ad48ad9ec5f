// Title, enabled state and position of windows and controls.
#include <string>

#include "core/script_stack.h"
#include "core/wide_text.h"
#include "windows/script_windows.h"
#include "windows/window_events.h"
#include "windows/window_functions.h"

// Setting the text sends messages to the window before the call returns, and an edit box may
// notify its parent of the change. Handlers can therefore run inside it, and an error they leave
// is raised right afterwards.
int WindowSetTitle(lua_State* L) {
    HWND hwnd = CheckWindowObject(L, kKindAny);
    CScriptStack s(L);
    std::string text = s.CheckString(2);
    SetWindowTextW(hwnd, WideFromUtf8(text).c_str());
    RaisePendingWindowError(L);
    return 0;
}

int WindowGetTitle(lua_State* L) {
    HWND hwnd = CheckWindowObject(L, kKindAny);
    CScriptStack s(L);
    int length = GetWindowTextLengthW(hwnd);
    // GetWindowTextW counts the terminating null in the size it is given. A reported length of 5
    // makes a buffer of 7, with room for 6 characters and the null.
    std::wstring buffer(static_cast<size_t>(length) + 2, L'\0');
    int copied = GetWindowTextW(hwnd, &buffer[0], length + 2);
    RaisePendingWindowError(L);
    // The reported length may exceed the real one, so the number actually copied decides. An empty
    // title and a failed call both give an empty string.
    buffer.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    s.PushString(Utf8FromWide(buffer));
    return 1;
}

namespace {

// EnableWindow can send messages to the window before it returns, hence the check for a handler's
// error after it.
int SetEnabled(lua_State* L, bool enable) {
    HWND hwnd = CheckWindowObject(L, kKindAny);
    EnableWindow(hwnd, enable ? TRUE : FALSE);
    RaisePendingWindowError(L);
    return 0;
}

bool HasNumberField(CScriptStack& s, const char* key) {
    s.GetField(2, key);
    bool number = s.IsNumber(-1);
    s.Pop(1);
    return number;
}

// Reads a coordinate pair or a size pair from the table at argument 2: when one of the
// two is there, its partner must be too.
bool ReadPair(CScriptStack& s, const char* first, const char* second, int& a, int& b) {
    // With neither field present the outputs keep their values. A table with x alone passes this
    // test, and y then has to get through CheckTableInteger.
    bool hasFirst = HasNumberField(s, first), hasSecond = HasNumberField(s, second);
    if (!hasFirst && !hasSecond) return false;
    a = s.CheckTableInteger(2, first);
    b = s.CheckTableInteger(2, second);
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

// Any value: true only for a window or control that is still open.
int WindowIsValid(lua_State* L) {
    CScriptStack s(L);
    bool valid = false;
    // Tests the value against each window and control type without raising, since a wrong kind of
    // argument is an answer here and not an error.
    for (int typeId : ScriptWindows(L).typeIds) valid = valid || s.TestTableHandle(1, typeId) != nullptr;
    s.PushBoolean(valid);
    return 1;
}

int WindowSetPosition(lua_State* L) {
    HWND hwnd = CheckWindowObject(L, kKindAny);
    CScriptStack s(L);
    // Starts as a call that changes nothing; each pair found below clears its own flag, so a
    // missing pair leaves that part of the window alone. SWP_NOZORDER makes the null passed as
    // insert-after window irrelevant.
    UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
    int x = 0, y = 0, width = 0, height = 0;
    bool move, size;
    if (s.IsTable(2)) {
        move = ReadPair(s, "x", "y", x, y);
        size = ReadPair(s, "width", "height", width, height);
    } else {
        // Position and size are tested separately: nil for arguments 2 and 3 followed by two
        // numbers resizes without moving.
        move = s.IsNumber(2);
        if (move) {
            x = s.CheckInteger(2);
            y = s.CheckInteger(3);
        }
        size = s.IsNumber(4);
        if (size) {
            width = s.CheckInteger(4);
            height = s.CheckInteger(5);
        }
    }
    const PixelScale scale = WindowScale(L, hwnd);
    if (move) {
        flags &= ~SWP_NOMOVE;
        x = scale.ToDevice(x);
        y = scale.ToDevice(y);
    }
    if (size) {
        flags &= ~SWP_NOSIZE;
        RECT r = {0, 0, scale.ToDevice(width), scale.ToDevice(height)};
        // Scripts give the client size, but SetWindowPos takes the outer one. Only the differences
        // of the grown rectangle are used, as its left and top may have become negative.
        AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), GetMenu(hwnd) != nullptr,
                           static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
        width = r.right - r.left;
        height = r.bottom - r.top;
    }
    // The system sends the resulting move and size messages during this call, so onmove and onsize
    // handlers may run before it returns.
    SetWindowPos(hwnd, nullptr, x, y, width, height, flags);
    RaisePendingWindowError(L);
    return 0;
}

int WindowGetPosition(lua_State* L) {
    HWND hwnd = CheckWindowObject(L, kKindAny);
    CScriptStack s(L);
    // The table must be on top before SetGeometryFields writes to it; it is also the result.
    s.NewTable();
    RECT outer;
    SIZE client;
    GetGeometry(hwnd, outer, client);
    SetGeometryFields(s, outer, client, WindowScale(L, hwnd));
    return 1;
}
