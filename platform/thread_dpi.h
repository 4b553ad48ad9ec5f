// What a thread's coordinates mean on a scaled screen. A thread's DPI awareness decides it
// for the windows it creates and for every size and position it gives or takes: unaware,
// a pixel is one of a 96-DPI screen and the system may enlarge the thread's windows to the
// screen's scale (Windows does, Wine does not); aware, a pixel is one of the screen.
// Windows before 10 (version 1607) set no awareness per thread: there a thread keeps the
// process's, which the program's manifest makes aware. A script's own pixels are kept
// apart from the thread's (ScriptDpi): the library scales them itself.
#pragma once

#include <windows.h>

// Makes the calling thread's script count the screen's own pixels (true) or 96-DPI pixels
// (false), for the windows it creates from then on, and makes the thread aware of DPI (per
// monitor), so the system never scales its windows: the library multiplies a script's
// sizes, positions, fonts and drawing by the window's scale itself, alike on every system.
// Answers whether the script now counts the screen's pixels.
bool UseScreenPixels(bool screen);
// Whether the calling thread's script counts the screen's own pixels.
bool UsesScreenPixels();
// The DPI the calling thread's windows are counted at by the system: the screen's (system)
// DPI when the thread is aware of DPI, 96 when it is not.
int ThreadDpi();
// The DPI the calling thread's script counts its pixels at: 96, or the screen's when it
// uses the screen's pixels (see UseScreenPixels).
int ScriptDpi();
// The screen's DPI over 96 (1.5 at 150 %), whatever the calling thread works in.
double ScreenScale();

// A script's pixels against its window's: `script` of the one are `device` of the other
// (96 and 144 for a script in 96-DPI pixels at 150 %). Conversions round to the nearest.
struct PixelScale {
    int device = 96;
    int script = 96;

    int ToDevice(int length) const { return MulDiv(length, device, script); }
    int ToScript(int length) const { return MulDiv(length, script, device); }
    bool IsOne() const { return device == script; }
};
// The scale of the windows the calling thread's script creates now.
PixelScale ScriptScale();

// Draws on `dc` in a script's pixels for the life of the scope: the mapping mode
// enlarges every coordinate, size, pen and font by the scale, so GDI draws shapes and text
// sharp at the window's own resolution and copies pictures stretched. Nothing changes
// at a scale of one.
class CScaledDc {
public:
    CScaledDc(HDC dc, const PixelScale& scale);
    ~CScaledDc();
    CScaledDc(const CScaledDc&) = delete;
    CScaledDc& operator=(const CScaledDc&) = delete;

private:
    HDC m_dc;
    int m_previousMode = 0;
    SIZE m_window = {}, m_viewport = {};
};

// The calling thread works in the given pixels for the life of the scope, then as before.
class CThreadDpiScope {
public:
    explicit CThreadDpiScope(bool screen);
    ~CThreadDpiScope();
    CThreadDpiScope(const CThreadDpiScope&) = delete;
    CThreadDpiScope& operator=(const CThreadDpiScope&) = delete;

private:
    DPI_AWARENESS_CONTEXT m_previous;
};
