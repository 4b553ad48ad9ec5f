#include "ide/find_dialog.h"

#include "ide/framework/dpi.h"
#include "ide/framework/window_text.h"
#include "ide/resource.h"

CFindDialog::CFindDialog(IFindListener& listener) : CDialog(IDD_FIND), m_listener(listener) {}

bool CFindDialog::Show(HWND owner, const std::string& suggestion, bool replace) {
    if (GetSafeHwnd() == nullptr) {
        if (!Create(owner)) return false;
        RECT frame, dialog;
        GetWindowRect(owner, &frame);
        GetWindowRect(GetSafeHwnd(), &dialog);
        UINT dpi = WindowDpi(owner);
        SetWindowPos(GetSafeHwnd(), nullptr,
                     frame.right - (dialog.right - dialog.left) - 2 * SystemMetricForDpi(SM_CXVSCROLL, dpi),
                     frame.top + 3 * SystemMetricForDpi(SM_CYCAPTION, dpi), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (!suggestion.empty()) SetWindowTextUtf8(GetDlgItem(IDC_FIND_TEXT), suggestion);
    ShowWindow(GetSafeHwnd(), SW_SHOW);
    bool toReplace = replace && GetWindowTextLengthW(GetDlgItem(IDC_FIND_TEXT)) > 0;
    // The dialog's own way to move the focus: it also selects the field's text.
    SendMessageW(GetSafeHwnd(), WM_NEXTDLGCTL,
                 reinterpret_cast<WPARAM>(GetDlgItem(toReplace ? IDC_REPLACE_TEXT : IDC_FIND_TEXT)), TRUE);
    return true;
}

SearchOptions CFindDialog::Options() const {
    SearchOptions options;
    if (GetSafeHwnd() == nullptr) return options;
    options.text = WindowTextUtf8(GetDlgItem(IDC_FIND_TEXT));
    options.replacement = WindowTextUtf8(GetDlgItem(IDC_REPLACE_TEXT));
    options.matchCase = IsDlgButtonChecked(GetSafeHwnd(), IDC_MATCH_CASE) == BST_CHECKED;
    options.wholeWord = IsDlgButtonChecked(GetSafeHwnd(), IDC_WHOLE_WORD) == BST_CHECKED;
    options.wrapAround = IsDlgButtonChecked(GetSafeHwnd(), IDC_WRAP_AROUND) == BST_CHECKED;
    return options;
}

bool CFindDialog::OnInitDialog() {
    // Matches the default of wrapAround in SearchOptions.
    CheckDlgButton(GetSafeHwnd(), IDC_WRAP_AROUND, BST_CHECKED);
    return true;
}

// Find Next is the default button, IDOK: Enter in a field finds the next match.
void CFindDialog::OnOK() { m_listener.OnFindAction(FindAction::Next); }

bool CFindDialog::OnMessage(UINT message, WPARAM wParam, LPARAM, INT_PTR& result) {
    if (message != WM_COMMAND || HIWORD(wParam) != BN_CLICKED) return false;
    result = 0;
    switch (LOWORD(wParam)) {
        case IDC_FIND_PREVIOUS: m_listener.OnFindAction(FindAction::Previous); return true;
        case IDC_REPLACE: m_listener.OnFindAction(FindAction::Replace); return true;
        case IDC_REPLACE_ALL: m_listener.OnFindAction(FindAction::ReplaceAll); return true;
    }
    return false;
}
