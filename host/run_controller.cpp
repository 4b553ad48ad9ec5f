#include "host/run_controller.h"

#include <cstring>

#include "host/run_text.h"
#include "host/script_library.h"

CRunController::CRunController(IRunView& view) : m_view(view) {}

CRunController::~CRunController() { DetachFrame(); }

void CRunController::AttachFrame(HWND frame, HICON icon) {
    m_frame = frame;
    StartScriptLibrary(reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(frame, GWLP_HINSTANCE)), icon);
}

void CRunController::DetachFrame() {
    if (m_frame == nullptr) return;
    // A run still going holds windows and a worker that reports to this frame: halt
    // it and serve its messages until it has reported its end. A worker that never
    // comes back (stuck in native code) would hold the program for good, so the view
    // is asked every few seconds whether to end it.
    DWORD waitStart = GetTickCount();
    while (m_busy) {
        Halt("User abort.");
        if (GetTickCount() - waitStart >= kStuckMs) {
            if (m_view.EndProgramForStuckRun() && m_busy) ExitProcess(0);
            waitStart = GetTickCount();
        }
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (m_busy) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    StopScriptLibrary();
    m_frame = nullptr;
}

CRunController::StartResult CRunController::Run(const std::string& text, const std::string& title) {
    if (m_busy || m_engine.IsRunning()) return StartResult::Busy;
    m_view.SetErrorMarker(-1);
    m_view.AppendText(RunHeader(title), IRunView::Text::Header);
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
    m_engine.SetFrameWindow(m_frame);
    m_engine.SetOutput(this);
    m_engine.SetScript(text, title);
    m_printInProgress = false;
    m_pendingPrint.clear();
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

namespace {

// Hands a copy of `text` to the frame, which deletes it once appended.
void PostText(HWND frame, const std::string& text) {
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    if (!PostMessageA(frame, WM_PRINT_TEXT, 0, reinterpret_cast<LPARAM>(copy))) delete[] copy;
}

}  // namespace

void CRunController::Print(const std::string& text, bool complete) {
    SendMessageA(m_frame, WM_PRINT_BEGIN, 0, 0);
    if (!text.empty()) PostText(m_frame, text);
    PostMessageA(m_frame, WM_PRINT_END, 0, 0);
    if (!complete) return;
    // The frame answers as soon as it has shown the text; the sleep is only a fallback
    // for a frame that has not got to it yet, and a halt stops the wait.
    while (!SendMessageA(m_frame, WM_PRINT_QUERY, 0, 0) && !m_engine.IsHaltRequested()) Sleep(10);
}

void CRunController::Clear() { SendMessageA(m_frame, WM_CLEAR_OUTPUT, 0, 0); }

void CRunController::Halt(const std::string& reason) { m_engine.Halt(reason); }

DWORD WINAPI CRunController::WorkerProc(LPVOID parameter) {
    CRunController* controller = static_cast<CRunController*>(parameter);
    bool succeeded = controller->m_engine.Execute();
    EndScriptOnWorker(controller->m_engine);
    // The state goes on the thread the script ran on, before the end is reported.
    controller->m_engine.CloseState();
    SendMessageA(controller->m_frame, WM_SCRIPT_FINISHED, succeeded ? 1 : 0, 0);
    return 0;
}

bool CRunController::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    switch (message) {
        case WM_SCRIPT_FINISHED: OnScriptFinished(wParam != 0); return true;
        case WM_PRINT_BEGIN:
            m_pendingPrint.clear();
            m_printInProgress = true;
            return true;
        case WM_PRINT_TEXT: OnPrintText(reinterpret_cast<char*>(lParam)); return true;
        case WM_PRINT_END: OnPrintEnd(); return true;
        case WM_PRINT_QUERY: *result = OnPrintQuery(); return true;
        case WM_CLEAR_OUTPUT: m_view.ClearText(); return true;
        default: return false;
    }
}

void CRunController::OnPrintText(char* text) {
    if (text == nullptr) return;
    m_pendingPrint += text;
    delete[] text;
}

void CRunController::OnPrintEnd() {
    m_view.AppendText(m_pendingPrint, IRunView::Text::Printed);
    m_pendingPrint.clear();
    m_printInProgress = false;
}

// Handles the print messages already queued for the frame, in order; with
// `untilPrintEnds`, only up to the end of the print in progress.
void CRunController::DrainPrintMessages(bool untilPrintEnds) {
    MSG msg;
    while ((!untilPrintEnds || m_printInProgress) &&
           PeekMessageA(&msg, m_frame, WM_PRINT_TEXT, WM_PRINT_END, PM_REMOVE)) {
        if (msg.message == WM_PRINT_TEXT)
            OnPrintText(reinterpret_cast<char*>(msg.lParam));
        else
            OnPrintEnd();
    }
}

// The print call's text and end were posted before this query was sent, so they are
// already in the queue: take them now instead of letting the worker sleep and ask again.
LRESULT CRunController::OnPrintQuery() {
    DrainPrintMessages(true);
    return m_printInProgress ? 0 : 1;
}

void CRunController::OnScriptFinished(bool succeeded) {
    // A print cut short by an error or a halt may still have text queued: it belongs
    // before the report.
    DrainPrintMessages(false);
    std::string report;
    if (succeeded) {
        report = "Script finished.";
    } else {
        std::string result;
        m_engine.GetResultText(result);
        int line = -1;
        report = ReportText(result, &line);
        if (line >= 0) m_view.SetErrorMarker(line);
    }
    m_view.AppendText("\n" + report, IRunView::Text::Report);
    m_engine.Close();
    m_busy = false;
    m_view.OnRunEnded(succeeded, report);
}
