// The screen's scaling, for every window of the IDE: the DPI a window is shown at, lengths
// designed at 96 DPI scaled to it, fonts in points, and the system's metrics and fonts at a
// given DPI. The per-monitor functions of Windows 10 are used where the system has them;
// elsewhere the whole screen has one DPI, the screen's LOGPIXELSY.
#pragma once

#include <windows.h>

#include <vector>

// The DPI `window` is shown at: the one the last WM_DPICHANGED gave its top-level window,
// else the one the system reports for it.
UINT WindowDpi(HWND window);

// A WM_DPICHANGED came to top-level `window`: from now on it is shown at the message's DPI.
// Answers the DPI it had before.
UINT TakeDpiChange(HWND window, WPARAM wParam);
// Forgets what TakeDpiChange noted; for the window's WM_NCDESTROY.
void ForgetDpiChange(HWND window);

// `value`, designed at 96 DPI, at `dpi`; and a length measured at `from` at `to`.
int ScaleForDpi(int value, UINT dpi);
int ScaleBetweenDpis(int value, UINT from, UINT to);
// The LOGFONT height of a font of `points` at `dpi` (negative: the character height).
int FontHeightForDpi(int points, UINT dpi);
// The font of `font` at `to`, of the points it had at `from`; the caller deletes it.
HFONT CreateFontForDpi(HFONT font, UINT from, UINT to);

// GetSystemMetrics at `dpi`.
int SystemMetricForDpi(int index, UINT dpi);
// The system's fonts of window captions, menus, status bars and message boxes at `dpi`.
NONCLIENTMETRICSW NonClientMetricsForDpi(UINT dpi);

// Of art drawn at `sizes` (ascending, the first for 96 DPI), the size to show at `dpi`: the
// largest not larger than the first scaled to `dpi`, so art is never shown larger than it
// was drawn; the first when none is.
int ArtSizeForDpi(const std::vector<int>& sizes, UINT dpi);

// `placement` measured at `from` as it is at `to`: the normal rectangle keeps its top left
// corner, its size is scaled.
WINDOWPLACEMENT ScalePlacement(WINDOWPLACEMENT placement, UINT from, UINT to);
// Puts `window` where `placement`, measured at `dpi` (0 when not known), had it, at the
// size that is at the DPI of the monitor it lands on.
void SetPlacementForDpi(HWND window, const WINDOWPLACEMENT& placement, UINT dpi);

// Keeps Windows 10's dialog manager from scaling `dialog` when its DPI changes: the
// dialog does that itself (CDialog), and twice would be too much.
void DisableSystemDialogScaling(HWND dialog);
// Tells child `control`, which sizes some of its parts by the DPI a WM_DPICHANGED gives it
// (Scintilla does), the DPI of its window.
void SendDpiToControl(HWND control);

// The size in points, times 100, to give a control that turns points into pixels with the
// DPI the system reports for its window (Scintilla does), so that its text is `points` at
// the DPI the IDE shows the window at.
int ControlPointSize(HWND control, int points);
