#include "platform/thread_dpi.h"

#include <vector>

namespace {

// Found by name: Windows before 10 (version 1607) lacks it.
struct DpiApi {
    DPI_AWARENESS_CONTEXT(WINAPI* set)(DPI_AWARENESS_CONTEXT) = nullptr;
};

template <typename Function>
void Find(HMODULE module, const char* name, Function& function) {
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const DpiApi& Api() {
    static const DpiApi api = [] {
        DpiApi found;
        HMODULE user = GetModuleHandleA("user32.dll");
        Find(user, "SetThreadDpiAwarenessContext", found.set);
        return found;
    }();
    return api;
}

// Best first. Scaled by GDI (Windows 10 version 1809) draws text and shapes sharp at the
// screen's scale, where a plain unaware window is a stretched picture; per-monitor version
// 2 (Windows 10 version 1703) also scales the frames and the controls' own parts.
const std::vector<DPI_AWARENESS_CONTEXT> kScaled = {DPI_AWARENESS_CONTEXT_UNAWARE_GDISCALED,
                                                    DPI_AWARENESS_CONTEXT_UNAWARE};
const std::vector<DPI_AWARENESS_CONTEXT> kScreen = {DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2,
                                                    DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE,
                                                    DPI_AWARENESS_CONTEXT_SYSTEM_AWARE};

// Gives the calling thread the best awareness of the kind that the system takes; answers
// the one it had, or null when none was taken.
DPI_AWARENESS_CONTEXT SetBestTaken(bool screen) {
    if (Api().set == nullptr) return nullptr;
    for (DPI_AWARENESS_CONTEXT context : screen ? kScreen : kScaled)
        if (DPI_AWARENESS_CONTEXT previous = Api().set(context)) return previous;
    return nullptr;
}

// Whether the thread's script counts the screen's pixels; a new thread's counts 96-DPI ones.
thread_local bool t_screenPixels = false;

}  // namespace

bool UseScreenPixels(bool screen) {
    SetBestTaken(true);
    t_screenPixels = screen;
    return screen;
}

bool UsesScreenPixels() { return t_screenPixels; }

int ThreadDpi() {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

int ScriptDpi() { return t_screenPixels ? ThreadDpi() : 96; }

PixelScale ScriptScale() { return PixelScale{ThreadDpi(), ScriptDpi()}; }

double ScreenScale() {
    CThreadDpiScope screen(true);
    return ThreadDpi() / 96.0;
}

CThreadDpiScope::CThreadDpiScope(bool screen) : m_previous(SetBestTaken(screen)) {}

CThreadDpiScope::~CThreadDpiScope() {
    if (m_previous != nullptr) Api().set(m_previous);
}

CScaledDc::CScaledDc(HDC dc, const PixelScale& scale) : m_dc(scale.IsOne() ? nullptr : dc) {
    if (m_dc == nullptr) return;
    m_previousMode = SetMapMode(m_dc, MM_ANISOTROPIC);
    SetWindowExtEx(m_dc, scale.script, scale.script, &m_window);
    SetViewportExtEx(m_dc, scale.device, scale.device, &m_viewport);
}

CScaledDc::~CScaledDc() {
    if (m_dc == nullptr) return;
    SetMapMode(m_dc, m_previousMode);
    if (m_previousMode == MM_ANISOTROPIC) {
        SetWindowExtEx(m_dc, m_window.cx, m_window.cy, nullptr);
        SetViewportExtEx(m_dc, m_viewport.cx, m_viewport.cy, nullptr);
    }
}
