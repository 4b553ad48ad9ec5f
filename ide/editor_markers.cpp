// The editor's markers: the error marker, breakpoints, and the arrows of a paused script.
#include <Scintilla.h>

#include <algorithm>

#include "ide/editor.h"
#include "ide/framework/dpi.h"

namespace {

// Marker numbers. The line background of a paused script is a marker too, drawn under
// the text of its line.
enum Marker {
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
    Send(SCI_MARKERDELETEALL, kErrorMarker);
    if (line > 0) Send(SCI_MARKERADD, line - 1, kErrorMarker);
}

// The squiggle runs from the line's indentation to its end, the whole line when it is blank.
void CEditor::MarkSyntaxError(int line, const std::string& message) {
    if (m_shown == nullptr) return;
    int& marked = m_shown->syntaxErrorLine;
    if (marked > 0) {
        Send(SCI_SETINDICATORCURRENT, kSyntaxErrorIndicator);
        Send(SCI_INDICATORCLEARRANGE, 0, Send(SCI_GETLENGTH));
        Send(SCI_ANNOTATIONCLEARALL);
    }
    marked = line > 0 && line <= LineCount() ? line : 0;
    if (marked == 0) return;
    LRESULT start = Send(SCI_GETLINEINDENTPOSITION, line - 1);
    LRESULT end = Send(SCI_GETLINEENDPOSITION, line - 1);
    if (start == end) start = Send(SCI_POSITIONFROMLINE, line - 1);
    Send(SCI_SETINDICATORCURRENT, kSyntaxErrorIndicator);
    Send(SCI_INDICATORFILLRANGE, start, end - start);
    Send(SCI_ANNOTATIONSETTEXT, line - 1, Pointer(message.c_str()));
    Send(SCI_ANNOTATIONSETSTYLE, line - 1, kSyntaxErrorStyle);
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

std::vector<int> CEditor::Breakpoints() const {
    std::vector<int> lines;
    for (LRESULT line = Send(SCI_MARKERNEXT, 0, 1 << kBreakpointMarker); line >= 0;
         line = Send(SCI_MARKERNEXT, line + 1, 1 << kBreakpointMarker))
        lines.push_back(static_cast<int>(line) + 1);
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
    if (&view == m_shown) {
        SetPausedLine(0);
        SetLevelLine(0);
        return;
    }
    HWND reader = Reader(view);
    if (reader == nullptr) return;
    for (int marker : {kPausedMarker, kPausedLineMarker, kLevelMarker})
        SendMessageA(reader, SCI_MARKERDELETEALL, static_cast<WPARAM>(marker), 0);
    ReleaseReader();
}

void CEditor::KeepRunLines(RunLineMap& lines) {
    Send(SCI_MARKERDELETEALL, kRunLineMarker);
    lines.handles.clear();
    lines.lineOfHandle.clear();
    for (int line = 1, count = LineCount(); line <= count; ++line) {
        int handle = static_cast<int>(Send(SCI_MARKERADD, line - 1, kRunLineMarker));
        lines.handles.push_back(handle);
        lines.lineOfHandle[handle] = line;
    }
}

// A line that took in the markers of deleted lines below it is still its own line, the
// first of them.
int CEditor::RunLine(const RunLineMap& lines, int line) const {
    if (line < 1) return 0;
    int found = 0;
    for (int which = 0;; ++which) {
        LRESULT handle = Send(SCI_MARKERHANDLEFROMLINE, line - 1, which);
        if (handle < 0) break;
        auto known = lines.lineOfHandle.find(static_cast<int>(handle));
        if (known != lines.lineOfHandle.end() && (found == 0 || known->second < found)) found = known->second;
    }
    return found;
}

int CEditor::EditorLine(const RunLineMap& lines, int line) const {
    if (line < 1 || static_cast<size_t>(line) > lines.handles.size()) return 0;
    LRESULT now = Send(SCI_MARKERLINEFROMHANDLE, lines.handles[static_cast<size_t>(line) - 1]);
    return now < 0 ? 0 : static_cast<int>(now) + 1;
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
    for (char c : name)
        if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return std::string();
    if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return std::string();
    return name;
}
