// run-bench: script runs through the run controller, as torvale-run and the IDE start
// them. How soon a halt ends a run busy in Lua, from the request to the run's report;
// and a game's frame loop with a window, `run-bench PAINT.lua`, timed by the script
// itself, as a run has it (no hook) and with an empty hook of the shape every run once
// carried on its main thread, where the loop and its handlers run; and a loop busy in Lua
// with breakpoints off and on (the line hook at every line, no breakpoint reached), and
// with a breakpoint at its line number in a file it never loads (the slow path). A
// halt figure is the best of three runs; the loops', whose drawing under Wine varies
// more, of five.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/empty_hook.h"
#include "core/script_file.h"
#include "core/wide_text.h"
#include "host/run_controller.h"

namespace {

const char kViewClass[] = "TorvaleRunBenchView";
// A halt should end a run well within what a person notices.
const double kHaltTargetMs = 100;
// How long a run goes before it is halted.
const DWORD kRunBeforeHaltMs = 300;

double NowMs() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) * 1000 / static_cast<double>(frequency.QuadPart);
}

class CBenchView : public IRunView {
public:
    void AppendText(const std::string& text, Text kind) override {
        if (kind == Text::Printed) m_printed += text;
    }
    void ClearText() override { m_printed.clear(); }
    void SetErrorMarker(int) override {}
    void OnRunEnded(bool, const std::string& report) override {
        m_endedMs = NowMs();
        m_report = report;
    }

    void Clear() {
        m_printed.clear();
        m_report.clear();
    }
    const std::string& Printed() const { return m_printed; }
    const std::string& Report() const { return m_report; }
    double EndedMs() const { return m_endedMs; }

private:
    std::string m_printed;
    std::string m_report;
    double m_endedMs = 0;
};

CRunController* g_controller = nullptr;

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (g_controller != nullptr && g_controller->HandleMessage(message, wParam, lParam, &result)) return result;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Serves the view window's messages until the run has ended or `untilMs` has come.
void Serve(CRunController& controller, double untilMs) {
    while (controller.IsBusy() && NowMs() < untilMs) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        if (controller.IsBusy()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
}

// Milliseconds from the halt to the report of a run halted after kRunBeforeHaltMs, or -1
// when the run did not end as halted.
double HaltLatency(CRunController& controller, CBenchView& view, const char* script) {
    view.Clear();
    if (controller.Run(script, "halt.lua") != CRunController::StartResult::Started) return -1;
    Serve(controller, NowMs() + kRunBeforeHaltMs);
    if (!controller.IsBusy()) return -1;
    double haltedMs = NowMs();
    controller.Halt("User abort.");
    Serve(controller, haltedMs + 10000);
    if (controller.IsBusy() || view.Report() != "HALT: User abort.") return -1;
    return view.EndedMs() - haltedMs;
}

void SetEmptyHookAtRegistration(CScriptStack& s) { SetEmptyHook(s.State()); }

// The seconds a run of `script` printed, or -1 when it did not finish.
double RunSeconds(CRunController& controller, CBenchView& view, const std::string& script) {
    view.Clear();
    if (controller.Run(script, "bench.lua") != CRunController::StartResult::Started) return -1;
    Serve(controller, NowMs() + 60000);
    if (controller.IsBusy() || view.Report() != "Script finished.") return -1;
    return std::atof(view.Printed().c_str());
}

// The seconds the paint loop printed, with or without the old hook; -1 when it did not finish.
double ScriptSeconds(CRunController& controller, CBenchView& view, const std::string& script, bool hooked) {
    controller.SetRegistrationHook(hooked ? &SetEmptyHookAtRegistration : nullptr);
    return RunSeconds(controller, view, script);
}

// The best figure of a case so far: the smallest, or -1 once a run of it has failed.
void KeepBest(double& best, double figure, bool first) {
    if (first || figure < 0 || (best >= 0 && figure < best)) best = figure;
}

// A loop of two lines run ten million times: two line events a turn while breakpoints
// are on. The breakpoint is on a line that never runs.
const char kDebuggedLoop[] =
    "local t = os.clock()\n"
    "local x = 0\n"
    "for i = 1, 1e7 do\n"
    "  x = x + i\n"
    "end\n"
    "print(string.format('%.4f', os.clock() - t))\n"
    "if x < 0 then\n"
    "  print('never')\n"
    "end\n";
const int kNeverRunLine = 8;
const int kLoopLine = 4;
const char kUnloadedFile[] = "C:\\torvale-bench-never-loaded.lua";

struct HaltCase {
    const char* name;
    const char* script;
};

const HaltCase kHaltCases[] = {
    {"endless loop", "while true do end"},
    {"loop of C calls", "while true do string.rep('x', 100) end"},
    {"deep recursion", "local function f(n) if n == 0 then return 0 end return f(n - 1) + 1 end\n"
                       "while true do f(15000) end"},
    {"loop in a coroutine", "coroutine.wrap(function() while true do end end)()"},
};

// A WAV file of nearly ten minutes at 1000 Hz, which a load resamples into 211 MB: the
// halt comes while one is being read.
std::string LongSoundScript() {
    wchar_t folder[MAX_PATH];
    if (GetTempPathW(MAX_PATH, folder) == 0) return std::string();
    std::string path = Utf8FromWide(folder) + "torvale-bench-long.wav";
    const uint32_t samples = 599000;
    std::string file = "RIFF    WAVEfmt ";
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) file += char(v >> (8 * i)); };
    auto put16 = [&](uint16_t v) { file += char(v & 0xFF); file += char(v >> 8); };
    put32(16);
    put16(1);
    put16(1);
    put32(1000);
    put32(1000);
    put16(1);
    put16(8);
    file += "data";
    put32(samples);
    file.append(samples, char(0x80));
    uint32_t riff = uint32_t(file.size() - 8);
    for (int i = 0; i < 4; ++i) file[4 + i] = char(riff >> (8 * i));
    if (!WriteScriptFile(path, file)) return std::string();
    return "while true do sound.load([[" + path + "]]) end";
}

}  // namespace

int main(int argc, char** argv) {
    std::string paint;
    if (argc != 2 || !ReadScriptFile(argv[1], paint)) {
        std::fprintf(stderr, "usage: run-bench PAINT.lua\n");
        return 3;
    }
    HWND messageWindow = CreateMessageWindow(kViewClass, ViewProc);
    if (messageWindow == nullptr) return 1;
    CBenchView view;
    CRunController controller(view);
    g_controller = &controller;
    controller.AttachView(messageWindow, nullptr);

    bool met = true;
    std::printf("%-24s %12s\n", "halt to report", "best ms");
    for (const HaltCase& c : kHaltCases) {
        double ms = 0;
        for (int i = 0; i < 3; ++i) KeepBest(ms, HaltLatency(controller, view, c.script), i == 0);
        met = met && ms >= 0 && ms < kHaltTargetMs;
        std::printf("%-24s %12.1f%s\n", c.name, ms, ms < 0 ? "  (did not end as halted)" : "");
        std::fflush(stdout);
    }
    std::string loading = LongSoundScript();
    if (!loading.empty()) {
        double ms = 0;
        for (int i = 0; i < 3; ++i) KeepBest(ms, HaltLatency(controller, view, loading.c_str()), i == 0);
        met = met && ms >= 0 && ms < kHaltTargetMs;
        std::printf("%-24s %12.1f%s\n", "loop of sound loads", ms, ms < 0 ? "  (did not end as halted)" : "");
    }
    std::printf("target: each under %.0f ms: %s\n", kHaltTargetMs, met ? "met" : "NOT met");

    // Taken in turns, so that neither gains from coming later.
    double plain = 0, hooked = 0;
    for (int i = 0; i < 5; ++i)
        for (bool hook : {false, true})
            KeepBest(hook ? hooked : plain, ScriptSeconds(controller, view, paint, hook), i == 0);
    std::printf("window and paint loop: %.3fs as a run has it, %.3fs with an empty hook of the old shape: %.3fx\n",
                plain, hooked, plain > 0 && hooked > 0 ? plain / hooked : 0.0);

    controller.SetRegistrationHook(nullptr);
    double off = 0, on = 0, shared = 0;
    for (int i = 0; i < 5; ++i) {
        for (bool enabled : {false, true}) {
            controller.SetBreakpoints({kNeverRunLine}, enabled);
            KeepBest(enabled ? on : off, RunSeconds(controller, view, kDebuggedLoop), i == 0);
        }
        // A file the loop never loads has a breakpoint at the loop's line: every turn
        // takes the slow path, which finds the line in another file.
        controller.SetFileBreakpoints(kUnloadedFile, {kLoopLine});
        KeepBest(shared, RunSeconds(controller, view, kDebuggedLoop), i == 0);
        controller.SetFileBreakpoints(kUnloadedFile, {});
    }
    controller.SetBreakpoints({}, false);
    std::printf("loop of 10 million turns: %.3fs with breakpoints off, %.3fs on (none reached): %.3fx\n", off, on,
                off > 0 && on > 0 ? on / off : 0.0);
    std::printf("the same with a breakpoint at the loop's line in a file it never loads: %.3fs: %.3fx\n", shared,
                off > 0 && shared > 0 ? shared / off : 0.0);

    controller.DetachView();
    g_controller = nullptr;
    DestroyMessageWindow(messageWindow, kViewClass);
    return 0;
}
