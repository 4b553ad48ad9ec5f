// The main frame's Run menu and its side of a run: the output window, the error marker.
#include "ide/main_frame.h"

void CMainFrame::OnScriptRun() {
    // Busy covers the whole run, from its start to the frame's handling of its end, so
    // no run can begin on an engine the previous one still holds.
    if (m_run.IsBusy()) {
        m_dialogs.ShowMessage(m_hwnd, "The script is already running.  You must halt it to run it again.", MB_OK);
        return;
    }
    m_run.Run(GetEditorText(m_editor.GetSafeHwnd()), m_title);
}

void CMainFrame::OnScriptHalt() { m_run.Halt("User abort."); }

void CMainFrame::OnUpdateScriptHalt(CCmdUI& ui) { ui.Enable(m_run.Engine().IsRunning()); }

void CMainFrame::OnBreakpointCommand() {}

void CMainFrame::AppendText(const std::string& text, Text) { m_output.AppendText(text); }

void CMainFrame::ClearText() { m_output.ClearText(); }

void CMainFrame::SetErrorMarker(int line) { m_editor.SetErrorMarker(line); }

void CMainFrame::OnRunEnded(bool, const std::string&) { OnIdle(); }

bool CMainFrame::EndProgramForStuckRun() {
    return m_dialogs.ShowMessage(m_hwnd,
                                 "The script does not stop: it is waiting in a call that does not return. "
                                 "End Torvale anyway?",
                                 MB_YESNO | MB_ICONWARNING) == IDYES;
}
