// The editor's markers: the error marker, breakpoints, the arrows of a paused script, and
// the annotations under lines: the syntax error, the run's error and the warnings.
#include <Scintilla.h>

#include <algorithm>
#include <map>
#include <utility>

#include "ide/editor.h"
#include "ide/framework/dpi.h"

namespace {

// Marker numbers. The line background of a paused script is a marker too, drawn under
// the text of its line.
enum Marker {
    // The values double as bit positions in Scintilla's marker masks: kBreakpointMarker, 1, is
    // looked for as 1 << 1, which is 2.
    kErrorMarker = 0,
    kBreakpointMarker = 1,
    kPausedMarker = 2,
    kPausedLineMarker = 3,
    kLevelMarker = 4,
    kRunLineMarker = 5,
};
// The margin of the markers, beside the line numbers; its width at 96 DPI.
const int kSymbolMargin = 1;
const int kSymbolMarginWidth = 16;

}  // namespace

void CEditor::DefineMarkers(const EditorSettings& settings) {
    const ThemePalette& theme = settings.theme;
    const struct {
        int marker;
        int symbol;
        COLORREF foreground;
        COLORREF background;
    } kMarkers[] = {
        {kErrorMarker, SC_MARK_ROUNDRECT, theme.styles[1].foreground, theme.styles[1].background},
        {kBreakpointMarker, SC_MARK_CIRCLE, theme.breakpointEdge, theme.breakpoint},
        {kPausedMarker, SC_MARK_SHORTARROW, theme.pausedArrowEdge, theme.pausedArrow},
        {kPausedLineMarker, SC_MARK_BACKGROUND, RGB(0, 0, 0), theme.pausedLine},
        {kLevelMarker, SC_MARK_SHORTARROW, theme.levelArrowEdge, theme.levelArrow},
        {kRunLineMarker, SC_MARK_EMPTY, RGB(0, 0, 0), RGB(255, 255, 255)},
    };
    for (const auto& m : kMarkers) {
        Send(SCI_MARKERDEFINE, m.marker, m.symbol);
        Send(SCI_MARKERSETFORE, m.marker, m.foreground);
        Send(SCI_MARKERSETBACK, m.marker, m.background);
    }
    ShowBreakpointsEnabled(m_breakpointsEnabled);
    Send(SCI_SETMARGINTYPEN, kSymbolMargin, SC_MARGIN_SYMBOL);
    Send(SCI_SETMARGINWIDTHN, kSymbolMargin, ScaleForDpi(kSymbolMarginWidth, WindowDpi(m_hwnd)));
    Send(SCI_SETMARGINSENSITIVEN, kSymbolMargin, TRUE);
}

void CEditor::SetErrorMarker(int line) {
    MarkRunError(std::string());
    Send(SCI_MARKERDELETEALL, kErrorMarker);
    if (line > 0) Send(SCI_MARKERADD, line - 1, kErrorMarker);
}

// The squiggle runs from the line's indentation to its end, the whole line when it is blank.
void CEditor::MarkSyntaxError(int line, const std::string& message) {
    if (m_shown == nullptr) return;
    line = line > 0 && line <= LineCount() ? line : 0;
    if (line == 0 && m_shown->syntaxErrorLine == 0) return;
    Send(SCI_SETINDICATORCURRENT, kSyntaxErrorIndicator);
    Send(SCI_INDICATORCLEARRANGE, 0, Send(SCI_GETLENGTH));
    m_shown->syntaxErrorLine = line;
    m_shown->syntaxErrorMessage = message;
    if (line > 0) {
        LRESULT start = Send(SCI_GETLINEINDENTPOSITION, line - 1);
        LRESULT end = Send(SCI_GETLINEENDPOSITION, line - 1);
        if (start == end) start = Send(SCI_POSITIONFROMLINE, line - 1);
        Send(SCI_INDICATORFILLRANGE, start, end - start);
    }
    ShowAnnotations();
}

// A warning's column counts characters; its squiggle covers the name there, or the rest
// of the line where no name starts. Ranges still wanted are filled again, which changes
// nothing, so a new result for a long script redraws only what it changes.
void CEditor::MarkWarnings(const std::vector<LintWarning>& warnings) {
    if (m_shown == nullptr || (warnings.empty() && m_shown->warnings.empty())) return;
    m_shown->warnings.clear();
    std::vector<std::pair<LRESULT, LRESULT>> ranges;
    for (const LintWarning& warning : warnings) {
        if (warning.line < 1 || warning.line > LineCount()) continue;
        m_shown->warnings.push_back(warning);
        LRESULT lineStart = Send(SCI_POSITIONFROMLINE, warning.line - 1);
        LRESULT lineEnd = Send(SCI_GETLINEENDPOSITION, warning.line - 1);
        LRESULT start = Send(SCI_POSITIONRELATIVE, lineStart, std::max(0, warning.column - 1));
        if (start < lineStart || start > lineEnd) start = lineStart;
        LRESULT end = Send(SCI_WORDENDPOSITION, start, TRUE);
        if (end <= start) end = lineEnd;
        ranges.push_back({start, end});
    }
    std::sort(ranges.begin(), ranges.end());
    Send(SCI_SETINDICATORCURRENT, kWarningIndicator);
    // Every marked run that is no wanted range is cleared.
    for (LRESULT at = 0, length = Send(SCI_GETLENGTH); at < length;) {
        LRESULT end = Send(SCI_INDICATOREND, kWarningIndicator, at);
        if (end <= at) break;
        bool wanted = std::binary_search(ranges.begin(), ranges.end(), std::make_pair(at, end));
        if (Send(SCI_INDICATORVALUEAT, kWarningIndicator, at) != 0 && !wanted)
            Send(SCI_INDICATORCLEARRANGE, at, end - at);
        at = end;
    }
    for (const auto& range : ranges) Send(SCI_INDICATORFILLRANGE, range.first, range.second - range.first);
    ShowAnnotations();
}

void CEditor::MarkRunError(const std::string& text) {
    if (m_shown == nullptr || (text.empty() && m_shown->runError.empty())) return;
    m_shown->runError = text;
    ShowAnnotations();
}

int CEditor::RunErrorLine() const {
    if (m_shown == nullptr || m_shown->runError.empty()) return 0;
    LRESULT line = Send(SCI_MARKERNEXT, 0, 1 << kErrorMarker);
    return line < 0 ? 0 : static_cast<int>(line) + 1;
}

void CEditor::ForgetRunErrorOnChange(const SCNotification& notification) {
    int line = RunErrorLine();
    if (line == 0 || (notification.modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) == 0) return;
    LRESULT start = Send(SCI_POSITIONFROMLINE, line - 1);
    LRESULT end = Send(SCI_GETLINEENDPOSITION, line - 1);
    // Text put in ends inside the line or after its start; text taken out leaves its
    // place on the line.
    Sci_Position from = notification.position;
    Sci_Position to = (notification.modificationType & SC_MOD_INSERTTEXT) != 0 ? from + notification.length : from;
    bool touched = (notification.modificationType & SC_MOD_INSERTTEXT) != 0 ? from <= end && to > start
                                                                           : from >= start && from <= end;
    if (touched) MarkRunError(std::string());
}

// Scintilla keeps one annotation per line: the texts of a line are joined, each in its
// own style. Only the lines whose annotation changes are set: each setting redraws and
// measures the view again.
void CEditor::ShowAnnotations() {
    struct Note {
        std::string text;
        std::string styles;
    };
    std::map<int, Note> notes;
    auto add = [&notes](int line, const std::string& text, int style) {
        Note& note = notes[line];
        if (!note.text.empty()) {
            note.text += '\n';
            note.styles += static_cast<char>(style);
        }
        note.text += text;
        note.styles.append(text.size(), static_cast<char>(style));
    };
    if (m_shown == nullptr) return;
    const EditorDocumentView& shown = *m_shown;
    // A run that failed to compile says what the syntax check says, and more.
    int runErrorLine = RunErrorLine();
    if (shown.syntaxErrorLine > 0 && shown.syntaxErrorLine != runErrorLine)
        add(shown.syntaxErrorLine, shown.syntaxErrorMessage, kSyntaxErrorStyle);
    if (runErrorLine > 0) add(runErrorLine, shown.runError, kSyntaxErrorStyle);
    // Nor is a warning repeated under the run's error that its hint already gives.
    for (const LintWarning& warning : shown.warnings)
        if (warning.line != runErrorLine || shown.runError.find(warning.text) == std::string::npos)
            add(warning.line, warning.text, kWarningStyle);
    // The lines to set, with their notes (null: none).
    std::vector<std::pair<int, const Note*>> changes;
    std::string text;
    for (int line = 0, count = LineCount(); line < count; ++line) {
        auto note = notes.find(line + 1);
        bool has = Send(SCI_ANNOTATIONGETLINES, line) > 0;
        if (note == notes.end()) {
            if (has) changes.push_back({line, nullptr});
            continue;
        }
        const Note& wanted = note->second;
        if (has && Send(SCI_ANNOTATIONGETSTYLE, line) == static_cast<unsigned char>(wanted.styles[0])) {
            text.assign(static_cast<size_t>(Send(SCI_ANNOTATIONGETTEXT, line, 0)), '\0');
            Send(SCI_ANNOTATIONGETTEXT, line, Pointer(&text[0]));
            if (text == wanted.text && wanted.styles.find_first_not_of(wanted.styles[0]) == std::string::npos)
                continue;
        }
        changes.push_back({line, &wanted});
    }
    // Many changes are made hidden: the view then measures its lines once, not for each.
    const size_t kManyChanges = 16;
    bool hide = changes.size() > kManyChanges;
    if (hide) Send(SCI_ANNOTATIONSETVISIBLE, ANNOTATION_HIDDEN);
    for (const auto& change : changes) {
        WPARAM line = static_cast<WPARAM>(change.first);
        const Note* note = change.second;
        Send(SCI_ANNOTATIONSETTEXT, line, note == nullptr ? 0 : Pointer(note->text.c_str()));
        if (note == nullptr) continue;
        if (note->styles.find_first_not_of(note->styles[0]) == std::string::npos)
            Send(SCI_ANNOTATIONSETSTYLE, line, static_cast<unsigned char>(note->styles[0]));
        else
            Send(SCI_ANNOTATIONSETSTYLES, line, Pointer(note->styles.c_str()));
    }
    if (hide) Send(SCI_ANNOTATIONSETVISIBLE, ANNOTATION_BOXED);
}

bool CEditor::HasBreakpoint(int line) const {
    return line > 0 && (Send(SCI_MARKERGET, line - 1) & (1 << kBreakpointMarker)) != 0;
}

void CEditor::ToggleBreakpoint(int line) {
    if (line < 1 || line > LineCount()) return;
    if (HasBreakpoint(line))
        Send(SCI_MARKERDELETE, line - 1, kBreakpointMarker);
    else
        Send(SCI_MARKERADD, line - 1, kBreakpointMarker);
}

// Breakpoints that will not stop are rings on the margin's own colour (a symbol margin
// takes the line numbers' background), so that the user sees why nothing stops there.
void CEditor::ShowBreakpointsEnabled(bool enabled) {
    m_breakpointsEnabled = enabled;
    const ThemePalette& theme = m_settings.theme;
    Send(SCI_MARKERSETFORE, kBreakpointMarker, enabled ? theme.breakpointEdge : theme.breakpoint);
    Send(SCI_MARKERSETBACK, kBreakpointMarker,
         enabled ? theme.breakpoint : theme.lineNumbers.background);
}

void CEditor::RemoveAllBreakpoints() { Send(SCI_MARKERDELETEALL, kBreakpointMarker); }

namespace {

std::vector<int> BreakpointLines(HWND editor) {
    std::vector<int> lines;
    auto next = [editor](LRESULT from) {
        return SendMessageW(editor, SCI_MARKERNEXT, static_cast<WPARAM>(from), 1 << kBreakpointMarker);
    };
    for (LRESULT line = next(0); line >= 0; line = next(line + 1)) lines.push_back(static_cast<int>(line) + 1);
    return lines;
}

}  // namespace

std::vector<int> CEditor::Breakpoints() const { return BreakpointLines(m_hwnd); }

std::vector<int> CEditor::BreakpointsOf(const EditorDocumentView& view) {
    std::vector<int> lines;
    WithDocument(view, [&lines](HWND editor) { lines = BreakpointLines(editor); });
    return lines;
}

void CEditor::SetPausedLine(int line) {
    Send(SCI_MARKERDELETEALL, kPausedMarker);
    Send(SCI_MARKERDELETEALL, kPausedLineMarker);
    if (line <= 0) return;
    Send(SCI_MARKERADD, line - 1, kPausedMarker);
    Send(SCI_MARKERADD, line - 1, kPausedLineMarker);
}

void CEditor::SetLevelLine(int line) {
    Send(SCI_MARKERDELETEALL, kLevelMarker);
    if (line > 0) Send(SCI_MARKERADD, line - 1, kLevelMarker);
}

void CEditor::ClearPauseArrows(const EditorDocumentView& view) {
    ClearMarkers(view, {kPausedMarker, kPausedLineMarker, kLevelMarker});
}

void CEditor::ClearLevelArrow(const EditorDocumentView& view) { ClearMarkers(view, {kLevelMarker}); }

void CEditor::ClearMarkers(const EditorDocumentView& view, std::initializer_list<int> markers) {
    WithDocument(view, [markers](HWND editor) {
        for (int marker : markers) SendMessageW(editor, SCI_MARKERDELETEALL, static_cast<WPARAM>(marker), 0);
    });
}

namespace {

void KeepRunLinesIn(HWND editor, RunLineMap& lines) {
    SendMessageW(editor, SCI_MARKERDELETEALL, kRunLineMarker, 0);
    lines.handles.clear();
    lines.lineOfHandle.clear();
    for (int line = 1, count = static_cast<int>(SendMessageW(editor, SCI_GETLINECOUNT, 0, 0)); line <= count;
         ++line) {
        auto handle = static_cast<int>(
            SendMessageW(editor, SCI_MARKERADD, static_cast<WPARAM>(line - 1), kRunLineMarker));
        lines.handles.push_back(handle);
        lines.lineOfHandle[handle] = line;
    }
}

// A line that took in the markers of deleted lines below it is still its own line, the
// first of them.
int RunLineIn(HWND editor, const RunLineMap& lines, int line) {
    if (line < 1) return 0;
    int found = 0;
    for (int which = 0;; ++which) {
        LRESULT handle = SendMessageW(editor, SCI_MARKERHANDLEFROMLINE, static_cast<WPARAM>(line - 1), which);
        if (handle < 0) break;
        auto known = lines.lineOfHandle.find(static_cast<int>(handle));
        if (known != lines.lineOfHandle.end() && (found == 0 || known->second < found)) found = known->second;
    }
    return found;
}

int EditorLineIn(HWND editor, const RunLineMap& lines, int line) {
    if (line < 1 || static_cast<size_t>(line) > lines.handles.size()) return 0;
    LRESULT now = SendMessageW(editor, SCI_MARKERLINEFROMHANDLE, static_cast<WPARAM>(lines.handles[line - 1]), 0);
    return now < 0 ? 0 : static_cast<int>(now) + 1;
}

}  // namespace

void CEditor::KeepRunLines(RunLineMap& lines) { KeepRunLinesIn(m_hwnd, lines); }

int CEditor::RunLine(const RunLineMap& lines, int line) const { return RunLineIn(m_hwnd, lines, line); }

int CEditor::EditorLine(const RunLineMap& lines, int line) const { return EditorLineIn(m_hwnd, lines, line); }

void CEditor::KeepRunLines(const EditorDocumentView& view, RunLineMap& lines) {
    WithDocument(view, [&lines](HWND editor) { KeepRunLinesIn(editor, lines); });
}

int CEditor::RunLine(const EditorDocumentView& view, const RunLineMap& lines, int line) {
    int found = 0;
    WithDocument(view, [&](HWND editor) { found = RunLineIn(editor, lines, line); });
    return found;
}

int CEditor::EditorLine(const EditorDocumentView& view, const RunLineMap& lines, int line) {
    int now = 0;
    WithDocument(view, [&](HWND editor) { now = EditorLineIn(editor, lines, line); });
    return now;
}

void CEditor::ShowLine(int line, const std::vector<RECT>& covers) {
    if (line < 1 || line > LineCount()) return;
    LRESULT target = line - 1;
    Send(SCI_ENSUREVISIBLE, target);
    // The rows of the view, and the longest run of them that no window covers.
    RECT view;
    GetClientRect(m_hwnd, &view);
    MapWindowPoints(m_hwnd, nullptr, reinterpret_cast<POINT*>(&view), 2);
    LRESULT rows = Send(SCI_LINESONSCREEN);
    LRESULT height = std::max<LRESULT>(1, Send(SCI_TEXTHEIGHT, target));
    LRESULT bestFirst = 0, bestCount = 0;
    for (LRESULT row = 0, runFirst = 0; row <= rows; ++row) {
        bool covered = row == rows;
        for (const RECT& cover : covers) {
            RECT strip = {view.left, view.top + static_cast<LONG>(row * height), view.right,
                          view.top + static_cast<LONG>((row + 1) * height)};
            RECT overlap;
            if (!covered && IntersectRect(&overlap, &strip, &cover)) covered = true;
        }
        if (!covered) continue;
        if (row - runFirst > bestCount) {
            bestFirst = runFirst;
            bestCount = row - runFirst;
        }
        runFirst = row + 1;
    }
    if (bestCount == 0) bestCount = rows;
    LRESULT first = Send(SCI_GETFIRSTVISIBLELINE);
    LRESULT shownAt = Send(SCI_VISIBLEFROMDOCLINE, target) - first;
    if (shownAt >= bestFirst && shownAt < bestFirst + bestCount) return;
    LRESULT wanted = Send(SCI_VISIBLEFROMDOCLINE, target) - (bestFirst + bestCount / 2);
    Send(SCI_SETFIRSTVISIBLELINE, wanted > 0 ? wanted : 0);
}

std::string CEditor::NameAt(LRESULT position) const {
    if (position < 0) return std::string();
    LRESULT start = Send(SCI_WORDSTARTPOSITION, position, TRUE);
    LRESULT end = Send(SCI_WORDENDPOSITION, position, TRUE);
    std::string name = TextRange(start, end);
    // Scintilla's words may hold other characters, such as bytes above 127, and one of those rules
    // out the whole word.
    for (char c : name)
        if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return std::string();
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return std::string();
    return name;
}
