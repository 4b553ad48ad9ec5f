// What a thread's coordinates mean on a scaled screen. A thread's DPI awareness decides it
// for the windows it creates and for every size and position it gives or takes: unaware,
// a pixel is one of a 96-DPI screen and the system enlarges the thread's windows to the
// screen's scale, so a layout made for 96 DPI keeps its size and shape; aware, a pixel is
// one of the screen. Windows before 10 (version 1607) set no awareness per thread: there a
// thread keeps the process's, which the program's manifest makes aware.
#pragma once

#include <windows.h>

// Makes the calling thread work in the screen's own pixels (true) or in 96-DPI pixels the
// system scales (false), from the next window it creates on. Answers whether the thread
// now works in the screen's pixels.
bool UseScreenPixels(bool screen);
// Whether the calling thread works in the screen's own pixels.
bool UsesScreenPixels();
// The DPI the calling thread's pixels are counted at: 96 when it works in 96-DPI pixels,
// the screen's (system) DPI otherwise.
int ThreadDpi();
// The screen's DPI over 96 (1.5 at 150 %), whatever the calling thread works in.
double ScreenScale();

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
