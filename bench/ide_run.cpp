// ide-run-bench: times, in the IDE's main frame, the Run command until the run's report
// is shown, for a script that only prints and for scripts that open windows and controls.
// Each figure is the best of five runs in one frame, as a user runs a script again and
// again; a script with windows should cost no more than the windows themselves.
#include <Scintilla.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/bench_dialogs.h"
#include "ide/main_window.h"
#include "ide/resource.h"
#include "ide/script_app.h"

namespace {

struct Case {
    const char* name;
    const char* script;
};

const Case kCases[] = {
    {"print only", "print(1)"},
    {"one window", "local w = window.create('lat', 50, 50, 200, 150) w:close()"},
    {"three windows and a button",
     "local a = window.create('a', 50, 50, 200, 150) local b = window.create('b', 80, 80, 200, 150)\n"
     "local c = window.create('c', 110, 110, 200, 150) c:createbutton('OK', 10, 10, 80, 24)\n"
     "a:close() b:close() c:close()"},
};

// Milliseconds from the Run command to the report, or -1 when the run did not finish.
double TimeRun(CMainWindow& frame, const char* script) {
    SendMessageA(frame.GetEditor(), SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(script));
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    SendMessageA(frame.GetSafeHwnd(), WM_COMMAND, ID_SCRIPT_RUN, 0);
    while (frame.GetRunController().IsBusy()) {
        PumpWaitingMessages(frame);
        if (frame.GetRunController().IsBusy()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    QueryPerformanceCounter(&end);
    bool finished = frame.GetOutput().GetText().find("Script finished.") != std::string::npos;
    return finished ? (end.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart : -1;
}

}  // namespace

int main() {
    if (!RegisterIdeControls(GetModuleHandleA(nullptr))) return 1;
    CNoDialogs dialogs;
    CMainWindow frame(dialogs);
    if (!frame.LoadWindow(IDR_MAIN_WINDOW, WS_OVERLAPPEDWINDOW)) return 1;
    if (!frame.ShowAtStart()) return 1;
    PumpWaitingMessages(frame);

    std::printf("%-28s %12s %14s\n", "IDE run to report", "best ms", "over print ms");
    double printOnly = 0;
    bool met = true;
    for (const Case& c : kCases) {
        double best = -1;
        for (int i = 0; i < 5; ++i) {
            double ms = TimeRun(frame, c.script);
            if (ms >= 0 && (best < 0 || ms < best)) best = ms;
        }
        if (&c == &kCases[0]) printOnly = best;
        double over = best - printOnly;
        if (best < 0 || over > 150) met = false;
        std::printf("%-28s %12.1f %14.1f%s\n", c.name, best, over, best < 0 ? "  (did not finish)" : "");
        std::fflush(stdout);
    }
    std::printf("target: each within 150 ms of the print-only run: %s\n", met ? "met" : "NOT met");
    SendMessageA(frame.GetSafeHwnd(), WM_CLOSE, 0, 0);
    return 0;
}
