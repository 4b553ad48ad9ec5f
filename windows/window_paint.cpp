// Paint messages: onpaint and onerasebkgnd draw through a paint object that lives for
// exactly one firing, in the script's pixels.
#include "paint/paint.h"
#include "core/script_stack.h"
#include "platform/thread_dpi.h"
#include "windows/script_windows.h"
#include "windows/window_events.h"

namespace {

// BeginPaint and EndPaint around one WM_PAINT. EndPaint runs however the handling ends,
// so a window whose handler failed is still validated and not asked to paint forever.
class CPaintSession {
public:
    explicit CPaintSession(HWND hwnd) : m_hwnd(hwnd), m_dc(BeginPaint(hwnd, &m_paint)) {}
    ~CPaintSession() { EndPaint(m_hwnd, &m_paint); }
    CPaintSession(const CPaintSession&) = delete;
    CPaintSession& operator=(const CPaintSession&) = delete;
    HDC Dc() const { return m_dc; }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_paint = {};
    HDC m_dc;
};

}  // namespace

// While an error waits no handler can draw: the window stays invalid, to be painted
// once the error has been raised and the script pumps again.
LRESULT OnPaintMessage(lua_State* L, HWND hwnd) {
    if (HasPendingWindowError(L)) return 0;
    CPaintSession session(hwnd);
    if (session.Dc() == nullptr || !WindowHasHandler(L, hwnd, "onpaint")) return 0;
    CScriptStack s(L);
    CScaledDc scaled(session.Dc(), WindowScale(L, hwnd));
    CPaintObjectScope paint(s, session.Dc());
    FireWindowEventOrRaise(L, hwnd, "onpaint", 0);
    return 0;
}

LRESULT OnEraseBackgroundMessage(lua_State* L, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    if (!WindowHasHandler(L, hwnd, "onerasebkgnd")) return DefWindowProcW(hwnd, WM_ERASEBKGND, wParam, lParam);
    CScriptStack s(L);
    bool erased;
    {
        CScaledDc scaled(reinterpret_cast<HDC>(wParam), WindowScale(L, hwnd));
        CPaintObjectScope paint(s, reinterpret_cast<HDC>(wParam));
        FireWindowEventOrRaise(L, hwnd, "onerasebkgnd", 1);
        erased = s.IsBoolean(-1) && !s.ToBoolean(-1);
    }
    s.Pop(1);
    // A handler that returned false has erased the background itself; otherwise the
    // class brush goes over whatever it drew.
    return erased ? 1 : DefWindowProcW(hwnd, WM_ERASEBKGND, wParam, lParam);
}
