// The IDE's main frame: its resources, bars, status texts, output window and editor.
#include <SciLexer.h>
#include <Scintilla.h>

#include <cstdlib>
#include <stdexcept>

#include "core/wide_text.h"
#include "ide/framework/dpi.h"
#include "ide/resource.h"
#include "ide/start_banner.h"
#include "tests/ide/ide_fixture.h"
#include "tests/real_input.h"

namespace {

using IdeFrameTest = IdeTest;

std::string MenuText(HMENU menu, UINT position) {
    char text[128] = {};
    GetMenuStringA(menu, position, text, sizeof text, MF_BYPOSITION);
    return text;
}

TEST_F(IdeFrameTest, MenuAcceleratorsAndToolbarFollowTheCommandTable) {
    // Each popup: its title, then the item texts with "-" for a separator.
    const std::vector<std::vector<std::string>> menus = {
        {"&File", "&New\tCtrl+N", "&Open...\tCtrl+O", "&Close\tCtrl+W", "&Examples", "-", "&Save\tCtrl+S",
         "Save &As...", "Expor&t as Program...", "-", "Recent File", "-", "E&xit"},
        {"&Edit", "&Undo\tCtrl+Z", "&Redo\tCtrl+Y", "-", "Cu&t\tCtrl+X", "&Copy\tCtrl+C", "&Paste\tCtrl+V",
         "Select &All\tCtrl+A", "-", "&Find...\tCtrl+F", "Find &Next\tF3", "Find Pre&vious\tShift+F3",
         "R&eplace...\tCtrl+H", "&Go to Line...\tCtrl+G", "-", "Toggle Co&mment\tCtrl+Q"},
        {"&View", "&Output", "&Variables", "&Warnings", "-", "&Toolbar", "&Status Bar", "&Dark Theme", "-",
         "Zoom &In\tCtrl+Plus", "Zoom O&ut\tCtrl+Minus", "&Normal Size\tCtrl+0"},
        {"&Run", "&Run Script\tShift+F5", "&Halt Script\tShift+F7", "-", "&Continue\tF5", "Step &Over\tF10",
         "Step &Into\tF11", "Step O&ut\tShift+F11", "-", "Enable &Breakpoints", "&Toggle Breakpoint\tF9",
         "&Remove All Breakpoints"},
        {"&Help", "&User Guide", "Library &Reference", "&Help on the Word at the Caret\tF1", "-",
         "&About Torvale..."},
    };
    HMENU bar = GetMenu(hwnd);
    ASSERT_EQ(static_cast<int>(menus.size()), GetMenuItemCount(bar));
    // The bar is compared one popup at a time, title first, so a failure prints just the menu that
    // differs.
    for (UINT i = 0; i < menus.size(); ++i) {
        std::vector<std::string> seen = {MenuText(bar, i)};
        HMENU popup = GetSubMenu(bar, static_cast<int>(i));
        // A separator has the command ID 0. An item that opens a submenu reports -1 instead, so
        // Examples is still read by its text.
        for (int j = 0, n = GetMenuItemCount(popup); j < n; ++j)
            seen.push_back(GetMenuItemID(popup, j) == 0 ? "-" : MenuText(popup, static_cast<UINT>(j)));
        EXPECT_EQ(menus[i], seen);
    }

    HACCEL table = LoadAcceleratorsA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAIN_WINDOW));
    // At most 32 entries are copied and 27 are expected. If the table outgrows this array, the
    // rest is cut off and never compared.
    ACCEL keys[32];
    int count = CopyAcceleratorTableA(table, keys, 32);
    // Each entry reads as command, modifiers, virtual key: "32785 shift 116" is command 32785 on
    // Shift with key 116, which is F5. The order of the table counts too.
    std::vector<std::string> accelerators;
    for (int i = 0; i < count; ++i)
        accelerators.push_back(std::to_string(keys[i].cmd) + ((keys[i].fVirt & FCONTROL) ? " ctrl" : "") +
                               ((keys[i].fVirt & FSHIFT) ? " shift" : "") + " " + std::to_string(keys[i].key));
    // Close is Ctrl+W and Ctrl+F4; Ctrl+Tab and Ctrl+Shift+Tab go round the tabs.
    EXPECT_EQ((std::vector<std::string>{"57600 ctrl 78", "57601 ctrl 79", "32850 ctrl 87", "57603 ctrl 83",
                                        "57642 ctrl 65", "57636 ctrl 70", "32820 114", "32821 shift 114",
                                        "57641 ctrl 72", "32822 ctrl 71", "32823 ctrl 81", "32824 ctrl 187",
                                        "32825 ctrl 189", "32826 ctrl 48", "32785 shift 116", "32792 shift 118",
                                        "32830 116", "32831 121", "32832 122", "32833 shift 122", "32787 120",
                                        "32842 112", "32851 ctrl 115", "32852 ctrl 9", "32853 ctrl shift 9",
                                        "57680 117", "57681 shift 117"}),
              accelerators);

    // The zeros in the expected list stand between the groups of buttons, so the grouping is
    // checked along with the order.
    std::vector<UINT> buttons;
    for (int i = 0; i < frame->GetToolBar().GetButtonCount(); ++i) buttons.push_back(frame->GetToolBar().GetItemId(i));
    EXPECT_EQ((std::vector<UINT>{ID_FILE_NEW, ID_FILE_SAVE, ID_FILE_OPEN, 0, ID_EDIT_FIND, 0, ID_VIEW_OUTPUT, 0,
                                 ID_SCRIPT_RUN, ID_SCRIPT_HALT, 0, ID_DEBUG_CONTINUE, ID_DEBUG_STEP_OVER,
                                 ID_DEBUG_STEP_INTO, ID_DEBUG_STEP_OUT, 0, ID_BREAKPOINTS_ENABLE,
                                 ID_BREAKPOINT_TOGGLE, ID_BREAKPOINTS_REMOVE_ALL}),
              buttons);
}

// Plays the messages Windows sends when a menu item is highlighted and when a tooltip needs its
// text, so neither a mouse nor an open menu is needed.
TEST_F(IdeFrameTest, StatusBarShowsPromptsAndToolbarShowsTips) {
    CStatusBar& status = frame->GetStatusBar();
    EXPECT_EQ("Ready", status.GetPaneText(0));
    HMENU file = GetSubMenu(GetMenu(hwnd), 0);
    // A command's text is divided at a line feed into prompt and tip. Save's text has none, so all
    // of it, tab included, is the prompt and the tip is empty.
    const struct {
        UINT id;
        const char* prompt;
        const char* tip;
    } cases[] = {
        {ID_FILE_NEW, "Creates a new Lua script", "New Script"},
        {ID_SCRIPT_RUN, "Run the script", "Run Script (Shift+F5)"},
        {ID_FILE_SAVE, "Save current script\tSave", ""},  // its text has a tab, not a line feed
    };
    for (const auto& c : cases) {
        // The low word names the highlighted item and the high word its flags; the menu handle
        // goes in the other parameter.
        SendMessageA(hwnd, WM_MENUSELECT, MAKEWPARAM(c.id, MF_STRING), reinterpret_cast<LPARAM>(file));
        EXPECT_EQ(c.prompt, status.GetPaneText(0));
        // The toolbar of a Unicode window asks in UTF-16.
        NMTTDISPINFOW info = {};
        info.hdr.hwndFrom = frame->GetToolBar().GetSafeHwnd();
        info.hdr.idFrom = c.id;
        info.hdr.code = TTN_GETDISPINFOW;
        SendMessageW(hwnd, WM_NOTIFY, c.id, reinterpret_cast<LPARAM>(&info));
        // An empty tip must still come as a pointer to an empty string; a null one stops the test
        // here, before the conversion reads through it.
        ASSERT_NE(nullptr, info.lpszText);
        EXPECT_EQ(c.tip, Utf8FromWide(info.lpszText));
    }
    // Flags of 0xFFFF with no menu handle are what Windows sends when a menu closes, and that must
    // bring the idle prompt back.
    SendMessageA(hwnd, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_EQ("Ready", status.GetPaneText(0));
}

TEST_F(IdeFrameTest, OutputWindowStartsWithTheBanner) {
    std::string banner = Output();
    EXPECT_EQ(
        "Torvale v1.2\r\nWritten by the Torvale developers - https://torvale.example.org\r\n"
        "Torvale uses Lua v5.1.5 and Scintilla v5.3.3\r\nPlease see the About menu option for more information",
        banner);
    // The window must be a tool window owned by the frame: Windows keeps an owned window above its
    // owner and hides it when the owner is minimised.
    HWND output = frame->GetOutput().GetSafeHwnd();
    char caption[64] = {};
    GetWindowTextA(output, caption, sizeof caption);
    EXPECT_STREQ("Output", caption);
    EXPECT_TRUE(GetWindowLongA(output, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(hwnd, GetWindow(output, GW_OWNER));
    // Below the frame at its right, the Variables window beside it: neither over the code.
    RECT frameRect, outputRect, editorRect, variablesRect, overlap;
    GetWindowRect(hwnd, &frameRect);
    GetWindowRect(output, &outputRect);
    GetWindowRect(frame->GetEditor(), &editorRect);
    GetWindowRect(frame->GetVariables().GetSafeHwnd(), &variablesRect);
    // The left edge must lie past the first quarter of the frame: for a frame from 100 to 900,
    // beyond 300.
    EXPECT_GT(outputRect.left, frameRect.left + (frameRect.right - frameRect.left) / 4);
    EXPECT_LE(outputRect.right, frameRect.right);
    EXPECT_GE(outputRect.top, editorRect.bottom);
    // IntersectRect returns zero when the rectangles share no area; the overlap itself is not
    // used.
    EXPECT_FALSE(IntersectRect(&overlap, &variablesRect, &editorRect));
    EXPECT_EQ(outputRect.top, variablesRect.top);
}

TEST_F(IdeFrameTest, TheEditorHasTheKeyboardAtStart) {
    // The Output window is made after the frame shows; it must not take the keyboard.
    EXPECT_EQ(hwnd, GetActiveWindow());
    // Focus is checked before typing because real keystrokes go to whichever window has the
    // keyboard, so a failure here explains a missing text below.
    EXPECT_EQ(frame->GetEditor(), GetFocus());
    ASSERT_TRUE(TypeReally("x = 1"));
    ASSERT_TRUE(PumpUntil([&] { return EditorText() == "x = 1"; })) << EditorText();
}

// Takes the window through each way of hiding it. After each one the handle must stay usable,
// since the same window is shown again.
TEST_F(IdeFrameTest, ViewOutputHidesAndShowsTheOutputWindow) {
    HWND output = frame->GetOutput().GetSafeHwnd();
    SetFocus(frame->GetEditor());
    ASSERT_EQ(frame->GetEditor(), GetFocus());
    EXPECT_TRUE(IsWindowVisible(output));
    EXPECT_TRUE(MenuItemChecked(ID_VIEW_OUTPUT));

    Command(ID_VIEW_OUTPUT);
    EXPECT_FALSE(IsWindowVisible(output));
    EXPECT_FALSE(MenuItemChecked(ID_VIEW_OUTPUT));
    // The menu's check mark is read at once, but the toolbar button is brought up to date when the
    // frame is idle, so messages are pumped first.
    PumpFor(20);
    EXPECT_FALSE(SendMessageA(frame->GetToolBar().GetSafeHwnd(), TB_ISBUTTONCHECKED, ID_VIEW_OUTPUT, 0));

    Command(ID_VIEW_OUTPUT);
    EXPECT_TRUE(IsWindowVisible(output));
    EXPECT_TRUE(MenuItemChecked(ID_VIEW_OUTPUT));
    // Showing the window again must not take the focus from the editor, or the user's next keys
    // would miss the script.
    EXPECT_EQ(frame->GetEditor(), GetFocus());

    // The close box and Escape only hide it.
    SendMessageA(output, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(output));
    EXPECT_FALSE(IsWindowVisible(output));
    Command(ID_VIEW_OUTPUT);
    // IDCANCEL is the command that Windows' dialog handling makes from the Escape key.
    SendMessageA(output, WM_COMMAND, IDCANCEL, 0);
    EXPECT_FALSE(IsWindowVisible(output));
    Command(ID_VIEW_OUTPUT);
    EXPECT_TRUE(IsWindowVisible(output));
    // The key itself, pressed in the text.
    PostMessageA(GetDlgItem(output, IDC_OUTPUT_TEXT), WM_KEYDOWN, VK_ESCAPE, 0);
    // The key was posted rather than sent, so it passes through the message loop, where dialog
    // keys are translated. A sent message would go straight to the text control's procedure, hence
    // the wait here.
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(output); }, 2000));
    EXPECT_FALSE(MenuItemChecked(ID_VIEW_OUTPUT));
}

// An idle update that changes nothing repaints nothing; otherwise the painting would
// bring the next idle update, and the frame would never rest.
TEST_F(IdeFrameTest, IdleUpdatesLeaveAnUnchangedToolbarAlone) {
    HWND toolbar = frame->GetToolBar().GetSafeHwnd();
    // The first update may still have changes to apply, and UpdateWindow paints them at once. Only
    // from that clean start does an invalid area after the second update show needless work.
    frame->OnIdle();
    UpdateWindow(toolbar);
    // With a null rectangle and FALSE, GetUpdateRect only tells whether something waits to be
    // painted; it neither erases nor validates.
    ASSERT_FALSE(GetUpdateRect(toolbar, nullptr, FALSE));
    frame->OnIdle();
    EXPECT_FALSE(GetUpdateRect(toolbar, nullptr, FALSE));
    // With no script running, Halt is disabled and Run enabled. This also shows that the updates
    // did set the buttons, rather than leave the toolbar alone by doing nothing.
    EXPECT_FALSE(SendMessageA(toolbar, TB_ISBUTTONENABLED, ID_SCRIPT_HALT, 0));
    EXPECT_TRUE(SendMessageA(toolbar, TB_ISBUTTONENABLED, ID_SCRIPT_RUN, 0));
    EXPECT_TRUE(SendMessageA(toolbar, TB_ISBUTTONCHECKED, ID_VIEW_OUTPUT, 0));
}

// Hiding the bars must give their space to the editor, and showing them must restore its exact old
// edges. Screen coordinates grow downwards, so a smaller top and a larger bottom mean a taller
// editor.
TEST_F(IdeFrameTest, ViewToolbarAndStatusBarToggleTheBars) {
    HWND rebar = frame->GetReBar().GetSafeHwnd();
    HWND status = frame->GetStatusBar().GetSafeHwnd();
    RECT before;
    GetWindowRect(frame->GetEditor(), &before);
    Command(ID_VIEW_TOOLBAR);
    Command(ID_VIEW_STATUS_BAR);
    EXPECT_FALSE(IsWindowVisible(rebar));
    EXPECT_FALSE(IsWindowVisible(status));
    EXPECT_FALSE(MenuItemChecked(ID_VIEW_TOOLBAR));
    RECT after;
    GetWindowRect(frame->GetEditor(), &after);
    EXPECT_LT(after.top, before.top);
    EXPECT_GT(after.bottom, before.bottom);
    Command(ID_VIEW_TOOLBAR);
    Command(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(IsWindowVisible(rebar));
    EXPECT_TRUE(MenuItemChecked(ID_VIEW_STATUS_BAR));
    GetWindowRect(frame->GetEditor(), &after);
    EXPECT_EQ(before.top, after.top);
    EXPECT_EQ(before.bottom, after.bottom);
}

TEST_F(IdeFrameTest, OvertypePaneFollowsTheInsertKey) {
    // The pane is looked up by its command ID, so the test holds if panes are added or reordered.
    const int pane = frame->GetStatusBar().CommandToIndex(ID_INDICATOR_OVR);
    ASSERT_TRUE(PumpUntil([&] { return frame->GetStatusBar().GetPaneText(pane).empty(); }, 2000));
    SetFocus(frame->GetEditor());
    // The key goes straight to Scintilla, which switches its overtype mode within the call. The
    // pane only follows later, so the mode is asserted at once and the pane is waited for.
    SendMessageA(frame->GetEditor(), WM_KEYDOWN, VK_INSERT, 0);
    ASSERT_EQ(1, Editor(SCI_GETOVERTYPE));
    EXPECT_TRUE(PumpUntil([&] { return frame->GetStatusBar().GetPaneText(pane) == "OVR"; }, 2000));
    SendMessageA(frame->GetEditor(), WM_KEYDOWN, VK_INSERT, 0);
    EXPECT_TRUE(PumpUntil([&] { return frame->GetStatusBar().GetPaneText(pane).empty(); }, 2000));
}

TEST_F(IdeFrameTest, UndoAndRedoAreEnabledOnlyWhenPossible) {
    EXPECT_FALSE(MenuItemEnabled(ID_EDIT_UNDO));
    EXPECT_FALSE(MenuItemEnabled(ID_EDIT_REDO));
    // Cut and Copy are enabled here although the document is empty and nothing is selected; only
    // Undo and Redo depend on the history.
    EXPECT_TRUE(MenuItemEnabled(ID_EDIT_CUT));
    EXPECT_TRUE(MenuItemEnabled(ID_EDIT_COPY));
    // The text goes in through Scintilla as one undoable step, so a single Undo empties the
    // document again.
    Editor(SCI_ADDTEXT, 3, reinterpret_cast<LPARAM>("abc"));
    EXPECT_TRUE(MenuItemEnabled(ID_EDIT_UNDO));
    EXPECT_FALSE(MenuItemEnabled(ID_EDIT_REDO));
    Command(ID_EDIT_UNDO);
    EXPECT_EQ("", EditorText());
    EXPECT_FALSE(MenuItemEnabled(ID_EDIT_UNDO));
    EXPECT_TRUE(MenuItemEnabled(ID_EDIT_REDO));
    // A disabled command sent anyway does nothing.
    Command(ID_EDIT_UNDO);
    Command(ID_EDIT_REDO);
    EXPECT_EQ("abc", EditorText());
    EXPECT_FALSE(MenuItemEnabled(ID_EDIT_REDO));
}

TEST_F(IdeFrameTest, CutCopyAndPasteGoThroughTheClipboard) {
    SetEditorText("alpha beta");
    // Selects "alpha " with its space, so the cut leaves "beta". Pasted at the end that gives
    // "betaalpha ", and copying the first four characters and pasting them makes "betaalpha beta".
    Editor(SCI_SETSEL, 0, 6);
    Command(ID_EDIT_CUT);
    EXPECT_EQ("beta", EditorText());
    EXPECT_TRUE(PumpUntil([&] { return MenuItemEnabled(ID_EDIT_PASTE); }, 2000));
    // Moving to the end also drops the selection; with one in place, Paste would replace it
    // instead of appending.
    Editor(SCI_DOCUMENTEND);
    Command(ID_EDIT_PASTE);
    EXPECT_EQ("betaalpha ", EditorText());
    Editor(SCI_SETSEL, 0, 4);
    Command(ID_EDIT_COPY);
    Editor(SCI_DOCUMENTEND);
    Command(ID_EDIT_PASTE);
    EXPECT_EQ("betaalpha beta", EditorText());
}

TEST_F(IdeFrameTest, EditorColoursLuaInTheThreeKeywordSets) {
    const std::string text = "window.create(1)\nstring.format(\"%d\", 2)\nwhile x do end\n-- note\nfoo = 10";
    SetEditorText(text);
    // Styles the whole text now. Scintilla otherwise styles what it needs to paint, and the style
    // bytes read below might not be set yet.
    Editor(SCI_COLOURISE, 0, -1);
    // Library functions and Lua's own share one colour, so the style number is what shows that a
    // word was found in the right keyword set.
    const struct {
        const char* word;
        int style;
        COLORREF colour;
        bool italic;
    } cases[] = {
        {"window.create", SCE_LUA_WORD3, RGB(0, 127, 191), false},
        {"string.format", SCE_LUA_WORD2, RGB(0, 127, 191), false},
        {"while", SCE_LUA_WORD, RGB(0, 0, 255), false},
        {"\"%d\"", SCE_LUA_STRING, RGB(223, 0, 223), false},
        {"-- note", SCE_LUA_COMMENTLINE, RGB(127, 223, 127), true},
        {"foo", SCE_LUA_IDENTIFIER, RGB(127, 127, 127), false},
        {"10", SCE_LUA_NUMBER, RGB(0, 0, 0), false},
    };
    for (const auto& c : cases) {
        // The first match is the one examined, so a word must not occur earlier in the text: "10"
        // is first met in the last line, as the "1" in the first is followed by a bracket.
        size_t at = text.find(c.word);
        int style = static_cast<int>(Editor(SCI_GETSTYLEAT, at));
        EXPECT_EQ(c.style, style) << c.word;
        EXPECT_EQ(c.colour, static_cast<COLORREF>(Editor(SCI_STYLEGETFORE, style))) << c.word;
        EXPECT_EQ(c.italic, Editor(SCI_STYLEGETITALIC, style) != 0) << c.word;
    }
    char font[64] = {};
    Editor(SCI_STYLEGETFONT, STYLE_DEFAULT, reinterpret_cast<LPARAM>(font));
    EXPECT_STREQ("Lucida Console", font);
    EXPECT_EQ(11, Editor(SCI_STYLEGETSIZE, STYLE_DEFAULT));
    EXPECT_EQ(4, Editor(SCI_GETTABWIDTH));
}

// What the timer found in the About box: -1 before it ran; the picture's size and how far
// its control is from the middle of the box.
int g_aboutFindings = -1;
// The pixel size of the bitmap the control really holds, not of the control; it stays 0 by 0 if no
// picture is found.
SIZE g_aboutPicture = {};
int g_aboutPictureOffCentre = -1;

// Runs on each tick of a thread timer. Until the box exists it returns and leaves the timer going;
// once found, it stops the timer, walks the box's direct children, stores its findings and closes
// the box.
VOID CALLBACK InspectAboutBox(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND about = FindWindowA("#32770", "About Torvale");
    if (about == nullptr) return;
    KillTimer(nullptr, timer);
    bool version = false, picture = false;
    for (HWND child = GetWindow(about, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char text[64] = {};
        GetWindowTextA(child, text, sizeof text);
        if (std::string(text) == "Torvale v1.2") version = true;
        // Each child is asked for an image, but the answer counts only if the control's style says
        // it is a bitmap and the handle is not null.
        HBITMAP image = reinterpret_cast<HBITMAP>(SendMessageA(child, STM_GETIMAGE, IMAGE_BITMAP, 0));
        if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_BITMAP || image == nullptr) continue;
        picture = true;
        BITMAP bitmap = {};
        GetObjectA(image, sizeof bitmap, &bitmap);
        g_aboutPicture = {bitmap.bmWidth, bitmap.bmHeight};
        RECT box, client;
        GetWindowRect(child, &box);
        // A RECT is laid out as two points, so both corners are converted from screen to the box's
        // client coordinates in one call.
        MapWindowPoints(nullptr, about, reinterpret_cast<POINT*>(&box), 2);
        GetClientRect(about, &client);
        // Left plus right is twice the picture's middle, and the client width twice the box's, so
        // the difference is halved. In a box 500 wide, a picture from 53 to 451 gives 504 - 500,
        // which is 2 pixels off.
        g_aboutPictureOffCentre = std::abs((box.left + box.right) - client.right) / 2;
    }
    // Version counts 1 and picture 2, so 3 means both were found, and any other value tells which
    // is missing.
    g_aboutFindings = (version ? 1 : 0) + (picture ? 2 : 0);
    // Posted, so this callback returns before the box's own loop handles OK and ends the dialog.
    PostMessageA(about, WM_COMMAND, IDOK, 0);
}

TEST_F(IdeFrameTest, AboutBoxShowsVersionAndPicture) {
    // The box is modal: a timer inspects and closes it from inside its message loop.
    SetTimer(nullptr, 0, 50, InspectAboutBox);
    // Returns only after the box has closed, so the globals are filled by the next line.
    Command(ID_APP_ABOUT);
    EXPECT_EQ(3, g_aboutFindings);
    EXPECT_EQ(nullptr, FindWindowA("#32770", "About Torvale"));
    // The picture drawn for the screen's scaling, 398 by 314 at 100 %, in the middle.
    UINT dpi = WindowDpi(hwnd);
    // At 150 % scaling, for example, the picture has to be 597 by 471 pixels.
    EXPECT_EQ(ScaleForDpi(398, dpi), g_aboutPicture.cx);
    EXPECT_EQ(ScaleForDpi(314, dpi), g_aboutPicture.cy);
    EXPECT_LE(g_aboutPictureOffCentre, 1);
}

// A handler that fails inside a window procedure is reported once the procedure has
// returned, through the dialogs interface, and the window goes on working.
TEST_F(IdeFrameTest, AFailingHandlerIsReportedAfterItsProcedureReturns) {
    int calls = 0;
    // The handler quotes the line it was given, so the report also proves which line the double
    // click passed on.
    frame->GetOutput().SetLineHandler([&](const std::string& line) {
        ++calls;
        throw std::runtime_error("no script line in \"" + line + "\"");
    });
    HWND output = frame->GetOutput().GetSafeHwnd();
    HWND text = GetDlgItem(output, IDC_OUTPUT_TEXT);
    SCNotification clicked = {};
    clicked.nmhdr = {text, IDC_OUTPUT_TEXT, SCN_DOUBLECLICK};
    clicked.line = 0;
    // SendMessageW returns once the procedure is done, so an empty record right after it shows
    // that the report was put off, and the pumping below lets it arrive.
    SendMessageW(output, WM_NOTIFY, IDC_OUTPUT_TEXT, reinterpret_cast<LPARAM>(&clicked));
    EXPECT_EQ(1, calls);
    EXPECT_TRUE(dialogs.messages.empty()) << "nothing is shown from inside the procedure";
    PumpFor(50);
    const std::string first = StartBanner().substr(0, StartBanner().find('\n'));
    const std::string report = "The command could not be completed: no script line in \"" + first + "\"";
    ASSERT_EQ(std::vector<std::string>{report}, dialogs.messages);
    EXPECT_EQ(UINT(MB_OK | MB_ICONERROR), dialogs.types[0]);

    // A person's double click on that line: the same report, once, and the window still answers.
    RECT box;
    GetWindowRect(text, &box);
    // Aims at the middle of the first line, 2 pixels lower: with a line height of 16, 10 pixels
    // below the control's top.
    int y = box.top + static_cast<int>(SendMessageW(text, SCI_TEXTHEIGHT, 0, 0)) / 2 + 2;
    // Two clicks 100 ms apart count as a double click under Windows' default time. The callback
    // pumps this thread's messages while the input is under way.
    ASSERT_TRUE(RealInput("mousemove " + std::to_string(box.left + 20) + " " + std::to_string(y) +
                              " click --repeat 2 --delay 100 1",
                          [this] { PumpFor(0); }));
    ASSERT_TRUE(PumpUntil([&] { return dialogs.messages.size() == 2; }, 3000));
    EXPECT_EQ(report, dialogs.messages[1]);
    EXPECT_EQ(2, calls);
    // Gives a repeated report time to turn up before the count is checked again.
    PumpFor(100);
    EXPECT_EQ(2u, dialogs.messages.size()) << "each failure is reported once";
}

}  // namespace
