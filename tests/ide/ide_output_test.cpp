// The Output window as a way back to the script: double-clicked report and traceback
// lines move the editor's caret, and its context menu copies, selects all and clears.
#include <Scintilla.h>

#include "core/wide_text.h"
#include "ide/resource.h"
#include "tests/ide/ide_fixture.h"

namespace {

class IdeOutputTest : public IdeTest {
protected:
    HWND OutputText() { return GetDlgItem(frame->GetOutput().GetSafeHwnd(), IDC_OUTPUT_TEXT); }
    LRESULT Text(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageA(OutputText(), message, wParam, lParam);
    }
    // With the caret at the editor's start and the focus in the output window, two clicks of
    // the left button at the start of the output line holding `text`, as the mouse sends
    // them; false when no line holds it.
    bool DoubleClickOutputLineWith(const std::string& text) {
        Editor(SCI_GOTOPOS, 0);
        SetFocus(OutputText());
        size_t at = Output().find(text);
        if (at == std::string::npos) return false;
        LRESULT line = Text(SCI_LINEFROMPOSITION, at);
        Text(SCI_SETFIRSTVISIBLELINE, line);
        LRESULT position = Text(SCI_POSITIONFROMLINE, line);
        LPARAM point = MAKELPARAM(Text(SCI_POINTXFROMPOSITION, 0, position) + 2,
                                  Text(SCI_POINTYFROMPOSITION, 0, position) + 2);
        for (int i = 0; i < 2; ++i) {
            PostMessageA(OutputText(), WM_LBUTTONDOWN, MK_LBUTTON, point);
            PostMessageA(OutputText(), WM_LBUTTONUP, 0, point);
        }
        PumpFor(50);
        return true;
    }
    int CaretLine() { return static_cast<int>(Editor(SCI_LINEFROMPOSITION, Editor(SCI_GETCURRENTPOS))) + 1; }
};

TEST_F(IdeOutputTest, DoubleClickedReportAndTracebackLinesLeadToTheirScriptLines) {
    RunScript(
        "local function inner()\n"
        "  print(debug.traceback('where'))\n"
        "end\n"
        "inner()\n"
        "print('[string \"other.lua\"]:3: another chunk')\n"
        "\n"
        "error('boom')\n");
    const struct {
        const char* text;  // a piece of the output line double-clicked
        int line;          // where the caret goes; 1 when it stays on the first line
        const char* why;
    } cases[] = {
        {"ERROR: line 7, boom", 7, "the run's report"},
        {"]:2: in function 'inner'", 2, "a traceback line"},
        {"]:4: in main chunk", 4, "the traceback's last line of the script"},
        {"another chunk", 1, "a position in another chunk"},
        {"Executing Untitled", 1, "the run header"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(DoubleClickOutputLineWith(c.text)) << c.why << "\n" << Output();
        EXPECT_EQ(c.line, CaretLine()) << c.why;
        EXPECT_EQ(c.line != 1, GetFocus() == frame->GetEditor()) << c.why;
    }
}

TEST_F(IdeOutputTest, DoubleClickedLinesOfALoadedFileOpenItAtTheirLines) {
    // An untitled script runs in the user's scripts folder, where it finds the file.
    CreateDirectoryW(WideFromUtf8(TempFile("scripts")).c_str(), nullptr);
    std::string lib = TempFile("scripts") + "\\lib.lua";
    WriteFile(lib,
              "local function inner()\n"
              "  print(debug.traceback('where'))\n"
              "end\n"
              "inner()\n"
              "error('boom')\n");
    // The script loads the file by a relative name. The IDE's current folder changes
    // before the double-clicks, and the file is found all the same.
    std::wstring before(MAX_PATH, L'\0');
    before.resize(GetCurrentDirectoryW(MAX_PATH, &before[0]));
    RunScript("print('\\tgone.lua:3: in main chunk')\ndofile('lib.lua')\n");
    SetCurrentDirectoryW(WideFromUtf8(TempFile("")).c_str());
    ASSERT_NE(std::string::npos, Output().find("\r\nERROR: lib.lua:5: boom")) << Output();
    SetCurrentDirectoryW(before.c_str());
    // The error in the loaded file showed it in its tab, at the failing line.
    EXPECT_EQ("Torvale - lib.lua", Title());
    EXPECT_EQ(5, CaretLine());
    Command(ID_FILE_CLOSE);
    EXPECT_EQ("Torvale - Untitled *", Title());
    const struct {
        const char* text;  // a piece of the output line double-clicked
        int line;          // where the caret goes; 1 when it stays on the first line
        const char* title;
        const char* why;
    } cases[] = {
        {"gone.lua:3:", 1, "Torvale - Untitled *", "a file that is not there opens nothing"},
        {"[C]: in function 'dofile'", 1, "Torvale - Untitled *", "a C function has no file"},
        {"ERROR: lib.lua:5: boom", 5, "Torvale - lib.lua", "the report opens the file"},
        {"lib.lua:2: in function 'inner'", 2, "Torvale - lib.lua", "a traceback line of the file, open already"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(DoubleClickOutputLineWith(c.text)) << c.why << "\n" << Output();
        EXPECT_EQ(c.title, Title()) << c.why;
        EXPECT_EQ(c.line, CaretLine()) << c.why;
        EXPECT_EQ(c.line != 1, GetFocus() == frame->GetEditor()) << c.why;
    }
    EXPECT_TRUE(dialogs.messages.empty()) << "the file opens in a tab of its own, once";
    EXPECT_EQ(ReadFile(lib), EditorText());
    ASSERT_EQ(2u, frame->Documents().Count());
    EXPECT_TRUE(frame->Documents().At(0).modified) << "the script keeps its changes in its tab";
}

// The context menu's items as shown: text, and "(grey)" when disabled; "-" a separator.
std::vector<std::string> g_menuSeen;

void CALLBACK ReadOpenMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND popup = FindWindowA("#32768", nullptr);
    if (popup == nullptr) return;
    KillTimer(nullptr, timer);
    HMENU menu = reinterpret_cast<HMENU>(SendMessageA(popup, MN_GETHMENU, 0, 0));
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        char text[64] = {};
        GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR) {
            g_menuSeen.push_back("-");
            continue;
        }
        g_menuSeen.push_back(std::string(text) + ((state & MF_GRAYED) ? " (grey)" : ""));
    }
    EndMenu();
}

TEST_F(IdeOutputTest, ContextMenuCopiesSelectsAllAndClears) {
    auto showMenu = [&] {
        g_menuSeen.clear();
        UINT_PTR timer = SetTimer(nullptr, 0, 50, ReadOpenMenu);
        RECT box;
        GetWindowRect(OutputText(), &box);
        SendMessageA(OutputText(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(OutputText()),
                     MAKELPARAM(box.left + 20, box.top + 20));
        KillTimer(nullptr, timer);
        return g_menuSeen;
    };
    auto command = [&](UINT id) { SendMessageA(frame->GetOutput().GetSafeHwnd(), WM_COMMAND, id, 0); };
    RunScript("print('first')\nprint('second')");
    std::string text = Output();
    Text(SCI_SETEMPTYSELECTION, 0);

    EXPECT_EQ((std::vector<std::string>{"&Copy\tCtrl+C (grey)", "Select &All\tCtrl+A", "-", "C&lear"}), showMenu())
        << "nothing selected: nothing to copy";
    command(ID_EDIT_SELECT_ALL);
    EXPECT_EQ(0, Text(SCI_GETSELECTIONSTART));
    EXPECT_EQ(static_cast<LRESULT>(text.size()), Text(SCI_GETSELECTIONEND));
    EXPECT_EQ((std::vector<std::string>{"&Copy\tCtrl+C", "Select &All\tCtrl+A", "-", "C&lear"}), showMenu());

    command(ID_EDIT_COPY);
    ASSERT_TRUE(PumpUntil([] { return IsClipboardFormatAvailable(CF_TEXT) != FALSE; }, 2000));
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    std::string copied = data != nullptr ? static_cast<const char*>(GlobalLock(data)) : "";
    if (data != nullptr) GlobalUnlock(data);
    CloseClipboard();
    EXPECT_EQ(text, copied);

    command(ID_OUTPUT_CLEAR);
    EXPECT_EQ("", Output());
    EXPECT_EQ((std::vector<std::string>{"&Copy\tCtrl+C (grey)", "Select &All\tCtrl+A (grey)", "-", "C&lear (grey)"}),
              showMenu())
        << "an empty window";
    RunScript("print('after')");
    EXPECT_NE(std::string::npos, Output().find("after")) << "the window still takes text";
}

}  // namespace
