// The main frame's debugger: breakpoints in the editor's margin, the commands that let a
// paused script go on, the arrows and the pause message, the Variables window's source,
// and the values shown when the pointer rests on a name.
#include <Scintilla.h>

#include "ide/main_frame.h"

// A run knows its lines as they were when it started; a breakpoint on a line typed since
// stops nowhere.
void CMainFrame::HandBreakpoints() {
    std::vector<int> lines = m_editor.Breakpoints();
    if (m_run.IsBusy()) {
        std::vector<int> running;
        for (int line : lines)
            if (int runLine = m_editor.RunLine(line)) running.push_back(runLine);
        lines.swap(running);
    }
    m_run.SetBreakpoints(lines, m_breakpointsEnabled);
}

void CMainFrame::BreakAt(const std::vector<int>& lines) {
    for (int line : lines)
        if (!m_editor.HasBreakpoint(line)) m_editor.ToggleBreakpoint(line);
    m_breakpointsEnabled = true;
    HandBreakpoints();
}

void CMainFrame::OnBreakpointsEnable() {
    m_breakpointsEnabled = !m_breakpointsEnabled;
    HandBreakpoints();
}

void CMainFrame::OnUpdateBreakpointsEnable(CCmdUI& ui) { ui.SetCheck(m_breakpointsEnabled); }

void CMainFrame::OnBreakpointToggle() {
    m_editor.ToggleBreakpoint(m_editor.CurrentLine());
    HandBreakpoints();
}

void CMainFrame::OnBreakpointsRemoveAll() {
    m_editor.RemoveAllBreakpoints();
    HandBreakpoints();
}

void CMainFrame::OnDebugContinue() { ResumeScript(CScriptDebugger::Step::None); }
void CMainFrame::OnDebugStepOver() { ResumeScript(CScriptDebugger::Step::Over); }
void CMainFrame::OnDebugStepInto() { ResumeScript(CScriptDebugger::Step::Into); }
void CMainFrame::OnDebugStepOut() { ResumeScript(CScriptDebugger::Step::Out); }

void CMainFrame::OnUpdateDebugPaused(CCmdUI& ui) { ui.Enable(m_run.IsBusy() && m_run.Engine().Debugger().IsPaused()); }

void CMainFrame::ResumeScript(CScriptDebugger::Step step) {
    ClearPause();
    m_run.Engine().Debugger().Resume(step);
}

void CMainFrame::OnPaused(int line) {
    m_pausedLine = line;
    int shown = EditorLine(line);
    m_editor.SetLevelLine(0);
    m_editor.SetPausedLine(shown);
    m_editor.ShowLine(shown);
    ShowPauseMessage();
    // The script's windows may cover the frame; the user now works here.
    if (GetForegroundWindow() != m_hwnd) SetForegroundWindow(m_hwnd);
    ShowToolWindow(m_output.GetSafeHwnd(), true);
    ShowToolWindow(VariablesWindow().GetSafeHwnd(), true);
    m_variables.ShowPause();
    OnIdle();
}

// The editor's number of the line the script waits at; the running one when the text
// that held it was replaced.
void CMainFrame::ShowPauseMessage() {
    int shown = EditorLine(m_pausedLine);
    SetIdleMessage("Paused at line " + std::to_string(shown > 0 ? shown : m_pausedLine));
}

void CMainFrame::ClearPause() {
    if (m_valueTipShown) SendEditor(SCI_CALLTIPCANCEL);
    m_valueTipShown = false;
    m_pausedLine = 0;
    m_editor.SetPausedLine(0);
    m_editor.SetLevelLine(0);
    m_variables.Clear();
    SetIdleMessage(std::string());
}

std::vector<DebugFrame> CMainFrame::CallStack() {
    std::vector<DebugFrame> frames;
    m_run.Engine().Debugger().Inspect([&frames](CScriptInspector& inspector) { frames = inspector.CallStack(); });
    return frames;
}

std::vector<DebugValue> CMainFrame::Variables(int level) {
    std::vector<DebugValue> values;
    m_run.Engine().Debugger().Inspect(
        [&values, level](CScriptInspector& inspector) { values = inspector.Variables(level); });
    return values;
}

DebugEntries CMainFrame::Entries(DebugNode node, size_t first) {
    DebugEntries entries;
    m_run.Engine().Debugger().Inspect(
        [&entries, node, first](CScriptInspector& inspector) { entries = inspector.Entries(node, first); });
    return entries;
}

// The chosen level's line gets the green arrow, unless it is the line the script waits at.
void CMainFrame::OnLevelChosen(int level, const DebugFrame& frame) {
    int shown = EditorLine(frame.line);
    m_editor.SetLevelLine(level > 0 ? shown : 0);
    if (shown > 0) m_editor.ShowLine(shown);
}

int CMainFrame::EditorLine(int line) { return m_editor.EditorLine(line); }

void CMainFrame::OnDebugEditorNotify(const SCNotification& notification) {
    switch (notification.nmhdr.code) {
        case SCN_MARGINCLICK: HandBreakpoints(); break;
        case SCN_MODIFIED:
            if (notification.linesAdded == 0) break;
            // The arrows are markers and move with their statements by themselves. A
            // deleted line's breakpoint joins the line above, which may run elsewhere.
            if (m_run.IsBusy()) HandBreakpoints();
            if (m_pausedLine > 0) ShowPauseMessage();
            m_variables.ShowLinesMoved();
            break;
        case SCN_DWELLSTART: ShowValueTip(notification.position); break;
        case SCN_DWELLEND:
            if (m_valueTipShown) SendEditor(SCI_CALLTIPCANCEL);
            m_valueTipShown = false;
            break;
    }
}

void CMainFrame::ShowValueTip(LRESULT position) {
    if (m_pausedLine == 0 || SendEditor(SCI_CALLTIPACTIVE)) return;
    std::string name = m_editor.NameAt(position);
    if (name.empty()) return;
    int level = m_variables.SelectedLevel();
    DebugValue value;
    bool found = false;
    m_run.Engine().Debugger().Inspect(
        [&](CScriptInspector& inspector) { found = inspector.Find(level, name, value); });
    if (!found) return;
    std::string tip = name + " = " + value.text;
    SendEditor(SCI_CALLTIPSHOW, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(tip.c_str()));
    m_valueTipShown = true;
}
