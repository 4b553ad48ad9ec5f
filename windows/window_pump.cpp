// Message pumping on the worker thread, the hover tracker behind onmouseover and
// onmouseout, timers and repaint requests.
#include "core/script_engine.h"
#include "core/script_stack.h"
#include "windows/script_windows.h"
#include "windows/window_events.h"
#include "windows/window_functions.h"

namespace {

// WM_MOUSEHOVER only tells PushMouseEventArgs which event it describes; the key state and position
// are those of the mouse move that revealed the new window.
void MouseOver(lua_State* L, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    if (!WindowHasHandler(L, hwnd, "onmouseover")) return;
    PushMouseEventArgs(L, hwnd, WM_MOUSEHOVER, wParam, lParam);
    FireWindowEventOrRaise(L, hwnd, "onmouseover", 0);
}

// Leaving carries no key state or position of its own, so zeros are passed.
void MouseOut(lua_State* L, HWND hwnd) {
    if (!WindowHasHandler(L, hwnd, "onmouseout")) return;
    PushMouseEventArgs(L, hwnd, WM_MOUSELEAVE, 0, 0);
    FireWindowEventOrRaise(L, hwnd, "onmouseout", 0);
}

// A mouse-out handler may destroy the window the mouse came over: that one is then
// neither hovered nor told.
void TrackHoverOnMessage(lua_State* L, const MSG& msg) {
    WindowRunState& windows = ScriptWindows(L);
    if (msg.message != WM_MOUSEMOVE || msg.hwnd == windows.hovered) return;
    if (windows.hovered != nullptr) MouseOut(L, windows.hovered);
    windows.hovered = nullptr;
    if (!IsLiveScriptWindow(L, msg.hwnd)) return;
    // Recorded before the handler runs: if onmouseover raises an error, the next move over the
    // same window does not fire it again.
    windows.hovered = msg.hwnd;
    MouseOver(L, msg.hwnd, msg.wParam, msg.lParam);
}

// A mouse that leaves for another program's window brings no further mouse move to this thread, so
// the pump polls for it while its queue is idle.
void CheckHoverLeave(lua_State* L) {
    WindowRunState& windows = ScriptWindows(L);
    HWND hovered = windows.hovered;
    if (hovered == nullptr) return;
    RECT client;
    GetClientRect(hovered, &client);
    MapWindowPoints(hovered, nullptr, reinterpret_cast<POINT*>(&client), 2);
    POINT cursor;
    GetCursorPos(&cursor);
    // Being inside the client rectangle is not enough: another window or a control may cover that
    // spot, and then the mouse has left `hovered`.
    if (PtInRect(&client, cursor) && WindowFromPoint(cursor) == hovered) return;
    MouseOut(L, hovered);
    windows.hovered = nullptr;
}

}  // namespace

int WindowPumpMessages(lua_State* L) {
    CScriptStack s(L);
    ScriptWindows(L).pumped = true;
    // With no open window the loop below could wait forever for a message.
    if (ScriptWindows(L).openWindows.empty()) return 0;
    for (;;) {
        MSG msg;
        bool got = TakeMessage(L, nullptr, msg);
        // Looking for a message can also deliver sent ones, whose handlers may fail. That error is
        // raised before anything else is dispatched.
        RaisePendingWindowError(L);
        if (got) {
            // Runs before the dispatch, so onmouseout and onmouseover precede the onmousemove of
            // the same message.
            TrackHoverOnMessage(L, msg);
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            RaisePendingWindowError(L);
            return 0;
        }
        CheckHoverLeave(L);
        // An idle pump looks for a halt request between sleeps of 10 milliseconds, so waiting does
        // not hold it up for long.
        if (s.Engine().IsHaltRequested()) return 0;
        Sleep(10);
    }
}

int WindowHasMessages(lua_State* L) {
    CScriptStack s(L);
    // A loop that asks before it pumps serves its windows as well as one that pumps.
    s.Engine().NoteMessagesTaken();
    MSG msg;
    // The message stays queued for the next pump, but sent messages are still delivered here, so a
    // handler may have left an error.
    BOOL waiting = PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    RaisePendingWindowError(L);
    s.PushBoolean(waiting != FALSE);
    return 1;
}

int WindowSetTimer(lua_State* L) {
    HWND hwnd = CheckWindowObject(L, kKindWindow);
    CScriptStack s(L);
    int id = s.CheckInteger(2);
    int milliseconds = s.CheckInteger(3);
    // With no callback the timer arrives as WM_TIMER at the window. Using an id again replaces the
    // running timer of that id.
    SetTimer(hwnd, static_cast<UINT_PTR>(id), static_cast<UINT>(milliseconds), nullptr);
    return 0;
}

LRESULT OnTimerMessage(lua_State* L, HWND hwnd, WPARAM timerId) {
    if (!WindowHasHandler(L, hwnd, "ontimer")) return 0;
    CScriptStack s(L);
    s.NewTable();
    s.SetFieldInteger("id", static_cast<int>(timerId));
    FireWindowEventOrRaise(L, hwnd, "ontimer", 1);
    // Only an explicit false stops the timer; a handler that returns nothing keeps it running.
    if (s.IsBoolean(-1) && !s.ToBoolean(-1)) KillTimer(hwnd, timerId);
    s.Pop(1);
    return 0;
}

int WindowInvalidate(lua_State* L) {
    HWND hwnd = CheckWindowObject(L, kKindWindow);
    CScriptStack s(L);
    bool erase = s.OptBoolean(2, true);
    // Only marks the client area; painting follows when WM_PAINT is handled.
    InvalidateRect(hwnd, nullptr, erase ? TRUE : FALSE);
    return 0;
}
