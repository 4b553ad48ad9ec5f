// The main window's Edit menu and the View menu's zoom: commands on the editor, the Find
// and Replace dialog's requests, the Go to Line dialog and the syntax check of the text.
#include <Scintilla.h>

#include "ide/goto_line_dialog.h"
#include "ide/main_window.h"

void CMainWindow::OnEditUndo() { SendEditor(SCI_UNDO); }

void CMainWindow::OnEditRedo() { SendEditor(SCI_REDO); }

void CMainWindow::OnEditCut() { SendEditor(SCI_CUT); }

void CMainWindow::OnEditCopy() { SendEditor(SCI_COPY); }

void CMainWindow::OnEditPaste() { SendEditor(SCI_PASTE); }

void CMainWindow::OnUpdateEditUndo(CCmdUI& ui) { ui.Enable(SendEditor(SCI_CANUNDO) != 0); }

void CMainWindow::OnUpdateEditRedo(CCmdUI& ui) { ui.Enable(SendEditor(SCI_CANREDO) != 0); }

void CMainWindow::OnUpdateEditPaste(CCmdUI& ui) { ui.Enable(SendEditor(SCI_CANPASTE) != 0); }

// The text with the keyboard focus: a field of a dialog, the Output window's or the editor's.
void CMainWindow::OnEditSelectAll() {
    HWND focus = GetFocus();
    wchar_t type[16] = {};
    if (focus != nullptr) GetClassNameW(focus, type, 16);
    if (lstrcmpiW(type, L"Edit") == 0)
        SendMessageW(focus, EM_SETSEL, 0, -1);
    else
        SendMessageW(lstrcmpW(type, L"Scintilla") == 0 ? focus : m_editor.GetSafeHwnd(), SCI_SELECTALL, 0, 0);
}

void CMainWindow::OnEditFind() { m_find.Show(m_hwnd, m_editor.SearchSuggestion(), false); }

void CMainWindow::OnEditReplace() { m_find.Show(m_hwnd, m_editor.SearchSuggestion(), true); }

// With nothing to find yet, Find Next and Find Previous ask for it.
void CMainWindow::OnEditFindNext() {
    if (m_find.Options().text.empty())
        OnEditFind();
    else
        OnFindAction(FindAction::Next);
}

void CMainWindow::OnEditFindPrevious() {
    if (m_find.Options().text.empty())
        OnEditFind();
    else
        OnFindAction(FindAction::Previous);
}

void CMainWindow::OnFindAction(FindAction action) {
    SearchOptions options = m_find.Options();
    if (options.text.empty()) {
        m_statusBar.SetPaneText(0, "Type the text to find.");
        return;
    }
    bool found = false;
    switch (action) {
        case FindAction::Next: found = m_editor.Find(options, true); break;
        case FindAction::Previous: found = m_editor.Find(options, false); break;
        case FindAction::Replace: found = m_editor.Replace(options); break;
        case FindAction::ReplaceAll: {
            int count = m_editor.ReplaceAll(options);
            found = count > 0;
            if (found)
                m_statusBar.SetPaneText(0, "Replaced " + std::to_string(count) + (count == 1 ? " time." : " times."));
            break;
        }
    }
    if (!found) {
        m_statusBar.SetPaneText(0, "Cannot find \"" + options.text + "\".");
    } else if (action != FindAction::ReplaceAll) {
        ShowIdleMessage();
        ShowLineInSight(m_editor.CurrentLine());
    }
}

void CMainWindow::OnEditGoToLine() {
    CGoToLineDialog dialog(m_dialogs, m_editor.CurrentLine(), m_editor.LineCount());
    if (dialog.DoModal(m_hwnd) == IDOK) {
        m_editor.GoToLine(dialog.Line());
        ShowLineInSight(dialog.Line());
    }
}

void CMainWindow::OnEditToggleComment() { m_editor.ToggleLineComments(); }

void CMainWindow::OnViewZoomIn() { m_editor.SetZoom(m_editor.GetZoom() + 1); }

void CMainWindow::OnViewZoomOut() { m_editor.SetZoom(m_editor.GetZoom() - 1); }

void CMainWindow::OnViewZoomNormal() { m_editor.SetZoom(0); }

void CMainWindow::StartSyntaxCheck() {
    m_syntaxChecker.Check(m_hwnd, WM_SYNTAX_CHECKED, GetEditorText(m_editor.GetSafeHwnd()), Document().textVersion,
                          m_warningsShown);
}

void CMainWindow::ShowSyntaxResult(bool waited) {
    CSyntaxChecker::Result result = m_syntaxChecker.LastResult();
    if (result.version != Document().textVersion) return;
    const SyntaxProblem& problem = result.problem;
    if (result.compiled) ShowWarnings(result.warnings);
    if (result.compiled || (problem.atEnd && !waited)) {
        // What was shown is of an older text; an unfinished end is told after a longer pause.
        m_editor.MarkSyntaxError(0, std::string());
        if (m_syntaxErrorShown) ShowIdleMessage();
        m_syntaxErrorShown = false;
        if (!result.compiled) SetTimer(m_hwnd, kSyntaxEndTimer, kSyntaxEndPause - kSyntaxPause, nullptr);
        return;
    }
    bool block = problem.block.line > 0;
    int line = block ? problem.block.line : problem.line;
    std::string message = block ? OpenBlockSentence(problem.block) : problem.message;
    ShowWarnings({});
    m_editor.MarkSyntaxError(line, message);
    m_statusBar.SetPaneText(0, (line > 0 ? "Line " + std::to_string(line) + ": " : std::string()) + message);
    m_syntaxErrorShown = true;
}
