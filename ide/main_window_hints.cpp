// The main window's warnings and hints: the linter's warnings of the text as it is typed,
// and what explains a run's end or a script that no longer serves its windows.
#include "core/error_hint.h"
#include "core/run_text.h"
#include "host/known_names.h"
#include "ide/main_window.h"
#include "ide/resource.h"

void CMainWindow::OnViewWarnings() {
    m_warningsShown = !m_warningsShown;
    if (m_warningsShown)
        StartSyntaxCheck();
    else
        ShowWarnings({});
}

void CMainWindow::OnUpdateViewWarnings(CCmdUI& ui) { ui.SetCheck(m_warningsShown); }

void CMainWindow::ShowWarnings(const std::vector<LintWarning>& warnings) {
    m_editor.MarkWarnings(m_warningsShown ? warnings : std::vector<LintWarning>());
    int count = m_editor.WarningCount();
    m_statusBar.SetPaneText(m_statusBar.CommandToIndex(ID_INDICATOR_WARNINGS),
                            count == 0 ? std::string()
                                       : std::to_string(count) + (count == 1 ? " warning" : " warnings"));
}

void CMainWindow::ShowRunEnd(const std::string& report) {
    m_runHint = RunHint(report, m_runText, m_run.Engine().Facts(), RunKnownNames().names);
    m_runHintLine = 0;
    size_t message = report.find(", ");
    if (ScriptLineOf(report, m_run.RunChunkId()) > 0 && message != std::string::npos) {
        m_editor.MarkRunError(report.substr(message + 2) + (m_runHint.empty() ? "" : "\n" + m_runHint));
        m_runHintLine = m_editor.RunErrorLine();
    }
    if (m_runHint.empty())
        SetIdleMessage(std::string());
    else if (m_runHintLine > 0)
        SetIdleMessage("Line " + std::to_string(m_runHintLine) + ": " + m_runHint);
    else
        SetIdleMessage("Hint: " + m_runHint);
}

void CMainWindow::ForgetRunHintOnChange() {
    if (m_runHint.empty() || m_run.IsBusy() || (m_runHintLine > 0 && m_editor.RunErrorLine() > 0)) return;
    m_runHint.clear();
    SetIdleMessage(std::string());
}

// A paused script waits for the user, not for its windows: the pause's message stays.
void CMainWindow::WatchPumping() {
    if (m_debug.pausedLine != 0) return;
    bool stuck = m_run.IsWindowUnserved(kNotPumpedMs);
    if (stuck == m_notPumpedShown) return;
    m_notPumpedShown = stuck;
    SetIdleMessage(stuck ? "Hint: the script's window is not responding: it has not had its messages for 3 "
                           "seconds. A script that keeps a window open calls `window.pumpmessages()` often, "
                           "in every round of its loop."
                         : m_runningMessage);
}
