// ide-output-bench [LINES...]: runs, in the IDE's main frame, a script printing LINES
// lines (by default 100000) and reports the time until the run's report is shown and
// the longest the frame took meanwhile to answer a message sent from another thread (how
// responsive the IDE stays while a script prints), with ten scripts open in tabs.
#include <Scintilla.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_dialogs.h"
#include "bench/bench_tabs.h"
#include "ide/main_window.h"
#include "ide/resource.h"
#include "ide/script_app.h"

namespace {

// Shared by two threads: the main thread sets `stop` and the probe thread alone writes `worst`. It
// lives on main's stack, so main must see the thread end before leaving the loop body.
struct Probe {
    HWND frame;
    std::atomic<bool> stop{false};
    std::atomic<DWORD> worst{0};
};

DWORD WINAPI ProbeThread(LPVOID parameter) {
    auto* probe = static_cast<Probe*>(parameter);
    while (!probe->stop) {
        DWORD start = GetTickCount();
        DWORD_PTR answer = 0;
        // WM_NULL asks nothing of the window, so the round trip is the time the frame's thread
        // takes to get to its messages, up to the 60 s limit.
        SendMessageTimeoutA(probe->frame, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer);
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32 ms.
        probe->worst = std::max<DWORD>(probe->worst, GetTickCount() - start);
        Sleep(20);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i) counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {100000};
    if (!RegisterIdeControls(GetModuleHandleA(nullptr))) return 1;
    std::printf("%10s %10s %12s %16s\n", "lines", "seconds", "us per line", "worst answer ms");
    for (int count : counts) {
        CNoDialogs dialogs;
        CMainWindow frame(dialogs);
        if (!frame.LoadWindow(IDR_MAIN_WINDOW, WS_OVERLAPPEDWINDOW)) return 1;
        if (!frame.ShowAtStart()) return 1;
        std::string script = "for i = 1, " + std::to_string(count) + " do print('printed line number ' .. i) end";
        SendMessageA(frame.GetEditor(), SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(script.c_str()));
        OpenBenchTabs(frame, script);

        Probe probe;
        probe.frame = frame.GetSafeHwnd();
        HANDLE thread = CreateThread(nullptr, 0, ProbeThread, &probe, 0, nullptr);
        DWORD start = GetTickCount();
        SendMessageA(frame.GetSafeHwnd(), WM_COMMAND, ID_SCRIPT_RUN, 0);
        // The wait ends after 10 ms even without a message, so the end of the run is noticed soon.
        while (frame.GetRunController().IsBusy()) {
            PumpWaitingMessages(frame);
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
        double seconds = (GetTickCount() - start) / 1000.0;
        // The probe may still be waiting for this thread's answer, so messages are served until it
        // has ended; a plain wait would hold both up until the probe's limit.
        probe.stop = true;
        while (WaitForSingleObject(thread, 10) == WAIT_TIMEOUT) PumpWaitingMessages(frame);
        CloseHandle(thread);
        std::string output = frame.GetOutput().GetText();
        // The last number must stand directly before the report, so output cut short at its end is
        // marked.
        bool complete = output.find("line number " + std::to_string(count) + "\r\n\r\nScript finished.") !=
                        std::string::npos;
        // 2.5 seconds for 100000 lines give 25.0 us per line.
        std::printf("%10d %10.2f %12.1f %16lu%s\n", count, seconds, seconds * 1e6 / count,
                    static_cast<unsigned long>(probe.worst.load()), complete ? "" : "  (output incomplete)");
        std::fflush(stdout);
        SendMessageA(frame.GetSafeHwnd(), WM_CLOSE, 0, 0);
    }
    std::printf("targets for 100000 lines: under 3 seconds, the worst answer under 50 ms\n");
    return 0;
}
