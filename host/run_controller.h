// The frame side of a script run: the run sequence, the worker thread, and the frame's
// handling of the six run messages. Every front end (the IDE frame, the console
// runner, the tests) owns one controller and forwards its window's messages to it.
#pragma once

#include <windows.h>

#include <string>

#include "host/script_engine.h"
#include "host/script_stack.h"

// Messages from the worker to the frame window.
enum RunMessage : UINT {
    WM_SCRIPT_FINISHED = WM_USER + 1,  // sent at the end of the run; wParam 1 on success
    WM_PRINT_BEGIN = WM_USER + 2,      // sent when a print call starts
    WM_PRINT_TEXT = WM_USER + 3,       // posted; lParam is a new[]-allocated text the frame deletes
    WM_PRINT_END = WM_USER + 4,        // posted when a print call has posted all its text
    WM_PRINT_QUERY = WM_USER + 5,      // sent; non-zero once the print's text is shown
    WM_CLEAR_OUTPUT = WM_USER + 6,     // sent by cls
};

// What a front end shows of a run.
class IRunView {
public:
    enum class Text { Header, Printed, Report };
    virtual ~IRunView() = default;
    virtual void AppendText(const std::string& text, Text kind) = 0;
    virtual void ClearText() = 0;
    // Removes the error marker from every line, then puts it on script line `line`
    // when that is above 0 (-1 only removes it).
    virtual void SetErrorMarker(int line) = 0;
    // Called last in the end-of-run handling, after the engine's state is closed.
    // `report` is "Script finished." or the ERROR or HALT text as shown.
    virtual void OnRunEnded(bool finished, const std::string& report) = 0;
    // Called while the frame closes and a run it halted has not ended after a few
    // seconds (stuck in a call that never returns), and again as long as that lasts.
    // True ends the whole program at once; by default the frame keeps waiting.
    virtual bool EndProgramForStuckRun() { return false; }
};

class CRunController : private IScriptOutput {
public:
    enum class StartResult { Started, Busy, Failed };

    explicit CRunController(IRunView& view);
    ~CRunController();
    CRunController(const CRunController&) = delete;
    CRunController& operator=(const CRunController&) = delete;

    // The frame window exists: start the script library's window classes, whose
    // windows show `icon` (null for the platform's default).
    void AttachFrame(HWND frame, HICON icon);
    // The frame window closes: a run still going is halted and awaited first; should it
    // not end within kStuckMs, the view is asked whether to end the program instead.
    static const DWORD kStuckMs = 3000;
    void DetachFrame();

    StartResult Run(const std::string& text, const std::string& title);
    // True from a started Run until the frame has handled its end message.
    bool IsBusy() const { return m_busy; }
    void Halt(const std::string& reason);
    CScriptEngine& Engine() { return m_engine; }
    // Registers more functions after the script library at every run (tests use it
    // to give scripts ways to drive their windows).
    void SetRegistrationHook(void (*hook)(CScriptStack&)) { m_registrationHook = hook; }

    // Handles the run messages; false for any other message.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

private:
    // The worker's side of print and cls: the text goes to the frame in messages, and a
    // complete print waits until the frame has shown it (or a halt comes).
    void Print(const std::string& text, bool complete) override;
    void Clear() override;

    static DWORD WINAPI WorkerProc(LPVOID parameter);
    void OnScriptFinished(bool succeeded);
    void OnPrintText(char* text);
    void OnPrintEnd();
    LRESULT OnPrintQuery();
    void DrainPrintMessages(bool untilPrintEnds);

    IRunView& m_view;
    CScriptEngine m_engine;
    HWND m_frame = nullptr;
    bool m_busy = false;
    std::string m_pendingPrint;
    bool m_printInProgress = false;
    void (*m_registrationHook)(CScriptStack&) = nullptr;
};
