// The editing commands and the editor's help while typing, on the real frame: Find and
// Replace through their dialog, Go to Line, Select All, Toggle Comment, indentation,
// brackets, the line-number margin, zoom, completions and call tips.
#include <Scintilla.h>

#include <deque>

#include "core/wide_text.h"
#include "ide/goto_line_dialog.h"
#include "ide/resource.h"
#include "tests/ide/ide_fixture.h"

namespace {

// Drives the IDE's real frame through menu commands and window messages, and for completions and
// syntax errors through real key presses and clicks too, then reads the outcome back from
// Scintilla, the status bar and the dialogs. The helpers turn editor state into short strings such
// as "6-11" or "1 6", so that a table row can state what it expects as plain text. Most tests walk
// such a table and reset the text or caret per row, because the frame, its find dialog and open
// lists carry state from one row to the next. Search must run before a find or replace command,
// which takes its text and options from the dialog. The Go to Line test shares g_lineInputs with a
// timer callback, since its box blocks the test while it is open.
class IdeEditingTest : public IdeTest {
protected:
    // Opens the Find dialog and fills it in as the user would.
    HWND Search(const std::string& text, bool matchCase, bool wholeWord, bool wrap,
                const std::string& replacement = "") {
        // The command returns with the dialog still open, so its handle is read afterwards and the
        // fields can be filled in from here.
        Command(ID_EDIT_FIND);
        HWND dialog = frame->GetFindDialog().GetSafeHwnd();
        // As typed, in any language.
        SetDlgItemTextW(dialog, IDC_FIND_TEXT, WideFromUtf8(text).c_str());
        // Set even when empty: the same dialog window serves a whole test, and a replacement from
        // an earlier Search would otherwise stay in the field.
        SetDlgItemTextW(dialog, IDC_REPLACE_TEXT, WideFromUtf8(replacement).c_str());
        // Each box is set or cleared explicitly for the same reason; an option left out would keep
        // the value of the previous Search.
        CheckDlgButton(dialog, IDC_MATCH_CASE, matchCase ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_WHOLE_WORD, wholeWord ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_WRAP_AROUND, wrap ? BST_CHECKED : BST_UNCHECKED);
        return dialog;
    }

    // Sent, not posted: the button's handler has finished when this returns, so callers can check
    // the result on the next line.
    void Click(HWND dialog, int button) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0); }

    // The selection as "start-end".
    std::string Selection() {
        // Scintilla gives the lower position as the start whichever end the caret is at, and an
        // empty selection at 27 reads "27-27". Positions count bytes, not characters.
        return std::to_string(Editor(SCI_GETSELECTIONSTART)) + "-" + std::to_string(Editor(SCI_GETSELECTIONEND));
    }

    std::string StatusText() { return frame->GetStatusBar().GetPaneText(0); }

    // Types into the editor key by key, as WM_CHAR messages do.
    void Type(const std::string& text) {
        // The cast keeps a byte above 0x7F from being sign-extended into a different character
        // code. No WM_KEYDOWN is sent, so keys that Scintilla handles as commands, such as Enter,
        // need a message of their own.
        for (char c : text) SendMessageA(frame->GetEditor(), WM_CHAR, static_cast<unsigned char>(c), 0);
    }

    // The positions that carry `indicator`, as "1 6".
    std::string Marked(int indicator) {
        std::string marks;
        // Tests one byte position at a time and stops before the end of the text, so a mark on
        // nothing yields an empty string.
        for (LRESULT i = 0, n = Editor(SCI_GETLENGTH); i < n; ++i)
            if (Editor(SCI_INDICATORVALUEAT, indicator, i) != 0)
                marks += (marks.empty() ? "" : " ") + std::to_string(i);
        return marks;
    }

    // Clicks item `item` (from 1) of the completion list that shows, through the X server.
    bool ClickListItem(int item) {
        // The completion list is a top-level window of Scintilla's class ListBoxX. A hidden one
        // may be found first, so the search goes on from each hidden window to the next until one
        // is visible or none is left.
        HWND list = FindWindowExA(nullptr, nullptr, "ListBoxX", nullptr);
        while (list != nullptr && !IsWindowVisible(list)) list = FindWindowExA(nullptr, list, "ListBoxX", nullptr);
        // The rows belong to the list box inside that window, not to the window itself.
        HWND box = list != nullptr ? GetWindow(list, GW_CHILD) : nullptr;
        RECT row;
        // List box rows count from 0, so item 1 is row 0. The rectangle is used only after this
        // check, which also turns away an item beyond the end of the list.
        if (box == nullptr || SendMessageA(box, LB_GETITEMRECT, item - 1, reinterpret_cast<LPARAM>(&row)) == LB_ERR)
            return false;
        POINT middle = {(row.left + row.right) / 2, (row.top + row.bottom) / 2};
        // The row's rectangle is relative to the list box, while a real click needs a place on the
        // screen.
        ClientToScreen(box, &middle);
        return ClickReally(middle);
    }

    // Measures in the line-number style at the current zoom, so the expected width follows the
    // font and zoom instead of being a fixed number of pixels.
    LRESULT MarginWidthFor(const char* widest) {
        return Editor(SCI_TEXTWIDTH, STYLE_LINENUMBER, reinterpret_cast<LPARAM>(widest));
    }
};

// Covers how the options combine: for instance, from caret 12 "print" gives 12-17 in any case,
// 18-23 with match case, and 26-31 when whole word is added.
TEST_F(IdeEditingTest, FindHonoursEachOption) {
    // Positions:  0     6     12    18      26
    const std::string text = "Print print PRINT printer\nprint";
    const struct {
        const char* find;
        bool matchCase, wholeWord, wrap, forward;
        int caret;
        const char* selection;  // after the search; the caret's place when nothing is found
        const char* why;
    } cases[] = {
        {"print", false, false, true, true, 0, "0-5", "any case by default"},
        {"print", true, false, true, true, 0, "6-11", "match case skips Print"},
        {"print", true, true, true, true, 12, "26-31", "whole word skips printer"},
        {"print", false, false, true, true, 12, "12-17", "no whole word: PRINT"},
        {"print", true, false, true, true, 12, "18-23", "the start of printer"},
        {"print", false, false, false, true, 27, "27-27", "no wrap: nothing after the last"},
        {"print", false, false, true, true, 27, "0-5", "wrap: on from the start"},
        {"print", false, false, true, false, 12, "6-11", "previous: the one before the caret"},
        {"print", false, false, false, false, 0, "0-0", "previous without wrap: nothing before the first"},
        {"print", false, false, true, false, 0, "26-31", "previous with wrap: on from the end"},
        {"nosuch", false, false, true, true, 3, "3-3", "no match anywhere"},
    };
    // One text serves all the rows, since searching changes only the selection.
    SetEditorText(text);
    for (const auto& c : cases) {
        Search(c.find, c.matchCase, c.wholeWord, c.wrap);
        // Placed after Search and before the command: the previous row left its match selected,
        // and the search starts from the caret.
        Editor(SCI_SETEMPTYSELECTION, c.caret);
        Command(c.forward ? ID_EDIT_FIND_NEXT : ID_EDIT_FIND_PREVIOUS);
        EXPECT_EQ(c.selection, Selection()) << c.why;
        // A row whose selection is just its caret, such as "27-27" for caret 27, means nothing was
        // found. The status bar must then name the text; after a hit it must read "Ready", which
        // also shows that an earlier failure message is gone.
        bool found = std::string(c.selection) != std::to_string(c.caret) + "-" + std::to_string(c.caret);
        EXPECT_EQ(found ? "Ready" : "Cannot find \"" + std::string(c.find) + "\".", StatusText()) << c.why;
    }
}

// The capitals take bytes 0-6, the space byte 6 and the small letters 7-13, so the two expected
// selections tell folded case from exact case.
TEST_F(IdeEditingTest, FindAndReplaceWorkInAnyLanguage) {
    // Cyrillic letters are two bytes each: positions count bytes, and case folds beyond ASCII.
    const std::string lower = "\xD0\xBF\xD1\x80\xD0\xB8";    // при
    const std::string upper = "\xD0\x9F\xD0\xA0\xD0\x98";    // ПРИ
    // Two bytes and four bytes. The emoji needs two UTF-16 units, so the replacement also tests
    // the way from the dialog's wide text back to UTF-8.
    const std::string greek = "\xCE\xB3\xF0\x9F\x8E\xAE";  // γ and an emoji
    SetEditorText(upper + " " + lower);
    Search(lower, false, false, true);
    Editor(SCI_SETEMPTYSELECTION, 0);
    Command(ID_EDIT_FIND_NEXT);
    EXPECT_EQ("0-6", Selection()) << "any case";
    // The same dialog now matches case, so the search from 0 must pass over the capitals that it
    // found a moment ago.
    HWND dialog = Search(lower, true, false, true, greek);
    Editor(SCI_SETEMPTYSELECTION, 0);
    Command(ID_EDIT_FIND_NEXT);
    EXPECT_EQ("7-13", Selection()) << "match case";
    // Match case is still on, so only the second word changes.
    Click(dialog, IDC_REPLACE_ALL);
    EXPECT_EQ(upper + " " + greek, EditorText());
    // The selection offered to find again comes whole.
    Editor(SCI_SETSEL, 0, 6);
    Command(ID_EDIT_REPLACE);
    wchar_t found[32] = {};
    // Read as wide text, so the comparison does not depend on the code page. The size counts
    // characters, not bytes.
    GetDlgItemTextW(dialog, IDC_FIND_TEXT, found, 32);
    EXPECT_EQ(WideFromUtf8(upper), found);
}

// The words start at 0, 4, 8 and 12, so the two matches are 4-7 and 12-15 and each step shows
// which way the search went.
TEST_F(IdeEditingTest, TheDialogFindsOnEnterAndItsButtonsAndHidesOnEscape) {
    SetEditorText("one two one two");
    HWND dialog = Search("two", false, false, true);
    ASSERT_TRUE(IsWindowVisible(dialog));
    HWND field = GetDlgItem(dialog, IDC_FIND_TEXT);
    EXPECT_EQ(field, GetFocus());
    // Through the frame's message loop, as the user's keys come.
    PostMessageA(field, WM_KEYDOWN, VK_RETURN, 0);
    // A posted key does nothing until messages are pumped, so the test waits for its effect, at
    // most two seconds.
    EXPECT_TRUE(PumpUntil([&] { return Selection() == "4-7"; }, 2000)) << Selection();
    // IDOK is the button that finds the next match; it goes on from the selection that Enter made.
    Click(dialog, IDOK);
    EXPECT_EQ("12-15", Selection());
    Click(dialog, IDC_FIND_PREVIOUS);
    EXPECT_EQ("4-7", Selection());
    PostMessageA(field, WM_KEYDOWN, VK_ESCAPE, 0);
    // The dialog is hidden, not destroyed: the handle is used again below, after Replace has
    // brought the dialog back.
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(dialog); }, 2000));

    // Find again offers the selection; Replace puts the focus in the replacement.
    Editor(SCI_SETSEL, 0, 3);
    Command(ID_EDIT_REPLACE);
    EXPECT_TRUE(IsWindowVisible(dialog));
    char found[32] = {};
    GetDlgItemTextA(dialog, IDC_FIND_TEXT, found, sizeof found);
    EXPECT_STREQ("one", found);
    EXPECT_EQ(GetDlgItem(dialog, IDC_REPLACE_TEXT), GetFocus());
}

TEST_F(IdeEditingTest, ReplaceOneByOneAndAllInOneUndoStep) {
    const std::string text = "x = x + 1\nxx = x";
    SetEditorText(text);
    HWND dialog = Search("x", true, true, true, "value");
    // Nothing that matches is selected yet, so this click only selects the first x. Replacing at
    // once would change text the user has not seen marked.
    Click(dialog, IDC_REPLACE);
    EXPECT_EQ(text, EditorText()) << "the first click only finds";
    EXPECT_EQ("0-1", Selection());
    // Now the selection is a match and is replaced. "value" is four bytes longer than "x", so the
    // second x moves from 4 to 8.
    Click(dialog, IDC_REPLACE);
    EXPECT_EQ("value = x + 1\nxx = x", EditorText());
    EXPECT_EQ("8-9", Selection()) << "and the next match is selected";

    SetEditorText(text);
    // Drops the step that loading the text may have left, so the single undo below can only take
    // back the replacing.
    Editor(SCI_EMPTYUNDOBUFFER);
    // The replacement contains the search text. Searching again inside text just inserted would
    // replace it over and over; going on behind it gives five replacements: two in the first line,
    // two in "xx" and one at the end.
    Search("x", false, false, false, "xx");
    // With the caret at the end and wrap off, Find Next would find nothing, yet Replace All must
    // still reach the whole text.
    Editor(SCI_SETEMPTYSELECTION, Editor(SCI_GETLENGTH));
    Click(dialog, IDC_REPLACE_ALL);
    EXPECT_EQ("xx = xx + 1\nxxxx = xx", EditorText()) << "the whole text, wrap or not, each match once";
    EXPECT_EQ("Replaced 5 times.", StatusText());
    Editor(SCI_UNDO);
    EXPECT_EQ(text, EditorText()) << "one undo step";

    // Without a match the text stays as it is, and the status bar reports the search text, not a
    // count of zero.
    Search("nosuch", false, false, true, "y");
    Click(dialog, IDC_REPLACE_ALL);
    EXPECT_EQ(text, EditorText());
    EXPECT_EQ("Cannot find \"nosuch\".", StatusText());
}

TEST_F(IdeEditingTest, SelectAllSelectsTheTextWithTheFocus) {
    SetEditorText("some text");
    HWND dialog = Search("find me", false, false, true);
    HWND field = GetDlgItem(dialog, IDC_FIND_TEXT);
    // Clears any selection in the field, so that the 0-7 read back below can only come from the
    // command.
    SendMessageA(field, EM_SETSEL, 0, 0);
    Command(ID_EDIT_SELECT_ALL);
    DWORD start = 0, end = 0;
    SendMessageA(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(0u, start);
    EXPECT_EQ(7u, end);
    // While the dialog's field has the focus, the editor's own selection must not change.
    EXPECT_EQ("0-0", Selection());
    SetFocus(frame->GetEditor());
    Command(ID_EDIT_SELECT_ALL);
    EXPECT_EQ("0-9", Selection());
}

// What the timer types into the Go to Line box, one entry per look, then OK.
std::deque<std::string> g_lineInputs;

// The timer ends once the box has closed after the last entry, or cancels a box that
// stays open after it.
VOID CALLBACK AnswerGoToLine(HWND, UINT, UINT_PTR timer, DWORD) {
    // "#32770" is the window class Windows gives to dialog boxes; the title tells this one from
    // the others.
    HWND box = FindWindowA("#32770", "Go to Line");
    // No box with entries left means it has not opened yet, so the timer keeps looking. No box
    // with none left means the work is done.
    if (box == nullptr) {
        if (g_lineInputs.empty()) KillTimer(nullptr, timer);
        return;
    }
    // The last entry was not accepted. Cancelling lets the blocked command return, so the test
    // fails on its checks instead of hanging.
    if (g_lineInputs.empty()) {
        KillTimer(nullptr, timer);
        PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    SetDlgItemTextA(box, IDC_LINE_NUMBER, g_lineInputs.front().c_str());
    g_lineInputs.pop_front();
    // Posted, so that this callback returns before the box handles OK. The next look then finds it
    // closed, or still open and ready for the next entry.
    PostMessageA(box, WM_COMMAND, IDOK, 0);
}

TEST_F(IdeEditingTest, GoToLineMovesTheCaretAndExplainsABadNumber) {
    std::string text;
    // Each of the 200 lines ends with a line break, which leaves an empty last line: the valid
    // range is 1 to 201.
    for (int i = 1; i <= 200; ++i) text += "line " + std::to_string(i) + "\r\n";
    SetEditorText(text);
    g_lineInputs = {"0", "120"};
    // Started before the command, which does not return until the box closes. The timer belongs to
    // no window, so Windows picks its id and passes it to the callback, which needs it to stop the
    // timer.
    SetTimer(nullptr, 0, 50, AnswerGoToLine);
    Command(ID_EDIT_GOTO_LINE);
    EXPECT_EQ(std::vector<std::string>{"Type a line number from 1 to 201."}, dialogs.messages)
        << "0 is explained and the box stays";
    EXPECT_EQ(119, Editor(SCI_LINEFROMPOSITION, Editor(SCI_GETCURRENTPOS)));
    EXPECT_EQ(Editor(SCI_POSITIONFROMLINE, 119), Editor(SCI_GETCURRENTPOS));
    LRESULT first = Editor(SCI_GETFIRSTVISIBLELINE);
    EXPECT_TRUE(first <= 119 && 119 < first + Editor(SCI_LINESONSCREEN)) << "line 120 is in sight";

    // ParseLine gives 0 for input it refuses, which cannot be mistaken for a line since lines
    // start at 1. Blanks around the number are accepted, anything else beside it is not, and the
    // last row is too big even for a 64-bit integer.
    const struct {
        const char* text;
        int line;
    } cases[] = {{"7", 7},   {" 12 ", 12}, {"201", 201},
                 {"202", 0}, {"0", 0},     {"", 0},
                 {"1x", 0},  {"-3", 0},    {"99999999999999999999", 0}};
    for (const auto& c : cases) EXPECT_EQ(c.line, CGoToLineDialog::ParseLine(c.text, 201)) << c.text;
}

TEST_F(IdeEditingTest, ToggleCommentAddsOrTakesAwayTheMark) {
    // The mark "-- " is three bytes, which gives the new positions: in the third row two lines
    // gain it, so a caret at 7 moves to 13, while the anchor at 0, before the first mark, stays.
    const struct {
        const char* text;
        int anchor, caret;
        const char* toggled;
        int newAnchor, newCaret;
        const char* why;
    } cases[] = {
        {"x = 1", 2, 2, "-- x = 1", 5, 5, "the caret's line; the caret keeps its text"},
        {"-- x = 1", 5, 5, "x = 1", 2, 2, "commented: taken away"},
        {"  a\n  b", 0, 7, "  -- a\n  -- b", 0, 13, "after the indentation of each line"},
        {"-- a\nb", 0, 6, "-- -- a\n-- b", 0, 12, "one line without: all get it"},
        {"-- a\n\n-- b", 0, 10, "a\n\nb", 0, 4, "blank lines neither count nor change"},
        {"a\nb\n", 0, 2, "-- a\nb\n", 0, 5, "a selection ending where a line starts leaves that line"},
        {"", 0, 0, "-- ", 3, 3, "an empty line gets it"},
    };
    for (const auto& c : cases) {
        SetEditorText(c.text);
        // With the history empty, one undo must restore the row's text exactly; a command that
        // made one step per line would leave some marks behind.
        Editor(SCI_EMPTYUNDOBUFFER);
        Editor(SCI_SETSEL, c.anchor, c.caret);
        Command(ID_EDIT_TOGGLE_COMMENT);
        EXPECT_EQ(c.toggled, EditorText()) << c.why;
        EXPECT_EQ(c.newAnchor, Editor(SCI_GETANCHOR)) << c.why;
        EXPECT_EQ(c.newCaret, Editor(SCI_GETCURRENTPOS)) << c.why;
        Editor(SCI_UNDO);
        EXPECT_EQ(c.text, EditorText()) << c.why << ": one undo step";
    }
}

// Enter inserts two bytes, CR and LF, then the copied indentation: the first row goes from 9 to 9
// + 2 + 4 = 15. In the last row the two blanks before "cd" are dropped and the two of the line
// above take their place.
TEST_F(IdeEditingTest, ANewLineTakesTheIndentationOfTheLineAbove) {
    const struct {
        const char* text;
        int caret;
        const char* after;
        int newCaret;
        const char* why;
    } cases[] = {
        {"    x = 1", 9, "    x = 1\r\n    ", 15, "spaces"},
        {"\tif x then", 10, "\tif x then\r\n\t", 13, "a tab stays a tab"},
        {"\t  y", 4, "\t  y\r\n\t  ", 9, "mixed, as it was"},
        {"z = 2", 5, "z = 2\r\n", 7, "none"},
        {"  ab  cd", 4, "  ab\r\n  cd", 8, "a split line takes the indentation, not its own blanks"},
    };
    for (const auto& c : cases) {
        SetEditorText(c.text);
        Editor(SCI_SETEMPTYSELECTION, c.caret);
        // Scintilla treats Enter as a key command, so it is sent as a key press rather than
        // through Type.
        SendMessageA(frame->GetEditor(), WM_KEYDOWN, VK_RETURN, 0);
        EXPECT_EQ(c.after, EditorText()) << c.why;
        EXPECT_EQ(c.newCaret, Editor(SCI_GETCURRENTPOS)) << c.why;
    }
}

TEST_F(IdeEditingTest, BracketsShowTheirPartnerOrThatTheyHaveNone) {
    // The expected marks are in the form Marked returns. In "f(a[1])" the round brackets are at 1
    // and 6 and the square ones at 3 and 5.
    const struct {
        const char* text;
        int caret;
        const char* matched;
        const char* unmatched;
        const char* why;
    } cases[] = {
        {"f(a[1])", 7, "1 6", "", "the bracket before the caret"}, {"f(a[1])", 3, "3 5", "", "else the one after it"},
        {"f(a[1])", 2, "1 6", "", "before wins over after"},       {"x = (1", 5, "", "4", "no partner"},
        {"s = '(' x", 7, "", "", "a bracket in a string is text"}, {"-- }", 4, "", "", "and in a comment"},
        {"t = {}", 1, "", "", "nothing near the caret"},
    };
    for (const auto& c : cases) {
        SetEditorText(c.text);
        Editor(SCI_SETEMPTYSELECTION, c.caret);
        // Scintilla reports a caret move when it updates its display, not when the message
        // returns, so painting is forced before the marks are read.
        UpdateWindow(frame->GetEditor());
        // Both indicators are checked in each row, so a mark left from the row before fails the
        // test.
        EXPECT_EQ(c.matched, Marked(CEditor::kBraceMatchIndicator)) << c.why;
        EXPECT_EQ(c.unmatched, Marked(CEditor::kBraceBadIndicator)) << c.why;
    }
}

// The line count goes up and down between rows, so the margin must shrink again as well as grow.
TEST_F(IdeEditingTest, TheMarginIsAsWideAsTheLineCountNeeds) {
    const struct {
        int lines;
        const char* widest;
    } cases[] = {{5, "_9"}, {20000, "_99999"}, {120, "_999"}, {1, "_9"}};
    for (const auto& c : cases) {
        std::string text;
        // One break fewer than the count, because the text after the last break is a line too; a
        // count of 1 gives an empty text.
        for (int i = 1; i < c.lines; ++i) text += "x\n";
        SetEditorText(text);
        EXPECT_EQ(c.lines, Editor(SCI_GETLINECOUNT));
        EXPECT_EQ(MarginWidthFor(c.widest), Editor(SCI_GETMARGINWIDTHN, 0)) << c.lines << " lines";
    }
    // Typing the tenth line widens it.
    SetEditorText("1\n2\n3\n4\n5\n6\n7\n8\n9");
    // The new line must come at the end, taking the count from nine to ten and the widest number
    // from one digit to two.
    Editor(SCI_DOCUMENTEND);
    SendMessageA(frame->GetEditor(), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(MarginWidthFor("_99"), Editor(SCI_GETMARGINWIDTHN, 0));
}

TEST_F(IdeEditingTest, ZoomCommandsAndTheZoomLevel) {
    CEditor& editor = frame->GetEditorControl();
    SetEditorText("x");
    LRESULT normalWidth = Editor(SCI_GETMARGINWIDTHN, 0);
    // The steps build on each other from zoom 0. The control's own level and Scintilla's are both
    // checked, so they cannot drift apart.
    const struct {
        UINT command;
        int zoom;
    } steps[] = {{ID_VIEW_ZOOM_IN, 1},
                 {ID_VIEW_ZOOM_IN, 2},
                 {ID_VIEW_ZOOM_OUT, 1},
                 {ID_VIEW_ZOOM_NORMAL, 0},
                 {ID_VIEW_ZOOM_OUT, -1}};
    for (const auto& step : steps) {
        Command(step.command);
        EXPECT_EQ(step.zoom, editor.GetZoom());
        EXPECT_EQ(step.zoom, Editor(SCI_GETZOOM));
    }
    editor.SetZoom(8);
    EXPECT_EQ(8, Editor(SCI_GETZOOM));
    EXPECT_GT(Editor(SCI_GETMARGINWIDTHN, 0), normalWidth) << "the line numbers grow with the text";
    EXPECT_EQ(MarginWidthFor("_9"), Editor(SCI_GETMARGINWIDTHN, 0));
    // Levels out of range are not refused but brought to the nearest limit.
    editor.SetZoom(100);
    EXPECT_EQ(CEditor::kMaxZoom, editor.GetZoom());
    editor.SetZoom(-100);
    EXPECT_EQ(CEditor::kMinZoom, editor.GetZoom());
    Command(ID_VIEW_ZOOM_OUT);
    EXPECT_EQ(CEditor::kMinZoom, editor.GetZoom()) << "no further";
}

TEST_F(IdeEditingTest, TypingALibraryNameOffersItsCompletions) {
    const struct {
        const char* typed;
        const char* current;  // the list's selected entry; empty when no list shows
        const char* why;
    } cases[] = {
        {"window.", "window.capture", "the module's members, from the first"},
        {"window.cr", "window.create", "narrowed as the name grows"},
        {"x = pr", "print", "globals"},
        {"string.fo", "string.format", "Lua's library too"},
        {"-- window.", "", "not in a comment"},
        {"s = 'window.", "", "nor in a string"},
        {"w:cr", "", "nor after a method's colon"},
        {"foo.", "", "nor for a table of the script's"},
        {"print ", "", "a space ends the name"},
    };
    SetFocus(frame->GetEditor());
    for (const auto& c : cases) {
        // Starts from an empty text, so the name before the caret is only what this row types.
        SetEditorText("");
        Type(c.typed);
        bool shown = *c.current != '\0';
        EXPECT_EQ(shown, Editor(SCI_AUTOCACTIVE) != 0) << c.why;
        // Without a list there is no entry to read and nothing to close.
        if (!shown) continue;
        char current[64] = {};
        Editor(SCI_AUTOCGETCURRENTTEXT, 0, reinterpret_cast<LPARAM>(current));
        EXPECT_STREQ(c.current, current) << c.why;
        // A list left open would make the next row's check for an active list meaningless.
        Editor(SCI_AUTOCCANCEL);
    }
    // The list of window's members holds window.create, and choosing it completes the name.
    SetEditorText("");
    Type("window.");
    // Selecting by text does not fail loudly when the entry is missing, so the current entry is
    // read back to show that it was there.
    Editor(SCI_AUTOCSELECT, 0, reinterpret_cast<LPARAM>("window.create"));
    char current[64] = {};
    Editor(SCI_AUTOCGETCURRENTTEXT, 0, reinterpret_cast<LPARAM>(current));
    EXPECT_STREQ("window.create", current);
    // Entries hold the full dotted name and replace everything typed of it; the result is
    // "window.create", not "window.window.create".
    Editor(SCI_AUTOCCOMPLETE);
    EXPECT_EQ("window.create", EditorText());
}

// Typed for real, key by key: Enter ends the line after every keyword, however many
// library names begin with it, and takes a completion only when the user chose it or the
// typed word has no other; Tab takes it.
TEST_F(IdeEditingTest, EnterEndsTheLineUnlessACompletionWasChosen) {
    const struct {
        const char* typed;  // xdotool keys between the typed parts: "|Down|"
        const char* text;
        const char* why;
    } cases[] = {
        {"for i = 1, 5 do\nprint(i)\nend\n", "for i = 1, 5 do\nprint(i)\nend\n", "dofile begins with do"},
        {"for k, v in\nx = a or\ny = a and\nz = not\n", "for k, v in\nx = a or\ny = a and\nz = not\n",
         "input begins with in; os with o"},
        {"if x then\nelse\nend\nfor\nif\n", "if x then\nelse\nend\nfor\nif\n", "the other keywords"},
        {"x = pr\n", "x = pr\n", "print and prompt: nothing chosen, the line ends"},
        {"dofi\n", "dofile", "the one name the word can become"},
        {"x = co|Down|\n", "x = confirm", "moved in the list: Enter takes the choice"},
        {"x = co|click 2|\n", "x = confirm", "a click in the list chooses too"},
        {"pr|Tab|", "print", "Tab takes the first name"},
    };
    FocusEditor();
    for (const auto& c : cases) {
        SetEditorText("");
        std::string typed = c.typed;
        // Splits the row into text to type and keys to press. "x = co|Down|\n" has bars at 6 and
        // 11: it types "x = co", presses Down, goes on at 12 and types the line break. Bars must
        // come in pairs, since the end of a key part is looked for without a check.
        for (size_t start = 0; start < typed.size();) {
            size_t bar = typed.find('|', start);
            if (bar == start) {
                size_t end = typed.find('|', bar + 1);
                std::string keys = typed.substr(bar + 1, end - bar - 1);
                // "click 2" is no key name: the number after the six characters of "click " is the
                // list item, counted from 1.
                if (keys.compare(0, 6, "click ") == 0)
                    ASSERT_TRUE(ClickListItem(std::stoi(keys.substr(6)))) << c.why;
                else
                    ASSERT_TRUE(PressReally(keys));
                start = end + 1;
                continue;
            }
            // Without a further bar, the rest of the string is one part.
            std::string part = typed.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
            ASSERT_TRUE(TypeReally(part)) << "xdotool could not type";
            start += part.size();
        }
        std::string text = EditorText();
        // Enter puts CR and LF into the text while the table writes only LF, so the CRs are
        // removed before comparing.
        for (size_t cr; (cr = text.find('\r')) != std::string::npos;) text.erase(cr, 1);
        EXPECT_EQ(c.text, text) << c.why;
        // A row may end with the list still showing, and its next Enter or Tab would then act in
        // the row that follows.
        Editor(SCI_AUTOCCANCEL);
    }
}

TEST_F(IdeEditingTest, AnOpeningParenthesisShowsTheFunctionsCalls) {
    // A tip is expected only for a call of a library function written as code; a name that holds a
    // value, like math.pi, gets none even with a parenthesis after it.
    const struct {
        const char* typed;
        bool tip;
        const char* why;
    } cases[] = {
        {"local w = window.create(", true, "a library function"},
        {"string.format (", true, "blanks before the parenthesis"},
        {"myfunction(", false, "the script's own function"},
        {"x = math.pi(", false, "a value"},
        {"-- print(", false, "a comment"},
        {"s = \"print(", false, "a string"},
    };
    SetFocus(frame->GetEditor());
    for (const auto& c : cases) {
        SetEditorText("");
        Type(c.typed);
        EXPECT_EQ(c.tip, Editor(SCI_CALLTIPACTIVE) != 0) << c.why;
        // Closes the tip, so the next row starts without one and cannot pass on this row's.
        Editor(SCI_CALLTIPCANCEL);
    }
    SetEditorText("");
    Type("print(x");
    // Typing an argument keeps the tip open; only then does the closing parenthesis below prove
    // anything.
    EXPECT_TRUE(Editor(SCI_CALLTIPACTIVE));
    Type(")");
    EXPECT_FALSE(Editor(SCI_CALLTIPACTIVE)) << "the closing parenthesis ends the tip";
}

// The text is compiled, never run, once typing pauses: the typo's line is underlined and
// Lua's message stands under it and in the status bar until the text compiles again.
TEST_F(IdeEditingTest, ASyntaxErrorIsShownAsTypedAndGoesWhenMended) {
    // Positions: "for" of line 2 is 13-15, the line ends at 29.
    SetEditorText("print('ran')\nfor i = 1, 10 do\nprint(i) end\n");
    // Kept for comparison: had the text been run rather than just compiled, the first line would
    // have added to the output.
    std::string output = Output();
    SetFocus(frame->GetEditor());
    CEditor& editor = frame->GetEditorControl();
    // Takes a line counted from 1, as in the messages, and asks Scintilla for it counted from 0.
    // The zeroed buffer makes a line without an annotation come back as an empty string.
    auto annotation = [this](int line) {
        char text[256] = {};
        Editor(SCI_ANNOTATIONGETTEXT, static_cast<WPARAM>(line - 1), reinterpret_cast<LPARAM>(text));
        return std::string(text);
    };
    Editor(SCI_SETSEL, 13, 16);
    Type("fro");
    ASSERT_TRUE(PumpUntil([&] { return editor.SyntaxErrorLine() != 0; }));
    EXPECT_EQ(2, editor.SyntaxErrorLine());
    std::string squiggle;
    // Builds "13 14 ... 28": the line break at 29 is not underlined.
    for (int i = 13; i < 29; ++i) squiggle += (squiggle.empty() ? "" : " ") + std::to_string(i);
    EXPECT_EQ(squiggle, Marked(CEditor::kSyntaxErrorIndicator)) << "the line, from its first character to its end";
    EXPECT_EQ("'=' expected near 'i'", annotation(2));
    EXPECT_EQ("Line 2: '=' expected near 'i'", StatusText());
    EXPECT_EQ(output, Output()) << "nothing ran";
    // The message under the line is an annotation, which Scintilla keeps apart from the text, so
    // it must not appear in what the user would save.
    EXPECT_EQ("print('ran')\nfro i = 1, 10 do\nprint(i) end\n", EditorText()) << "the text is the user's";

    Editor(SCI_SETSEL, 13, 16);
    Type("for");
    ASSERT_TRUE(PumpUntil([&] { return editor.SyntaxErrorLine() == 0; }));
    EXPECT_EQ("", Marked(CEditor::kSyntaxErrorIndicator));
    EXPECT_EQ("", annotation(2));
    EXPECT_EQ("Ready", StatusText());

    // Typed for real: a block still open at the end waits for a longer pause, then shows
    // at the line where it opens, in lines of its own that push the text below down.
    Editor(SCI_DOCUMENTEND);
    FocusEditor();
    ASSERT_TRUE(TypeReally("for i = 1, 5 do\nprint(i)\n"));
    // Messages are pumped meanwhile, so a timer that was due would fire; a plain sleep would prove
    // nothing.
    PumpFor(1200);
    EXPECT_EQ(0, editor.SyntaxErrorLine()) << "not while the user may still be typing the block";
    ASSERT_TRUE(PumpUntil([&] { return editor.SyntaxErrorLine() != 0; }));
    EXPECT_EQ(4, editor.SyntaxErrorLine());
    EXPECT_EQ("this 'for' needs an 'end'", annotation(4));
    EXPECT_EQ("Line 4: this 'for' needs an 'end'", StatusText());
    LRESULT height = Editor(SCI_TEXTHEIGHT, 3);
    LRESULT annotated = Editor(SCI_POINTYFROMPOSITION, 0, Editor(SCI_POSITIONFROMLINE, 3));
    LRESULT below = Editor(SCI_POINTYFROMPOSITION, 0, Editor(SCI_POSITIONFROMLINE, 4));
    EXPECT_GE(below - annotated, height * (1 + Editor(SCI_ANNOTATIONGETLINES, 3))) << "the line below stays in sight";
    ASSERT_TRUE(TypeReally("end"));
    ASSERT_TRUE(PumpUntil([&] { return editor.SyntaxErrorLine() == 0; }));
    EXPECT_EQ("", annotation(4));
}

}  // namespace
