// The main window's recovery copies: each document's text is copied before every run and
// every minute while it has unsaved changes; a save, or leaving the changes, removes its
// copy; a copy left behind by an instance that ended without either is offered back. Each
// instance keeps copies of its own, locked while it runs, so instances never take or
// delete each other's live work.
#include <Scintilla.h>

#include <utility>

#include "core/script_file.h"
#include "ide/main_window.h"
#include "ide/recovery_file.h"

// The shown document's text is the editor's; the others' are read from their own
// Scintilla documents through the editor, without showing them.
void CMainWindow::WriteRecovery() {
    for (size_t i = 0; i < m_documents.Count(); ++i) {
        CScriptDocument& document = m_documents.At(i);
        if (!document.modified) continue;
        WriteRecovery(document, i == m_documents.ActiveIndex() ? GetEditorText(m_editor.GetSafeHwnd())
                                                                : m_editor.DocumentText(document.View()));
    }
}

void CMainWindow::WriteRecovery(CScriptDocument& document, const std::string& text) {
    if (!document.recoveryFile.empty() && document.recoveryScript == document.path) {
        WriteRecoveryFile(document.recoveryFile, text);
        return;
    }
    // A script under a new name (Save As that failed) gets a copy of that name, and its old
    // copy goes only once the new one holds the text.
    CRecoveryLock lock;
    std::string file = ClaimRecoveryFile(document.path, lock);
    if (!WriteRecoveryFile(file, text)) return;
    DropRecovery(document);
    document.recoveryFile = file;
    document.recoveryLock = std::move(lock);
    document.recoveryScript = document.path;
}

void CMainWindow::DropRecovery(CScriptDocument& document) {
    DeleteFileAt(document.recoveryFile);
    document.recoveryFile.clear();
    document.recoveryLock.Release();
    document.recoveryScript.clear();
}

std::string CMainWindow::RecoveryQuestion(const CScriptDocument& document, const std::string& copy) const {
    if (document.path.empty())
        return "Torvale kept a copy of an untitled script whose changes were never saved. Restore it?";
    // The user decides even when the file changed since (a pull, another editor): the
    // copy may still hold the only instance of the work.
    std::string newer = IsNewerFile(copy, document.path)   ? "The copy is newer than the file."
                        : IsNewerFile(document.path, copy) ? "The file is newer than the copy."
                                                           : "The copy and the file were written at the same time.";
    return "Torvale kept a copy of " + document.title + " with changes that were not saved. " + newer +
           " Restore the copy?";
}

void CMainWindow::OfferRecovery() {
    // A copy only comes into a document that has no changes of its own.
    if (Document().modified || !Document().recoveryFile.empty()) return;
    std::string path = Document().path;
    std::string current = GetEditorText(m_editor.GetSafeHwnd());
    bool taken = false;
    for (const std::string& file : RecoveryFilesFor(path)) {
        // A copy another instance holds is its live work, not ours to offer; this
        // instance's other tabs hold theirs.
        CRecoveryLock lock;
        std::string bytes;
        if (!lock.Take(file) || !ReadScriptFile(file, bytes)) continue;
        // An older Torvale kept its copies in the system's code page.
        std::string text = ScriptTextFromFile(bytes).text;
        // The same text as the document's holds nothing it lacks.
        if (text == current ||
            m_dialogs.ShowMessage(m_hwnd, RecoveryQuestion(Document(), file), MB_YESNO) != IDYES) {
            DeleteFileAt(file);
            continue;
        }
        // A script's copy is one; each copy of an untitled script gets a tab of its own.
        if (taken) AddDocument();
        taken = true;
        // The recovered text is one change on top of the saved text: unsaved, and undone in one step.
        SendEditor(SCI_BEGINUNDOACTION);
        SetEditorText(m_editor.GetSafeHwnd(), text);
        SendEditor(SCI_ENDUNDOACTION);
        CScriptDocument& document = Document();
        document.recoveryFile = file;
        document.recoveryLock = std::move(lock);
        document.recoveryScript = path;
        if (!path.empty()) return;
    }
}
