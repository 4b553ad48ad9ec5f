// The debugger in the IDE: breakpoints in the editor's margin, stopping a run in the main
// chunk, in a window's handler and in a coroutine, stepping, halting a paused run, and
// looking at the paused script's values.
#include <Scintilla.h>

#include <functional>

#include "core/wide_text.h"
#include "ide/resource.h"
#include "tests/ide/ide_fixture.h"

namespace {

// The editor's marker numbers of a breakpoint, the paused line's arrow and the arrow of
// the level chosen in the call stack.
const int kErrorMarker = 0;
const int kBreakpointMarker = 1;
const int kPausedMarker = 2;
const int kLevelMarker = 4;

class IdeDebugTest : public IdeTest {
protected:
    // The lines (from 1) that carry `marker`.
    std::vector<int> MarkedLines(int marker) {
        std::vector<int> lines;
        for (int line = 0, n = static_cast<int>(Editor(SCI_GETLINECOUNT)); line < n; ++line)
            if (Editor(SCI_MARKERGET, line) & (1 << marker)) lines.push_back(line + 1);
        return lines;
    }
    void ToggleBreakpointAt(int line) {
        Editor(SCI_GOTOLINE, line - 1);
        Command(ID_BREAKPOINT_TOGGLE);
    }
    // Starts the editor's text with breakpoints on `lines`, enabled, and waits for the stop.
    void RunToBreakpoint(const std::string& script, std::initializer_list<int> lines, int expected) {
        SetEditorText(script);
        for (int line : lines) ToggleBreakpointAt(line);
        if (!MenuItemChecked(ID_BREAKPOINTS_ENABLE)) Command(ID_BREAKPOINTS_ENABLE);
        Command(ID_SCRIPT_RUN);
        WaitForPause(expected);
    }
    void WaitForPause(int line) {
        ASSERT_TRUE(PumpUntil([&] { return PausedLine() == line; })) << "paused at " << PausedLine();
    }
    int PausedLine() {
        std::vector<int> lines = MarkedLines(kPausedMarker);
        return lines.size() == 1 ? lines[0] : 0;
    }
    std::string StatusText() { return frame->GetStatusBar().GetPaneText(0); }
    // The middle of the symbol margin beside `line` (from 1), in the editor's client area.
    POINT MarginPoint(int line) {
        LRESULT lineHeight = Editor(SCI_TEXTHEIGHT, 0);
        LRESULT x = Editor(SCI_GETMARGINWIDTHN, 0) + Editor(SCI_GETMARGINWIDTHN, 1) / 2;
        return {static_cast<LONG>(x), static_cast<LONG>((line - 1) * lineHeight + lineHeight / 2)};
    }
    // A real click there, as the user sets a breakpoint.
    bool ClickMargin(int line) {
        POINT at = MarginPoint(line);
        ClientToScreen(frame->GetEditor(), &at);
        return ClickReally(at);
    }
    // Whether the breakpoint beside `line` is drawn as a red dot (not a ring): its middle
    // pixel, as painted.
    bool DotIsFilled(int line) {
        UpdateWindow(frame->GetEditor());
        POINT at = MarginPoint(line);
        HDC dc = GetDC(frame->GetEditor());
        COLORREF middle = GetPixel(dc, at.x, at.y);
        ReleaseDC(frame->GetEditor(), dc);
        return GetRValue(middle) > 150 && GetGValue(middle) < 100 && GetBValue(middle) < 100;
    }
    void Step(UINT command, int line) {
        ASSERT_TRUE(MenuItemEnabled(command));
        Command(command);
        WaitForPause(line);
    }
    void ContinueToEnd() {
        Command(ID_DEBUG_CONTINUE);
        WaitUntilIdle();
    }

    // The Variables window's lists, each row as "column 0 | column 1 | column 2".
    HWND List(int id) { return GetDlgItem(frame->GetVariables().GetSafeHwnd(), id); }
    std::vector<std::string> Rows(int id) {
        std::vector<std::string> rows;
        HWND list = List(id);
        int columns = id == IDC_VARIABLES ? 3 : 2;
        for (int row = 0, n = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); row < n; ++row) {
            std::string line;
            for (int column = 0; column < columns; ++column) {
                wchar_t text[2048] = {};
                LVITEMW item = {};
                item.iSubItem = column;
                item.pszText = text;
                item.cchTextMax = sizeof text / sizeof text[0];
                SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
                line += (column > 0 ? " | " : "") + Utf8FromWide(text);
            }
            rows.push_back(line);
        }
        return rows;
    }
    int RowStarting(int id, const std::string& start) {
        std::vector<std::string> rows = Rows(id);
        for (size_t row = 0; row < rows.size(); ++row)
            if (rows[row].compare(0, start.size(), start) == 0) return static_cast<int>(row);
        return -1;
    }
    void Choose(int id, int row) {
        LVITEMA item = {};
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageA(List(id), LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
        PumpFor(20);
    }
    // Opens the value on `row` with the Right key, as the user would.
    void Open(int row) {
        Choose(IDC_VARIABLES, row);
        SetFocus(List(IDC_VARIABLES));
        PostMessageA(List(IDC_VARIABLES), WM_KEYDOWN, VK_RIGHT, 1);
        PumpFor(50);
    }
};

TEST_F(IdeDebugTest, BreakpointsAreMarginMarkersThatMoveWithTheText) {
    SetEditorText("a = 1\nb = 2\nc = 3\n");
    ToggleBreakpointAt(2);
    EXPECT_EQ(std::vector<int>{2}, MarkedLines(kBreakpointMarker));
    // A click in the symbol margin beside line 3 sets one there, a second clears it.
    LRESULT lineHeight = Editor(SCI_TEXTHEIGHT, 0);
    LRESULT marginX = Editor(SCI_GETMARGINWIDTHN, 0) + Editor(SCI_GETMARGINWIDTHN, 1) / 2;
    LPARAM beside3 = MAKELPARAM(marginX, 2 * lineHeight + lineHeight / 2);
    auto click = [&] {
        SendMessageA(frame->GetEditor(), WM_LBUTTONDOWN, MK_LBUTTON, beside3);
        SendMessageA(frame->GetEditor(), WM_LBUTTONUP, 0, beside3);
    };
    click();
    EXPECT_EQ((std::vector<int>{2, 3}), MarkedLines(kBreakpointMarker));
    // Lines inserted above move them with their text.
    Editor(SCI_INSERTTEXT, 0, reinterpret_cast<LPARAM>("-- new\n-- lines\n"));
    EXPECT_EQ((std::vector<int>{4, 5}), MarkedLines(kBreakpointMarker));
    ToggleBreakpointAt(4);
    EXPECT_EQ(std::vector<int>{5}, MarkedLines(kBreakpointMarker));
    Command(ID_BREAKPOINTS_REMOVE_ALL);
    EXPECT_TRUE(MarkedLines(kBreakpointMarker).empty());
    // Nothing to step while nothing is paused.
    for (UINT id : {ID_DEBUG_CONTINUE, ID_DEBUG_STEP_OVER, ID_DEBUG_STEP_INTO, ID_DEBUG_STEP_OUT})
        EXPECT_FALSE(MenuItemEnabled(id));
}

// Set with the mouse while Enable Breakpoints is off, a breakpoint is drawn hollow and the
// status bar says how to turn breakpoints on; every breakpoint's dot follows the command.
TEST_F(IdeDebugTest, ABreakpointThatWillNotStopIsDrawnHollow) {
    SetEditorText("a = 1\nb = 2\nc = 3\n");
    ASSERT_FALSE(MenuItemChecked(ID_BREAKPOINTS_ENABLE));
    const std::string hint = "Breakpoints are off: Run > Enable Breakpoints turns them on";
    ASSERT_TRUE(SetForegroundWindow(hwnd));
    PumpFor(100);
    ASSERT_TRUE(ClickMargin(2)) << "xdotool did not run";
    ASSERT_TRUE(PumpUntil([&] { return MarkedLines(kBreakpointMarker) == std::vector<int>{2}; }))
        << "the click set no breakpoint";
    EXPECT_EQ(hint, StatusText());
    EXPECT_FALSE(DotIsFilled(2)) << "a breakpoint that will not stop";

    const struct {
        std::function<void()> act;
        std::vector<int> lines;
        bool filled;
        std::string status;
        const char* why;
    } cases[] = {
        {[&] { Command(ID_BREAKPOINTS_ENABLE); }, {2}, true, "Ready", "turned on: the dot fills and the hint goes"},
        {[&] { ToggleBreakpointAt(3); }, {2, 3}, true, "Ready", "set while on: no hint"},
        {[&] { Command(ID_BREAKPOINTS_ENABLE); }, {2, 3}, false, "Ready", "turned off: every dot is hollow"},
        {[&] { ToggleBreakpointAt(3); }, {2}, false, "Ready", "cleared while off: nothing to say"},
        {[&] { ToggleBreakpointAt(1); }, {1, 2}, false, hint, "F9 while off says it too"},
    };
    for (const auto& c : cases) {
        c.act();
        PumpFor(50);
        EXPECT_EQ(c.lines, MarkedLines(kBreakpointMarker)) << c.why;
        for (int line : c.lines) EXPECT_EQ(c.filled, DotIsFilled(line)) << c.why << ": line " << line;
        EXPECT_EQ(c.status, StatusText()) << c.why;
    }
    // The setting outlives the session, and the dots show it from the start.
    Command(ID_BREAKPOINTS_ENABLE);
    Restart();
    SetEditorText("a = 1\n");
    ToggleBreakpointAt(1);
    PumpFor(50);
    EXPECT_TRUE(DotIsFilled(1)) << "turned on in the last session";
    EXPECT_EQ("Ready", StatusText());
}

TEST_F(IdeDebugTest, DisabledBreakpointsLetTheRunThrough) {
    SetEditorText("print('one')\nprint('two')\n");
    ToggleBreakpointAt(2);
    ASSERT_FALSE(MenuItemChecked(ID_BREAKPOINTS_ENABLE));
    Command(ID_SCRIPT_RUN);
    WaitUntilIdle();
    EXPECT_NE(std::string::npos, Output().find("two\r\n\r\nScript finished."));
    EXPECT_EQ(std::vector<int>{2}, MarkedLines(kBreakpointMarker));
}

const char kSteps[] =
    "print('before')\n"            // 1
    "local function twice(n)\n"    // 2
    "  local r = n * 2\n"          // 3
    "  return r\n"                 // 4
    "end\n"                        // 5
    "local a = twice(1)\n"         // 6
    "local b = twice(a)\n"         // 7
    "print('after', b)\n";         // 8

TEST_F(IdeDebugTest, StopsInTheMainChunkAndSteps) {
    RunToBreakpoint(kSteps, {6}, 6);
    EXPECT_EQ("Paused at line 6", StatusText());
    EXPECT_NE(std::string::npos, Output().find("before"));
    EXPECT_FALSE(frame->GetRunController().Engine().Debugger().IsPaused() == false);
    Step(ID_DEBUG_STEP_OVER, 7);
    Step(ID_DEBUG_STEP_INTO, 3);
    Step(ID_DEBUG_STEP_OVER, 4);
    Step(ID_DEBUG_STEP_OUT, 8);
    EXPECT_EQ("Paused at line 8", StatusText());
    ContinueToEnd();
    EXPECT_NE(std::string::npos, Output().find("after\t4\r\n\r\nScript finished."));
    EXPECT_EQ(0, PausedLine());
    EXPECT_EQ("Ready", StatusText());
}

TEST_F(IdeDebugTest, StopsInsideATimerHandlerAndHalts) {
    RunToBreakpoint("local w = window.create({title = 'Ticks', width = 200, height = 100})\n"
                    "ticks = 0\n"
                    "w:settimer(1, 10)\n"
                    "function w:ontimer()\n"
                    "  ticks = ticks + 1\n"
                    "end\n"
                    "while true do window.pumpmessages() end\n",
                    {5}, 5);
    // Stepping leaves the handler for the loop that called it.
    Step(ID_DEBUG_STEP_OVER, 6);
    Step(ID_DEBUG_STEP_OVER, 7);
    Step(ID_DEBUG_STEP_INTO, 5);
    ASSERT_TRUE(MenuItemEnabled(ID_SCRIPT_HALT));
    Command(ID_SCRIPT_HALT);
    WaitUntilIdle();
    EXPECT_NE(std::string::npos, Output().find("\r\n\r\nHALT: User abort."));
    EXPECT_EQ(0, PausedLine());
}

TEST_F(IdeDebugTest, StopsInsideACoroutine) {
    RunToBreakpoint("local co = coroutine.wrap(function()\n"
                    "  local x = 1\n"
                    "  coroutine.yield(x)\n"
                    "  print('resumed')\n"
                    "end)\n"
                    "co()\n"
                    "co()\n",
                    {2}, 2);
    Step(ID_DEBUG_STEP_OVER, 3);
    Step(ID_DEBUG_STEP_OVER, 7);
    Step(ID_DEBUG_STEP_INTO, 4);
    ContinueToEnd();
    EXPECT_NE(std::string::npos, Output().find("resumed\r\n\r\nScript finished."));
}

TEST_F(IdeDebugTest, ClosingTheFrameEndsAPausedRun) {
    RunToBreakpoint("local a = 1\nlocal b = 2\n", {2}, 2);
    dialogs.answers = {IDNO};
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(frame->GetRunController().IsBusy());
    EXPECT_EQ(std::vector<std::string>{"Save changes to Untitled?"}, dialogs.messages);
}

// A step into a file the script loaded stops there in the file's own tab, with the arrow
// on its line; choosing the script's level shows the script's tab again, and a step out
// comes back to the script's lines.
TEST_F(IdeDebugTest, AStepIntoALoadedFileShowsItsTab) {
    // An untitled script runs in the user's scripts folder, where it finds the file.
    CreateDirectoryW(WideFromUtf8(TempFile("scripts")).c_str(), nullptr);
    std::string helpers = TempFile("scripts") + "\\helpers.lua";
    WriteFile(helpers, "function clamp(v)\n  if v > 25 then v = 25 end\n  return v\nend\n");
    RunToBreakpoint("dofile('helpers.lua')\nlocal a = clamp(30)\nprint(a)\n", {2}, 2);
    Command(ID_DEBUG_STEP_INTO);
    ASSERT_TRUE(PumpUntil([&] { return StatusText() == "Paused at line 2 of helpers.lua"; })) << StatusText();
    EXPECT_EQ(2u, frame->Documents().Count());
    EXPECT_EQ("Torvale - helpers.lua", Title()) << "the file's tab is shown";
    EXPECT_EQ(2, PausedLine()) << "the arrow in the file";
    PumpFor(50);
    EXPECT_EQ((std::vector<std::string>{"clamp | line 2 of helpers.lua", "main chunk | line 2"}), Rows(IDC_CALL_STACK));
    Step(ID_DEBUG_STEP_OUT, 3);
    EXPECT_EQ("Paused at line 3", StatusText());
    EXPECT_EQ("Torvale - Untitled *", Title()) << "back in the script's tab";
    ContinueToEnd();
    EXPECT_NE(std::string::npos, Output().find("25\r\n\r\nScript finished."));
}

const char kCalls[] =
    "local function add(x)\n"    // 1
    "  local y = x + 1\n"        // 2
    "  return y\n"               // 3
    "end\n"                      // 4
    "for i = 1, 2 do\n"          // 5
    "  local a = add(i)\n"       // 6
    "end\n"                      // 7
    "local c = 3\n"              // 8
    "print('done', c)\n";        // 9

// The run goes by the text it started with; the editor shows each of its lines where that
// statement is now, and hands the run its breakpoints in the run's own numbering.
TEST_F(IdeDebugTest, EditingWhilePausedMovesTheArrowWithItsStatement) {
    RunToBreakpoint(kCalls, {2}, 2);
    Choose(IDC_CALL_STACK, 1);
    ASSERT_EQ(std::vector<int>{6}, MarkedLines(kLevelMarker));
    // A line inserted above moves everything down: both arrows, the breakpoint and the
    // call stack's lines.
    Editor(SCI_INSERTTEXT, 0, reinterpret_cast<LPARAM>("-- a note\n"));
    EXPECT_EQ(3, PausedLine());
    EXPECT_EQ(std::vector<int>{7}, MarkedLines(kLevelMarker));
    EXPECT_EQ(std::vector<int>{3}, MarkedLines(kBreakpointMarker));
    EXPECT_EQ("Paused at line 3", StatusText());
    std::vector<std::string> stack = Rows(IDC_CALL_STACK);
    ASSERT_EQ(2u, stack.size());
    EXPECT_NE(std::string::npos, stack.front().find("| line 3")) << stack.front();
    EXPECT_EQ("main chunk | line 7", stack.back());
    // A line split in the middle ("local c" and " = 3") keeps its statement where the
    // statement starts.
    Editor(SCI_INSERTTEXT, Editor(SCI_POSITIONFROMLINE, 8) + 7, reinterpret_cast<LPARAM>("\n"));
    // Breakpoints on typed lines (the note, the split-off part) stop nowhere; one on a
    // moved statement stops there.
    for (int line : {1, 10, 11}) ToggleBreakpointAt(line);
    Command(ID_DEBUG_CONTINUE);
    WaitForPause(3);
    EXPECT_EQ("Paused at line 3", StatusText());
    Command(ID_DEBUG_CONTINUE);
    WaitForPause(11);
    // A line deleted above moves the arrow up again.
    ToggleBreakpointAt(1);
    Editor(SCI_DELETERANGE, 0, Editor(SCI_POSITIONFROMLINE, 1));
    EXPECT_EQ(10, PausedLine());
    EXPECT_EQ("Paused at line 10", StatusText());
    ContinueToEnd();
    EXPECT_NE(std::string::npos, Output().find("done\t3\r\n\r\nScript finished."));
}

TEST_F(IdeDebugTest, AnErrorAfterEditingIsMarkedOnItsMovedLine) {
    RunToBreakpoint("local a = 1\nlocal b = 2\nerror('stop here')\n", {2}, 2);
    Editor(SCI_INSERTTEXT, 0, reinterpret_cast<LPARAM>("-- one\n-- two\n"));
    ContinueToEnd();
    EXPECT_NE(std::string::npos, Output().find("ERROR: line 3, stop here"));
    EXPECT_EQ(std::vector<int>{5}, MarkedLines(kErrorMarker));
}

// A script's edit box lives on the script's thread, which does not answer while the
// script is paused; what it copied stays on the clipboard under the frame, so the editor's
// Copy (which empties the clipboard, telling its owner) waits on nobody.
TEST_F(IdeDebugTest, CopyingWhileAScriptThatCopiedIsPausedWaitsOnNothing) {
    SetEditorText("local w = window.create({title = 'Copy from me', width = 200, height = 100})\n"
                  "local e = w:createedit({x = 0, y = 0, width = 180, title = 'from the script'})\n"
                  "w:settimer(1, 10)\n"
                  "function w:ontimer()\n"
                  "  ticks = (ticks or 0) + 1\n"
                  "end\n"
                  "while true do window.pumpmessages() end\n");
    Command(ID_SCRIPT_RUN);
    HWND edit = nullptr;
    ASSERT_TRUE(PumpUntil([&] {
        HWND window = FindWindowA(nullptr, "Copy from me");
        edit = window != nullptr ? FindWindowExA(window, nullptr, "Edit", nullptr) : nullptr;
        return edit != nullptr;
    }));
    SendMessageA(edit, EM_SETSEL, 0, 100);
    SendMessageA(edit, WM_COPY, 0, 0);
    HWND owner = GetClipboardOwner();
    EXPECT_EQ(GetCurrentThreadId(), GetWindowThreadProcessId(owner, nullptr));
    EXPECT_EQ("from the script", ClipboardText());
    ToggleBreakpointAt(5);
    if (!MenuItemChecked(ID_BREAKPOINTS_ENABLE)) Command(ID_BREAKPOINTS_ENABLE);
    WaitForPause(5);
    Editor(SCI_SETSEL, 0, 5);
    Command(ID_EDIT_COPY);
    EXPECT_EQ(frame->GetEditor(), GetClipboardOwner());
    EXPECT_EQ("local", ClipboardText());
    Command(ID_SCRIPT_HALT);
    WaitUntilIdle();
}

// Where the frame puts the Variables window when a script pauses, every column is in sight
// and a table shows what it holds.
TEST_F(IdeDebugTest, TheVariablesWindowShowsTablesByTheirEntriesInColumnsThatFit) {
    RunToBreakpoint("local point = {x = 3, y = 4}\n"
                    "local list = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}\n"
                    "local nested = {point, list, name = 'n'}\n"
                    "print(point, list, nested)\n",
                    {4}, 4);
    HWND variables = frame->GetVariables().GetSafeHwnd();
    ASSERT_TRUE(IsWindowVisible(variables));
    const struct {
        const char* row;
        const char* why;
    } cases[] = {
        {"point | table | {y = 4, x = 3}", "keys by name, in the table's own order"},
        {"list | table | {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}", "an array by its values"},
        {"nested | table | {{y = 4, x = 3}, ... 3 items}", "cut short after whole entries, with the count"},
    };
    for (const auto& c : cases)
        EXPECT_GE(RowStarting(IDC_VARIABLES, c.row), 0)
            << c.why << " in " << ::testing::PrintToString(Rows(IDC_VARIABLES));
    HWND list = List(IDC_VARIABLES);
    RECT inside;
    GetClientRect(list, &inside);
    int widths[3];
    for (int column = 0; column < 3; ++column)
        widths[column] = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0));
    EXPECT_EQ(inside.right, widths[0] + widths[1] + widths[2]) << "no column out of sight";
    EXPECT_GE(widths[2], inside.right / 2) << "Value has room";
    ContinueToEnd();
}

TEST_F(IdeDebugTest, TheVariablesWindowLooksWithoutRunningTheScript) {
    RunToBreakpoint("big = {}\n"                                                       // 1
                    "for i = 1, 100000 do big[i] = i end\n"                           // 2
                    "local guarded = setmetatable({}, {__index = function() error('looked') end,\n"
                    "                                  __tostring = function() error('looked') end})\n"
                    "local w = window.create({title = 'Ticks', width = 200, height = 100})\n"  // 5
                    "w:settimer(1, 10)\n"                                             // 6
                    "function w:ontimer()\n"                                          // 7
                    "  local inside = guarded\n"                                      // 8
                    "  done = true\n"                                                 // 9
                    "end\n"                                                           // 10
                    "while not done do window.pumpmessages() end\n"                   // 11
                    "print('done')\n",
                    {9}, 9);
    ASSERT_TRUE(IsWindowVisible(frame->GetVariables().GetSafeHwnd()));
    // The handler on top, the loop that called it at the bottom.
    std::vector<std::string> stack = Rows(IDC_CALL_STACK);
    ASSERT_GE(stack.size(), 2u);
    EXPECT_NE(std::string::npos, stack.front().find("line 9")) << stack.front();
    EXPECT_EQ("main chunk | line 11", stack.back());

    int inside = RowStarting(IDC_VARIABLES, "inside | table");
    int big = RowStarting(IDC_VARIABLES, "big | table");
    ASSERT_GE(inside, 0);
    ASSERT_GE(big, 0);
    // A table of 100,000 entries shows its first 200 and a line for the rest.
    size_t before = Rows(IDC_VARIABLES).size();
    Open(big);
    std::vector<std::string> rows = Rows(IDC_VARIABLES);
    ASSERT_EQ(before + 201, rows.size());
    EXPECT_EQ("[1] | number | 1", rows[static_cast<size_t>(big) + 1]);
    EXPECT_EQ("(99800 more) |  | ", rows[static_cast<size_t>(big) + 201]);
    // Opening the guarded table shows its metatable and calls none of its methods.
    Open(RowStarting(IDC_VARIABLES, "inside | table"));
    EXPECT_GE(RowStarting(IDC_VARIABLES, "[metatable] | table"), 0);

    // The pointer resting on a name shows its value.
    LRESULT onInside = Editor(SCI_POSITIONFROMLINE, 7) + 9;
    SCNotification dwell = {};
    dwell.nmhdr.hwndFrom = frame->GetEditor();
    dwell.nmhdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(frame->GetEditor()));
    dwell.nmhdr.code = SCN_DWELLSTART;
    dwell.position = onInside;
    SendMessageA(hwnd, WM_NOTIFY, dwell.nmhdr.idFrom, reinterpret_cast<LPARAM>(&dwell));
    EXPECT_TRUE(Editor(SCI_CALLTIPACTIVE));

    // Choosing the bottom level marks its line and shows its locals.
    Choose(IDC_CALL_STACK, static_cast<int>(stack.size()) - 1);
    EXPECT_EQ(std::vector<int>{11}, MarkedLines(kLevelMarker));
    EXPECT_GE(RowStarting(IDC_VARIABLES, "w | table"), 0);
    EXPECT_GE(RowStarting(IDC_VARIABLES, "guarded | table"), 0);

    ContinueToEnd();
    EXPECT_NE(std::string::npos, Output().find("done\r\n\r\nScript finished.")) << Output();
    EXPECT_EQ(std::string::npos, Output().find("looked"));
    EXPECT_TRUE(Rows(IDC_VARIABLES).empty());
    EXPECT_TRUE(MarkedLines(kLevelMarker).empty());
}

// Names, values and printed text in Russian and Japanese come through whole, whatever the
// system's code page (the tests run again in ru_RU and ja_JP).
TEST_F(IdeDebugTest, TheVariablesAndOutputWindowsShowEveryLanguage) {
    const std::string russian = "Привет, мир", japanese = "こんにちは、世界";
    RunToBreakpoint("local greeting = '" + russian + "'\n"
                    "local aisatsu = '" + japanese + "'\n"
                    "print(greeting, aisatsu)\n",
                    {3}, 3);
    const struct {
        std::string row;
        const char* why;
    } cases[] = {
        {"greeting | string | \"" + russian + "\"", "Cyrillic"},
        {"aisatsu | string | \"" + japanese + "\"", "Japanese"},
    };
    for (const auto& c : cases) {
        int row = RowStarting(IDC_VARIABLES, c.row);
        ASSERT_GE(row, 0) << c.why << " in " << ::testing::PrintToString(Rows(IDC_VARIABLES));
        // Copy Value of its menu puts the value on the clipboard as it is shown.
        Choose(IDC_VARIABLES, row);
        SendMessageW(frame->GetVariables().GetSafeHwnd(), WM_COMMAND, ID_EDIT_COPY, 0);
        std::string copied;
        if (OpenClipboard(nullptr)) {
            if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                copied = Utf8FromWide(static_cast<const wchar_t*>(GlobalLock(data)));
                GlobalUnlock(data);
            }
            CloseClipboard();
        }
        EXPECT_EQ(c.row.substr(c.row.rfind("| ") + 2), copied) << c.why;
    }
    ContinueToEnd();
    EXPECT_NE(std::string::npos, Output().find(russian + "\t" + japanese + "\r\n")) << Output();
}

}  // namespace
