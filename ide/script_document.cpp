#include "ide/script_document.h"

#include <Scintilla.h>

CScriptDocument::CScriptDocument(CEditor& editor) : m_editor(editor) { m_view.document = editor.CreateDocument(); }

// The document gives back its own reference; the editor gives back the view's when it
// shows another document or goes.
CScriptDocument::~CScriptDocument() {
    recoveryLock.Release();
    m_editor.ReleaseDocument(m_view.document);
}

bool CScriptDocument::IsUntouched(const CEditor& editor) const {
    return path.empty() && exampleFolder.empty() && !modified && recoveryFile.empty() &&
           SendMessageW(editor.GetSafeHwnd(), SCI_GETLENGTH, 0, 0) == 0 &&
           SendMessageW(editor.GetSafeHwnd(), SCI_CANUNDO, 0, 0) == 0;
}
