// Several scripts open at once: one tab each, each with its own text, undo, breakpoints
// and zoom; the keys and clicks that go round and close them; the one question when
// Torvale closes; runs of the active tab, and the tab of a loaded file a run names.
#include "tests/ide/ide_fixture.h"

#include <Scintilla.h>
#include <commctrl.h>

#include "core/wide_text.h"
#include "ide/recovery_file.h"
#include "ide/resource.h"
#include "tests/real_input.h"
#include "tests/test_files.h"

namespace {

// Adds to the IDE fixture the means to put scripts on disk, open them and read the tab strip back.
// The strip is asked through its own window messages, so the tests judge what the user sees and
// not just the frame's list of documents.
class IdeTabsTest : public IdeTest {
protected:
    // Scripts in the test's folder, `name` holding `text`, opened in the order given.
    std::string Script(const std::string& name, const std::string& text) {
        std::string path = TempFile(name);
        WriteFile(path, text);
        return path;
    }
    // The last path opened ends up as the shown tab, and many tests start from that. A failed open
    // ends this helper, not the test that called it.
    void OpenAll(const std::vector<std::string>& paths) {
        for (const std::string& path : paths) ASSERT_TRUE(frame->OpenDocument(path)) << path;
    }
    // The texts the tab strip shows, in its order.
    std::vector<std::string> TabTexts() {
        std::vector<std::string> texts;
        HWND tabs = frame->GetTabs();
        for (int i = 0, n = TabCtrl_GetItemCount(tabs); i < n; ++i) {
            // The control copies the text into this buffer, at most 256 characters with the
            // terminator. Longer names would come back cut.
            wchar_t text[256] = {};
            TCITEMW item = {};
            item.mask = TCIF_TEXT;
            item.pszText = text;
            item.cchTextMax = 256;
            // The wide message is sent by name because the TabCtrl_GetItem macro follows the
            // build's character set, and the ANSI form could lose letters of a file name.
            SendMessageW(tabs, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
            texts.push_back(Utf8FromWide(text));
        }
        return texts;
    }
    int ShownTab() { return TabCtrl_GetCurSel(frame->GetTabs()); }
    // The middle of tab `index` on the screen.
    POINT TabPoint(int index) {
        // The control gives the rectangle relative to the strip, while real pointer input needs
        // screen coordinates, hence the conversion. The point holds only until tabs are added,
        // closed or renamed.
        RECT item;
        TabCtrl_GetItemRect(frame->GetTabs(), index, &item);
        POINT middle = {(item.left + item.right) / 2, (item.top + item.bottom) / 2};
        ClientToScreen(frame->GetTabs(), &middle);
        return middle;
    }
    // Scintilla counts lines from 0, while Lua's messages and the breakpoints here count from 1:
    // the second line is index 1 and gives 2.
    int CaretLine() { return static_cast<int>(Editor(SCI_LINEFROMPOSITION, Editor(SCI_GETCURRENTPOS))) + 1; }
};

TEST_F(IdeTabsTest, EachTabKeepsItsTextUndoBreakpointsAndZoom) {
    std::string a = Script("a.lua", "print('a')\nprint('a2')\n");
    std::string b = Script("b.lua", "print('b')\n");
    OpenAll({a});
    EXPECT_EQ(std::vector<std::string>{"a.lua"}, TabTexts()) << "the untouched Untitled tab took it";
    // The breakpoint, the zoom and the typed text all go into a.lua before b.lua is opened, so
    // anything that leaks between tabs shows up in the checks on b.
    frame->GetEditorControl().ToggleBreakpoint(2);
    Editor(SCI_SETZOOM, 3);
    Editor(SCI_DOCUMENTEND);
    // SCI_ADDTEXT takes the length in bytes as its first argument and needs no terminator; it must
    // match the text, and \"-- more\" has 7.
    Editor(SCI_ADDTEXT, 7, reinterpret_cast<LPARAM>("-- more"));
    OpenAll({b});
    EXPECT_EQ((std::vector<std::string>{"a.lua *", "b.lua"}), TabTexts()) << "the modified mark";
    EXPECT_EQ("Torvale - b.lua", Title());
    EXPECT_EQ("print('b')\n", EditorText());
    EXPECT_TRUE(frame->GetEditorControl().Breakpoints().empty()) << "a's breakpoint is a's";
    EXPECT_EQ(0, Editor(SCI_CANUNDO)) << "and so is its undo";
    EXPECT_EQ(3, Editor(SCI_GETZOOM)) << "a new tab takes the zoom it was opened at";
    // Gives b a zoom other than the 3 it took over, so that going back and forth can show each tab
    // returning to its own.
    Editor(SCI_SETZOOM, -2);

    Command(ID_NEXT_TAB);  // round the end, back to a
    EXPECT_EQ(0, ShownTab());
    EXPECT_EQ("Torvale - a.lua *", Title());
    EXPECT_EQ("print('a')\nprint('a2')\n-- more", EditorText());
    EXPECT_EQ(std::vector<int>{2}, frame->GetEditorControl().Breakpoints());
    EXPECT_EQ(3, Editor(SCI_GETZOOM));
    // A single undo takes the added text out again and so reaches the saved state, although
    // another tab was shown in between.
    Command(ID_EDIT_UNDO);
    EXPECT_EQ("print('a')\nprint('a2')\n", EditorText());
    EXPECT_EQ((std::vector<std::string>{"a.lua", "b.lua"}), TabTexts()) << "undone to the saved text";
    Command(ID_PREVIOUS_TAB);
    EXPECT_EQ(-2, Editor(SCI_GETZOOM));
}

TEST_F(IdeTabsTest, OpeningAnOpenFileShowsItsTab) {
    std::string a = Script("a.lua", "-- a");
    std::string b = Script("b.lua", "-- b");
    OpenAll({a, b});
    // Typed into b, the tab opened last, so that b has unsaved text when the other tab comes to
    // the front.
    Editor(SCI_ADDTEXT, 1, reinterpret_cast<LPARAM>("x"));
    // Windows compares file names without regard to case, so the path in capitals names the same
    // file and must lead to the tab that is already there. The letters are changed in place, in
    // the wide form.
    std::wstring upper = WideFromUtf8(a);
    CharUpperBuffW(&upper[0], static_cast<DWORD>(upper.size()));
    ASSERT_TRUE(frame->OpenDocument(Utf8FromWide(upper)));
    EXPECT_EQ(2u, frame->Documents().Count()) << "the same file named in other letters";
    EXPECT_EQ(0, ShownTab());
    Command(ID_NEXT_TAB);
    EXPECT_EQ("x-- b", EditorText()) << "b kept its change";
    EXPECT_TRUE(dialogs.messages.empty());
}

// The keys as a person presses them: Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+W and Ctrl+F4.
TEST_F(IdeTabsTest, KeysGoRoundAndCloseTheTabs) {
    // The last script opened is the one shown, so the first Ctrl+Tab has to wrap from c round to
    // a. The keys go to the window with the focus, which is why the editor is given it first.
    OpenAll({Script("a.lua", "-- a"), Script("b.lua", "-- b"), Script("c.lua", "-- c")});
    FocusEditor();
    ASSERT_TRUE(PressReally("ctrl+Tab"));
    EXPECT_EQ("Torvale - a.lua", Title()) << "from the last to the first";
    ASSERT_TRUE(PressReally("ctrl+shift+Tab"));
    EXPECT_EQ("Torvale - c.lua", Title());
    // Makes c modified, so that closing it has a question to ask. Neither a nor b is changed, and
    // b later closes in silence.
    ASSERT_TRUE(TypeReally("x"));
    EXPECT_EQ("Torvale - c.lua *", Title());
    dialogs.answers = {IDNO};
    ASSERT_TRUE(PressReally("ctrl+w"));
    EXPECT_EQ(std::vector<std::string>{"Save changes to c.lua?"}, dialogs.messages);
    EXPECT_EQ((std::vector<std::string>{"a.lua", "b.lua"}), TabTexts());
    EXPECT_EQ("Torvale - b.lua", Title()) << "the tab before the last one closed";
    ASSERT_TRUE(PressReally("ctrl+F4"));
    EXPECT_EQ(std::vector<std::string>{"a.lua"}, TabTexts());
    EXPECT_EQ("Torvale - a.lua", Title());
    EXPECT_EQ(1u, dialogs.messages.size()) << "nothing to save in b";
    ASSERT_TRUE(PressReally("ctrl+n"));
    EXPECT_EQ((std::vector<std::string>{"a.lua", "Untitled"}), TabTexts());
}

TEST_F(IdeTabsTest, AMiddleClickClosesTheTabUnderThePointer) {
    OpenAll({Script("a.lua", "-- a"), Script("b.lua", "-- b"), Script("c.lua", "-- c")});
    FocusEditor();
    // Taken while three tabs are open and c is shown: the click must close the tab under the
    // pointer, not the active one.
    POINT b = TabPoint(1);
    // Button 2 is the middle one. The callback handles this process's window messages while the
    // input is being sent, since the frame under the pointer lives in the same process.
    ASSERT_TRUE(RealInput("mousemove " + std::to_string(b.x) + " " + std::to_string(b.y) + " click 2",
                          [this] { PumpFor(0); }));
    PumpUntil([this] { return frame->Documents().Count() == 2; }, 3000);
    EXPECT_EQ((std::vector<std::string>{"a.lua", "c.lua"}), TabTexts());
    EXPECT_EQ("Torvale - c.lua", Title()) << "the shown tab stays shown";
    // The position is measured anew, because the strip was laid out again when b went.
    ASSERT_TRUE(ClickReally(TabPoint(0)));
    EXPECT_EQ("Torvale - a.lua", Title()) << "a left click shows a tab";
    EXPECT_EQ("-- a", EditorText());
}

TEST_F(IdeTabsTest, ClosingTorvaleAsksOnceForEveryModifiedScript) {
    std::string a = Script("a.lua", "-- a");
    OpenAll({a, Script("b.lua", "-- b")});
    // Wraps from b to a, which is then changed. Together with the new script this makes two
    // modified tabs around an unmodified b, and b must not be named in the question.
    Command(ID_NEXT_TAB);
    Editor(SCI_ADDTEXT, 1, reinterpret_cast<LPARAM>("1"));
    Command(ID_FILE_NEW);
    SetEditorText("new");
    const std::string question = "Save changes to these scripts?\n\na.lua\nUntitled";

    dialogs.answers = {IDCANCEL};
    // Sent rather than posted, so the question has been asked and answered by the time the call
    // returns.
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_EQ(std::vector<std::string>{question}, dialogs.messages) << "one question, in tab order";
    EXPECT_EQ(3u, frame->Documents().Count()) << "Cancel keeps everything";

    // Save All: a is saved; the untitled script asks for a name, and cancelled there the
    // close stops with every tab still open.
    dialogs.messages.clear();
    // The untitled script needs a name, but no path is queued for the dialog, which stands for a
    // cancelled one. What was saved before that stays saved, as the file a.lua shows.
    dialogs.answers = {IDYES};
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    ASSERT_TRUE(IsWindow(hwnd));
    EXPECT_EQ("1-- a", ReadFile(a));
    EXPECT_EQ(3u, frame->Documents().Count());
    EXPECT_EQ("Torvale - Untitled *", Title()) << "the script that was not saved is shown";

    std::string saved = TempFile("new.lua");
    dialogs.messages.clear();
    dialogs.answers = {IDYES};
    // With a path queued the untitled script can be saved, and the close goes through. It is the
    // last modified script by now, so the wording is that of a single one.
    dialogs.paths = {saved};
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_EQ(std::vector<std::string>{"Save changes to Untitled?"}, dialogs.messages)
        << "one modified script left: its own prompt";
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ("new", ReadFile(saved));
}

TEST_F(IdeTabsTest, EveryModifiedTabIsCopiedAndDiscardLeavesNoCopies) {
    std::string a = Script("a.lua", "-- a");
    OpenAll({a});
    Editor(SCI_ADDTEXT, 1, reinterpret_cast<LPARAM>("1"));
    // Moves a.lua out of sight with its change unsaved, so the timer has to copy a tab that is not
    // shown as well as the one that is.
    Command(ID_FILE_NEW);
    SetEditorText("new");
    frame->SetRecoveryPeriod(20);
    // Waits for both copies together, since nothing promises that they appear at the same moment.
    ASSERT_TRUE(PumpUntil([&] { return RecoveryFilesFor(a).size() == 1 && RecoveryFilesFor("").size() == 1; }, 2000))
        << "every modified tab is copied";
    EXPECT_EQ("1-- a", ReadFile(RecoveryFilesFor(a)[0])) << "the tab not shown too";
    EXPECT_EQ("new", ReadFile(RecoveryFilesFor("")[0]));

    // One No covers both scripts. Giving up the changes must clear the copies too, or the next
    // start would offer work the user has just discarded.
    dialogs.answers = {IDNO};
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ("-- a", ReadFile(a)) << "discarded";
    EXPECT_TRUE(RecoveryFilesFor(a).empty());
    EXPECT_TRUE(RecoveryFilesFor("").empty());
}

// Copies of two untitled scripts a crash left come back in two tabs.
TEST_F(IdeTabsTest, EachUntitledCopyLeftBehindComesBackInItsTab) {
    // Written by hand under the names that instances give their untitled copies. No running
    // instance owns them, so they count as left behind.
    std::string folder = RecoveryFolder();
    WriteFile(folder + "\\untitled.lua", "-- first");
    WriteFile(folder + "\\untitled-2.lua", "-- second");
    // One answer for each question, as each copy is offered separately.
    dialogs.answers = {IDYES, IDYES};
    frame->OfferRecovery();
    EXPECT_EQ(2u, dialogs.messages.size());
    EXPECT_EQ((std::vector<std::string>{"Untitled *", "Untitled 2 *"}), TabTexts());
    // The copy restored last is the one shown. There are two tabs, so the next one after it wraps
    // round to the first.
    EXPECT_EQ("-- second", EditorText());
    Command(ID_NEXT_TAB);
    EXPECT_EQ("-- first", EditorText());
}

TEST_F(IdeTabsTest, RunRunsTheActiveTabInItsOwnFolder) {
    std::vector<std::string> scripts;
    for (const char* name : {"one", "two"}) {
        std::string folder = TempFile(name);
        CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr);
        // Both folders hold a file of the same name but different content. The word a script
        // prints therefore tells which folder it ran in.
        WriteFile(folder + "\\here.txt", name);
        scripts.push_back(folder + "\\" + name + ".lua");
        WriteFile(scripts.back(), "local f = io.open('here.txt', 'rb') print('found ' .. f:read('*a')) f:close()");
    }
    OpenAll(scripts);
    // Opening left the second script active, hence this order. After each run the next-tab command
    // moves on, wrapping from the second to the first.
    for (const char* name : {"two", "one"}) {
        Command(ID_SCRIPT_RUN);
        WaitUntilIdle();
        EXPECT_NE(std::string::npos, Output().find("Executing " + std::string(name) + ".lua")) << Output();
        EXPECT_NE(std::string::npos, Output().find("found " + std::string(name))) << Output();
        Command(ID_NEXT_TAB);
    }
}

// An error in a file the script loads shows that file in its own tab at the failing
// line; the script's tab keeps its text.
TEST_F(IdeTabsTest, AnErrorInALoadedFileOpensItsTab) {
    std::string folder = TempFile("game");
    CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr);
    WriteFile(folder + "\\enemies.lua", "local speed = 1\nerror('no enemies yet')\n");
    std::string main = folder + "\\main.lua";
    WriteFile(main, "print('start')\ndofile('enemies.lua')\n");
    OpenAll({main});
    Editor(SCI_DOCUMENTEND);
    // The unsaved words show that opening the other file's tab leaves the script's own text and
    // its modified mark alone.
    Editor(SCI_ADDTEXT, 8, reinterpret_cast<LPARAM>("-- typed"));
    Command(ID_SCRIPT_RUN);
    WaitUntilIdle();
    ASSERT_NE(std::string::npos, Output().find("enemies.lua:2: no enemies yet")) << Output();
    EXPECT_EQ((std::vector<std::string>{"main.lua *", "enemies.lua"}), TabTexts());
    EXPECT_EQ("Torvale - enemies.lua", Title());
    EXPECT_EQ(2, CaretLine());
    // Checks the text, and also makes main.lua active again: the run below starts the active tab
    // and has to be the script's, not that of the loaded file.
    Command(ID_PREVIOUS_TAB);
    EXPECT_EQ("print('start')\ndofile('enemies.lua')\n-- typed", EditorText());

    // Again: the open tab is shown, not opened twice.
    Command(ID_SCRIPT_RUN);
    WaitUntilIdle();
    EXPECT_EQ(2u, frame->Documents().Count());
    EXPECT_EQ("Torvale - enemies.lua", Title());
}

// File names in any language, on the tab strip as in the title bar; the strip is tall
// enough for its font at the screen's DPI.
TEST_F(IdeTabsTest, TabsNameScriptsInAnyLanguage) {
    // Spelled as UTF-8 bytes, so the names do not depend on the encoding the compiler assumes for
    // this source. The dot after the last byte ends its escape, as it is no hexadecimal digit.
    const std::string russian = "\xD0\xB8\xD0\xB3\xD1\x80\xD0\xB0.lua";
    const std::string japanese = "\xE3\x82\xB2\xE3\x83\xBC\xE3\x83\xA0.lua";
    OpenAll({Script(russian, "-- ru"), Script(japanese, "-- ja")});
    EXPECT_EQ((std::vector<std::string>{russian, japanese}), TabTexts());
    EXPECT_EQ("Torvale - " + japanese, Utf8FromWide([this] {
                  // The title is read as UTF-16, so no code page can turn letters it lacks into
                  // question marks before the comparison.
                  wchar_t text[256] = {};
                  GetWindowTextW(hwnd, text, 256);
                  return std::wstring(text);
              }()));
    RECT item, strip;
    TabCtrl_GetItemRect(frame->GetTabs(), 0, &item);
    GetClientRect(frame->GetTabs(), &strip);
    HDC dc = GetDC(frame->GetTabs());
    // A fresh device context carries the system's default font, and measuring with that would say
    // nothing about the strip. The strip's own font is selected for the measurement, and the old
    // one goes back before the context is released.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(frame->GetTabs(), WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(frame->GetTabs(), dc);
    // Strictly greater: a tab exactly as tall as its font would leave no room for its edges.
    EXPECT_GT(item.bottom - item.top, metrics.tmHeight) << "the tab holds its text";
    EXPECT_GE(strip.bottom, item.bottom) << "the strip holds its tabs";
}

TEST_F(IdeTabsTest, TheOpenTabsComeBackAtTheNextStart) {
    std::string a = Script("a.lua", "-- a"), b = Script("b.lua", "-- b"), c = Script("c.lua", "-- c");
    OpenAll({a, b, c});
    Command(ID_FILE_NEW);  // an untitled tab is not kept
    // The file is open already, so this just shows its tab. It makes b the tab to come back to,
    // rather than the untitled one, which is not kept.
    ASSERT_TRUE(frame->OpenDocument(b));
    // Taken after the last opening, so the comparison below would notice reopening that reordered
    // the list, dropped an entry or added one.
    std::vector<std::string> recent = frame->GetRecentFiles();
    // The file is deleted between the two sessions. It must then be left out without a message,
    // and the other tabs still have to come back.
    Restart([&] { DeleteFileW(WideFromUtf8(c).c_str()); });
    EXPECT_EQ(std::vector<std::string>{"Untitled"}, TabTexts()) << "the frame alone opens nothing";
    // Reopening is a step of its own after the frame exists, which lets this test look at the
    // frame before and after it.
    frame->ReopenFiles();
    EXPECT_EQ((std::vector<std::string>{"a.lua", "b.lua"}), TabTexts()) << "c.lua was deleted meanwhile";
    EXPECT_EQ("Torvale - b.lua", Title()) << "the tab shown then";
    EXPECT_EQ(recent, frame->GetRecentFiles()) << "reopened, not opened anew";
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(IdeTabsTest, SaveAsOverAFileOpenInAnotherTabReplacesThatTab) {
    std::string a = Script("a.lua", "-- a");
    OpenAll({a});
    Command(ID_FILE_NEW);
    SetEditorText("-- new");
    // The path answers the Save As dialog and IDYES the question about replacing the file.
    // Afterwards a second tab for a.lua would hold text that is no longer on the disk.
    dialogs.paths = {a};
    dialogs.answers = {IDYES};
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(std::vector<std::string>{"a.lua already exists.\nDo you want to replace it?"}, dialogs.messages);
    EXPECT_EQ("-- new", ReadFile(a));
    EXPECT_EQ(std::vector<std::string>{"a.lua"}, TabTexts()) << "one tab for the file, with what was saved";
    EXPECT_EQ("-- new", EditorText());
}

// A pause shows the run's tab; its arrows go when it goes on, while another tab is shown.
TEST_F(IdeTabsTest, APauseBelongsToTheRunsTab) {
    // SCI_MARKERGET returns a bit mask in which marker n is bit n, so marker 2 is tested with 1 <<
    // 2 = 4. The number has to agree with the one the editor uses for its arrow.
    const int kPausedMarker = 2;
    std::string main = Script("main.lua", "local a = 1\nlocal b = 2\nprint(a + b)\n");
    std::string other = Script("other.lua", "-- other");
    OpenAll({main, other});
    Command(ID_PREVIOUS_TAB);
    frame->BreakAt({2});
    Command(ID_SCRIPT_RUN);
    // Leaves the run's tab before the run is seen to pause, so the check on the title shows the
    // pause itself bringing main.lua back.
    Command(ID_NEXT_TAB);
    ASSERT_TRUE(PumpUntil([this] { return frame->GetRunController().Engine().Debugger().IsPaused(); }));
    // The debugger may report the pause before the frame has handled it, so the window gets time
    // to switch tabs and draw the arrow.
    PumpFor(100);
    EXPECT_EQ("Torvale - main.lua", Title()) << "the paused line is shown";
    EXPECT_NE(0, Editor(SCI_MARKERGET, 1) & (1 << kPausedMarker));
    // Goes on with the other tab in front: the arrow has to leave a document that is not the one
    // shown.
    Command(ID_NEXT_TAB);
    Command(ID_DEBUG_CONTINUE);
    WaitUntilIdle();
    EXPECT_EQ("Torvale - other.lua", Title()) << "the run ended where the user was";
    Command(ID_PREVIOUS_TAB);
    EXPECT_EQ(0, Editor(SCI_MARKERGET, 1) & (1 << kPausedMarker)) << "no arrow left behind";
    // The script prints 1 + 2. The 3 followed by the closing line shows that the run went on to
    // its end after the pause.
    EXPECT_NE(std::string::npos, Output().find("3\r\n\r\nScript finished.")) << Output();
}

// A breakpoint put with F9 in the tab of a file the script requires stops the run there:
// that tab shows, with the arrow on its line, which follows the file's edits; the script's
// tab keeps no arrow, and none is left once the run goes on.
TEST_F(IdeTabsTest, ABreakpointInARequiredFileStopsThereWithItsTabShown) {
    const int kPausedMarker = 2;
    std::string folder = TempFile("game");
    CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr);
    std::string enemies = folder + "\\enemies.lua";
    WriteFile(enemies, "local M = {}\nfunction M.spawn(n)\n  local count = n * 2\n  return count\nend\nreturn M\n");
    std::string main = folder + "\\main.lua";
    WriteFile(main, "local enemies = require('enemies')\nprint(enemies.spawn(4))\n");
    OpenAll({main, enemies});
    Editor(SCI_GOTOLINE, 2);
    FocusEditor();
    ASSERT_TRUE(PressReally("F9"));
    ASSERT_EQ(std::vector<int>{3}, frame->GetEditorControl().Breakpoints());
    Command(ID_PREVIOUS_TAB);
    // No line is given for the script itself, so the stop can come only from the breakpoint set
    // with F9 in the other file.
    frame->BreakAt({});
    Command(ID_SCRIPT_RUN);
    ASSERT_TRUE(PumpUntil([this] { return frame->GetRunController().Engine().Debugger().IsPaused(); }));
    PumpFor(100);
    EXPECT_EQ("Torvale - enemies.lua", Title()) << "the file's tab is shown";
    EXPECT_NE(0, Editor(SCI_MARKERGET, 2) & (1 << kPausedMarker));
    EXPECT_EQ("Paused at line 3 of enemies.lua", frame->GetStatusBar().GetPaneText(0));
    // Inserts one line at the very top during the pause. The paused line moves from index 2 to
    // index 3, and the arrow has to move with it.
    Editor(SCI_GOTOPOS, 0);
    Editor(SCI_ADDTEXT, 3, reinterpret_cast<LPARAM>("--\n"));
    EXPECT_NE(0, Editor(SCI_MARKERGET, 3) & (1 << kPausedMarker)) << "the arrow moved with its line";
    Command(ID_PREVIOUS_TAB);
    EXPECT_EQ(-1, Editor(SCI_MARKERNEXT, 0, 1 << kPausedMarker)) << "no arrow in the script's tab";
    Command(ID_DEBUG_CONTINUE);
    WaitUntilIdle();
    // spawn(4) returns 4 * 2 = 8. The line typed during the pause changes nothing in the run,
    // which goes on with the code it had loaded.
    EXPECT_NE(std::string::npos, Output().find("8\r\n\r\nScript finished.")) << Output();
    Command(ID_NEXT_TAB);
    EXPECT_EQ(-1, Editor(SCI_MARKERNEXT, 0, 1 << kPausedMarker)) << "no arrow left behind";
}

// A start of the real program (as the shell starts it).
struct Program {
    // Starts the program and waits for its main window, then finds the tab strip in it. If either
    // step fails, `tabs` stays null, so one check on it tells a test whether the start worked.
    explicit Program(const std::string& arguments) {
        std::wstring command = WideFromUtf8("\"" + TestDirectory() + "..\\ide\\torvale.exe\" " + arguments);
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &process)) return;
        window = WaitForWindowOf(process.dwProcessId, [](HWND hwnd) { return ClassOf(hwnd) == "TorvaleMainWindow"; });
        tabs = window != nullptr ? GetDlgItem(window, ID_WINDOW_TABS) : nullptr;
    }
    ~Program() {
        if (process.hProcess == nullptr) return;
        // A wait of zero merely asks whether the process is still running. It is terminated only
        // then; one that Close has ended goes straight on to having its handles closed.
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    // Waits for `count` tabs; false when they do not come within two seconds.
    bool HasTabs(int count) const {
        // Asks 200 times with 10 ms between, since the files are opened around the time the window
        // appears. With no strip the loop does not run and the answer is false at once. The count
        // is a plain number, so it can be asked of another process.
        for (int i = 0; i < 200 && tabs != nullptr; ++i, Sleep(10))
            if (TabCtrl_GetItemCount(tabs) == count) return true;
        return false;
    }
    std::string Title() const {
        // For a window of another process Windows returns the caption it keeps itself, without
        // asking that program, so a busy instance cannot hold this up.
        wchar_t title[256] = {};
        GetWindowTextW(window, title, 256);
        return Utf8FromWide(title);
    }
    // Closes it as the user would; true once it has ended.
    bool Close() {
        // The handles stay open after this, because the destructor still needs them; it closes
        // them whether or not the wait succeeded.
        PostMessageW(window, WM_CLOSE, 0, 0);
        return WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0;
    }
    PROCESS_INFORMATION process = {};
    HWND window = nullptr;
    HWND tabs = nullptr;
};

TEST_F(IdeTabsTest, TwoFilesFromTheCommandLineOpenInTwoTabsAndComeBack) {
    std::string a = Script("first.lua", "-- first");
    std::string b = Script("second.lua", "-- second");
    {
        // Each path is quoted by itself, so a folder with spaces in its name still gives two
        // arguments.
        Program program("\"" + a + "\" \"" + b + "\"");
        ASSERT_NE(nullptr, program.tabs);
        EXPECT_TRUE(program.HasTabs(2));
        EXPECT_EQ(0, TabCtrl_GetCurSel(program.tabs)) << "the first script is shown";
        EXPECT_EQ("Torvale - first.lua", program.Title());
        EXPECT_TRUE(program.Close());
    }
    // Started without arguments, so the two tabs can come only from what the first instance kept
    // when it closed.
    Program again("");
    ASSERT_NE(nullptr, again.tabs);
    EXPECT_TRUE(again.HasTabs(2)) << "the tabs of the last session";
    EXPECT_EQ("Torvale - first.lua", again.Title());
}

// A crash's copy of an untitled script is offered at start also when the last session's
// tabs open again: it comes back in a tab beside them.
TEST_F(IdeTabsTest, AtStartAnUntitledCopyComesBackBesideTheLastSessionsTabs) {
    std::string a = Script("kept.lua", "-- kept");
    {
        // Leaves behind a last session of one tab. It has to close properly here, and before the
        // untitled copy is written, so that the copy is new to the next start.
        Program first("\"" + a + "\"");
        ASSERT_TRUE(first.HasTabs(1));
        ASSERT_TRUE(first.Close());
    }
    WriteFile(RecoveryFolder() + "\\untitled.lua", "-- lost work");
    Program again("");
    // A message box, not the Output window, which is a dialog too.
    HWND question = WaitForWindowOf(again.process.dwProcessId, [](HWND hwnd) {
        // Both windows have the dialog class; the Yes button is what tells the question from the
        // Output window.
        return ClassOf(hwnd) == "#32770" && GetDlgItem(hwnd, IDYES) != nullptr;
    });
    ASSERT_NE(nullptr, question) << "the copy was not offered";
    // The message a Yes button sends to its dialog when clicked: its id and BN_CLICKED in one
    // parameter, its window in the other. Posting it returns at once, without waiting for what the
    // answer sets off.
    PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(question, IDYES)));
    EXPECT_TRUE(again.HasTabs(2)) << "the restored script and the last session's";
    // The restored script takes a tab without coming to the front; the last session's choice of
    // tab still holds.
    EXPECT_EQ("Torvale - kept.lua", again.Title()) << "the tab shown when Torvale closed";
}

}  // namespace
