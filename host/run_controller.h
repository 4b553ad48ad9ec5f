// The view side of a script run: the run sequence, the worker thread, the output queue
// between them, and the view's handling of the run messages. Every front end (the IDE's
// main window, the console runner, the tests) owns one controller and forwards its window's
// messages to it.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "run_library/output_queue.h"
#include "core/script_engine.h"
#include "core/script_stack.h"

// Messages from the worker to the view window.
enum RunMessage : UINT {
    WM_SCRIPT_FINISHED = WM_USER + 1,  // sent at the end of the run; wParam 1 on success
    WM_SCRIPT_OUTPUT = WM_USER + 2,    // posted when printed text starts waiting in the queue
    WM_SCRIPT_PAUSED = WM_USER + 3,    // posted when the script stops at a line; wParam the line
};

// The view's timer that paces the showing of printed text; front ends use other ids.
const UINT_PTR kOutputTimer = WM_SCRIPT_OUTPUT;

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
    // Called while the view closes and a run it halted has not ended after a few
    // seconds (stuck in a call that never returns), and again as long as that lasts.
    // True ends the whole program at once; by default the view keeps waiting.
    virtual bool EndProgramForStuckRun() { return false; }
    // The script stopped at `line` of `file` (empty for the script's own text, else the
    // full path of a file it loaded) and waits; the engine's debugger lets it go on.
    virtual void OnPaused(const std::string& file, int line) {}
};

// A hidden message-only window of a class of its own whose messages go to `proc`: the
// view of a front end that shows none (the console runner, the tests, the benchmarks).
// Null when it cannot be made. DestroyMessageWindow takes the window and its class away.
HWND CreateMessageWindow(const char* className, WNDPROC proc);
void DestroyMessageWindow(HWND view, const char* className);

class CRunController : private IScriptOutput, private IPauseListener {
public:
    enum class StartResult { Started, Busy, Failed };

    explicit CRunController(IRunView& view);
    ~CRunController();
    CRunController(const CRunController&) = delete;
    CRunController& operator=(const CRunController&) = delete;

    // The view window exists: start the script library's window classes, whose
    // windows show `icon` (null for the platform's default).
    void AttachView(HWND view, HICON icon);
    // The view window closes: a run still going is halted and awaited first; should it
    // not end within kStuckMs, the view is asked whether to end the program instead.
    static const DWORD kStuckMs = 3000;
    void DetachView();

    StartResult Run(const std::string& text, const std::string& title);
    // True from a started Run until the view has handled its end message.
    bool IsBusy() const { return m_busy; }
    // How Lua names the chunk of the last run started (ChunkId of its title): positions
    // in it are the script's own lines.
    const std::string& RunChunkId() const { return m_chunkId; }
    void Halt(const std::string& reason);
    CScriptEngine& Engine() { return m_engine; }
    // Breakpoints as the front end keeps them: handed to each run as it starts, and to
    // the running one when they change. They are lines of the text the run started with:
    // a front end whose text moves meanwhile hands them in that numbering. `enabled`
    // switches them all, the files' too.
    void SetBreakpoints(const std::vector<int>& lines, bool enabled);
    // The breakpoints of the file at the full path `path`, which the script may load
    // (require, dofile, loadfile) under any name of it; none forgets the file. Lines as
    // the file had them when the run loaded it, as for the script's.
    void SetFileBreakpoints(const std::string& path, const std::vector<int>& lines);
    // Registers more functions after the script library at every run (tests use it
    // to give scripts ways to drive their windows).
    void SetRegistrationHook(void (*hook)(CScriptStack&)) { m_registrationHook = hook; }

    // Whether the running script shows a window yet has asked for none of its messages
    // for `ms` milliseconds: the window answers nothing meanwhile.
    bool IsWindowUnserved(int64_t ms) const;

    // Handles the run messages; false for any other message.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

private:
    using Clock = std::chrono::steady_clock;

    // The worker's side of print and cls: into the queue, waking the view when the
    // queue had nothing waiting.
    void Print(const std::string& text) override;
    void Clear() override;
    // The worker's side of a pause: the view is told, and the worker waits.
    void OnPaused(const std::string& file, int line) override;

    static DWORD WINAPI WorkerProc(LPVOID parameter);
    void OnScriptFinished(bool succeeded);
    // Shows the next part of the queued text when its time has come, schedules the part
    // after it, and ends the run once a finished script's text is all shown.
    void ShowOutput();
    void ShowBatch(const OutputBatch& batch);
    void EndRun();

    IRunView& m_view;
    CScriptEngine m_engine;
    COutputQueue m_output;
    HWND m_window = nullptr;
    bool m_busy = false;
    // The worker has reported its end; the report waits for the queued text.
    bool m_finished = false;
    bool m_succeeded = false;
    // Closing: the queue is emptied at once instead of at the pace of a live view.
    bool m_detaching = false;
    bool m_outputTimerSet = false;
    Clock::time_point m_nextShow;
    void (*m_registrationHook)(CScriptStack&) = nullptr;
    std::vector<int> m_breakpoints;
    // By file, each path once as the file system compares names.
    std::vector<std::pair<std::string, std::vector<int>>> m_fileBreakpoints;
    bool m_breakpointsEnabled = false;
    std::string m_chunkId;
};
