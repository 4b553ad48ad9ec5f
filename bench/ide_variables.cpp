// ide-variables-bench [ENTRIES...]: pauses a script in the IDE's main frame at a
// breakpoint after it has filled a table of ENTRIES entries (by default 100000 and
// 1000000), then reports how long the Variables window takes to show the paused script
// and to open the table one level, as the user would with the Right key.
#include <Scintilla.h>
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_dialogs.h"
#include "ide/main_window.h"
#include "ide/resource.h"
#include "ide/script_app.h"

namespace {

double Now() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Serves the frame until `done` holds; false after a minute.
bool PumpUntil(CMainWindow& frame, const std::function<bool()>& done) {
    double start = Now();
    while (!done()) {
        if (Now() - start > 60) return false;
        PumpWaitingMessages(frame);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    return true;
}

int Rows(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }

// The row whose name is `name`; -1 when none.
int RowNamed(HWND list, const char* name) {
    for (int row = 0, n = Rows(list); row < n; ++row) {
        char text[256] = {};
        LVITEMA item = {};
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
        if (std::string(text) == name) return row;
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {100000, 1000000};
    if (!RegisterIdeControls(GetModuleHandleA(nullptr))) return 1;
    std::printf("%10s %12s %12s\n", "entries", "pause ms", "open ms");
    for (int count : counts) {
        CNoDialogs dialogs;
        CMainWindow frame(dialogs);
        if (!frame.LoadWindow(IDR_MAIN_WINDOW, WS_OVERLAPPEDWINDOW)) return 1;
        if (!frame.ShowAtStart()) return 1;
        std::string script = "big = {}\nfor i = 1, " + std::to_string(count) + " do big[i] = i end\nlocal stop = true\n";
        SendMessageA(frame.GetEditor(), SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(script.c_str()));
        SendMessageA(frame.GetEditor(), SCI_GOTOLINE, 2, 0);
        SendMessageA(frame.GetSafeHwnd(), WM_COMMAND, ID_BREAKPOINT_TOGGLE, 0);
        // The setting is the user's: switched on only when it is off.
        HMENU run = GetSubMenu(GetMenu(frame.GetSafeHwnd()), 3);
        SendMessageA(frame.GetSafeHwnd(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(run), 3);
        if (!(GetMenuState(run, ID_BREAKPOINTS_ENABLE, MF_BYCOMMAND) & MF_CHECKED))
            SendMessageA(frame.GetSafeHwnd(), WM_COMMAND, ID_BREAKPOINTS_ENABLE, 0);

        HWND variables = GetDlgItem(frame.GetVariables().GetSafeHwnd(), IDC_VARIABLES);
        CScriptDebugger& debugger = frame.GetRunController().Engine().Debugger();
        SendMessageA(frame.GetSafeHwnd(), WM_COMMAND, ID_SCRIPT_RUN, 0);
        if (!PumpUntil(frame, [&] { return debugger.IsPaused(); })) return 1;
        // From the worker's stop to the window showing the paused script's globals.
        double start = Now();
        if (!PumpUntil(frame, [&] { return RowNamed(variables, "big") >= 0; })) return 1;
        double paused = Now() - start;

        int row = RowNamed(variables, "big");
        int before = Rows(variables);
        LVITEMA chosen = {};
        chosen.stateMask = chosen.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(variables, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&chosen));
        SetFocus(variables);
        start = Now();
        PostMessageA(variables, WM_KEYDOWN, VK_RIGHT, 1);
        if (!PumpUntil(frame, [&] { return Rows(variables) > before; })) return 1;
        double opened = Now() - start;
        std::printf("%10d %12.1f %12.1f\n", count, paused * 1000, opened * 1000);
        std::fflush(stdout);

        SendMessageA(frame.GetSafeHwnd(), WM_COMMAND, ID_SCRIPT_HALT, 0);
        PumpUntil(frame, [&] { return !frame.GetRunController().IsBusy(); });
        SendMessageA(frame.GetSafeHwnd(), WM_CLOSE, 0, 0);
    }
    std::printf("target: a table of 100000 entries opens in under 1000 ms\n");
    return 0;
}
