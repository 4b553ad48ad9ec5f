// The theme on the system's own windows and controls, where the system lets a program
// colour them: title bars (drawn dark by the desktop window manager of Windows 10 1809
// and later), the controls' scroll bars and headers (the system's dark look, where it
// has one), list views, and a window's fill.
#pragma once

#include <windows.h>

#include "ide_logic/theme.h"

// The system's app setting: whether apps are to be light (so unless it says dark).
bool SystemAppsUseLightTheme();
// Where the system keeps that setting under HKEY_CURRENT_USER, and its value.
extern const wchar_t kPersonalizeKey[];
extern const wchar_t kAppsUseLightTheme[];

// How the title bar is asked to be dark: DwmSetWindowAttribute's signature. The IDE
// looks it up in dwmapi.dll at run time, so that it starts where the call is missing.
using SetWindowAttributeFunction = HRESULT(WINAPI*)(HWND window, DWORD attribute, LPCVOID value, DWORD size);
// Replaces the lookup (null: dwmapi's function again), for the tests.
void SetWindowAttributeForTests(SetWindowAttributeFunction function);

// The attribute that draws a title bar dark, and its number before Windows 10 20H1.
constexpr DWORD kDarkTitleBarAttribute = 20;
constexpr DWORD kOlderDarkTitleBarAttribute = 19;

// Draws the title bar of `window` dark or light; false where the system cannot.
bool ApplyTitleBarTheme(HWND window, bool dark);
// The system's dark look for a control's scroll bars, or its usual one.
void ApplyControlTheme(HWND control, bool dark);
// A report list view's rows in the theme's list colours, its header in the system's dark
// look where it has one.
void ApplyListViewTheme(HWND list, const ThemePalette& theme);

// A solid brush of one colour, made again when the colour changes.
class CThemeBrush {
public:
    CThemeBrush() = default;
    ~CThemeBrush();
    CThemeBrush(const CThemeBrush&) = delete;
    CThemeBrush& operator=(const CThemeBrush&) = delete;

    HBRUSH Get(COLORREF colour);

private:
    HBRUSH m_brush = nullptr;
    COLORREF m_colour = 0;
};
