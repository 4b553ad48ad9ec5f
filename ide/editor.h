// The source editor, a view of one script document at a time (each has a Scintilla
// document of its own, which the editor swaps in): a Scintilla control with Lexilla's Lua
// lexer, its keyword lists and style table, the editing commands the main window offers on it,
// and the help it gives while the user types: new lines take the indentation of the line above, brackets show their
// partner (or that they have none), the line-number margin is as wide as the line count
// needs, library names complete and library functions show their calls, and the checks'
// findings stand under their lines (a syntax error, a run's error, the linter's warnings).
// The library's names come from catalogue/library_catalogue.h, its colours from the theme
// (ide_logic/theme.h).
#pragma once

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

#include <Scintilla.h>

#include "core/script_lint.h"
#include "ide_logic/theme.h"

struct SCNotification;

struct SCNotification;

struct EditorSettings {
    std::string fontName;
    int fontSize;  // points
    int tabWidth;
    // The style table and the colours around the text.
    ThemePalette theme;
};

// Lucida Console 11, tabs of 4, and the light theme's Lua colours.
EditorSettings DefaultEditorSettings();

// What the editor keeps of a document it does not show: where its view was (first line,
// selection, zoom) and the line its syntax error underlines. The text, its undo history,
// markers, indicators and annotations live in the Scintilla document itself.
struct EditorDocumentView {
    void* document = nullptr;  // Scintilla's document (SCI_CREATEDOCUMENT)
    bool prepared = false;     // has its code page, tab width and lexer
    LRESULT firstLine = 0;
    LRESULT anchor = 0;
    LRESULT caret = 0;
    int zoom = 0;
    // What the checks found in the text and the last run's error, shown under their lines.
    int syntaxErrorLine = 0;
    std::string syntaxErrorMessage;
    std::vector<LintWarning> warnings;
    std::string runError;
};

// The lines of a text as a run started with them, followed while the text moves: each
// line carries an invisible marker of its own in the run's document, which Scintilla
// moves with the line's start (and gathers on the line above when the line is deleted).
struct RunLineMap {
    // The markers of the running lines, by running line - 1, and the other way round.
    std::vector<int> handles;
    std::unordered_map<int, int> lineOfHandle;
};

// What Find and Replace look for, and with what they replace it.
struct SearchOptions {
    std::string text;
    std::string replacement;
    bool matchCase = false;
    bool wholeWord = false;
    bool wrapAround = true;
};

class CEditor {
public:
    // Indicators that mark the bracket at the caret and its partner, or a bracket
    // without one; the lexer keeps the indicators below 8.
    static constexpr int kBraceMatchIndicator = 8;
    static constexpr int kBraceBadIndicator = 9;
    // The squiggle under a line that does not compile.
    static constexpr int kSyntaxErrorIndicator = 10;
    // The style of the annotation under that line, beyond the lexer's and Scintilla's own.
    static constexpr int kSyntaxErrorStyle = 64;
    // The softer squiggle and annotation of the linter's warnings.
    static constexpr int kWarningIndicator = 11;
    static constexpr int kWarningStyle = 65;
    static constexpr int kMinZoom = -10;
    static constexpr int kMaxZoom = 20;

    // The control as a child of `parent` with control id `id`, configured with
    // `settings`; false when it cannot be made.
    bool Create(HWND parent, UINT id, const EditorSettings& settings);
    HWND GetSafeHwnd() const { return m_hwnd; }
    void ApplyStyles(const EditorSettings& settings);
    // Sizes the fonts (in points) and the margins for the DPI of the editor's window.
    void UpdateDpi();

    // A new Scintilla document with one reference, which its owner gives back through
    // ReleaseDocument; null when none could be made.
    void* CreateDocument() const;
    void ReleaseDocument(void* document) const;
    // Shows `view`'s document, keeping the view state of the one shown until now in its
    // own EditorDocumentView; both outlive the time they are shown. A document shown for
    // the first time gets the editor's code page, tab width and Lua lexer, and the zoom of
    // the document shown before it.
    void ShowDocument(EditorDocumentView& view);
    // The text of `view`'s document, shown or not.
    std::string DocumentText(const EditorDocumentView& view);
    // Takes the arrows of a paused script off `view`'s document, shown or not.
    void ClearPauseArrows(const EditorDocumentView& view);
    // Takes the arrow of a call stack level off `view`'s document, shown or not.
    void ClearLevelArrow(const EditorDocumentView& view);

    // Removes the error marker from every line, and the run's error with it, then puts
    // it on script line `line` (counted from 1) when that is above 0.
    void SetErrorMarker(int line);

    // Underlines script line `line` (from 1) as one that does not compile, with `message`
    // in an annotation under it; 0 takes both away.
    void MarkSyntaxError(int line, const std::string& message);
    // The line MarkSyntaxError underlines, or 0.
    int SyntaxErrorLine() const { return m_shown != nullptr ? m_shown->syntaxErrorLine : 0; }
    // Underlines each warning's name (or the rest of its line) in the warning's colour,
    // with its sentence in an annotation under its line; none takes them all away.
    void MarkWarnings(const std::vector<LintWarning>& warnings);
    int WarningCount() const { return m_shown != nullptr ? static_cast<int>(m_shown->warnings.size()) : 0; }
    // A run's error, `text` in the syntax error's annotation under the line the error
    // marker is on, until the text changes on that line (OnNotify) or the marker moves;
    // an empty text takes it away.
    void MarkRunError(const std::string& text);
    // The line that shows the run's error, or 0.
    int RunErrorLine() const;

    // Breakpoints are red dots in the symbol margin, kept as markers so that they move
    // with the text; a click in that margin toggles one (the parent is told through
    // SCN_MARGINCLICK). Lines count from 1.
    bool HasBreakpoint(int line) const;
    void ToggleBreakpoint(int line);
    void RemoveAllBreakpoints();
    std::vector<int> Breakpoints() const;
    // The breakpoints of `view`'s document, shown or not.
    std::vector<int> BreakpointsOf(const EditorDocumentView& view);
    // While breakpoints are off, every breakpoint is drawn hollow: it will not stop.
    void ShowBreakpointsEnabled(bool enabled);
    // The yellow arrow on the line a paused script waits at, and the green one on the
    // line of the call stack level chosen to look at; 0 removes the arrow.
    void SetPausedLine(int line);
    void SetLevelLine(int line);
    // The lines of the shown text as a run starts with them (RunLineMap). On the document
    // they were kept in, RunLine gives the running line that editor line `line` holds,
    // EditorLine the editor line where running line `line` now is; both 0 where there is
    // none (a line typed since, the text replaced, or no run yet). Lines count from 1.
    void KeepRunLines(RunLineMap& lines);
    int RunLine(const RunLineMap& lines, int line) const;
    int EditorLine(const RunLineMap& lines, int line) const;
    // The same for `view`'s document, shown or not: a file the run loads, open in a tab.
    void KeepRunLines(const EditorDocumentView& view, RunLineMap& lines);
    int RunLine(const EditorDocumentView& view, const RunLineMap& lines, int line);
    int EditorLine(const EditorDocumentView& view, const RunLineMap& lines, int line);
    // Brings `line` into view without moving the caret, where none of `covers` (windows
    // over the editor, in screen coordinates) hides it: into the tallest band of the view
    // they leave free, when it is not in it already.
    void ShowLine(int line, const std::vector<RECT>& covers = {});
    // The Lua name under `position` (letters, digits and underscores), or "".
    std::string NameAt(LRESULT position) const;
    // The name with its dots ("window.create", "w.onpaint") around `position` or just
    // before it, or "" where there is none in code (in a comment, a string, a number).
    std::string LibraryNameAt(LRESULT position);
    // The text of the call tip shown last.
    const std::string& CallTipText() const { return m_callTip; }

    // Points added to every font size, kMinZoom to kMaxZoom (0: the styles' own sizes).
    int GetZoom() const;
    void SetZoom(int zoom);

    // The caret's line and the line count, counted from 1.
    int CurrentLine() const;
    int LineCount() const;
    // Puts the caret at the start of `line` (from 1, within the text), in the middle of
    // the view when it was out of sight.
    void GoToLine(int line);
    // Comments the lines of the selection out with "-- " after their indentation, or
    // when every such line (blank lines aside) already has it, takes it away. One undo step.
    void ToggleLineComments();

    // The text the user most likely wants to find: the selection when it is on one line,
    // else the word at the caret.
    std::string SearchSuggestion() const;
    // Selects the next match after the selection, or the one before it; false when
    // there is none (after wrapping around to the other end when the options say so).
    bool Find(const SearchOptions& options, bool forward);
    // Replaces the selection when it is a match, then selects the next match; false when
    // nothing was replaced and no match is left.
    bool Replace(const SearchOptions& options);
    // Replaces every match in the text in one undo step; the number replaced.
    int ReplaceAll(const SearchOptions& options);

    // What the control reports to its parent: typing, changes and updates.
    void OnNotify(const SCNotification& notification);
    // Keys and clicks on their way to the editor and its completion list: Enter ends the
    // line while a list shows, unless the user chose in the list (its arrow keys, the
    // mouse) or the list holds the one name the word can become; Tab always takes the
    // list's choice. The message goes on as usual.
    void PreTranslateMessage(const MSG& msg);

private:
    template <class T>
    static LPARAM Pointer(T* p) {
        return reinterpret_cast<LPARAM>(p);
    }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    std::string TextRange(LRESULT from, LRESULT to) const;
    int SearchFlags(const SearchOptions& options) const;
    // The first match of `options` between `from` and `to` (backwards when to < from):
    // true with the target set on it.
    bool SearchRange(const SearchOptions& options, LRESULT from, LRESULT to) const;

    void PrepareDocument();
    // Calls `use` with a control that shows `view`'s document: this editor when it shows
    // it, else a hidden one that reads and marks documents not shown. False when that
    // cannot be made.
    bool WithDocument(const EditorDocumentView& view, const std::function<void(HWND editor)>& use);
    // Takes `markers` off `view`'s document, shown or not.
    void ClearMarkers(const EditorDocumentView& view, std::initializer_list<int> markers);
    void UpdateMarginWidth(bool force);
    void DefineMarkers(const EditorSettings& settings);
    void ApplySurroundings(const ThemePalette& theme);
    void OnCharAdded(int ch);
    void IndentNewLine();
    bool InCodeAt(LRESULT position);
    std::string NameBefore(LRESULT position) const;
    void ShowCompletions();
    void ShowCallTip(LRESULT parenthesis);
    void HighlightBraces();
    // Brings every line's annotation up to date: under a line, the syntax error or the
    // run's error first, then its warnings.
    void ShowAnnotations();
    // The run's error goes when a change touches its line.
    void ForgetRunErrorOnChange(const SCNotification& notification);

    HWND m_hwnd = nullptr;
    SciFnDirect m_direct = nullptr;
    sptr_t m_directPointer = 0;
    EditorSettings m_settings = {};
    // The document shown; null until the first is.
    EditorDocumentView* m_shown = nullptr;
    // A hidden control that reads the documents not shown; made when first needed.
    HWND m_reader = nullptr;
    int m_marginDigits = 0;
    bool m_bracesShown = false;
    bool m_breakpointsEnabled = false;
    std::string m_callTip;
    // The names the completion list shows, and whether the user has chosen among them.
    size_t m_completionCount = 0;
    bool m_completionChosen = false;
};

std::string GetEditorText(HWND editor);
// Replaces the whole text, zero bytes included.
void SetEditorText(HWND editor, const std::string& text);
