// The main frame's recovery copies: the editor's text is copied before every run and
// every minute while it has unsaved changes; a save, or leaving the changes, removes the
// copy; a copy left behind by an instance that ended without either is offered back. Each
// instance keeps copies of its own, locked while it runs, so instances never take or
// delete each other's live work.
#include <Scintilla.h>

#include <utility>

#include "core/script_file.h"
#include "ide/main_window.h"
#include "ide/recovery_file.h"

void CMainWindow::WriteRecovery() {
    if (!m_modified) return;
    std::string text = GetEditorText(m_editor.GetSafeHwnd());
    if (!m_recoveryFile.empty() && m_recoveryScript == m_path) {
        WriteRecoveryFile(m_recoveryFile, text);
        return;
    }
    // A script under a new name (Save As that failed) gets a copy of that name, and its old
    // copy goes only once the new one holds the text.
    CRecoveryLock lock;
    std::string file = ClaimRecoveryFile(m_path, lock);
    if (!WriteRecoveryFile(file, text)) return;
    DropRecovery();
    m_recoveryFile = file;
    m_recoveryLock = std::move(lock);
    m_recoveryScript = m_path;
}

void CMainWindow::DropRecovery() {
    DeleteFileAt(m_recoveryFile);
    m_recoveryFile.clear();
    m_recoveryLock.Release();
    m_recoveryScript.clear();
}

std::string CMainWindow::RecoveryQuestion(const std::string& copy) const {
    if (m_path.empty())
        return "Torvale kept a copy of an untitled script whose changes were never saved. Restore it?";
    // The user decides even when the file changed since (a pull, another editor): the
    // copy may still hold the only instance of the work.
    std::string newer = IsNewerFile(copy, m_path)   ? "The copy is newer than the file."
                        : IsNewerFile(m_path, copy) ? "The file is newer than the copy."
                                                    : "The copy and the file were written at the same time.";
    return "Torvale kept a copy of " + m_title + " with changes that were not saved. " + newer + " Restore the copy?";
}

void CMainWindow::OfferRecovery() {
    // A copy only comes into a document that has no changes of its own.
    if (m_modified || !m_recoveryFile.empty()) return;
    std::string current = GetEditorText(m_editor.GetSafeHwnd());
    for (const std::string& file : RecoveryFilesFor(m_path)) {
        // A copy another instance holds is its live work, not ours to offer.
        CRecoveryLock lock;
        std::string bytes;
        if (!lock.Take(file) || !ReadScriptFile(file, bytes)) continue;
        // An older Torvale kept its copies in the system's code page.
        std::string text = ScriptTextFromFile(bytes).text;
        // The same text as the document's holds nothing it lacks.
        if (text == current || m_dialogs.ShowMessage(m_hwnd, RecoveryQuestion(file), MB_YESNO) != IDYES) {
            DeleteFileAt(file);
            continue;
        }
        // The recovered text is one change on top of the saved text: unsaved, and undone in one step.
        SendEditor(SCI_BEGINUNDOACTION);
        SetEditorText(m_editor.GetSafeHwnd(), text);
        SendEditor(SCI_ENDUNDOACTION);
        m_recoveryFile = file;
        m_recoveryLock = std::move(lock);
        m_recoveryScript = m_path;
        return;
    }
}
