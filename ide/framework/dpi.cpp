#include "ide/framework/dpi.h"

#include <initializer_list>

#include "platform/thread_dpi.h"

namespace {

// 100 %: the DPI every length in the code is designed at.
const UINT kBaseDpi = 96;
// Where a top-level window keeps the DPI its last WM_DPICHANGED gave it.
const wchar_t kDpiProperty[] = L"TorvaleDpi";

// The functions of Windows 10 (and GetDpiForMonitor of 8.1), looked up once; null on
// systems without them.
struct DpiFunctions {
    UINT(WINAPI* getDpiForWindow)(HWND) = nullptr;
    int(WINAPI* getSystemMetricsForDpi)(int, UINT) = nullptr;
    BOOL(WINAPI* systemParametersInfoForDpi)(UINT, UINT, void*, UINT, UINT) = nullptr;
    HRESULT(WINAPI* getDpiForMonitor)(HMONITOR, int, UINT*, UINT*) = nullptr;
    BOOL(WINAPI* setDialogDpiChangeBehavior)(HWND, int, int) = nullptr;

    DpiFunctions() {
        HMODULE user = GetModuleHandleW(L"user32.dll");
        getDpiForWindow = reinterpret_cast<decltype(getDpiForWindow)>(GetProcAddress(user, "GetDpiForWindow"));
        getSystemMetricsForDpi =
            reinterpret_cast<decltype(getSystemMetricsForDpi)>(GetProcAddress(user, "GetSystemMetricsForDpi"));
        systemParametersInfoForDpi = reinterpret_cast<decltype(systemParametersInfoForDpi)>(
            GetProcAddress(user, "SystemParametersInfoForDpi"));
        setDialogDpiChangeBehavior = reinterpret_cast<decltype(setDialogDpiChangeBehavior)>(
            GetProcAddress(user, "SetDialogDpiChangeBehavior"));
        // Loaded from the system's folder only; Windows 7 has no such library.
        if (HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32))
            getDpiForMonitor = reinterpret_cast<decltype(getDpiForMonitor)>(GetProcAddress(shcore, "GetDpiForMonitor"));
    }
};

const DpiFunctions& Functions() {
    static const DpiFunctions functions;
    return functions;
}

// The one DPI of the whole screen, as systems before Windows 8.1 have it.
UINT ScreenDpi() { return static_cast<UINT>(ThreadDpi()); }

// What the system reports for `window`, whatever WM_DPICHANGED said.
UINT SystemDpiForWindow(HWND window) {
    UINT dpi = window != nullptr && Functions().getDpiForWindow != nullptr ? Functions().getDpiForWindow(window) : 0;
    return dpi != 0 ? dpi : ScreenDpi();
}

// The DPI of windows on `monitor`.
UINT MonitorDpi(HMONITOR monitor) {
    UINT x = 0, y = 0;
    const int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
    if (monitor != nullptr && Functions().getDpiForMonitor != nullptr &&
        SUCCEEDED(Functions().getDpiForMonitor(monitor, kEffectiveDpi, &x, &y)) && y != 0)
        return y;
    return ScreenDpi();
}

}  // namespace

UINT WindowDpi(HWND window) {
    HWND top = window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr;
    UINT told = top != nullptr ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(GetPropW(top, kDpiProperty))) : 0;
    return told != 0 ? told : SystemDpiForWindow(window);
}

UINT TakeDpiChange(HWND window, WPARAM wParam) {
    UINT before = WindowDpi(window);
    UINT dpi = HIWORD(wParam);
    if (dpi != 0) SetPropW(window, kDpiProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(dpi)));
    return before;
}

void ForgetDpiChange(HWND window) { RemovePropW(window, kDpiProperty); }

int ScaleForDpi(int value, UINT dpi) { return MulDiv(value, static_cast<int>(dpi), kBaseDpi); }

int ScaleBetweenDpis(int value, UINT from, UINT to) {
    return from == 0 ? value : MulDiv(value, static_cast<int>(to), static_cast<int>(from));
}

int FontHeightForDpi(int points, UINT dpi) { return -MulDiv(points, static_cast<int>(dpi), 72); }

HFONT CreateFontForDpi(HFONT font, UINT from, UINT to) {
    LOGFONTW description = {};
    if (font == nullptr || GetObjectW(font, sizeof description, &description) == 0)
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof description, &description);
    // A character height is the font's points, whole, at `from`: at `to` it is as many
    // points, not a rounded height rounded again.
    if (description.lfHeight < 0)
        description.lfHeight = FontHeightForDpi(MulDiv(-description.lfHeight, 72, static_cast<int>(from)), to);
    else
        description.lfHeight = ScaleBetweenDpis(description.lfHeight, from, to);
    description.lfWidth = ScaleBetweenDpis(description.lfWidth, from, to);
    return CreateFontIndirectW(&description);
}

int SystemMetricForDpi(int index, UINT dpi) {
    if (Functions().getSystemMetricsForDpi != nullptr) return Functions().getSystemMetricsForDpi(index, dpi);
    return ScaleBetweenDpis(GetSystemMetrics(index), ScreenDpi(), dpi);
}

NONCLIENTMETRICSW NonClientMetricsForDpi(UINT dpi) {
    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof metrics;
    if (Functions().systemParametersInfoForDpi != nullptr &&
        Functions().systemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi))
        return metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    UINT screen = ScreenDpi();
    for (LOGFONTW* font : {&metrics.lfCaptionFont, &metrics.lfSmCaptionFont, &metrics.lfMenuFont,
                           &metrics.lfStatusFont, &metrics.lfMessageFont})
        font->lfHeight = ScaleBetweenDpis(font->lfHeight, screen, dpi);
    return metrics;
}

int ArtSizeForDpi(const std::vector<int>& sizes, UINT dpi) {
    if (sizes.empty()) return 0;
    int largest = ScaleForDpi(sizes.front(), dpi);
    int chosen = sizes.front();
    for (int size : sizes)
        if (size <= largest && size > chosen) chosen = size;
    return chosen;
}

WINDOWPLACEMENT ScalePlacement(WINDOWPLACEMENT placement, UINT from, UINT to) {
    RECT& r = placement.rcNormalPosition;
    r.right = r.left + ScaleBetweenDpis(r.right - r.left, from, to);
    r.bottom = r.top + ScaleBetweenDpis(r.bottom - r.top, from, to);
    return placement;
}

void SetPlacementForDpi(HWND window, const WINDOWPLACEMENT& placement, UINT dpi) {
    UINT there = MonitorDpi(MonitorFromRect(&placement.rcNormalPosition, MONITOR_DEFAULTTONEAREST));
    WINDOWPLACEMENT scaled = ScalePlacement(placement, dpi != 0 ? dpi : there, there);
    // The first move may take the window to a monitor of another DPI, and the WM_DPICHANGED
    // that brings resize it; the second gives it its size there.
    SetWindowPlacement(window, &scaled);
    SetWindowPlacement(window, &scaled);
}

void DisableSystemDialogScaling(HWND dialog) {
    const int kDisableAll = 1;  // DDC_DISABLE_ALL
    if (Functions().setDialogDpiChangeBehavior != nullptr)
        Functions().setDialogDpiChangeBehavior(dialog, kDisableAll, kDisableAll);
}

void SendDpiToControl(HWND control) {
    UINT dpi = WindowDpi(control);
    RECT box;
    GetWindowRect(control, &box);
    SendMessageW(control, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&box));
}

int ControlPointSize(HWND control, int points) {
    return MulDiv(points * 100, static_cast<int>(WindowDpi(control)), static_cast<int>(SystemDpiForWindow(control)));
}
