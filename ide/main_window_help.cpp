// The main window's Help menu and its Examples: the user guide and the library reference
// in the user's browser, F1 on a library name, and the shipped examples opened as
// untitled copies. Both are found beside the program, as the package has them, or one
// folder up, as a build has them.
#include <Scintilla.h>

#include <algorithm>

#include "catalogue/library_catalogue.h"
#include "core/script_file.h"
#include "core/wide_text.h"
#include "ide/main_window.h"
#include "ide/recovery_file.h"
#include "ide/resource.h"

namespace {

// The section on `name`; else on the part of it before a dot ("input.key.space" is
// explained under input.key); else on its last part, an event of a script's window
// ("w.onpaint"). Empty when there is none.
std::string AnchorOf(const std::string& name) {
    std::string anchor = ReferenceAnchor(name);
    for (size_t dot = name.rfind('.'); anchor.empty() && dot != std::string::npos && dot > 0;
         dot = name.rfind('.', dot - 1))
        anchor = ReferenceAnchor(name.substr(0, dot));
    if (anchor.empty() && name.rfind('.') != std::string::npos) anchor = ReferenceAnchor(name.substr(name.rfind('.') + 1));
    return anchor;
}

}  // namespace

void CMainWindow::SetProgramFolder(const std::string& folder) {
    m_programFolder = folder;
    if (m_hwnd != nullptr) UpdateExamplesMenu();
}

std::string CMainWindow::ProgramFolder() const {
    if (!m_programFolder.empty()) return m_programFolder;
    std::wstring path = ProgramPath();
    return Utf8FromWide(path.substr(0, path.find_last_of(L"\\/")));
}

std::string CMainWindow::ShippedPath(const std::string& name) const {
    std::string folder = ProgramFolder();
    for (const std::string& place : {folder + "\\" + name, folder + "\\..\\" + name})
        if (PathExists(place)) return place;
    return std::string();
}

void CMainWindow::OnHelpGuide() { OpenHelpPage("guide.html", "The user guide", std::string()); }

void CMainWindow::OnHelpReference() { OpenHelpPage("reference.html", "The library reference", std::string()); }

// Any other word opens the reference at its beginning, whose contents list everything.
void CMainWindow::OnHelpWord() {
    std::string name = m_editor.LibraryNameAt(SendEditor(SCI_GETCURRENTPOS));
    OpenHelpPage("reference.html", "The library reference", AnchorOf(name));
}

void CMainWindow::OpenHelpPage(const std::string& file, const std::string& what, const std::string& anchor) {
    std::string page = ShippedPath("docs\\" + file);
    if (page.empty()) {
        m_dialogs.ShowMessage(m_hwnd, what + " is missing: docs\\" + file + " should be beside torvale.exe.", MB_OK);
        return;
    }
    if (!m_dialogs.OpenPage(m_hwnd, page, anchor))
        m_dialogs.ShowMessage(m_hwnd, "No program on this computer could show " + page + ".", MB_OK);
}
