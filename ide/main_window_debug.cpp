// The main window's debugger: breakpoints in the editor's margin, the commands that let a
// paused script go on, the arrows and the pause message, and the values shown when the
// pointer rests on a name; the paused script is read through the debug session.
#include <Scintilla.h>

#include <algorithm>

#include "core/script_file.h"
#include "ide/main_window.h"
#include "ide/resource.h"

namespace {

// The menu path to command `id` as the menu shows it ("Run > Enable Breakpoints"); empty
// when no item of `menu` has it.
std::string MenuPath(HMENU menu, UINT id) {
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        wchar_t text[256] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
        std::string item;
        for (char c : Utf8FromWide(text)) {
            if (c == '\t') break;
            if (c != '&') item += c;
        }
        HMENU popup = GetSubMenu(menu, i);
        if (popup == nullptr) {
            if (GetMenuItemID(menu, i) == id) return item;
            continue;
        }
        std::string below = MenuPath(popup, id);
        if (!below.empty()) return item + " > " + below;
    }
    return std::string();
}

// What the status bar says when a breakpoint is set while breakpoints are off.
std::string BreakpointsOffHint(HWND frame) {
    return "Breakpoints are off: " + MenuPath(GetMenu(frame), ID_BREAKPOINTS_ENABLE) + " turns them on";
}

}  // namespace

// A run knows its lines as they were when it started; a breakpoint on a line typed since
// stops nowhere. `running`: the document's lines as the run found them; null between runs.
std::vector<int> CMainWindow::BreakpointLines(CScriptDocument& document, const RunLineMap* running) {
    std::vector<int> lines = m_editor.BreakpointsOf(document.View());
    if (running == nullptr) return lines;
    std::vector<int> runLines;
    for (int line : lines)
        if (int runLine = m_editor.RunLine(document.View(), *running, line)) runLines.push_back(runLine);
    return runLines;
}

// During a run, the breakpoints are the run's document's (the last handed once its tab
// closed); between runs the active document's. Every other saved script open in a tab
// hands its breakpoints as those of a file the run may load.
void CMainWindow::HandBreakpoints() {
    bool busy = m_run.IsBusy();
    CScriptDocument* script = busy ? m_runSession.document : &Document();
    if (script != nullptr) m_runSession.breakpoints = BreakpointLines(*script, busy ? &m_runSession.lines : nullptr);
    m_run.SetBreakpoints(m_runSession.breakpoints, m_breakpointsEnabled);
    std::vector<std::string> handed;
    for (size_t i = 0; i < m_documents.Count(); ++i) {
        CScriptDocument& document = m_documents.At(i);
        if (&document == script || document.path.empty()) continue;
        m_run.SetFileBreakpoints(document.path,
                                 BreakpointLines(document, busy ? m_runSession.FileLines(&document) : nullptr));
        handed.push_back(document.path);
    }
    // A tab closed, or the script itself now: its file stops nowhere.
    for (const std::string& path : m_handedFiles)
        if (std::find(handed.begin(), handed.end(), path) == handed.end()) m_run.SetFileBreakpoints(path, {});
    m_handedFiles.swap(handed);
}

void CMainWindow::BreakAt(const std::vector<int>& lines) {
    for (int line : lines)
        if (!m_editor.HasBreakpoint(line)) m_editor.ToggleBreakpoint(line);
    SetBreakpointsEnabled(true);
}

void CMainWindow::SetBreakpointsEnabled(bool enabled) {
    m_breakpointsEnabled = enabled;
    m_editor.ShowBreakpointsEnabled(enabled);
    // The hint of a breakpoint set while they were off has done its work.
    if (enabled && m_statusBar.GetPaneText(0) == BreakpointsOffHint(m_hwnd)) ShowIdleMessage();
    HandBreakpoints();
}

void CMainWindow::HintBreakpointsOff(int line) {
    if (m_breakpointsEnabled || !m_editor.HasBreakpoint(line)) return;
    m_statusBar.SetPaneText(0, BreakpointsOffHint(m_hwnd));
}

void CMainWindow::OnBreakpointsEnable() { SetBreakpointsEnabled(!m_breakpointsEnabled); }

void CMainWindow::OnUpdateBreakpointsEnable(CCmdUI& ui) { ui.SetCheck(m_breakpointsEnabled); }

void CMainWindow::OnBreakpointToggle() {
    int line = m_editor.CurrentLine();
    m_editor.ToggleBreakpoint(line);
    HandBreakpoints();
    HintBreakpointsOff(line);
}

void CMainWindow::OnBreakpointsRemoveAll() {
    m_editor.RemoveAllBreakpoints();
    HandBreakpoints();
}

void CMainWindow::OnDebugContinue() { ResumeScript(CScriptDebugger::Step::None); }
void CMainWindow::OnDebugStepOver() { ResumeScript(CScriptDebugger::Step::Over); }
void CMainWindow::OnDebugStepInto() { ResumeScript(CScriptDebugger::Step::Into); }
void CMainWindow::OnDebugStepOut() { ResumeScript(CScriptDebugger::Step::Out); }

void CMainWindow::OnUpdateDebugPaused(CCmdUI& ui) { ui.Enable(m_run.IsBusy() && m_run.Engine().Debugger().IsPaused()); }

void CMainWindow::ResumeScript(CScriptDebugger::Step step) {
    ClearPause();
    m_run.Engine().Debugger().Resume(step);
}

void CMainWindow::OnPaused(const std::string& file, int line) {
    m_debug.pausedLine = line;
    int shown = ShowPlace(file, line, m_debug.arrowDocument);
    m_editor.SetLevelLine(0);
    m_editor.SetPausedLine(shown);
    ShowPauseMessage();
    // The script's windows may cover the main window; the user now works here.
    if (GetForegroundWindow() != m_hwnd) SetForegroundWindow(m_hwnd);
    m_output.Show(true);
    VariablesWindow().Show(true);
    ShowLineInSight(shown);
    m_variables.ShowPause();
    OnIdle();
}

// The tab of the script, or of the file it loaded, that holds `line` of `file` (empty: the
// script) is shown; answers the editor's line there and its document, 0 and null when no
// tab can show it.
int CMainWindow::ShowPlace(const std::string& file, int line, CScriptDocument*& document) {
    document = nullptr;
    if (file.empty()) {
        if (!ShowRunDocument()) return 0;
        document = m_runSession.document;
        return EditorLine(line);
    }
    if (!OpenLoadedFile(file)) return 0;
    document = &Document();
    // A tab opened during the run shows the file as the run loaded it.
    RunLineMap* running = m_runSession.FileLines(document);
    if (running == nullptr) {
        m_runSession.files.emplace_back(document, RunLineMap());
        running = &m_runSession.files.back().second;
        m_editor.KeepRunLines(*running);
    }
    return m_editor.EditorLine(*running, line);
}

// The editor's number of the line the script waits at; the running one when the text
// that held it was replaced.
void CMainWindow::ShowPauseMessage() {
    std::string file = m_run.Engine().Debugger().PausedFile();
    if (!file.empty()) {
        SetIdleMessage("Paused at line " + std::to_string(m_debug.pausedLine) + " of " + FileNamePart(file));
        return;
    }
    int shown = EditorLine(m_debug.pausedLine);
    SetIdleMessage("Paused at line " + std::to_string(shown > 0 ? shown : m_debug.pausedLine));
}

void CMainWindow::ClearPause() {
    if (m_debug.valueTipShown) SendEditor(SCI_CALLTIPCANCEL);
    m_debug.valueTipShown = false;
    m_debug.pausedLine = 0;
    // The arrows are in the run's document or loaded files', which may not be the one shown.
    for (CScriptDocument* document : {m_debug.arrowDocument, m_debug.levelDocument, m_runSession.document})
        if (document != nullptr) m_editor.ClearPauseArrows(document->View());
    m_debug.arrowDocument = m_debug.levelDocument = nullptr;
    m_variables.Clear();
    SetIdleMessage(m_runningMessage);
}

// The chosen level's line gets the green arrow, unless it is the line the script waits at.
// A level shows the tab of its file, with the level's arrow where it is not the paused
// line; the paused arrow stays in its own tab.
void CMainWindow::ShowLevel(int level, const DebugFrame& frame) {
    if (m_debug.levelDocument != nullptr) m_editor.ClearLevelArrow(m_debug.levelDocument->View());
    CScriptDocument* document = nullptr;
    int shown = ShowPlace(frame.file, frame.line, document);
    m_debug.levelDocument = level > 0 && shown > 0 ? document : nullptr;
    m_editor.SetLevelLine(level > 0 ? shown : 0);
    if (shown > 0) ShowLineInSight(shown);
}

// Lines of the run are lines of its document, which only the editor showing it can follow.
int CMainWindow::EditorLine(int line) {
    if (m_runSession.document == nullptr) return 0;
    return m_editor.EditorLine(m_runSession.document->View(), m_runSession.lines, line);
}

void CMainWindow::OnDebugEditorNotify(const SCNotification& notification) {
    switch (notification.nmhdr.code) {
        case SCN_MARGINCLICK:
            HandBreakpoints();
            HintBreakpointsOff(static_cast<int>(SendEditor(SCI_LINEFROMPOSITION, notification.position)) + 1);
            break;
        case SCN_MODIFIED:
            if (notification.linesAdded == 0) break;
            // The arrows are markers and move with their statements by themselves. A
            // deleted line's breakpoint joins the line above, which may run elsewhere.
            if (m_run.IsBusy()) HandBreakpoints();
            if (m_debug.pausedLine > 0) ShowPauseMessage();
            m_variables.ShowLinesMoved();
            break;
        case SCN_DWELLSTART: ShowValueTip(notification.position); break;
        case SCN_DWELLEND:
            if (m_debug.valueTipShown) SendEditor(SCI_CALLTIPCANCEL);
            m_debug.valueTipShown = false;
            break;
    }
}

void CMainWindow::ShowValueTip(LRESULT position) {
    if (m_debug.pausedLine == 0 || SendEditor(SCI_CALLTIPACTIVE)) return;
    std::string name = m_editor.NameAt(position);
    if (name.empty()) return;
    int level = m_variables.SelectedLevel();
    DebugValue value;
    if (!m_debug.Find(level, name, value)) return;
    std::string tip = name + " = " + value.text;
    SendEditor(SCI_CALLTIPSHOW, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(tip.c_str()));
    m_debug.valueTipShown = true;
}
