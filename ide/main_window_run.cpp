// The main window's Run menu and its side of a run: the output window, the error marker,
// the script lines that output lines name.
#include <Scintilla.h>

#include "core/run_text.h"
#include "core/wide_text.h"
#include "ide/main_window.h"

void CMainWindow::OnScriptRun() {
    // Busy covers the whole run, from its start to the main window's handling of its end, so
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
    // The run is the active document's, in its folder.
    m_runSession.document = &Document();
    m_runSession.folder = RunFolder();
    m_runSession.chunkName = Document().title;
    SetCurrentDirectoryW(WideFromUtf8(m_runSession.folder).c_str());
    m_editor.KeepRunLines(m_runSession.lines);
    m_runSession.files.clear();
    for (size_t i = 0; i < m_documents.Count(); ++i) {
        CScriptDocument& file = m_documents.At(i);
        if (&file == m_runSession.document || file.path.empty()) continue;
        m_runSession.files.emplace_back(&file, RunLineMap());
        m_editor.KeepRunLines(file.View(), m_runSession.files.back().second);
    }
    HandBreakpoints();
    m_runningMessage = "Running " + m_runSession.chunkName + "...  Shift+F7 halts it.";
    SetIdleMessage(m_runningMessage);
    m_output.FollowEnd();
    m_runText = GetEditorText(m_editor.GetSafeHwnd());
    m_runHint.clear();
    m_notPumpedShown = false;
    SetTimer(m_hwnd, kPumpWatchTimer, kPumpWatchPeriod, nullptr);
    m_run.Run(m_runText, m_runSession.chunkName);
}

// An error in a file the script loaded shows that file in its tab, at the failing line;
// the script's own tab keeps its text and its changes.
void CMainWindow::ShowLoadedFileError(const std::string& report) {
    std::string file;
    int line = FileLineOf(report, m_run.RunChunkId(), &file);
    if (line <= 0 || !OpenLoadedFile(file)) return;
    SendEditor(SCI_GOTOLINE, line - 1);
    ShowLineInSight(line);
}

void CMainWindow::GoToOutputLine(const std::string& line) {
    int number = ScriptLineOf(line, m_run.RunChunkId());
    if (number > 0) {
        // The run's lines may have moved since; in a text opened since, they are taken as they are.
        if (!ShowRunDocument()) return;
        if (int moved = EditorLine(number)) number = moved;
    } else {
        // A line of a file the script loaded: that file is shown in its tab.
        std::string file;
        number = FileLineOf(line, m_run.RunChunkId(), &file);
        if (number <= 0 || !OpenLoadedFile(file)) return;
    }
    SendEditor(SCI_GOTOLINE, number - 1);
    ShowLineInSight(number);
    SetFocus(m_editor.GetSafeHwnd());
}

// A run's line is shown in the run's document: its tab becomes the active one. False when
// that tab was closed since.
bool CMainWindow::ShowRunDocument() {
    std::optional<size_t> index = m_documents.IndexOf(m_runSession.document);
    if (!index) return false;
    ActivateDocument(*index);
    return true;
}

void CMainWindow::OnScriptHalt() { m_run.Halt("User abort."); }

void CMainWindow::OnUpdateScriptHalt(CCmdUI& ui) { ui.Enable(m_run.Engine().IsRunning()); }

void CMainWindow::AppendText(const std::string& text, Text) { m_output.AppendText(text); }

void CMainWindow::ClearText() { m_output.ClearText(); }

// A run names lines of its own text, which may have moved since. The caret stays; the
// failing line is scrolled only where a tool window hid it, or out of sight.
void CMainWindow::SetErrorMarker(int line) {
    if (line > 0 && !ShowRunDocument()) return;
    int shown = line > 0 ? EditorLine(line) : line;
    m_editor.SetErrorMarker(shown);
    if (shown > 0) ShowLineInSight(shown);
}

void CMainWindow::OnRunEnded(bool finished, const std::string& report) {
    if (!finished) ShowLoadedFileError(report);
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
