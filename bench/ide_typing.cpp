// ide-typing-bench: how soon the IDE's editor answers each keystroke in a 5,000-line
// script: from posting the key to the frame until the key's character is in the text and
// the thread has nothing left to do (painting included). Typed three times: as usual,
// with every key arriving just as the check of the whole text (compiling and linting)
// starts, and with every key arriving just behind the check's result, whose thousands of
// warnings the editor shows first: the longest a key can wait for the check. Nine other
// scripts of the same length are open in tabs of their own, with changes. The keys typed
// while the completion list shows are counted apart: under Wine, each new list (one per key) first waits about two seconds
// for the old list's popup window to be hidden.
#include <Scintilla.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/bench_dialogs.h"
#include "bench/bench_tabs.h"
#include "ide/main_window.h"
#include "ide/resource.h"
#include "ide/script_app.h"

namespace {

const int kLines = 5000;
const double kTargetMs = 50;
// Typed in the middle of the script, key by key: a name the completions offer, a call
// with its tip and a new line that takes the indentation.
const char kTyped[] = "    local total = math.floor(total + string.len(name))\n";

// A script of kLines lines, of the kinds a long script has, that compiles (Lua takes at
// most 200 locals in a function) and has a warning in every function: an argument unused.
std::string LongScript() {
    std::string script;
    for (int i = 0; i < kLines / 5; ++i) {
        std::string n = std::to_string(i);
        script += "function step" + n + "(w, p)\n"
                  "    local x = " + n + " * 2 -- a comment on the line\n"
                  "    paint.circle(p, x, 10, 5, rgb(255, 0, 0))\n"
                  "    return string.format(\"%d\", x)\n"
                  "end\n";
    }
    return script;
}

double Now() {
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return counter.QuadPart * 1000.0 / frequency.QuadPart;
}

struct Key {
    double ms;
    bool list;  // the completion list showed before or after the key
};

enum class Check { None, Starting, ResultIn };

// Starts the check of the text as it is and waits until its result waits in the queue.
void CheckText(CMainWindow& frame) {
    SendMessageA(frame.GetSafeHwnd(), WM_TIMER, CMainWindow::kSyntaxTimer, 0);
    MSG msg;
    while (!PeekMessageA(&msg, frame.GetSafeHwnd(), CMainWindow::WM_SYNTAX_CHECKED, CMainWindow::WM_SYNTAX_CHECKED,
                         PM_NOREMOVE))
        Sleep(1);
}

// How soon the key `c` is answered, with the check as `check` says.
Key TimeKey(CMainWindow& frame, char c, Check check) {
    HWND editor = frame.GetEditor();
    if (check == Check::ResultIn) CheckText(frame);
    bool listBefore = SendMessageA(editor, SCI_AUTOCACTIVE, 0, 0) != 0;
    LRESULT length = SendMessageA(editor, SCI_GETLENGTH, 0, 0);
    double start = Now();
    if (check == Check::Starting) PostMessageA(frame.GetSafeHwnd(), WM_TIMER, CMainWindow::kSyntaxTimer, 0);
    PostMessageA(editor, WM_CHAR, static_cast<unsigned char>(c), 0);
    MSG msg;
    while (SendMessageA(editor, SCI_GETLENGTH, 0, 0) == length || PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
        PumpWaitingMessages(frame);
    double ms = Now() - start;
    return {ms, listBefore || SendMessageA(editor, SCI_AUTOCACTIVE, 0, 0) != 0};
}

struct Figures {
    int count = 0;
    double mean = 0, slowest = 0;
    void Add(double ms) {
        mean = (mean * count + ms) / (count + 1);
        slowest = std::max(slowest, ms);
        ++count;
    }
};

// The keys typed without the completion list, and those that show, change or close it.
void TypeLine(CMainWindow& frame, Check check, Figures& plain, Figures& list) {
    for (const char* c = kTyped; *c != '\0'; ++c) {
        Key key = TimeKey(frame, *c, check);
        (key.list ? list : plain).Add(key.ms);
    }
}

}  // namespace

int main() {
    if (!RegisterIdeControls(GetModuleHandleA(nullptr))) return 1;
    CNoDialogs dialogs;
    CMainWindow frame(dialogs);
    if (!frame.LoadWindow(IDR_MAIN_WINDOW, WS_OVERLAPPEDWINDOW)) return 1;
    if (!frame.ShowAtStart()) return 1;
    std::string script = LongScript();
    SendMessageA(frame.GetEditor(), SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(script.c_str()));
    OpenBenchTabs(frame, script);
    int lines = static_cast<int>(SendMessageA(frame.GetEditor(), SCI_GETLINECOUNT, 0, 0)) - 1;
    SendMessageA(frame.GetEditor(), SCI_GOTOLINE, static_cast<WPARAM>(lines / 2), 0);
    SetFocus(frame.GetEditor());
    PumpWaitingMessages(frame);

    CheckText(frame);
    PumpWaitingMessages(frame);
    std::printf("%d warnings shown\n", frame.GetEditorControl().WarningCount());
    std::fflush(stdout);
    std::printf("typing in a %d-line script, %d tabs%12s %6s %8s %11s\n", lines, kBenchTabs, "", "keys", "mean ms",
                "slowest ms");
    bool met = true;
    for (Check check : {Check::None, Check::Starting, Check::ResultIn}) {
        Figures plain, list;
        TypeLine(frame, check, plain, list);
        met = met && plain.slowest < kTargetMs;
        const char* when = check == Check::None       ? "as typed"
                           : check == Check::Starting ? "as the check starts"
                                                      : "behind the check's result";
        std::printf("%-26s %-21s %6d %8.1f %11.1f\n", when, "keys", plain.count, plain.mean, plain.slowest);
        std::printf("%-26s %-21s %6d %8.1f %11.1f\n", when, "with completion list", list.count, list.mean,
                    list.slowest);
        std::fflush(stdout);
    }
    std::printf("target: every key without the completion list answered within %.0f ms: %s\n", kTargetMs,
                met ? "met" : "NOT met");
    SendMessageA(frame.GetSafeHwnd(), WM_CLOSE, 0, 0);
    return 0;
}
