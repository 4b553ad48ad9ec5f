// The main window's tabs: one per open script in the tab strip above the editor, which
// shows the active one. New, Open and the examples add tabs; Close (Ctrl+W, Ctrl+F4, a
// middle click on a tab) closes one after its save prompt; Ctrl+Tab and Ctrl+Shift+Tab
// go round them; the program's close asks once for every modified script.
#include "ide/main_window.h"

#include <Scintilla.h>

#include <algorithm>
#include <commctrl.h>
#include <windowsx.h>

#include "core/wide_text.h"
#include "ide/framework/dpi.h"
#include "ide/resource.h"
#include "ide_logic/close_prompt.h"

namespace {

// The tab's text: the script's title and the modified mark the title bar shows.
std::wstring TabText(const CScriptDocument& document) {
    return WideFromUtf8(document.title + (document.modified ? " *" : ""));
}

}  // namespace

bool CMainWindow::CreateTabs() {
    m_tabs = CreateWindowExW(0, WC_TABCONTROLW, L"",
                             WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | TCS_FOCUSNEVER | TCS_OWNERDRAWFIXED, 0, 0,
                             0, 0, m_hwnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(ID_WINDOW_TABS)),
                             reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(m_hwnd, GWLP_HINSTANCE)), nullptr);
    if (m_tabs == nullptr) return false;
    SetWindowSubclass(m_tabs, TabsProc, 0, reinterpret_cast<DWORD_PTR>(this));
    UpdateTabFont();
    return true;
}

// The strip tells its parent of no middle click: it is sent on, and handled there once
// the strip's own procedure has returned.
LRESULT CALLBACK CMainWindow::TabsProc(HWND tabs, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                       DWORD_PTR data) {
    auto* self = reinterpret_cast<CMainWindow*>(data);
    if (message == WM_ERASEBKGND) {
        const ThemePalette& theme = self->ShownTheme();
        RECT client;
        GetClientRect(tabs, &client);
        HBRUSH fill = CreateSolidBrush(theme.tabStrip);
        FillRect(reinterpret_cast<HDC>(wParam), &client, fill);
        DeleteObject(fill);
        return 1;
    }
    if (message == WM_MBUTTONUP) {
        POINT screen = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(tabs, &screen);
        PostMessageW(self->m_hwnd, WM_TAB_MIDDLE_CLICK, 0, MAKELPARAM(screen.x, screen.y));
    } else if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(tabs, TabsProc, 0);
    }
    return DefSubclassProc(tabs, message, wParam, lParam);
}

void CMainWindow::DrawTab(const DRAWITEMSTRUCT& item) {
    const ThemePalette& theme = ShownTheme();
    bool selected = static_cast<int>(item.itemID) == TabCtrl_GetCurSel(m_tabs);
    const ThemeText& colours = selected ? theme.selectedTab : theme.otherTab;
    HBRUSH fill = CreateSolidBrush(colours.background);
    FillRect(item.hDC, &item.rcItem, fill);
    DeleteObject(fill);
    std::wstring text;
    if (item.itemID < m_documents.Count()) text = TabText(m_documents.At(item.itemID));
    RECT place = item.rcItem;
    int oldMode = SetBkMode(item.hDC, TRANSPARENT);
    COLORREF oldColour = SetTextColor(item.hDC, colours.foreground);
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &place,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetTextColor(item.hDC, oldColour);
    SetBkMode(item.hDC, oldMode);
}

// The strip's text in the system's message font at the window's DPI.
void CMainWindow::UpdateTabFont() {
    NONCLIENTMETRICSW metrics = NonClientMetricsForDpi(WindowDpi(m_hwnd));
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    SendMessageW(m_tabs, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (m_tabFont != nullptr) DeleteObject(m_tabFont);
    m_tabFont = font;
}

// The strip ends where its own display area would begin; the editor takes that area and
// the rest.
void CMainWindow::PlaceClient(const RECT& area) {
    int top = area.top;
    if (m_tabs != nullptr) {
        RECT display = {0, 0, area.right - area.left, area.bottom - area.top};
        TabCtrl_AdjustRect(m_tabs, FALSE, &display);
        SetWindowPos(m_tabs, nullptr, area.left, top, area.right - area.left, display.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        top += display.top;
    }
    if (m_editor.GetSafeHwnd() != nullptr)
        SetWindowPos(m_editor.GetSafeHwnd(), nullptr, area.left, top, area.right - area.left,
                     area.bottom > top ? area.bottom - top : 0, SWP_NOZORDER | SWP_NOACTIVATE);
}

CScriptDocument& CMainWindow::AddDocument() {
    auto document = std::make_unique<CScriptDocument>(m_editor);
    document->title = m_documents.NewUntitledTitle();
    document->textVersion = ++m_lastTextVersion;
    m_documents.Add(std::move(document));
    size_t index = m_documents.ActiveIndex();
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    std::wstring text = TabText(m_documents.At(index));
    item.pszText = &text[0];
    SendMessageW(m_tabs, TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
    ShowActiveDocument();
    // The first tab gives the strip its height.
    if (m_documents.Count() == 1) RecalcLayout();
    return Document();
}

CScriptDocument& CMainWindow::TabForScript() {
    if (m_documents.Active() != nullptr && Document().IsUntouched(m_editor)) return Document();
    return AddDocument();
}

void CMainWindow::ActivateDocument(size_t index) {
    if (index >= m_documents.Count() || index == m_documents.ActiveIndex()) return;
    m_documents.Activate(index);
    ShowActiveDocument();
}

// The editor shows the active document, its tab is chosen, and the title bar, the status
// bar and the syntax check follow it.
void CMainWindow::ShowActiveDocument() {
    CScriptDocument& document = Document();
    SendEditor(SCI_CALLTIPCANCEL);
    SendEditor(SCI_AUTOCCANCEL);
    m_debug.valueTipShown = false;
    m_editor.ShowDocument(document.View());
    TabCtrl_SetCurSel(m_tabs, static_cast<int>(m_documents.ActiveIndex()));
    UpdateTitle();
    // The status bar's syntax error was the other document's; this one's is told once
    // its text is checked.
    if (m_syntaxErrorShown) ShowIdleMessage();
    m_syntaxErrorShown = false;
    SetTimer(m_hwnd, kSyntaxTimer, 1, nullptr);
}

void CMainWindow::UpdateTab(size_t index) {
    if (index >= m_documents.Count()) return;
    TCITEMW item = {};
    item.mask = TCIF_TEXT;
    std::wstring text = TabText(m_documents.At(index));
    item.pszText = &text[0];
    SendMessageW(m_tabs, TCM_SETITEMW, index, reinterpret_cast<LPARAM>(&item));
}

bool CMainWindow::AskToSave(size_t index) {
    ActivateDocument(index);
    int answer = m_dialogs.ShowMessage(m_hwnd, "Save changes to " + Document().title + "?", MB_YESNOCANCEL);
    if (answer == IDCANCEL) return false;
    return answer == IDNO || (SaveDocument() && !Document().modified);
}

bool CMainWindow::CloseDocument(size_t index) {
    if (index >= m_documents.Count()) return false;
    // A Save As may close another tab of the same file meanwhile: the tab is found again.
    const CScriptDocument* target = &m_documents.At(index);
    if (PromptForClose(m_documents.ModifiedFlags(), CloseScope::Tab, index).kind != ClosePrompt::Kind::None &&
        !AskToSave(index))
        return false;
    std::optional<size_t> still = m_documents.IndexOf(target);
    if (!still) return true;
    std::unique_ptr<CScriptDocument> closed = m_documents.Remove(*still);
    DropRecovery(*closed);
    if (m_runSession.document == closed.get()) m_runSession.document = nullptr;
    auto& files = m_runSession.files;
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&](const auto& file) { return file.first == closed.get(); }),
                files.end());
    for (CScriptDocument** arrows : {&m_debug.arrowDocument, &m_debug.levelDocument})
        if (*arrows == closed.get()) *arrows = nullptr;
    TabCtrl_DeleteItem(m_tabs, static_cast<int>(*still));
    if (m_documents.Count() == 0) {
        AddDocument();
    } else {
        ShowActiveDocument();
    }
    // Gone only once the editor shows another document: the view held a reference.
    closed.reset();
    // Its breakpoints stop a run no more.
    HandBreakpoints();
    return true;
}

bool CMainWindow::AskBeforeClosingAll() {
    ClosePrompt prompt = PromptForClose(m_documents.ModifiedFlags(), CloseScope::All);
    if (prompt.kind == ClosePrompt::Kind::None) return true;
    if (prompt.kind == ClosePrompt::Kind::One) return AskToSave(prompt.documents[0]);
    std::vector<std::string> names;
    for (size_t index : prompt.documents) names.push_back(m_documents.At(index).title);
    switch (m_dialogs.AskToSaveAll(m_hwnd, names)) {
        case IDCANCEL: return false;
        case IDNO: return true;
        default: break;
    }
    std::vector<const CScriptDocument*> unsaved;
    for (size_t index : prompt.documents) unsaved.push_back(&m_documents.At(index));
    for (const CScriptDocument* document : unsaved) {
        std::optional<size_t> index = m_documents.IndexOf(document);
        if (!index) continue;  // closed by a Save As of its file
        ActivateDocument(*index);
        if (!SaveDocument() || Document().modified) return false;
    }
    return true;
}

void CMainWindow::OnFileClose() { CloseDocument(m_documents.ActiveIndex()); }

void CMainWindow::OnNextTab() { ActivateDocument(m_documents.Neighbour(true)); }

void CMainWindow::OnPreviousTab() { ActivateDocument(m_documents.Neighbour(false)); }

void CMainWindow::OnTabsNotify(const NMHDR& header) {
    if (header.code == TCN_SELCHANGE) {
        int chosen = TabCtrl_GetCurSel(m_tabs);
        if (chosen >= 0) ActivateDocument(static_cast<size_t>(chosen));
        SetFocus(m_editor.GetSafeHwnd());
    }
}

// A middle click closes the tab under the pointer, as browsers do.
void CMainWindow::CloseTabAt(POINT screen) {
    TCHITTESTINFO hit = {};
    hit.pt = screen;
    ScreenToClient(m_tabs, &hit.pt);
    int index = TabCtrl_HitTest(m_tabs, &hit);
    if (index >= 0) CloseDocument(static_cast<size_t>(index));
}
