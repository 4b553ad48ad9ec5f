#include "ide/output_window.h"

#include <Scintilla.h>
#include <windowsx.h>

#include "ide/framework/dpi.h"
#include "ide/output_text.h"
#include "ide/resource.h"
#include "ide/window_theme.h"

namespace {

const char kFontName[] = "Lucida Console";
const int kFontPoints = 9;

}  // namespace

COutputWindow::COutputWindow() : CToolWindow(IDD_OUTPUT, ID_VIEW_OUTPUT) {}

HWND COutputWindow::Text() const { return GetDlgItem(IDC_OUTPUT_TEXT); }

LRESULT COutputWindow::SendText(UINT message, WPARAM wParam, LPARAM lParam) const {
    return SendMessageW(Text(), message, wParam, lParam);
}

bool COutputWindow::OnInitDialog() {
    // Printed text is UTF-8, as the editor's.
    SendText(SCI_SETCODEPAGE, SC_CP_UTF8);
    SendText(SCI_STYLESETFONT, STYLE_DEFAULT, reinterpret_cast<LPARAM>(kFontName));
    ApplyFontSize();
    for (int margin = 0; margin < SendText(SCI_GETMARGINS); ++margin) SendText(SCI_SETMARGINWIDTHN, margin, 0);
    // The text is only ever added to or cleared: nothing to undo, and no copy to keep.
    SendText(SCI_SETUNDOCOLLECTION, 0);
    SendText(SCI_SETSCROLLWIDTHTRACKING, 1);
    SendText(SCI_SETSCROLLWIDTH, 1);
    SendText(SCI_SETREADONLY, 1);
    // A long line is read whole in the window's width, broken between words where it can.
    SendText(SCI_SETWRAPMODE, SC_WRAP_WORD);
    SendText(SCI_SETWRAPVISUALFLAGS, SC_WRAPVISUALFLAG_END);
    // The window's own menu replaces Scintilla's, which offers editing.
    SendText(SCI_USEPOPUP, SC_POPUP_NEVER);
    // No focus for the text: made once the main window shows, the window would take the keyboard
    // from the editor.
    return false;
}

void COutputWindow::ApplyFontSize() {
    SendText(SCI_STYLESETSIZEFRACTIONAL, STYLE_DEFAULT, ControlPointSize(Text(), kFontPoints));
    SendText(SCI_STYLECLEARALL);
}

void COutputWindow::ApplyTheme(const ThemePalette& theme) {
    // The default style's colours reach every style as the font size is applied.
    SendText(SCI_STYLESETFORE, STYLE_DEFAULT, theme.output.foreground);
    SendText(SCI_STYLESETBACK, STYLE_DEFAULT, theme.output.background);
    ApplyFontSize();
    SendText(SCI_SETCARETFORE, theme.caret);
    SendText(SCI_SETSELBACK, TRUE, theme.selection);
    SendText(SCI_SETSELFORE, theme.selectionText.has_value(), theme.selectionText.value_or(0));
    ApplyControlTheme(Text(), theme.dark);
    ApplyTitleBarTheme(GetSafeHwnd(), theme.dark);
}

void COutputWindow::OnDpiChanged(UINT, UINT) {
    SendDpiToControl(Text());
    ApplyFontSize();
}

bool COutputWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    result = 0;
    switch (message) {
        case WM_SIZE:
            MoveWindow(Text(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return true;
        case WM_CONTEXTMENU:
            if (reinterpret_cast<HWND>(wParam) != Text()) break;
            ShowContextMenu(lParam);
            return true;
        case WM_COMMAND:
            if (HIWORD(wParam) == 0 && OnCommand(LOWORD(wParam))) return true;
            break;
        case WM_NOTIFY: {
            const auto* notification = reinterpret_cast<const SCNotification*>(lParam);
            if (notification->nmhdr.hwndFrom != Text() || notification->nmhdr.code != SCN_DOUBLECLICK) break;
            if (m_lineHandler) m_lineHandler(LineText(notification->line));
            return true;
        }
    }
    return CToolWindow::OnMessage(message, wParam, lParam, result);
}

std::string COutputWindow::LineText(LRESULT line) const {
    LRESULT start = SendText(SCI_POSITIONFROMLINE, line);
    LRESULT end = SendText(SCI_GETLINEENDPOSITION, line);
    if (start < 0 || end < start) return std::string();
    std::string text(static_cast<size_t>(end - start) + 1, '\0');
    Sci_TextRangeFull range = {{start, end}, &text[0]};
    SendText(SCI_GETTEXTRANGEFULL, 0, reinterpret_cast<LPARAM>(&range));
    text.resize(static_cast<size_t>(end - start));
    return text;
}

// At the pointer, or under the caret when the menu key asked for it.
void COutputWindow::ShowContextMenu(LPARAM screenPoint) {
    POINT at = {GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    if (at.x == -1 && at.y == -1) {
        LRESULT caret = SendText(SCI_GETCURRENTPOS);
        at.x = static_cast<LONG>(SendText(SCI_POINTXFROMPOSITION, 0, caret));
        at.y = static_cast<LONG>(SendText(SCI_POINTYFROMPOSITION, 0, caret));
        ClientToScreen(Text(), &at);
    }
    bool hasText = SendText(SCI_GETLENGTH) > 0;
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING | (SendText(SCI_GETSELECTIONEMPTY) ? MF_GRAYED : 0), ID_EDIT_COPY, L"&Copy\tCtrl+C");
    AppendMenuW(menu, MF_STRING | (hasText ? 0 : MF_GRAYED), ID_EDIT_SELECT_ALL, L"Select &All\tCtrl+A");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING | (hasText ? 0 : MF_GRAYED), ID_OUTPUT_CLEAR, L"C&lear");
    // The chosen command comes back as WM_COMMAND once the menu has closed.
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, GetSafeHwnd(), nullptr);
    DestroyMenu(menu);
}

bool COutputWindow::OnCommand(UINT id) {
    switch (id) {
        case ID_EDIT_COPY: SendText(SCI_COPY); return true;
        case ID_EDIT_SELECT_ALL: SendText(SCI_SELECTALL); return true;
        case ID_OUTPUT_CLEAR: ClearText(); return true;
    }
    return false;
}

bool COutputWindow::PreTranslateMessage(MSG& msg) {
    if (Text() == nullptr || msg.hwnd != Text()) return CToolWindow::PreTranslateMessage(msg);
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        OnCancel();
        return true;
    }
    // What would edit the text changes nothing in it, yet would scroll to the caret, away
    // from the newest lines: such keys are dropped here. Moving and copying keys stay.
    bool editing = msg.message == WM_CHAR || msg.message == WM_IME_CHAR ||
                   (msg.message == WM_KEYDOWN &&
                    (msg.wParam == VK_RETURN || msg.wParam == VK_BACK || msg.wParam == VK_DELETE ||
                     msg.wParam == VK_TAB || (msg.wParam == VK_INSERT && GetKeyState(VK_SHIFT) < 0)));
    if (editing) return true;
    return CToolWindow::PreTranslateMessage(msg);
}

void COutputWindow::AppendText(const std::string& text) {
    if (Text() == nullptr || text.empty()) return;
    std::string shown = ToOutputLineEnds(text);
    // Above where the view was left at the end, the user scrolled up to read; back at the
    // end, they want the newest lines again.
    bool following = m_following ? SendText(SCI_GETFIRSTVISIBLELINE) >= m_followedTop : EndInSight();
    SendText(SCI_SETREADONLY, 0);
    SendText(SCI_APPENDTEXT, shown.size(), reinterpret_cast<LPARAM>(shown.data()));
    if (static_cast<size_t>(SendText(SCI_GETLENGTH)) > m_textLimit) DropOldestLines();
    SendText(SCI_SETREADONLY, 1);
    m_following = following;
    if (following) FollowEnd();
}

void COutputWindow::FollowEnd() {
    if (Text() == nullptr) return;
    // Scintilla stops at the last line.
    SendText(SCI_SETFIRSTVISIBLELINE, SendText(SCI_VISIBLEFROMDOCLINE, SendText(SCI_GETLINECOUNT)) + 1);
    m_following = true;
    m_followedTop = SendText(SCI_GETFIRSTVISIBLELINE);
}

bool COutputWindow::EndInSight() const {
    LRESULT last = SendText(SCI_GETLINECOUNT) - 1;
    LRESULT end = SendText(SCI_VISIBLEFROMDOCLINE, last) + SendText(SCI_WRAPCOUNT, last);
    return SendText(SCI_GETFIRSTVISIBLELINE) + SendText(SCI_LINESONSCREEN) >= end;
}

// Called with the text writable. Keeps the newest three quarters of the limit, from the
// start of a line, below the line that says how much went.
void COutputWindow::DropOldestLines() {
    LRESULT length = SendText(SCI_GETLENGTH);
    LRESULT keepFrom = length - static_cast<LRESULT>(m_textLimit / 4 * 3);
    LRESULT firstKept = SendText(SCI_LINEFROMPOSITION, keepFrom) + 1;
    LRESULT lines = SendText(SCI_GETLINECOUNT);
    int noticeLines = m_droppedLines > 0 ? 1 : 0;
    LRESULT dropFrom = SendText(SCI_POSITIONFROMLINE, noticeLines);
    // A last line longer than what is kept loses its start instead.
    LRESULT dropTo = firstKept < lines ? SendText(SCI_POSITIONFROMLINE, firstKept) : keepFrom;
    if (dropTo <= dropFrom) return;
    m_droppedLines += SendText(SCI_LINEFROMPOSITION, dropTo) - noticeLines;
    SendText(SCI_DELETERANGE, dropFrom, dropTo - dropFrom);
    std::string notice = "[" + std::to_string(m_droppedLines) +
                         " earlier lines were dropped: the Output window keeps the newest " +
                         std::to_string(m_textLimit >> 10) + " KB]\r\n";
    SendText(SCI_SETTARGETRANGE, 0, noticeLines != 0 ? SendText(SCI_POSITIONFROMLINE, 1) : 0);
    SendText(SCI_REPLACETARGET, notice.size(), reinterpret_cast<LPARAM>(notice.data()));
}

void COutputWindow::ClearText() {
    if (Text() == nullptr) return;
    m_droppedLines = 0;
    m_following = true;
    m_followedTop = 0;
    SendText(SCI_SETREADONLY, 0);
    SendText(SCI_CLEARALL);
    SendText(SCI_SETREADONLY, 1);
}

std::string COutputWindow::GetText() {
    LRESULT length = SendText(SCI_GETLENGTH);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendText(SCI_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}
