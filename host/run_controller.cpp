#include "host/run_controller.h"

#include <algorithm>

#include "core/run_text.h"
#include "core/script_file.h"
#include "host/script_library.h"
#include "windows/script_windows.h"

namespace {

// Printed text waiting for the view; a worker that gets this far ahead waits.
constexpr size_t kOutputCapacity = 4 << 20;
// The most text one showing hands to the view, so that the view goes back to its
// messages within a few tens of milliseconds however fast the script prints.
constexpr size_t kShowBytes = 512 << 10;
constexpr size_t kShowLines = 10000;
// Between two showings the view waits at least this long and twice as long as the last
// one took: printed text takes at most a third of its time, and many prints travel in
// one showing and one wake-up message.
constexpr auto kMinShowGap = std::chrono::milliseconds(20);
constexpr int kShowGapPerCost = 2;

}  // namespace

HWND CreateMessageWindow(const char* className, WNDPROC proc) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    return CreateWindowExA(0, className, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

void DestroyMessageWindow(HWND view, const char* className) {
    DestroyWindow(view);
    UnregisterClassA(className, GetModuleHandleA(nullptr));
}

CRunController::CRunController(IRunView& view) : m_view(view), m_output(kOutputCapacity) {}

CRunController::~CRunController() { DetachView(); }

void CRunController::AttachView(HWND view, HICON icon) {
    m_window = view;
    StartScriptLibrary(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(view, GWLP_HINSTANCE)), icon);
}

void CRunController::DetachView() {
    if (m_window == nullptr) return;
    // A run still going holds windows and a worker that reports to this view: halt
    // it and serve its messages until it has reported its end. A worker that never
    // comes back (stuck in native code) would hold the program for good, so the view
    // is asked every few seconds whether to end it.
    m_detaching = true;
    DWORD waitStart = GetTickCount();
    while (m_busy) {
        Halt("User abort.");
        if (GetTickCount() - waitStart >= kStuckMs) {
            if (m_view.EndProgramForStuckRun() && m_busy) ExitProcess(0);
            waitStart = GetTickCount();
        }
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (m_busy) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    m_detaching = false;
    StopScriptLibrary();
    m_window = nullptr;
}

CRunController::StartResult CRunController::Run(const std::string& text, const std::string& title) {
    if (m_busy || m_engine.IsRunning()) return StartResult::Busy;
    m_view.SetErrorMarker(-1);
    m_view.AppendText(RunHeader(title), IRunView::Text::Header);
    m_chunkId = ChunkId(title);
    auto registration = [this](CScriptStack& s) {
        RegisterScriptLibrary(s.Engine());
        if (m_registrationHook != nullptr) m_registrationHook(s);
    };
    if (!m_engine.Create(true, registration)) {
        std::string result;
        m_engine.GetResultText(result);
        std::string report = "ERROR: " + result;
        m_view.AppendText("\n" + report, IRunView::Text::Report);
        m_view.OnRunEnded(false, report);
        return StartResult::Failed;
    }
    m_engine.SetOwnerWindow(m_window);
    m_engine.SetOutput(this);
    m_engine.SetScript(text, title);
    m_engine.Debugger().SetListener(this);
    m_engine.Debugger().SetBreakpoints(m_breakpoints);
    for (const auto& file : m_fileBreakpoints) m_engine.Debugger().SetFileBreakpoints(file.first, file.second);
    m_engine.EnableBreakpoints(m_breakpointsEnabled);
    m_output.Reset();
    m_finished = false;
    m_nextShow = Clock::now();
    m_busy = true;
    HANDLE thread = CreateThread(nullptr, 0, &CRunController::WorkerProc, this, 0, nullptr);
    if (thread == nullptr) {
        m_busy = false;
        m_engine.Close();
        std::string report = "ERROR: could not start the script's thread.";
        m_view.AppendText("\n" + report, IRunView::Text::Report);
        m_view.OnRunEnded(false, report);
        return StartResult::Failed;
    }
    CloseHandle(thread);
    return StartResult::Started;
}

void CRunController::Print(const std::string& text) {
    if (m_output.Append(text, [this] { return m_engine.IsHaltRequested(); }))
        PostMessageA(m_window, WM_SCRIPT_OUTPUT, 0, 0);
}

void CRunController::Clear() {
    if (m_output.AppendClear()) PostMessageA(m_window, WM_SCRIPT_OUTPUT, 0, 0);
}

// The view reads the place from the debugger once the message arrives: the script may
// have gone on by then.
void CRunController::OnPaused(const std::string&, int line) {
    PostMessageA(m_window, WM_SCRIPT_PAUSED, static_cast<WPARAM>(line), 0);
}

void CRunController::SetBreakpoints(const std::vector<int>& lines, bool enabled) {
    m_breakpoints = lines;
    m_breakpointsEnabled = enabled;
    if (!m_busy) return;
    m_engine.Debugger().SetBreakpoints(lines);
    m_engine.EnableBreakpoints(enabled);
}

void CRunController::SetFileBreakpoints(const std::string& path, const std::vector<int>& lines) {
    auto file = std::find_if(m_fileBreakpoints.begin(), m_fileBreakpoints.end(),
                             [&path](const auto& f) { return SameFile(f.first, path); });
    if (file != m_fileBreakpoints.end())
        file->second = lines;
    else if (!lines.empty())
        m_fileBreakpoints.emplace_back(path, lines);
    if (m_busy) m_engine.Debugger().SetFileBreakpoints(path, lines);
}

void CRunController::Halt(const std::string& reason) { m_engine.Halt(reason); }

DWORD WINAPI CRunController::WorkerProc(LPVOID parameter) {
    CRunController* controller = static_cast<CRunController*>(parameter);
    BeginScriptOnWorker();
    bool succeeded = controller->m_engine.Execute();
    EndScriptOnWorker(controller->m_engine);
    // The state goes on the thread the script ran on, before the end is reported.
    controller->m_engine.CloseState();
    SendMessageA(controller->m_window, WM_SCRIPT_FINISHED, succeeded ? 1 : 0, 0);
    return 0;
}

bool CRunController::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    switch (message) {
        case WM_SCRIPT_FINISHED: OnScriptFinished(wParam != 0); return true;
        case WM_SCRIPT_OUTPUT: ShowOutput(); return true;
        case WM_SCRIPT_PAUSED:
            // The run may have gone on or ended since the worker posted this.
            if (m_busy && m_engine.Debugger().IsPaused())
                m_view.OnPaused(m_engine.Debugger().PausedFile(), m_engine.Debugger().PausedLine());
            return true;
        case WM_TIMER:
            if (wParam != kOutputTimer) return false;
            ShowOutput();
            return true;
        default: return false;
    }
}

// The worker is done and waits for nothing more: the report follows the text it
// printed, which may still be queued.
void CRunController::OnScriptFinished(bool succeeded) {
    m_finished = true;
    m_succeeded = succeeded;
    ShowOutput();
}

void CRunController::ShowOutput() {
    // A wake-up message may arrive after the run it was posted for has ended.
    if (!m_busy) return;
    if (m_outputTimerSet) {
        KillTimer(m_window, kOutputTimer);
        m_outputTimerSet = false;
    }
    Clock::time_point start = Clock::now();
    if (!m_output.IsEmpty() && (start >= m_nextShow || m_detaching)) {
        ShowBatch(m_detaching ? m_output.Take(SIZE_MAX, SIZE_MAX) : m_output.Take(kShowBytes, kShowLines));
        Clock::time_point end = Clock::now();
        m_nextShow = end + std::max<Clock::duration>(kMinShowGap, kShowGapPerCost * (end - start));
    }
    if (!m_output.IsEmpty()) {
        // A timer comes after the user's input and painting, which a stream of posted
        // messages would hold back.
        auto wait = std::chrono::ceil<std::chrono::milliseconds>(m_nextShow - Clock::now());
        SetTimer(m_window, kOutputTimer, static_cast<UINT>(std::max<long long>(wait.count(), 1)), nullptr);
        m_outputTimerSet = true;
    } else if (m_finished) {
        EndRun();
    }
}

// The text between two cls marks goes to the view in one piece.
void CRunController::ShowBatch(const OutputBatch& batch) {
    size_t start = 0;
    for (size_t clear : batch.clears) {
        if (clear > start) m_view.AppendText(batch.text.substr(start, clear - start), IRunView::Text::Printed);
        m_view.ClearText();
        start = clear;
    }
    if (start == 0 && !batch.text.empty())
        m_view.AppendText(batch.text, IRunView::Text::Printed);
    else if (start < batch.text.size())
        m_view.AppendText(batch.text.substr(start), IRunView::Text::Printed);
}

void CRunController::EndRun() {
    std::string report;
    if (m_succeeded) {
        report = "Script finished.";
    } else {
        std::string result;
        m_engine.GetResultText(result);
        int line = -1;
        report = ReportText(result, m_chunkId, &line);
        if (line >= 0) m_view.SetErrorMarker(line);
    }
    m_view.AppendText("\n" + report, IRunView::Text::Report);
    m_engine.Close();
    m_busy = false;
    m_view.OnRunEnded(m_succeeded, report);
}

bool CRunController::IsWindowUnserved(int64_t ms) const {
    return m_engine.IsRunning() && m_engine.MillisecondsSinceMessagesTaken() >= ms && ScriptWindowShown();
}
