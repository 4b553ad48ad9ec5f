// ide-typing-bench: how soon the IDE's editor answers each keystroke in a 5,000-line
// script: from posting the key to the frame until the key's character is in the text and
// the thread has nothing left to do (painting included). Typed twice: as usual, and with
// every key arriving just as the syntax check of the whole text starts, which is the
// longest a key can wait for it. The keys typed while the completion list shows are
// counted apart: under Wine, each new list (one per key) first waits about two seconds
// for the old list's popup window to be hidden.
#include <Scintilla.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/bench_dialogs.h"
#include "ide/main_frame.h"
#include "ide/resource.h"
#include "ide/script_app.h"

namespace {

const int kLines = 5000;
const double kTargetMs = 50;
// Typed in the middle of the script, key by key: a name the completions offer, a call
// with its tip and a new line that takes the indentation.
const char kTyped[] = "    local total = math.floor(total + string.len(name))\n";

// A script of kLines lines, of the kinds a long script has.
std::string LongScript() {
    std::string script;
    for (int i = 0; i < kLines / 5; ++i) {
        std::string n = std::to_string(i);
        script += "local function step" + n + "(w, p)\n"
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

// How soon the key `c` is answered; with `checkFirst`, the syntax check's timer is due
// just before the key comes.
Key TimeKey(CMainFrame& frame, char c, bool checkFirst) {
    HWND editor = frame.GetEditor();
    bool listBefore = SendMessageA(editor, SCI_AUTOCACTIVE, 0, 0) != 0;
    LRESULT length = SendMessageA(editor, SCI_GETLENGTH, 0, 0);
    double start = Now();
    if (checkFirst) PostMessageA(frame.GetSafeHwnd(), WM_TIMER, CMainFrame::kSyntaxTimer, 0);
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
void TypeLine(CMainFrame& frame, bool checkFirst, Figures& plain, Figures& list) {
    for (const char* c = kTyped; *c != '\0'; ++c) {
        Key key = TimeKey(frame, *c, checkFirst);
        (key.list ? list : plain).Add(key.ms);
    }
}

}  // namespace

int main() {
    if (!RegisterIdeControls(GetModuleHandleA(nullptr))) return 1;
    CNoDialogs dialogs;
    CMainFrame frame(dialogs);
    if (!frame.LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW) || !frame.ShowAtStart()) return 1;
    std::string script = LongScript();
    SendMessageA(frame.GetEditor(), SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(script.c_str()));
    int lines = static_cast<int>(SendMessageA(frame.GetEditor(), SCI_GETLINECOUNT, 0, 0)) - 1;
    SendMessageA(frame.GetEditor(), SCI_GOTOLINE, static_cast<WPARAM>(lines / 2), 0);
    SetFocus(frame.GetEditor());
    PumpWaitingMessages(frame);

    std::printf("typing in a %d-line script%21s %6s %8s %11s\n", lines, "", "keys", "mean ms", "slowest ms");
    bool met = true;
    for (bool checkFirst : {false, true}) {
        Figures plain, list;
        TypeLine(frame, checkFirst, plain, list);
        met = met && plain.slowest < kTargetMs;
        const char* when = checkFirst ? "as the syntax check starts" : "as typed";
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
