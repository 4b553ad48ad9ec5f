// Help where the learner is, on the real frame: the guide and the reference from the Help
// menu, F1 on a library name, the call tip's hint, and the examples of the File menu,
// opened as untitled copies that still find their pictures.
#include <Scintilla.h>

#include <algorithm>

#include "core/script_file.h"
#include "core/wide_text.h"
#include "ide/resource.h"
#include "tests/ide/ide_fixture.h"

namespace {

// Asks for help and examples as a learner would and reads what the frame wanted to open or say
// from the fixture's record of pages and messages, so no browser starts. Pages and examples are
// looked up under the program folder, which some tests point at folders of their own to try
// missing or made-up content. One test changes the process's current folder, so the class notes
// the folder at construction and restores it afterwards. The record of pages grows with each
// request, so it is cleared between cases that count or read it.
class IdeHelpTest : public IdeTest {
protected:
    // The current folder belongs to the whole process, so a change would carry over into later
    // tests. It is put back before the base teardown because Windows will not remove a folder that
    // is a process's current one.
    void TearDown() override {
        SetCurrentDirectoryW(m_startFolder.c_str());
        IdeTest::TearDown();
    }

    // The Examples menu's item texts, after the menu was told it opens.
    std::vector<std::string> ExampleItems() {
        // Finds the menu by its shape, not its name: the first item of a popup that opens a
        // submenu. Another submenu placed before it would be taken instead.
        HMENU bar = GetMenu(hwnd);
        HMENU examples = nullptr;
        for (int i = 0, n = GetMenuItemCount(bar); i < n && examples == nullptr; ++i) {
            HMENU popup = GetSubMenu(bar, i);
            for (int j = 0, m = GetMenuItemCount(popup); j < m && examples == nullptr; ++j)
                if (HMENU inner = GetSubMenu(popup, j)) examples = inner;
        }
        std::vector<std::string> items;
        if (examples == nullptr) return items;
        // The list is filled when the menu opens, so the message Windows sends at that moment is
        // sent by hand. Without it the items would be those of an earlier filling.
        SendMessageA(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(examples), 0);
        for (int i = 0, n = GetMenuItemCount(examples); i < n; ++i) {
            wchar_t text[256] = {};
            GetMenuStringW(examples, static_cast<UINT>(i), text, 256, MF_BYPOSITION);
            bool grey = (GetMenuState(examples, static_cast<UINT>(i), MF_BYPOSITION) & MF_GRAYED) != 0;
            items.push_back(Utf8FromWide(text) + (grey ? " (greyed)" : ""));
        }
        return items;
    }

    // Presses F1 with the caret at `caret` in `text`: what would open.
    std::string HelpAt(const std::string& text, int caret) {
        // The caret is a position counted from 0. The key is posted so that it passes through the
        // message loop, where accelerators are translated. If no page comes within 5 seconds, a
        // text that matches no page is returned, which makes the caller's check fail and say why.
        SetEditorText(text);
        Editor(SCI_GOTOPOS, static_cast<WPARAM>(caret));
        SetFocus(frame->GetEditor());
        dialogs.pages.clear();
        PostMessageA(frame->GetEditor(), WM_KEYDOWN, VK_F1, 0);
        if (!PumpUntil([&] { return !dialogs.pages.empty(); }, 5000)) return "nothing opened";
        return dialogs.pages.back();
    }

    // Set while the fixture is constructed, before a test body can change the folder.
    std::wstring m_startFolder = [] {
        wchar_t folder[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, folder);
        return std::wstring(folder);
    }();
};

// The build lays its docs out as the package does, one folder above the programs.
TEST_F(IdeHelpTest, TheHelpMenuOpensTheGuideAndTheReference) {
    const struct {
        UINT command;
        const char* page;
    } cases[] = {{ID_HELP_GUIDE, "\\docs\\guide.html"}, {ID_HELP_REFERENCE, "\\docs\\reference.html"}};
    for (const auto& c : cases) {
        Command(c.command);
        ASSERT_EQ(1u, dialogs.pages.size()) << c.page;
        EXPECT_TRUE(EndsWith(dialogs.pages.back(), c.page)) << dialogs.pages.back();
        // Opening is only recorded, so the page is read from disk as well: a right path to a file
        // that was not built would otherwise pass.
        EXPECT_NE(std::string::npos, ReadFile(dialogs.pages.back()).find("<h1")) << "a page the docs' generator made";
        dialogs.pages.clear();
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(IdeHelpTest, F1OpensTheReferenceAtTheNameAtTheCaret) {
    // Positions fall between characters: in the first case "local w = " takes 10, so caret 12 is
    // inside "window"; in the second, 12 is the length of "paint.circle", so the caret is right
    // behind it. A function's anchor is its name without the dot, while Lua's own names lead to
    // the section of their library.
    const struct {
        const char* text;
        int caret;
        const char* anchor;  // "" for the reference's beginning
        const char* why;
    } cases[] = {
        {"local w = window.create('x')", 12, "#windowcreate", "inside a library function's name"},
        {"paint.circle(p, 1, 2, 3)", 12, "#paintcircle", "just after the name"},
        {"paint.circle(p, 1, 2, 3)", 0, "#paintcircle", "at its start"},
        {"function w:onpaint(p) end", 13, "#onpaint", "an event, as a method"},
        {"w.onpaint = draw", 4, "#onpaint", "an event, as a field"},
        {"if input.getkey(input.key.escape) then", 22, "#inputkey", "a field of a library table"},
        {"s = string.format('%d', 1)", 8, "#lua-string", "Lua's own: its library's part"},
        {"for k, v in pairs(t) do end", 13, "#lua-basic-functions", "a basic function of Lua's"},
        {"print(x)", 2, "#print", "Torvale's version of Lua's"},
        {"-- window.create", 6, "", "a comment"},
        {"myfunction()", 3, "", "the script's own name"},
        {"", 0, "", "no text"},
    };
    for (const auto& c : cases) {
        std::string page = HelpAt(c.text, c.caret);
        // The anchor is cut from the '#' on, or empty without one. The first check below then
        // covers the file and the second the anchor, so a failure shows which of them is wrong.
        std::string anchor = page.find('#') == std::string::npos ? std::string() : page.substr(page.find('#'));
        EXPECT_TRUE(EndsWith(page, "\\docs\\reference.html" + anchor)) << page << ": " << c.why;
        EXPECT_EQ(c.anchor, anchor) << c.why;
    }
}

TEST_F(IdeHelpTest, CallTipsPointToF1) {
    SetFocus(frame->GetEditor());
    // Sent one character at a time, as typing arrives, because the tip comes up in answer to the
    // typed bracket; setting the whole text would not be typing.
    for (char c : std::string("window.create("))
        SendMessageA(frame->GetEditor(), WM_CHAR, static_cast<unsigned char>(c), 0);
    ASSERT_TRUE(Editor(SCI_CALLTIPACTIVE));
    const std::string& tip = frame->GetEditorControl().CallTipText();
    EXPECT_EQ(0u, tip.find("window.create(")) << tip;
    EXPECT_TRUE(EndsWith(tip, "\nF1 for more")) << tip;
}

TEST_F(IdeHelpTest, MissingPagesAreSaidAndNothingOpens) {
    // The folder exists but has no docs in it. The last case asks for help on a word while the
    // editor is empty, which falls back to the start of the reference and so names the same file.
    CreateDirectoryW(WideFromUtf8(TempFile("empty")).c_str(), nullptr);
    frame->SetProgramFolder(TempFile("empty"));
    const struct {
        UINT command;
        const char* file;
    } cases[] = {{ID_HELP_GUIDE, "docs\\guide.html"}, {ID_HELP_REFERENCE, "docs\\reference.html"},
                 {ID_HELP_WORD, "docs\\reference.html"}};
    for (const auto& c : cases) {
        dialogs.messages.clear();
        Command(c.command);
        ASSERT_EQ(1u, dialogs.messages.size()) << c.file;
        EXPECT_NE(std::string::npos, dialogs.messages[0].find(c.file)) << dialogs.messages[0];
    }
    // Checked once after the loop, as pages are not cleared in it: a page opened by one of the
    // three commands would still be here.
    EXPECT_TRUE(dialogs.pages.empty());
}

TEST_F(IdeHelpTest, ExamplesAreListedByTitle) {
    std::vector<std::string> items = ExampleItems();
    EXPECT_NE(items.end(), std::find(items.begin(), items.end(), "Clock\tclock.lua"));
    EXPECT_NE(items.end(), std::find(items.begin(), items.end(), "Images\timages.lua"));
    // The whole item text is compared, title before file name, in plain byte order.
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end())) << "by title";

    // A folder of the user's own, as a package beside the program has it.
    std::string folder = TempFile("package");
    CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr);
    CreateDirectoryW(WideFromUtf8(folder + "\\examples").c_str(), nullptr);
    // A title is the first comment up to its colon or full stop: "Beta" and "Cats & dogs". The
    // script without a comment is listed by its file name, and the text file is left out.
    WriteFile(folder + "\\examples\\b.lua", "-- Beta: the second.\nprint(2)\n");
    WriteFile(folder + "\\examples\\c&d.lua", "-- Cats & dogs. Both.\n");
    WriteFile(folder + "\\examples\\none.lua", "print('no comment')\n");
    WriteFile(folder + "\\examples\\notes.txt", "-- Not a script\n");
    frame->SetProgramFolder(folder);
    // In plain byte order "none.lua" would come last, since small letters follow capitals, so this
    // order shows that untitled scripts form a group of their own. A single & would be drawn as an
    // underline in a menu, hence the doubling.
    std::vector<std::string> expected = {"none.lua", "Beta\tb.lua", "Cats && dogs\tc&&d.lua"};
    EXPECT_EQ(expected, ExampleItems()) << "untitled first, by file name; & shown as itself";

    // This folder was never created. The menu then holds one greyed line rather than nothing.
    frame->SetProgramFolder(TempFile("nothing"));
    expected = {"No Examples Found (greyed)"};
    EXPECT_EQ(expected, ExampleItems());
}

// The copy is untitled and titled as a copy: Save asks where, starting in the user's
// scripts folder with the example's name, and the shipped file stays as it was. Its runs
// start in the example's folder, so it loads its pictures by the names it gives them.
TEST_F(IdeHelpTest, AnExampleOpensAsAnUntitledCopyThatFindsItsPictures) {
    const std::vector<std::string>& examples = frame->GetExamples();
    auto images = std::find_if(examples.begin(), examples.end(),
                               [](const std::string& path) { return EndsWith(path, "\\images.lua"); });
    ASSERT_NE(examples.end(), images);
    std::string shipped = ReadFile(*images);
    // An example's command is the first ID plus its place in the list, so the list and the menu
    // must keep the same order. The iterator is read again at the end, so the list must not be
    // refilled in between.
    Command(ID_FILE_EXAMPLE_FIRST + static_cast<UINT>(images - examples.begin()));
    EXPECT_EQ(shipped, EditorText());
    EXPECT_EQ("Torvale - Copy of images.lua", Title());
    EXPECT_EQ("", frame->GetDocumentPath());

    // Moves away from the example's folder first, so the relative picture name can be found only
    // if the run itself starts there.
    SetCurrentDirectoryW(WideFromUtf8(TempFile("")).c_str());
    RunScript("local img = image.load('images/sprite.png')\nprint(img and 'found' or 'missing')\n");
    EXPECT_NE(std::string::npos, Output().find("found")) << Output();

    std::string mine = TempFile("mine.lua");
    // The answer the save dialog will give, set beforehand because the command asks for it while
    // it runs.
    dialogs.paths = {mine};
    Command(ID_FILE_SAVE);
    ASSERT_EQ(1u, dialogs.requests.size());
    EXPECT_TRUE(dialogs.requests[0].save) << "Save asks where";
    EXPECT_EQ("images.lua", dialogs.requests[0].initialName);
    EXPECT_EQ(TempFile("scripts"), dialogs.requests[0].initialFolder) << "never the program's examples";
    EXPECT_EQ(mine, frame->GetDocumentPath());
    EXPECT_EQ(shipped, ReadFile(*images)) << "the shipped file is untouched";
    EXPECT_EQ("", frame->GetExampleFolder()) << "a saved copy is the user's own";
}

}  // namespace
