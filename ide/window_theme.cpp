/*
 * Puts a theme on system windows and controls through window messages, uxtheme and a dwmapi
 * function found at run time. Title bar calls go to the test function while one is set, otherwise
 * to the one looked up.
 */
#include "ide/window_theme.h"

#include <commctrl.h>
#include <uxtheme.h>

namespace {

SetWindowAttributeFunction g_testFunction = nullptr;

SetWindowAttributeFunction SystemFunction() {
    // Looked up once; the library stays loaded for the program's life.
    static const SetWindowAttributeFunction function = [] {
        HMODULE dwm = LoadLibraryW(L"dwmapi.dll");
        return dwm == nullptr ? nullptr
                              : reinterpret_cast<SetWindowAttributeFunction>(
                                    reinterpret_cast<void*>(GetProcAddress(dwm, "DwmSetWindowAttribute")));
    }();
    return function;
}

}  // namespace

const wchar_t kPersonalizeKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
const wchar_t kAppsUseLightTheme[] = L"AppsUseLightTheme";

bool SystemAppsUseLightTheme() {
    DWORD light = 1, size = sizeof light;
    // A value that is missing, unreadable or not a DWORD counts as light.
    if (RegGetValueW(HKEY_CURRENT_USER, kPersonalizeKey, kAppsUseLightTheme, RRF_RT_REG_DWORD, nullptr, &light,
                     &size) != ERROR_SUCCESS)
        return true;
    return light != 0;
}

void SetWindowAttributeForTests(SetWindowAttributeFunction function) { g_testFunction = function; }

bool ApplyTitleBarTheme(HWND window, bool dark) {
    // The test function is read at each call, so setting or clearing it works even after the
    // system lookup is cached.
    SetWindowAttributeFunction set = g_testFunction != nullptr ? g_testFunction : SystemFunction();
    if (set == nullptr) return false;
    BOOL value = dark ? TRUE : FALSE;
    // The second number is tried only when the call with the first fails.
    return SUCCEEDED(set(window, kDarkTitleBarAttribute, &value, sizeof value)) ||
           SUCCEEDED(set(window, kOlderDarkTitleBarAttribute, &value, sizeof value));
}

void ApplyControlTheme(HWND control, bool dark) {
    // Null asks for the control's usual look again.
    SetWindowTheme(control, dark ? L"DarkMode_Explorer" : nullptr, nullptr);
}

void ApplyListViewTheme(HWND list, const ThemePalette& theme) {
    bool dark = theme.dark;
    SendMessageW(list, LVM_SETBKCOLOR, 0, theme.list.background);
    SendMessageW(list, LVM_SETTEXTBKCOLOR, 0, theme.list.background);
    SendMessageW(list, LVM_SETTEXTCOLOR, 0, theme.list.foreground);
    ApplyControlTheme(list, dark);
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    // The header is a window of its own, so it needs its own theme call.
    if (header != nullptr) SetWindowTheme(header, dark ? L"DarkMode_ItemsView" : nullptr, nullptr);
    InvalidateRect(list, nullptr, TRUE);
}

CThemeBrush::~CThemeBrush() {
    if (m_brush != nullptr) DeleteObject(m_brush);
}

HBRUSH CThemeBrush::Get(COLORREF colour) {
    // The null check matters for black: m_colour starts at 0, so a first request for colour 0
    // would otherwise return null.
    if (m_brush != nullptr && colour == m_colour) return m_brush;
    // A new colour ends the handle returned before, so callers must neither keep nor delete it.
    if (m_brush != nullptr) DeleteObject(m_brush);
    m_brush = CreateSolidBrush(colour);
    m_colour = colour;
    return m_brush;
}
