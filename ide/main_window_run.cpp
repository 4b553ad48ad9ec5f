// The main frame's Run menu and its side of a run: the output window, the error marker,
// the script lines that output lines name.
#include <Scintilla.h>

#include "core/run_text.h"
#include "core/wide_text.h"
#include "ide/main_window.h"

void CMainWindow::OnScriptRun() {
    // Busy covers the whole run, from its start to the frame's handling of its end, so
    // no run can begin on an engine the previous one still holds.
    if (m_run.IsBusy()) {
        m_dialogs.ShowMessage(m_hwnd, "The script is already running.  You must halt it to run it again.", MB_OK);
        return;
    }
    // A crash during the run loses nothing: the changes are copied first.
    WriteRecovery();
    // Files the script loads by relative names (pictures, sounds, require, dofile) are
    // found from the folder it runs in, wherever the IDE was started from. The file
    // dialogs leave the current folder alone, so it stays the run's until the next.
    m_runFolder = RunFolder();
    SetCurrentDirectoryW(WideFromUtf8(m_runFolder).c_str());
    m_editor.KeepRunLines();
    HandBreakpoints();
    m_runningMessage = "Running " + m_title + "...  Shift+F7 halts it.";
    SetIdleMessage(m_runningMessage);
    m_output.FollowEnd();
    m_runText = GetEditorText(m_editor.GetSafeHwnd());
    m_runHint.clear();
    m_notPumpedShown = false;
    SetTimer(m_hwnd, kPumpWatchTimer, kPumpWatchPeriod, nullptr);
    m_run.Run(m_runText, m_title);
}

void CMainWindow::GoToOutputLine(const std::string& line) {
    int number = ScriptLineOf(line, m_run.RunChunkId());
    if (number > 0) {
        // The run's lines may have moved since; in a text opened since, they are taken as they are.
        if (int moved = EditorLine(number)) number = moved;
    } else {
        // A line of a file the script loaded: that file is opened in the editor.
        std::string file;
        number = FileLineOf(line, m_run.RunChunkId(), &file);
        if (number <= 0 || !OpenLoadedFile(file)) return;
    }
    SendEditor(SCI_GOTOLINE, number - 1);
    ShowLineInSight(number);
    SetFocus(m_editor.GetSafeHwnd());
}

void CMainWindow::OnScriptHalt() { m_run.Halt("User abort."); }

void CMainWindow::OnUpdateScriptHalt(CCmdUI& ui) { ui.Enable(m_run.Engine().IsRunning()); }

void CMainWindow::AppendText(const std::string& text, Text) { m_output.AppendText(text); }

void CMainWindow::ClearText() { m_output.ClearText(); }

// A run names lines of its own text, which may have moved since. The caret stays; the
// failing line is scrolled only where a tool window hid it, or out of sight.
void CMainWindow::SetErrorMarker(int line) {
    int shown = line > 0 ? EditorLine(line) : line;
    m_editor.SetErrorMarker(shown);
    if (shown > 0) ShowLineInSight(shown);
}

void CMainWindow::OnRunEnded(bool, const std::string& report) {
    ClearPause();
    KillTimer(m_hwnd, kPumpWatchTimer);
    m_runningMessage.clear();
    ShowRunEnd(report);
    // The user goes on where the script was written: the keyboard comes back to the
    // editor from the Output window, or from the script's windows that are gone.
    HWND focus = GetFocus();
    if (focus == nullptr || focus == m_output.GetSafeHwnd() || IsChild(m_output.GetSafeHwnd(), focus))
        SetFocus(m_editor.GetSafeHwnd());
    OnIdle();
}

bool CMainWindow::EndProgramForStuckRun() {
    return m_dialogs.ShowMessage(m_hwnd,
                                 "The script does not stop: it is waiting in a call that does not return. "
                                 "End Torvale anyway?",
                                 MB_YESNO | MB_ICONWARNING) == IDYES;
}
