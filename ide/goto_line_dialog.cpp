/*
 * Asks for a line number, refusing bad input with a message while the dialog stays open.
 */
#include "ide/goto_line_dialog.h"

#include <cctype>

#include "ide/framework/window_text.h"
#include "ide/resource.h"

CGoToLineDialog::CGoToLineDialog(IUserDialogs& dialogs, int current, int count)
    : CDialog(IDD_GOTO_LINE), m_dialogs(dialogs), m_line(current), m_count(count) {}

int CGoToLineDialog::ParseLine(const std::string& text, int count) {
    size_t start = text.find_first_not_of(" \t");
    size_t end = text.find_last_not_of(" \t");
    if (start == std::string::npos) return 0;
    long long line = 0;
    for (size_t i = start; i <= end; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return 0;
        line = line * 10 + (text[i] - '0');
        // Stopping here also keeps the sum from overflowing: with 50 lines, "512" goes 5, 51 and
        // is refused before the 2. Typing "0" passes the loop and returns 0, the same answer as
        // for no number.
        if (line > count) return 0;
    }
    return static_cast<int>(line);
}

bool CGoToLineDialog::OnInitDialog() {
    std::string range = "&Line number (1 - " + std::to_string(m_count) + "):";
    SetWindowTextUtf8(GetDlgItem(IDC_LINE_RANGE), range);
    SetWindowTextUtf8(GetDlgItem(IDC_LINE_NUMBER), std::to_string(m_line));
    // The number is selected, so typing replaces it.
    SendMessageW(GetSafeHwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(IDC_LINE_NUMBER)), TRUE);
    // False tells the dialog manager that the focus is already set; true would let it choose the
    // control.
    return false;
}

void CGoToLineDialog::OnOK() {
    int line = ParseLine(WindowTextUtf8(GetDlgItem(IDC_LINE_NUMBER)), m_count);
    if (line == 0) {
        m_dialogs.ShowMessage(GetSafeHwnd(), "Type a line number from 1 to " + std::to_string(m_count) + ".", MB_OK);
        SendMessageW(GetSafeHwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(IDC_LINE_NUMBER)), TRUE);
        // Without EndDialog the dialog stays open, and m_line keeps its former value.
        return;
    }
    m_line = line;
    EndDialog(IDOK);
}
