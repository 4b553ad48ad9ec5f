// Size and move messages: the window table's geometry fields and the events onsize,
// onmove, onsizing and onmoving, whose handlers may reshape the dragged rectangle; the
// pixels the script's coordinates count.
#include "core/script_stack.h"
#include "platform/gdi_text.h"
#include "platform/thread_dpi.h"
#include "windows/script_windows.h"
#include "windows/window_events.h"

namespace {

// Difference between window and client size for the window's current styles.
SIZE FrameSize(HWND hwnd) {
    // Any probe size would do: AdjustWindowRectEx grows the rectangle by the frame alone, so
    // taking the 500 off again leaves just that. If it came back as {-8, -31, 508, 508}, the
    // result would be 16 by 39. The FALSE argument counts no menu bar.
    RECT r = {0, 0, 500, 500};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
    return SIZE{r.right - r.left - 500, r.bottom - r.top - 500};
}

// Undoes the growth measured by FrameSize: an outer rectangle of 516 by 539 with a frame of 16 by
// 39 has a client area of 500 by 500.
SIZE ClientSize(const RECT& outer, SIZE frame) {
    return SIZE{outer.right - outer.left - frame.cx, outer.bottom - outer.top - frame.cy};
}

// The client size is worked out from `r`, not asked of the window, because during a drag `r` is
// only a proposal the window has not taken yet. The table is popped again, so the stack ends as it
// began.
void StoreGeometry(lua_State* L, HWND hwnd, const RECT& r) {
    CScriptStack s(L);
    PushWindowTable(L, hwnd);
    SetGeometryFields(s, r, ClientSize(r, FrameSize(hwnd)), WindowScale(L, hwnd));
    s.Pop(1);
}

// A value that is no sizing edge gives null, and OnSizingOrMoving then leaves "side" out of the
// event table.
const char* SideName(WPARAM edge) {
    switch (edge) {
        case WMSZ_LEFT: return "left";
        case WMSZ_RIGHT: return "right";
        case WMSZ_TOP: return "top";
        case WMSZ_TOPLEFT: return "topleft";
        case WMSZ_TOPRIGHT: return "topright";
        case WMSZ_BOTTOM: return "bottom";
        case WMSZ_BOTTOMLEFT: return "bottomleft";
        case WMSZ_BOTTOMRIGHT: return "bottomright";
        default: return nullptr;
    }
}

LRESULT OnMove(lua_State* L, HWND hwnd, LPARAM lParam) {
    CScriptStack s(L);
    const PixelScale scale = WindowScale(L, hwnd);
    // The halves of lParam are signed 16-bit numbers. Without the cast to short a window left of
    // the primary monitor would get a huge coordinate: 0xFFF6 must read as -10, not 65526.
    int x = scale.ToScript(static_cast<short>(LOWORD(lParam)));
    int y = scale.ToScript(static_cast<short>(HIWORD(lParam)));
    // The window table is brought up to date before the handler is looked for, so its fields
    // follow the window even when the script has no onmove.
    PushWindowTable(L, hwnd);
    s.SetFieldInteger("x", x);
    s.SetFieldInteger("y", y);
    s.Pop(1);
    if (WindowHasHandler(L, hwnd, "onmove")) {
        s.NewTable();
        s.SetFieldInteger("x", x);
        s.SetFieldInteger("y", y);
        FireWindowEventOrRaise(L, hwnd, "onmove", 0);
    }
    return 0;
}

LRESULT OnSize(lua_State* L, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    CScriptStack s(L);
    const PixelScale scale = WindowScale(L, hwnd);
    RECT r;
    GetWindowRect(hwnd, &r);
    PushWindowTable(L, hwnd);
    // The outer rectangle comes from the system in screen coordinates, the client size from the
    // message itself, which already excludes the frame.
    SetGeometryFields(s, r, SIZE{LOWORD(lParam), HIWORD(lParam)}, scale);
    int width = scale.ToScript(LOWORD(lParam)), height = scale.ToScript(HIWORD(lParam));
    s.Pop(1);
    if (WindowHasHandler(L, hwnd, "onsize")) {
        s.NewTable();
        // Whatever is neither maximizing nor minimizing counts as "restored", so an ordinary
        // resize by dragging reports that too.
        s.SetFieldString("type", wParam == SIZE_MAXIMIZED ? "maximized" : wParam == SIZE_MINIMIZED ? "minimized" : "restored");
        s.SetFieldInteger("width", width);
        s.SetFieldInteger("height", height);
        FireWindowEventOrRaise(L, hwnd, "onsize", 0);
    }
    return 0;
}

// The new window rectangle for a client size in the window's pixels, kept against the
// edges the user is not dragging.
void Resize(HWND hwnd, RECT& r, WPARAM edge, int clientWidth, int clientHeight) {
    // The reverse of ClientSize: the wanted client area is grown by the frame of the window's
    // current styles, because `r` describes the outer window.
    RECT wanted = {0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&wanted, static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)));
    int width = wanted.right - wanted.left, height = wanted.bottom - wanted.top;
    // The side opposite the dragged one stays put. With `r` from 100 to 600 across and a new width
    // of 400, dragging the left edge keeps right at 600 and moves left to 200; dragging the right
    // edge keeps left and moves right to 500. An unknown edge leaves `r` as proposed.
    switch (edge) {
        case WMSZ_LEFT:
        case WMSZ_BOTTOMLEFT: r.bottom = r.top + height; r.left = r.right - width; break;
        case WMSZ_RIGHT:
        case WMSZ_BOTTOM:
        case WMSZ_BOTTOMRIGHT: r.bottom = r.top + height; r.right = r.left + width; break;
        case WMSZ_TOP:
        case WMSZ_TOPRIGHT: r.top = r.bottom - height; r.right = r.left + width; break;
        case WMSZ_TOPLEFT: r.top = r.bottom - height; r.left = r.right - width; break;
        default: break;
    }
}

LRESULT OnSizingOrMoving(lua_State* L, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CScriptStack s(L);
    // lParam points to the system's own drag rectangle, so writing through this reference is what
    // changes the drag. The return value of 1 tells the system that the message was handled.
    RECT& r = *reinterpret_cast<RECT*>(lParam);
    SIZE frame = FrameSize(hwnd);
    const PixelScale scale = WindowScale(L, hwnd);
    int clientWidth = r.right - r.left - frame.cx, clientHeight = r.bottom - r.top - frame.cy;
    // Stored before the handler runs, so that it finds the proposed geometry in the window table,
    // and once more at the end, since its answer may have changed `r`.
    StoreGeometry(L, hwnd, r);
    const char* eventName = message == WM_SIZING ? "onsizing" : "onmoving";
    if (WindowHasHandler(L, hwnd, eventName)) {
        s.NewTable();
        if (const char* side = SideName(wParam)) s.SetFieldString("side", side);
        SetGeometryFields(s, r, ClientSize(r, frame), scale);
        FireWindowEventOrRaise(L, hwnd, eventName, 2);
        // The handler may have destroyed its window. Nothing more is then read from or stored for
        // it, and the rectangle stays as proposed.
        if (!IsLiveScriptWindow(L, hwnd)) return 1;
        // What the handler leaves unanswered stays exactly as proposed, unrounded.
        int first = message == WM_SIZING ? clientWidth : r.left;
        int second = message == WM_SIZING ? clientHeight : r.top;
        // Each result counts by itself: a handler can return nil and a number to change only the
        // second value. Numbers are in script pixels and must be converted before they meet the
        // device pixels of `r`.
        if (s.IsNumber(-2)) first = scale.ToDevice(s.ToInteger(-2));
        if (s.IsNumber(-1)) second = scale.ToDevice(s.ToInteger(-1));
        s.Pop(2);
        // A move shifts the whole rectangle and keeps its size: with left at 100 and an answer of
        // 130, both sides go 30 to the right. For sizing the two values are a client width and
        // height instead.
        if (message == WM_MOVING)
            OffsetRect(&r, first - r.left, second - r.top);
        else
            Resize(hwnd, r, wParam, first, second);
    }
    StoreGeometry(L, hwnd, r);
    return 1;
}

}  // namespace

// Writes to the table on top of the stack. Widths and heights are subtracted in device pixels and
// converted once, so rounding of the two edges cannot add up in them.
void SetGeometryFields(CScriptStack& s, const RECT& outer, SIZE client, const PixelScale& scale) {
    s.SetFieldInteger("x", scale.ToScript(outer.left));
    s.SetFieldInteger("y", scale.ToScript(outer.top));
    s.SetFieldInteger("width", scale.ToScript(client.cx));
    s.SetFieldInteger("height", scale.ToScript(client.cy));
    s.SetFieldInteger("totalwidth", scale.ToScript(outer.right - outer.left));
    s.SetFieldInteger("totalheight", scale.ToScript(outer.bottom - outer.top));
}

void GetGeometry(HWND hwnd, RECT& outer, SIZE& client) {
    GetWindowRect(hwnd, &outer);
    // GetWindowRect answers in screen coordinates, while a control is placed within its parent's
    // client area. The RECT is converted as two points, its top left and bottom right corners.
    if (HWND parent = GetParent(hwnd)) MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&outer), 2);
    RECT inner;
    GetClientRect(hwnd, &inner);
    client = SIZE{inner.right - inner.left, inner.bottom - inner.top};
}

// The script's windows live on its thread, whose script begins each run in 96-DPI pixels
// that the library scales: a script written for a 96-DPI screen keeps its size and layout
// anywhere. The controls' font is made before the script can count the GDI objects it makes.
void PrepareWindowThread() {
    UseScreenPixels(false);
    GuiFont();
}

int WindowUseScreenPixels(lua_State* L) {
    CScriptStack s(L);
    // Without an argument the call switches to screen pixels; the script passes false to go back
    // to scaled ones.
    bool screen = s.OptBoolean(1, true);
    s.PushBoolean(UseScreenPixels(screen));
    return 1;
}

int WindowGetScale(lua_State* L) {
    CScriptStack(L).PushNumber(ScreenScale());
    return 1;
}

// The default branch reads lParam as a pointer to a RECT, so besides WM_MOVE and WM_SIZE only
// WM_SIZING and WM_MOVING may be sent here.
LRESULT OnSizeOrMoveMessage(lua_State* L, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MOVE: return OnMove(L, hwnd, lParam);
        case WM_SIZE: return OnSize(L, hwnd, wParam, lParam);
        default: return OnSizingOrMoving(L, hwnd, message, wParam, lParam);
    }
}
