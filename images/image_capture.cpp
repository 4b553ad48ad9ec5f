// window.capture: a window's client area as it is shown, taken into a new image. It lives
// with the images because it makes one; the window module lies below.
#include <memory>
#include <new>

#include "core/script_stack.h"
#include "images/image_drawing.h"
#include "images/image_functions.h"
#include "images/image_library.h"
#include "windows/script_windows.h"
#include "windows/window_events.h"

int WindowCapture(lua_State* L) {
    CScriptStack s(L);
    HWND hwnd = CheckWindowObject(L, kKindWindow);
    // What the window was asked to paint again is painted first, so the image shows the
    // script's latest drawing.
    UpdateWindow(hwnd);
    RaisePendingWindowError(L);
    std::unique_ptr<ImageRecord> record(new (std::nothrow) ImageRecord);
    if (!record) return s.PushFailure("not enough memory for the image");
    RECT client = {};
    GetClientRect(hwnd, &client);
    if (client.right < 1 || client.bottom < 1) return s.PushFailure("the window shows no client area");
    if (!CaptureClientArea(hwnd, WindowScale(L, hwnd), *record)) return s.PushFailure("not enough memory for the image");
    PushImageObject(s, std::move(record));
    return 1;
}
