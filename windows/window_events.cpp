// The window procedure's frame, event firing, handler errors, the mouse argument table
// and the events of closing, focus and window text.
#include "windows/window_events.h"

#include <cstdio>

#include "platform/key_state.h"
#include "core/script_engine.h"
#include "core/script_stack.h"
#include "core/object_model.h"
#include "core/wide_text.h"
#include "windows/script_windows.h"

namespace {

// Registry key of a handler error waiting to be raised again.
char g_pendingErrorKey;

struct MessageCall;
using MessageHandler = LRESULT (*)(lua_State* L, const MessageCall& call);

struct MessageCall {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    MessageHandler handler;
    LRESULT result;
};

// What a message answers when its handling failed part-way: nothing after the failed
// firing runs, so a window being created is not created, a refused close keeps the
// window, and a proposed rectangle stays as it was.
LRESULT FailedResult(UINT message) {
    switch (message) {
        case WM_CREATE: return -1;
        case WM_CLOSE:
        case WM_SIZING:
        case WM_MOVING: return 1;
        default: return 0;
    }
}

// Fires a message's event with an empty argument table and the given result count,
// when the window has a handler for it; returns whether it fired.
bool FireSimple(lua_State* L, HWND hwnd, const char* eventName, int nresults) {
    if (!WindowHasHandler(L, hwnd, eventName)) return false;
    CScriptStack(L).NewTable();
    FireWindowEventOrRaise(L, hwnd, eventName, nresults);
    return true;
}

// While an error waits, onclose cannot be asked, so the window stays.
LRESULT OnClose(lua_State* L, HWND hwnd) {
    if (HasPendingWindowError(L)) return 1;
    if (FireSimple(L, hwnd, "onclose", 1)) {
        CScriptStack s(L);
        bool refused = s.IsBoolean(-1) && !s.ToBoolean(-1);
        s.Pop(1);
        if (refused) return 1;
        if (!IsLiveScriptWindow(L, hwnd)) return 0;
    }
    DestroyWindow(hwnd);
    return 0;
}

LRESULT OnSetText(lua_State* L, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    CScriptStack s(L);
    std::string text = lParam != 0 ? Utf8FromWide(reinterpret_cast<const wchar_t*>(lParam)) : "";
    PushWindowTable(L, hwnd);
    s.SetFieldString("title", text);
    s.Pop(1);
    if (WindowHasHandler(L, hwnd, "onsettext")) {
        s.NewTable();
        s.SetFieldString("title", text);
        FireWindowEventOrRaise(L, hwnd, "onsettext", 1);
        if (s.IsTable(-1)) {
            s.GetField(-1, "title");
            if (s.IsString(-1)) text = s.ToString(-1);
            s.Pop(1);
        } else if (s.IsString(-1)) {
            text = s.ToString(-1);
        }
        s.Pop(1);
    }
    return DefWindowProcW(hwnd, WM_SETTEXT, wParam, reinterpret_cast<LPARAM>(WideFromUtf8(text).c_str()));
}

LRESULT OnCreate(lua_State* L, const MessageCall& c) {
    const CREATESTRUCTW* create = reinterpret_cast<CREATESTRUCTW*>(c.lParam);
    PushCreatedTable(L, create->lpCreateParams);
    return OnWindowCreate(L, c.hwnd, create);
}
LRESULT OnDestroy(lua_State* L, const MessageCall& c) {
    OnWindowDestroy(L, c.hwnd);
    return 0;
}
LRESULT OnCloseMessage(lua_State* L, const MessageCall& c) { return OnClose(L, c.hwnd); }
LRESULT OnSetFocus(lua_State* L, const MessageCall& c) {
    FireSimple(L, c.hwnd, "onfocus", 0);
    return 0;
}
LRESULT OnKillFocus(lua_State* L, const MessageCall& c) {
    FireSimple(L, c.hwnd, "onblur", 0);
    return 0;
}
LRESULT OnSetTextMessage(lua_State* L, const MessageCall& c) { return OnSetText(L, c.hwnd, c.wParam, c.lParam); }
LRESULT OnKey(lua_State* L, const MessageCall& c) { return OnKeyMessage(L, c.hwnd, c.message, c.wParam, c.lParam); }
LRESULT OnMouse(lua_State* L, const MessageCall& c) { return OnMouseMessage(L, c.hwnd, c.message, c.wParam, c.lParam); }
LRESULT OnSize(lua_State* L, const MessageCall& c) { return OnSizeOrMoveMessage(L, c.hwnd, c.message, c.wParam, c.lParam); }
LRESULT OnTimer(lua_State* L, const MessageCall& c) { return OnTimerMessage(L, c.hwnd, c.wParam); }
LRESULT OnPaint(lua_State* L, const MessageCall& c) { return OnPaintMessage(L, c.hwnd); }
LRESULT OnEraseBackground(lua_State* L, const MessageCall& c) {
    return OnEraseBackgroundMessage(L, c.hwnd, c.wParam, c.lParam);
}
LRESULT OnCommand(lua_State* L, const MessageCall& c) { return OnCommandMessage(L, c.hwnd, c.wParam, c.lParam); }

// The messages that script windows turn into events; every other one goes straight to
// DefWindowProcW without touching Lua.
const struct {
    UINT message;
    MessageHandler handler;
} kMessageHandlers[] = {
    {WM_CREATE, OnCreate},         {WM_DESTROY, OnDestroy},       {WM_CLOSE, OnCloseMessage},
    {WM_SETFOCUS, OnSetFocus},     {WM_KILLFOCUS, OnKillFocus},   {WM_SETTEXT, OnSetTextMessage},
    {WM_KEYDOWN, OnKey},           {WM_KEYUP, OnKey},             {WM_CHAR, OnKey},
    {WM_MOUSEMOVE, OnMouse},       {WM_LBUTTONDOWN, OnMouse},     {WM_RBUTTONDOWN, OnMouse},
    {WM_MBUTTONDOWN, OnMouse},     {WM_LBUTTONUP, OnMouse},       {WM_RBUTTONUP, OnMouse},
    {WM_MBUTTONUP, OnMouse},       {WM_LBUTTONDBLCLK, OnMouse},   {WM_MOUSEWHEEL, OnMouse},
    {WM_MOVE, OnSize},             {WM_SIZE, OnSize},             {WM_SIZING, OnSize},
    {WM_MOVING, OnSize},           {WM_TIMER, OnTimer},
    {WM_PAINT, OnPaint},           {WM_ERASEBKGND, OnEraseBackground},
    {WM_COMMAND, OnCommand},
};

MessageHandler HandlerFor(UINT message) {
    for (const auto& entry : kMessageHandlers)
        if (entry.message == message) return entry.handler;
    return nullptr;
}

// Runs the message's handler; its error goes up to ProtectedDispatch.
int RunHandler(lua_State* L) {
    MessageCall* call = static_cast<MessageCall*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    call->result = call->handler(L, *call);
    return 0;
}

void RecordError(lua_State* L, bool fromHandler) {
    if (HasPendingWindowError(L)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushlightuserdata(L, &g_pendingErrorKey);
    lua_insert(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
    ScriptWindows(L).pendingNeedsPosition = !fromHandler;
}

// Everything of a message that can raise runs here, inside the window procedure's
// protected call: the handler in a nested one, and the recording of its error.
int ProtectedDispatch(lua_State* L) {
    MessageCall* call = static_cast<MessageCall*>(lua_touserdata(L, 1));
    WindowRunState& windows = ScriptWindows(L);
    lua_settop(L, 0);
    lua_pushcfunction(L, RunHandler);
    lua_pushlightuserdata(L, call);
    windows.handlerFailed = false;
    if (lua_pcall(L, 1, 0, 0) != 0) {
        call->result = FailedResult(call->message);
        RecordError(L, windows.handlerFailed);
    }
    return 0;
}

}  // namespace

LRESULT CALLBACK ScriptWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    MessageHandler handler = HandlerFor(message);
    // A window keeps the run's main state: the thread that created it may be a
    // coroutine that has since been collected. A window being created is served on the
    // creating thread, which is running.
    lua_State* L = message == WM_CREATE
                       ? CreatingState(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams)
                       : reinterpret_cast<lua_State*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (L == nullptr || handler == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    MessageCall call = {hwnd, message, wParam, lParam, handler, 0};
    if (lua_cpcall(L, ProtectedDispatch, &call) != 0) {
        // Only running out of memory gets here; the text is kept without touching Lua.
        KeepLostWindowError(L, lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : nullptr);
        lua_pop(L, 1);
        call.result = FailedResult(message);
    }
    return call.result;
}

bool HasPendingWindowError(lua_State* L) {
    if (ScriptWindows(L).lostError[0] != '\0') return true;
    lua_pushlightuserdata(L, &g_pendingErrorKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    bool pending = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return pending;
}

// An error of the system's own (a look-up that failed, memory that ran out) has no
// script line; it gets the line of the library call that delivered the message.
void RaisePendingWindowError(lua_State* L) {
    CScriptStack s(L);
    WindowRunState& windows = ScriptWindows(L);
    s.EnsureStack(4);
    lua_pushlightuserdata(L, &g_pendingErrorKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isnil(L, -1) && windows.lostError[0] == '\0') {
        lua_pop(L, 1);
        return;
    }
    lua_pushlightuserdata(L, &g_pendingErrorKey);
    lua_pushnil(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
    // The error that could not be kept in Lua came last, and ended the handling.
    if (windows.lostError[0] != '\0') {
        std::string text = windows.lostError;
        windows.lostError[0] = '\0';
        s.RaiseError(text);
    }
    if (windows.pendingNeedsPosition && lua_type(L, -1) == LUA_TSTRING) {
        luaL_where(L, 1);
        lua_insert(L, -2);
        lua_concat(L, 2);
    }
    lua_error(L);
}

void KeepLostWindowError(lua_State* L, const char* text) {
    WindowRunState& windows = ScriptWindows(L);
    if (windows.lostError[0] != '\0') return;
    std::snprintf(windows.lostError, sizeof windows.lostError, "%s",
                  text != nullptr && *text != '\0' ? text : "unknown error");
}

void RaiseHandlerError(lua_State* L) {
    ScriptWindows(L).handlerFailed = true;
    lua_error(L);
    __builtin_unreachable();
}

bool WindowHasHandler(lua_State* L, HWND hwnd, const std::string& eventName) {
    if (HasPendingWindowError(L) || !IsLiveScriptWindow(L, hwnd)) return false;
    PushWindowTable(L, hwnd);
    bool has = HasHandler(L, eventName, -1);
    lua_pop(L, 1);
    return has;
}

bool FireWindowEvent(lua_State* L, HWND hwnd, const std::string& eventName, int nresults,
                     bool userfire) {
    PushWindowTable(L, hwnd);
    lua_insert(L, -2);
    return FireEvent(L, eventName, nresults, userfire);
}

void FireWindowEventOrRaise(lua_State* L, HWND hwnd, const std::string& eventName, int nresults) {
    if (!FireWindowEvent(L, hwnd, eventName, nresults, false)) RaiseHandlerError(L);
}

namespace {

const char* MouseMessageName(UINT code) {
    switch (code) {
        case WM_MOUSEMOVE: return "mousemove";
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: return "lbuttondown";
        case WM_LBUTTONUP: return "lbuttonup";
        case WM_RBUTTONDOWN: return "rbuttondown";
        case WM_RBUTTONUP: return "rbuttonup";
        case WM_MBUTTONDOWN: return "mbuttondown";
        case WM_MBUTTONUP: return "mbuttonup";
        case WM_MOUSEWHEEL: return "mousewheel";
        case WM_MOUSEHOVER: return "mouseover";
        case WM_MOUSELEAVE: return "mouseout";
        default: return "unknown";
    }
}

}  // namespace

void SetKeyStateFields(lua_State* L) {
    CScriptStack s(L);
    s.SetFieldBoolean("alt", KeyDownAtMessage(VK_MENU));
    s.SetFieldBoolean("ctrl", KeyDownAtMessage(VK_CONTROL));
    s.SetFieldBoolean("lbutton", KeyDown(VK_LBUTTON));
    s.SetFieldBoolean("mbutton", KeyDown(VK_MBUTTON));
    s.SetFieldBoolean("rbutton", KeyDown(VK_RBUTTON));
    s.SetFieldBoolean("shift", KeyDownAtMessage(VK_SHIFT));
}

void PushMouseEventArgs(lua_State* L, HWND target, UINT code, WPARAM keyState, LPARAM position) {
    CScriptStack s(L);
    const PixelScale scale = WindowScale(L, target);
    POINT cursor;
    GetCursorPos(&cursor);
    s.NewTable();
    if (GetParent(target) != nullptr) {
        PushWindowTable(L, GetParent(target));
        s.SetField(-2, "parent");
    }
    s.SetFieldString("message", MouseMessageName(code));
    if (code == WM_MOUSELEAVE) {
        POINT client = cursor;
        MapWindowPoints(nullptr, target, &client, 1);
        s.SetFieldInteger("x", scale.ToScript(client.x));
        s.SetFieldInteger("y", scale.ToScript(client.y));
        s.SetFieldInteger("screenx", scale.ToScript(cursor.x));
        s.SetFieldInteger("screeny", scale.ToScript(cursor.y));
        SetKeyStateFields(L);
        return;
    }
    double wheel = 0;
    if (code == WM_MOUSEWHEEL) {
        wheel = static_cast<short>(HIWORD(keyState)) / 120.0;
        keyState = LOWORD(keyState);
    }
    s.SetFieldNumber("wheel", wheel);
    // The position's words are signed points (a wheel's lie on the screen, maybe left of
    // it), reported as the words they are.
    s.SetFieldInteger("x", scale.ToScript(static_cast<short>(LOWORD(position))) & 0xFFFF);
    s.SetFieldInteger("y", scale.ToScript(static_cast<short>(HIWORD(position))) & 0xFFFF);
    s.SetFieldInteger("screenx", scale.ToScript(cursor.x));
    s.SetFieldInteger("screeny", scale.ToScript(cursor.y));
    s.SetFieldBoolean("alt", KeyDownAtMessage(VK_MENU));
    s.SetFieldBoolean("ctrl", (keyState & MK_CONTROL) != 0);
    s.SetFieldBoolean("lbutton", (keyState & MK_LBUTTON) != 0);
    s.SetFieldBoolean("mbutton", (keyState & MK_MBUTTON) != 0);
    s.SetFieldBoolean("rbutton", (keyState & MK_RBUTTON) != 0);
    s.SetFieldBoolean("shift", (keyState & MK_SHIFT) != 0);
}
