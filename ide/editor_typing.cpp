// The editor's help while the user types: the indentation of new lines, the brackets at
// the caret, the margin that follows the line count, completions of library names and
// the calls of library functions.
#include <SciLexer.h>
#include <Scintilla.h>

#include <cstring>
#include <string>
#include <vector>

#include "ide/editor.h"
#include "catalogue/library_catalogue.h"

namespace {

bool IsNameChar(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

bool IsBrace(int c) { return c != 0 && std::strchr("()[]{}", c) != nullptr; }

}  // namespace

void CEditor::OnNotify(const SCNotification& notification) {
    switch (notification.nmhdr.code) {
        case SCN_CHARADDED: OnCharAdded(notification.ch); break;
        case SCN_UPDATEUI:
            if (notification.updated & (SC_UPDATE_CONTENT | SC_UPDATE_SELECTION)) HighlightBraces();
            break;
        case SCN_MODIFIED:
            if (notification.linesAdded != 0) UpdateMarginWidth(false);
            ForgetRunErrorOnChange(notification);
            break;
        case SCN_ZOOM: UpdateMarginWidth(true); break;
        case SCN_MARGINCLICK: ToggleBreakpoint(static_cast<int>(Send(SCI_LINEFROMPOSITION, notification.position)) + 1); break;
    }
}

void CEditor::OnCharAdded(int ch) {
    if (ch == '\n' || (ch == '\r' && Send(SCI_GETEOLMODE) == SC_EOL_CR))
        IndentNewLine();
    else if (ch == '(')
        ShowCallTip(Send(SCI_GETCURRENTPOS) - 1);
    else if (ch == ')')
        Send(SCI_CALLTIPCANCEL);
    if (IsNameChar(ch))
        ShowCompletions();
    else if (Send(SCI_AUTOCACTIVE))
        Send(SCI_AUTOCCANCEL);
}

// The new line starts with the whitespace the line above starts with, in place of its own.
void CEditor::IndentNewLine() {
    LRESULT line = Send(SCI_LINEFROMPOSITION, Send(SCI_GETCURRENTPOS));
    if (line == 0) return;
    std::string indentation =
        TextRange(Send(SCI_POSITIONFROMLINE, line - 1), Send(SCI_GETLINEINDENTPOSITION, line - 1));
    if (indentation.empty()) return;
    LRESULT start = Send(SCI_POSITIONFROMLINE, line);
    Send(SCI_SETTARGETRANGE, start, Send(SCI_GETLINEINDENTPOSITION, line));
    Send(SCI_REPLACETARGET, indentation.size(), Pointer(indentation.data()));
    Send(SCI_GOTOPOS, start + static_cast<LRESULT>(indentation.size()));
}

// Whether `position` holds code, not a comment or a string. The lexer styles lazily, on
// painting: what it has not reached yet is styled first, from the start of a line, where
// the lexer expects to begin.
bool CEditor::InCodeAt(LRESULT position) {
    LRESULT styled = Send(SCI_GETENDSTYLED);
    if (styled <= position)
        Send(SCI_COLOURISE, Send(SCI_POSITIONFROMLINE, Send(SCI_LINEFROMPOSITION, styled)), position + 1);
    switch (Send(SCI_GETSTYLEAT, position)) {
        case SCE_LUA_COMMENT:
        case SCE_LUA_COMMENTLINE:
        case SCE_LUA_COMMENTDOC:
        case SCE_LUA_STRING:
        case SCE_LUA_CHARACTER:
        case SCE_LUA_LITERALSTRING:
        case SCE_LUA_STRINGEOL: return false;
        default: return true;
    }
}

// The name, dots included, that ends at `position`; empty for a number or a method
// (`w:settitle`), which the library's names do not cover.
std::string CEditor::NameBefore(LRESULT position) const {
    LRESULT start = position;
    while (start > 0 && IsNameChar(static_cast<int>(Send(SCI_GETCHARAT, start - 1)))) --start;
    std::string name = TextRange(start, position);
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return std::string();
    if (start > 0 && Send(SCI_GETCHARAT, start - 1) == ':') return std::string();
    return name;
}

std::string CEditor::LibraryNameAt(LRESULT position) {
    LRESULT start = position, end = position, length = Send(SCI_GETLENGTH);
    while (start > 0 && IsNameChar(static_cast<int>(Send(SCI_GETCHARAT, start - 1)))) --start;
    while (end < length && IsNameChar(static_cast<int>(Send(SCI_GETCHARAT, end)))) ++end;
    while (start < end && Send(SCI_GETCHARAT, start) == '.') ++start;
    while (end > start && Send(SCI_GETCHARAT, end - 1) == '.') --end;
    std::string name = TextRange(start, end);
    if (name.empty() || (name[0] >= '0' && name[0] <= '9') || !InCodeAt(start)) return std::string();
    return name;
}

void CEditor::ShowCompletions() {
    LRESULT caret = Send(SCI_GETCURRENTPOS);
    std::string word = NameBefore(caret);
    std::vector<std::string> names;
    if (!word.empty() && InCodeAt(caret - static_cast<LRESULT>(word.size()))) names = LibraryCompletions(word);
    if (names.empty()) {
        if (Send(SCI_AUTOCACTIVE)) Send(SCI_AUTOCCANCEL);
        return;
    }
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : " ") + name;
    Send(SCI_AUTOCSHOW, word.size(), Pointer(list.c_str()));
    m_completionCount = names.size();
    m_completionChosen = false;
}

void CEditor::PreTranslateMessage(const MSG& msg) {
    // Every message of the thread passes here: the list is asked about only for keys and clicks.
    bool key = msg.message == WM_KEYDOWN && msg.hwnd == m_hwnd;
    bool click = msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK;
    if (m_hwnd == nullptr || (!key && !click) || !Send(SCI_AUTOCACTIVE)) return;
    if (click) {
        // The list is a popup of Scintilla's class with a list box inside.
        for (HWND window = msg.hwnd; window != nullptr; window = GetParent(window)) {
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (lstrcmpW(name, L"ListBoxX") == 0) {
                m_completionChosen = true;
                break;
            }
        }
        return;
    }
    switch (msg.wParam) {
        case VK_UP:
        case VK_DOWN:
        case VK_PRIOR:
        case VK_NEXT: m_completionChosen = true; break;
        case VK_RETURN:
            // Closing the list first lets the key end the line as it would without one.
            if (!m_completionChosen && m_completionCount != 1) Send(SCI_AUTOCCANCEL);
            break;
    }
}

void CEditor::ShowCallTip(LRESULT parenthesis) {
    if (!InCodeAt(parenthesis)) return;
    LRESULT end = parenthesis;
    while (end > 0 && (Send(SCI_GETCHARAT, end - 1) == ' ' || Send(SCI_GETCHARAT, end - 1) == '\t')) --end;
    std::string name = NameBefore(end);
    std::string tip = LibraryCallTip(name);
    if (tip.empty()) return;
    m_callTip = tip + "\nF1 for more";
    Send(SCI_CALLTIPSHOW, end - static_cast<LRESULT>(name.size()), Pointer(m_callTip.c_str()));
}

// The bracket before the caret, or else the one after it, is marked with its partner, or
// as one without a partner. Brackets in comments and strings are text.
void CEditor::HighlightBraces() {
    LRESULT caret = Send(SCI_GETCURRENTPOS);
    auto codeBrace = [this](LRESULT position) {
        return position >= 0 && IsBrace(static_cast<int>(Send(SCI_GETCHARAT, position))) && InCodeAt(position);
    };
    LRESULT brace = codeBrace(caret - 1) ? caret - 1 : codeBrace(caret) ? caret : -1;
    if (m_bracesShown) {
        LRESULT length = Send(SCI_GETLENGTH);
        for (int indicator : {kBraceMatchIndicator, kBraceBadIndicator}) {
            Send(SCI_SETINDICATORCURRENT, indicator);
            Send(SCI_INDICATORCLEARRANGE, 0, length);
        }
        m_bracesShown = false;
    }
    if (brace < 0) return;
    LRESULT partner = Send(SCI_BRACEMATCH, brace, 0);
    Send(SCI_SETINDICATORCURRENT, partner >= 0 ? kBraceMatchIndicator : kBraceBadIndicator);
    Send(SCI_INDICATORFILLRANGE, brace, 1);
    if (partner >= 0) Send(SCI_INDICATORFILLRANGE, partner, 1);
    m_bracesShown = true;
}
