// Find and Replace in the editor: Scintilla searches its target range, forwards or, with
// the range given from its end to its start, backwards.
#include <Scintilla.h>

#include "ide/editor.h"

int CEditor::SearchFlags(const SearchOptions& options) const {
    return (options.matchCase ? SCFIND_MATCHCASE : 0) | (options.wholeWord ? SCFIND_WHOLEWORD : 0);
}

bool CEditor::SearchRange(const SearchOptions& options, LRESULT from, LRESULT to) const {
    Send(SCI_SETSEARCHFLAGS, SearchFlags(options));
    Send(SCI_SETTARGETRANGE, from, to);
    return Send(SCI_SEARCHINTARGET, options.text.size(), Pointer(options.text.data())) >= 0;
}

std::string CEditor::SearchSuggestion() const {
    LRESULT start = Send(SCI_GETSELECTIONSTART), end = Send(SCI_GETSELECTIONEND);
    if (start == end) {
        LRESULT caret = Send(SCI_GETCURRENTPOS);
        start = Send(SCI_WORDSTARTPOSITION, caret, TRUE);
        end = Send(SCI_WORDENDPOSITION, caret, TRUE);
    }
    if (Send(SCI_LINEFROMPOSITION, start) != Send(SCI_LINEFROMPOSITION, end)) return std::string();
    return TextRange(start, end);
}

bool CEditor::Find(const SearchOptions& options, bool forward) {
    if (options.text.empty()) return false;
    LRESULT start = Send(SCI_GETSELECTIONSTART), end = Send(SCI_GETSELECTIONEND), length = Send(SCI_GETLENGTH);
    bool found = forward
                     ? SearchRange(options, end, length) || (options.wrapAround && SearchRange(options, 0, end))
                     : SearchRange(options, start, 0) || (options.wrapAround && SearchRange(options, length, start));
    if (!found) return false;
    LRESULT matchStart = Send(SCI_GETTARGETSTART), matchEnd = Send(SCI_GETTARGETEND);
    Send(SCI_SETSEL, matchStart, matchEnd);
    Send(SCI_SCROLLRANGE, matchStart, matchEnd);
    return true;
}

bool CEditor::Replace(const SearchOptions& options) {
    if (options.text.empty()) return false;
    LRESULT start = Send(SCI_GETSELECTIONSTART), end = Send(SCI_GETSELECTIONEND);
    // The selection is a match when a search of it alone finds all of it.
    bool replaced = start != end && SearchRange(options, start, end) && Send(SCI_GETTARGETSTART) == start &&
                    Send(SCI_GETTARGETEND) == end;
    if (replaced) {
        Send(SCI_REPLACETARGET, options.replacement.size(), Pointer(options.replacement.data()));
        Send(SCI_SETEMPTYSELECTION, Send(SCI_GETTARGETEND));
    }
    return Find(options, true) || replaced;
}

int CEditor::ReplaceAll(const SearchOptions& options) {
    if (options.text.empty()) return 0;
    int count = 0;
    Send(SCI_BEGINUNDOACTION);
    // Each search starts after the last replacement, which may hold the text again.
    for (LRESULT from = 0; SearchRange(options, from, Send(SCI_GETLENGTH)); from = Send(SCI_GETTARGETEND)) {
        Send(SCI_REPLACETARGET, options.replacement.size(), Pointer(options.replacement.data()));
        ++count;
    }
    Send(SCI_ENDUNDOACTION);
    return count;
}
