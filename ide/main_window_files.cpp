// The main window's script files: New, Open, Save, Save As, the recent files, the
// examples, files dropped on the window, and the title. Each opens in a tab of its own
// (main_window_tabs.cpp).
#include <Scintilla.h>
#include <shlobj.h>

#include <algorithm>

#include "core/script_file.h"
#include "core/utf8.h"
#include "core/wide_text.h"
#include "ide/main_window.h"
#include "ide/recent_files.h"
#include "ide/recovery_file.h"
#include "ide/resource.h"
#include "ide_logic/document_list.h"

namespace {

const char kScriptFilter[] = "Lua Scripts (*.lua)|*.lua|All Files (*.*)|*.*||";
// The title of an example's copy says that it is not the shipped file.
const char kCopyOf[] = "Copy of ";


bool IsLuaScript(const std::string& path) {
    std::string name = FileNamePart(path);
    return name.size() > 4 && CompareStringOrdinal(WideFromUtf8(name.substr(name.size() - 4)).c_str(), -1, L".lua",
                                                   -1, TRUE) == CSTR_EQUAL;
}

// The menu, `menu` itself or one inside it, that holds the item `id`; null when none does.
HMENU MenuHolding(HMENU menu, UINT id) {
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        if (GetMenuItemID(menu, i) == id) return menu;
        HMENU popup = GetSubMenu(menu, i);
        if (HMENU found = popup != nullptr ? MenuHolding(popup, id) : nullptr) return found;
    }
    return nullptr;
}

// A list of up to `most` items in a menu of `bar`, from the command `first` on, one item
// per text with ids counting up from `first`; with no texts, the first item keeps its own
// text (kept in `placeholder` the first time), greyed by its update handler.
void FillMenuList(HMENU bar, UINT first, size_t most, const std::vector<std::wstring>& texts,
                  std::wstring& placeholder) {
    HMENU menu = MenuHolding(bar, first);
    if (menu == nullptr) return;
    int position = -1;
    for (int i = 0, n = GetMenuItemCount(menu); i < n && position < 0; ++i)
        if (GetMenuItemID(menu, i) == first) position = i;
    if (placeholder.empty()) {
        wchar_t text[256] = {};
        GetMenuStringW(menu, first, text, 256, MF_BYCOMMAND);
        placeholder = text;
    }
    for (UINT id = first + 1; id < first + most; ++id) DeleteMenu(menu, id, MF_BYCOMMAND);
    if (texts.empty()) {
        ModifyMenuW(menu, first, MF_BYCOMMAND | MF_STRING, first, placeholder.c_str());
        return;
    }
    for (size_t i = 0; i < texts.size() && i < most; ++i) {
        UINT id = first + static_cast<UINT>(i);
        if (i == 0)
            ModifyMenuW(menu, id, MF_BYCOMMAND | MF_STRING, id, texts[i].c_str());
        else
            InsertMenuW(menu, static_cast<UINT>(position) + static_cast<UINT>(i), MF_BYPOSITION | MF_STRING, id,
                        texts[i].c_str());
    }
}

// A menu shows "&" as the mark of the next letter; "&&" shows one.
std::wstring MenuText(const std::string& text) {
    std::wstring escaped;
    for (wchar_t c : WideFromUtf8(text)) {
        if (c == L'&') escaped += L'&';
        escaped += c;
    }
    return escaped;
}

}  // namespace

std::string CMainWindow::ScriptsFolder() {
    if (m_scriptsFolder.empty()) {
        PWSTR documents = nullptr;
        if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &documents)))
            m_scriptsFolder = Utf8FromWide(documents) + "\\Torvale";
        CoTaskMemFree(documents);
    }
    if (!m_scriptsFolder.empty()) CreateDirectoryW(WideFromUtf8(m_scriptsFolder).c_str(), nullptr);
    return m_scriptsFolder;
}

std::string CMainWindow::RunFolder() {
    const CScriptDocument& document = Document();
    if (!document.path.empty()) return FolderPart(document.path);
    if (!document.exampleFolder.empty()) return document.exampleFolder;
    return ScriptsFolder();
}

void CMainWindow::UpdateTitle() {
    std::string text = "Torvale - " + Document().title + (Document().modified ? " *" : "");
    SetWindowTextW(m_hwnd, WideFromUtf8(text).c_str());
    UpdateTab(m_documents.ActiveIndex());
}

// Gives the active document its script: its text, a save point and no undo history.
void CMainWindow::ResetDocument(const std::string& path, const std::string& title, const std::string& text) {
    CScriptDocument& document = Document();
    DropRecovery(document);
    document.path = path;
    document.title = title;
    document.modified = false;
    document.byteOrderMark = false;
    document.exampleFolder.clear();
    SetEditorText(m_editor.GetSafeHwnd(), text);
    m_editor.SetErrorMarker(-1);
    // Breakpoints belong to the text they were set in.
    m_editor.RemoveAllBreakpoints();
    HandBreakpoints();
    SendEditor(SCI_SETSAVEPOINT);
    SendEditor(SCI_EMPTYUNDOBUFFER);
    UpdateTitle();
}

// A new tab can take in what a crashed instance left of an untitled script.
void CMainWindow::OnFileNew() {
    AddDocument();
    OfferRecovery();
}

void CMainWindow::OnFileOpen() {
    FileDialogRequest request;
    request.filter = kScriptFilter;
    request.initialFolder = m_lastFolder;
    request.flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    std::string path;
    if (m_dialogs.ChooseFile(m_hwnd, request, path)) OpenDocument(path);
}

bool CMainWindow::OpenDocument(const std::string& path) {
    if (!ShowScript(path)) return false;
    RememberFile(Document().path);
    return true;
}

bool CMainWindow::ShowScript(const std::string& path) {
    if (std::optional<size_t> open = m_documents.Find(path)) {
        ActivateDocument(*open);
        return true;
    }
    // A file that cannot be read gets no tab.
    std::string bytes;
    if (!ReadScriptFile(path, bytes)) {
        m_dialogs.ShowMessage(m_hwnd, "Error reading from file " + path, MB_OK);
        return false;
    }
    ScriptFileText file = ScriptTextFromFile(bytes);
    TabForScript();
    ResetDocument(path, FileNamePart(path), file.text);
    Document().byteOrderMark = file.byteOrderMark;
    if (file.legacyCodePage != 0) ShowLegacyFileMessage(file);
    OfferRecovery();
    return true;
}

// The recent list stays as it was left: these files were not opened anew.
void CMainWindow::ReopenFiles() {
    std::vector<std::string> files;
    files.swap(m_reopenFiles);
    std::optional<size_t> shown;
    for (size_t i = 0; i < files.size(); ++i) {
        // A file gone since is no tab: nothing was lost with it here.
        if (!PathExists(files[i]) || !ShowScript(files[i])) continue;
        if (i <= m_reopenShown) shown = m_documents.ActiveIndex();
    }
    if (shown) ActivateDocument(*shown);
}

// The text stays as it was read until the user saves it, in UTF-8 then; what could not be
// read is said too, since saving would keep only what the editor shows.
void CMainWindow::ShowLegacyFileMessage(const ScriptFileText& file) {
    std::string message = "The file is not UTF-8: it was read in code page " + std::to_string(file.legacyCodePage) +
                          " and will be saved as UTF-8.";
    if (file.unreadable) message += " Some of its bytes are no text in that code page: others stand in their place.";
    m_statusBar.SetPaneText(0, message);
}

// An open file keeps its unsaved changes: its tab is shown.
bool CMainWindow::OpenLoadedFile(const std::string& name) {
    if (std::optional<size_t> open = m_documents.FindLoaded(name, m_runSession.folder)) {
        ActivateDocument(*open);
        return true;
    }
    std::string path = Utf8FromWide(FullPath(WideFromUtf8(LoadedFilePath(name, m_runSession.folder))));
    return PathExists(path) && OpenDocument(path);
}

void CMainWindow::OnFileSave() { SaveDocument(); }

bool CMainWindow::SaveDocument() {
    CScriptDocument& document = Document();
    if (document.path.empty()) return SaveDocumentAs();
    std::string text = GetEditorText(m_editor.GetSafeHwnd());
    if (!WriteScriptFile(document.path, document.byteOrderMark ? kUtf8ByteOrderMark + text : text)) {
        m_dialogs.ShowMessage(m_hwnd, "Error writing to file " + document.path, MB_OK);
        return false;
    }
    document.modified = false;
    SendEditor(SCI_SETSAVEPOINT);
    DropRecovery(document);
    RememberFile(document.path);
    UpdateTitle();
    return true;
}

void CMainWindow::OnFileSaveAs() { SaveDocumentAs(); }

// A new script (an example's copy too) is proposed for the user's scripts folder, never
// the program's own; a file that is there already is replaced only when the user says so.
bool CMainWindow::SaveDocumentAs() {
    CScriptDocument& document = Document();
    FileDialogRequest request;
    request.save = true;
    request.filter = kScriptFilter;
    request.defaultExtension = "lua";
    std::string example = ExampleCopyName();
    request.initialName = example.empty() ? document.title : example;
    request.initialFolder = document.path.empty() ? ScriptsFolder() : FolderPart(document.path);
    request.flags = OFN_HIDEREADONLY;
    std::string path;
    if (!m_dialogs.ChooseFile(m_hwnd, request, path)) return false;
    if (PathExists(path) &&
        m_dialogs.ShowMessage(m_hwnd, FileNamePart(path) + " already exists.\nDo you want to replace it?",
                              MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return false;
    // Another tab holding that file goes, as the file it showed is replaced.
    std::optional<size_t> other = m_documents.Find(path);
    if (other && &m_documents.At(*other) != &document) {
        size_t keep = m_documents.ActiveIndex();
        if (!CloseDocument(*other)) return false;
        ActivateDocument(*other < keep ? keep - 1 : keep);
    }
    document.path = path;
    document.exampleFolder.clear();
    document.title = FileNamePart(path);
    UpdateTitle();
    return SaveDocument();
}

std::string CMainWindow::ExampleCopyName() const {
    const CScriptDocument& document = Document();
    bool copy = !document.exampleFolder.empty() && document.title.compare(0, sizeof kCopyOf - 1, kCopyOf) == 0;
    return copy ? document.title.substr(sizeof kCopyOf - 1) : std::string();
}

// Every Lua script of a drop opens in its tab, as if chosen in the Open dialog, in the
// drop's order; the last is shown.
void CMainWindow::OnDropFiles(HDROP drop) {
    std::vector<std::string> scripts;
    UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring name(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        name.resize(DragQueryFileW(drop, i, &name[0], static_cast<UINT>(name.size())));
        if (IsLuaScript(Utf8FromWide(name))) scripts.push_back(Utf8FromWide(name));
    }
    DragFinish(drop);
    if (scripts.empty()) {
        m_dialogs.ShowMessage(m_hwnd, "Only Lua scripts (.lua files) can be opened by dropping them here.", MB_OK);
        return;
    }
    for (const std::string& script : scripts) OpenDocument(script);
}

int CMainWindow::RecentFileIndex(UINT id) const {
    return id >= ID_FILE_MRU_FIRST && id < ID_FILE_MRU_FIRST + IdeSettings::kRecentFiles
               ? static_cast<int>(id - ID_FILE_MRU_FIRST)
               : -1;
}

// A file opened or saved goes to the top of the list, and its folder is where the file
// dialogs start next.
void CMainWindow::RememberFile(const std::string& path) {
    AddRecentFile(m_recentFiles, path, IdeSettings::kRecentFiles);
    m_lastFolder = FolderPart(path);
    UpdateRecentMenu();
}

void CMainWindow::UpdateRecentMenu() {
    std::vector<std::wstring> items;
    for (size_t i = 0; i < m_recentFiles.size(); ++i)
        items.push_back(L"&" + std::to_wstring(i + 1) + L" " + MenuText(m_recentFiles[i]));
    FillMenuList(GetMenu(m_hwnd), ID_FILE_MRU_FIRST, IdeSettings::kRecentFiles, items, m_recentPlaceholder);
}

void CMainWindow::OnFileRecent() { OpenRecentFile(0); }

void CMainWindow::OnUpdateFileRecent(CCmdUI& ui) { ui.Enable(!m_recentFiles.empty()); }

void CMainWindow::OpenRecentFile(size_t index) {
    if (index >= m_recentFiles.size()) return;
    std::string path = m_recentFiles[index];
    if (!PathExists(path)) {
        m_dialogs.ShowMessage(m_hwnd, "The file " + path + " no longer exists. It is removed from the recent files.",
                              MB_OK);
        RemoveRecentFile(m_recentFiles, path);
        UpdateRecentMenu();
        return;
    }
    OpenDocument(path);
}

int CMainWindow::ExampleIndex(UINT id) const {
    return id >= ID_FILE_EXAMPLE_FIRST && id < ID_FILE_EXAMPLE_FIRST + kMaxExamples
               ? static_cast<int>(id - ID_FILE_EXAMPLE_FIRST)
               : -1;
}

// The examples are listed by title, each with its file name beside it; those without a
// title come first, by file name.
void CMainWindow::UpdateExamplesMenu() {
    struct Example {
        std::string title, path;
    };
    std::vector<Example> examples;
    std::string folder = ShippedPath("examples");
    WIN32_FIND_DATAW found;
    HANDLE search =
        folder.empty() ? INVALID_HANDLE_VALUE : FindFirstFileW(WideFromUtf8(folder + "\\*.lua").c_str(), &found);
    for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &found)) {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::string path = folder + "\\" + Utf8FromWide(found.cFileName);
        std::string bytes;
        if (!ReadScriptFile(path, bytes)) continue;
        std::string title = ScriptTitle(ScriptTextFromFile(bytes).text);
        examples.push_back({title, path});
    }
    if (search != INVALID_HANDLE_VALUE) FindClose(search);
    std::sort(examples.begin(), examples.end(), [](const Example& a, const Example& b) {
        return a.title != b.title ? a.title < b.title : a.path < b.path;
    });
    if (examples.size() > kMaxExamples) examples.resize(kMaxExamples);
    m_examples.clear();
    std::vector<std::wstring> items;
    for (const Example& example : examples) {
        m_examples.push_back(example.path);
        std::wstring name = MenuText(FileNamePart(example.path));
        items.push_back(example.title.empty() ? name : MenuText(example.title) + L"\t" + name);
    }
    FillMenuList(GetMenu(m_hwnd), ID_FILE_EXAMPLE_FIRST, kMaxExamples, items, m_examplesPlaceholder);
}

void CMainWindow::OnFileExample() { OpenExample(0); }

void CMainWindow::OnUpdateFileExample(CCmdUI& ui) { ui.Enable(!m_examples.empty()); }

// A copy to try out and change: untitled, so Save asks where to put it and the shipped
// file stays as it was. Its runs start in the example's folder, where the pictures it
// loads by relative names lie.
void CMainWindow::OpenExample(size_t index) {
    if (index >= m_examples.size()) return;
    std::string path = m_examples[index];
    std::string bytes;
    if (!ReadScriptFile(path, bytes)) {
        m_dialogs.ShowMessage(m_hwnd, "Error reading from file " + path, MB_OK);
        return;
    }
    ScriptFileText file = ScriptTextFromFile(bytes);
    TabForScript();
    ResetDocument(std::string(), kCopyOf + FileNamePart(path), file.text);
    Document().byteOrderMark = file.byteOrderMark;
    Document().exampleFolder = FolderPart(path);
}
