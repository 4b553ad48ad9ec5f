// The main frame's recovery copies: the editor's text is copied before every run and
// every minute while it has unsaved changes; a save, or leaving the changes, removes the
// copy; a copy left behind by a session that ended without either is offered back.
#include <Scintilla.h>

#include "core/script_file.h"
#include "ide/main_frame.h"
#include "ide/recovery_file.h"

void CMainFrame::WriteRecovery() {
    if (!m_modified) return;
    std::string file = RecoveryFileFor(m_path);
    // Save As that failed leaves the script a new name: its old copy goes.
    if (file != m_recoveryFile) DropRecovery();
    if (WriteRecoveryFile(file, GetEditorText(m_editor.GetSafeHwnd()))) m_recoveryFile = file;
}

void CMainFrame::DropRecovery() {
    DeleteFileAt(m_recoveryFile);
    m_recoveryFile.clear();
}

void CMainFrame::OfferRecovery() {
    std::string file = RecoveryFileFor(m_path);
    std::string text;
    if (file.empty() || !FileExists(file) || !ReadScriptFile(file, text)) return;
    // A copy older than the file, or the same text, holds nothing the file lacks.
    if ((!m_path.empty() && !IsNewerFile(file, m_path)) || text == GetEditorText(m_editor.GetSafeHwnd())) {
        DeleteFileAt(file);
        return;
    }
    std::string question = m_path.empty()
                               ? "Torvale kept a copy of an untitled script whose changes were never saved. Restore it?"
                               : "Torvale kept a copy of " + m_title +
                                     " with changes that were not saved. Restore it?";
    if (m_dialogs.ShowMessage(m_hwnd, question, MB_YESNO) != IDYES) {
        DeleteFileAt(file);
        return;
    }
    // The recovered text is one change on top of the saved text: unsaved, and undone in one step.
    SendEditor(SCI_BEGINUNDOACTION);
    SetEditorText(m_editor.GetSafeHwnd(), text);
    SendEditor(SCI_ENDUNDOACTION);
    m_recoveryFile = file;
}
