// The main frame's script files: New, Open, Save, Save As, the save prompt they share
// with closing the frame, and the window title.
#include <Scintilla.h>

#include "ide/main_frame.h"
#include "host/script_file.h"

namespace {

const char kScriptFilter[] = "Lua Scripts (*.lua)|*.lua|All Files (*.*)|*.*||";
const char kUntitled[] = "Untitled";

}  // namespace

void CMainFrame::UpdateTitle() {
    std::string text = "Torvale - " + m_title + (m_modified ? " *" : "");
    SetWindowTextA(m_hwnd, text.c_str());
}

// Gives the editor a new document: its text, a save point and no undo history.
void CMainFrame::ResetDocument(const std::string& path, const std::string& title, const std::string& text) {
    m_path = path;
    m_title = title;
    m_modified = false;
    SetEditorText(m_editor.GetSafeHwnd(), text);
    SetErrorMarker(-1);
    SendEditor(SCI_SETSAVEPOINT);
    SendEditor(SCI_EMPTYUNDOBUFFER);
    UpdateTitle();
}

// True when the editor holds a new empty document afterwards; false when the user
// cancelled the save prompt or the changes could not be saved.
bool CMainFrame::NewDocument() {
    if (m_modified) {
        int answer = m_dialogs.ShowMessage(m_hwnd, "Save changes to " + m_title + "?", MB_YESNOCANCEL);
        if (answer == IDCANCEL) return false;
        if (answer == IDYES && (!SaveDocument() || m_modified)) return false;
    }
    ResetDocument(std::string(), kUntitled, std::string());
    return true;
}

void CMainFrame::OnFileNew() { NewDocument(); }

void CMainFrame::OnFileOpen() {
    FileDialogRequest request;
    request.filter = kScriptFilter;
    request.flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    std::string path;
    if (m_dialogs.ChooseFile(m_hwnd, request, path)) OpenDocument(path);
}

bool CMainFrame::OpenDocument(const std::string& path) {
    if (!NewDocument()) return false;
    // The document only takes the file's name once its text is in: a file that cannot
    // be read leaves an Untitled document, which Save cannot write over the file.
    std::string text;
    if (!ReadScriptFile(path, text)) {
        m_dialogs.ShowMessage(m_hwnd, "Error reading from file " + path, MB_OK);
        return false;
    }
    ResetDocument(path, FileNamePart(path), text);
    return true;
}

void CMainFrame::OnFileSave() { SaveDocument(); }

bool CMainFrame::SaveDocument() {
    if (m_path.empty()) return SaveDocumentAs();
    if (!WriteScriptFile(m_path, GetEditorText(m_editor.GetSafeHwnd()))) {
        m_dialogs.ShowMessage(m_hwnd, "Error writing to file " + m_path, MB_OK);
        return false;
    }
    m_modified = false;
    SendEditor(SCI_SETSAVEPOINT);
    UpdateTitle();
    return true;
}

void CMainFrame::OnFileSaveAs() { SaveDocumentAs(); }

bool CMainFrame::SaveDocumentAs() {
    FileDialogRequest request;
    request.save = true;
    request.filter = kScriptFilter;
    request.defaultExtension = "lua";
    request.initialName = m_title;
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    std::string path;
    if (!m_dialogs.ChooseFile(m_hwnd, request, path)) return false;
    m_path = path;
    m_title = FileNamePart(path);
    UpdateTitle();
    return SaveDocument();
}
