// Script files in the IDE: New, Open, Save and Save As, the save prompt, the title, the
// recent files, dropped files and names in any language.
#include "tests/ide/ide_fixture.h"

#include <Scintilla.h>
#include <shlobj.h>

#include <cstring>

#include "core/utf8.h"
#include "core/wide_text.h"
#include "ide/recovery_file.h"
#include "ide/resource.h"

namespace {

// Pairs of a name and a pattern, the parts divided by "|" and the whole ended by "||", the form
// MFC's file dialogs take. Open and Save As must both ask with it.
const char kFilter[] = "Lua Scripts (*.lua)|*.lua|All Files (*.*)|*.*||";

using IdeFilesTest = IdeTest;

// The star follows Scintilla's save point rather than the mere fact of an edit: undoing back to
// the saved text clears it, and undoing past that sets it again, since the text then differs from
// the file.
TEST_F(IdeFilesTest, TitleMarksChangesUntilTheSavePoint) {
    EXPECT_EQ("Torvale - Untitled", Title());
    Editor(SCI_ADDTEXT, 5, reinterpret_cast<LPARAM>("x = 1"));
    EXPECT_EQ("Torvale - Untitled *", Title());
    std::string path = TempFile("marks.lua");
    // `paths` holds the answers to the file dialogs, taken in order, one for each dialog; with
    // none left a dialog counts as cancelled. Save needs one here because the document has no name
    // yet.
    dialogs.paths = {path};
    Command(ID_FILE_SAVE);
    EXPECT_EQ("Torvale - marks.lua", Title());
    EXPECT_FALSE(frame->IsModified());
    Editor(SCI_ADDTEXT, 2, reinterpret_cast<LPARAM>("\r\n"));
    EXPECT_EQ("Torvale - marks.lua *", Title());
    Command(ID_EDIT_UNDO);
    EXPECT_EQ("Torvale - marks.lua", Title());
    Command(ID_EDIT_UNDO);
    EXPECT_EQ("Torvale - marks.lua *", Title());
    Command(ID_EDIT_REDO);
    EXPECT_EQ("Torvale - marks.lua", Title());
}

TEST_F(IdeFilesTest, OpenAndSaveKeepTheBytesExactly) {
    // CR LF, lone LF and CR, a zero byte and characters beyond ASCII all survive the round trip.
    const char raw[] = "-- mixed\r\nprint(1)\nprint(2)\r\r\nx = '\0'\r\n\xC3\xA9\xF0\x9F\x8E\xAE\r\n";
    // The length is given, less the literal's closing zero, because the zero byte inside the text
    // would end a plain C string there and the rest would go untested.
    const std::string bytes(raw, sizeof raw - 1);
    std::string original = TempFile("original.lua");
    std::string copy = TempFile("copy.lua");
    WriteFile(original, bytes);

    dialogs.paths = {original};
    Command(ID_FILE_OPEN);
    EXPECT_EQ(bytes, EditorText());
    EXPECT_EQ("Torvale - original.lua", Title());
    EXPECT_EQ(original, frame->GetDocumentPath());
    // Loading must not count as an edit; an undo would otherwise take the file's text away.
    EXPECT_EQ(0, Editor(SCI_CANUNDO));

    dialogs.paths = {copy};
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(bytes, ReadFile(copy));
    EXPECT_EQ("Torvale - copy.lua", Title());

    Editor(SCI_DOCUMENTEND);
    Editor(SCI_ADDTEXT, 6, reinterpret_cast<LPARAM>("end\r\n\r"));
    // Save As made the copy the current document, so this Save goes to the copy and the original
    // keeps its bytes. The added text ends in a lone CR, which must not be completed to CR LF.
    Command(ID_FILE_SAVE);
    EXPECT_EQ(bytes + "end\r\n\r", ReadFile(copy));
    EXPECT_EQ(bytes, ReadFile(original));
    EXPECT_EQ("Torvale - copy.lua", Title());
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(IdeFilesTest, FileDialogsAskAsExpected) {
    Command(ID_FILE_OPEN);
    Command(ID_FILE_SAVE_AS);
    const struct {
        bool save;
        const char* defaultExtension;
        const char* initialName;
        DWORD flags;
    } expected[] = {
        {false, "", "", OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST},
        {true, "lua", "Untitled", OFN_HIDEREADONLY},
    };
    ASSERT_EQ(2u, dialogs.requests.size());
    for (size_t i = 0; i < 2; ++i) {
        const FileDialogRequest& request = dialogs.requests[i];
        EXPECT_EQ(expected[i].save, request.save);
        EXPECT_EQ(kFilter, request.filter);
        EXPECT_EQ(expected[i].defaultExtension, request.defaultExtension);
        EXPECT_EQ(expected[i].initialName, request.initialName);
        EXPECT_EQ(expected[i].flags, request.flags);
    }
    EXPECT_EQ("Torvale - Untitled", Title());
    EXPECT_EQ(TempFile("scripts"), dialogs.requests[1].initialFolder) << "a new script goes to the user's folder";
}

// Save As starts where the script is, or for a new one in the user's scripts folder,
// made when first needed; replacing a file asks, with No the answer Enter gives.
TEST_F(IdeFilesTest, SaveAsProposesTheUsersFolderAndAsksBeforeReplacing) {
    std::string scripts = TempFile("scripts");
    std::string taken = scripts + "\\taken.lua";
    SetEditorText("print('new')");
    dialogs.paths = {taken};
    Command(ID_FILE_SAVE_AS);
    EXPECT_TRUE(PathExists(scripts)) << "made when first needed";
    ASSERT_EQ(1u, dialogs.requests.size());
    EXPECT_EQ(scripts, dialogs.requests[0].initialFolder);
    EXPECT_EQ("print('new')", ReadFile(taken)) << "a new name needs no question";
    EXPECT_TRUE(dialogs.messages.empty());

    Command(ID_FILE_NEW);
    SetEditorText("print('other')");
    dialogs.paths = {taken};
    dialogs.answers = {IDNO};
    Command(ID_FILE_SAVE_AS);
    ASSERT_EQ(std::vector<std::string>{"taken.lua already exists.\nDo you want to replace it?"}, dialogs.messages);
    EXPECT_EQ(UINT(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2), dialogs.types[0]) << "No is the default";
    EXPECT_EQ("print('new')", ReadFile(taken)) << "No keeps the file";
    EXPECT_EQ("Torvale - Untitled *", Title()) << "and the document as it was";

    dialogs.paths = {taken};
    dialogs.answers = {IDYES};
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ("print('other')", ReadFile(taken));
    EXPECT_EQ("Torvale - taken.lua", Title());
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(scripts, dialogs.requests.back().initialFolder) << "a saved script's own folder";

    // Unless told, the folder is Documents\Torvale.
    frame->SetScriptsFolder("");
    std::string standard = frame->ScriptsFolder();
    EXPECT_TRUE(EndsWith(standard, "\\Documents\\Torvale")) << standard;
    EXPECT_TRUE(PathExists(standard));
}

// Files a script names relatively are found beside it, wherever the IDE started and
// however the script was opened; a new script runs in the user's scripts folder.
TEST_F(IdeFilesTest, ARunStartsInTheScriptsOwnFolder) {
    std::string folder = TempFile("game");
    CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr);
    WriteFile(folder + "\\beside.txt", "found");
    WriteFile(folder + "\\helpers.lua", "return {answer = 42}");
    WriteFile(folder + "\\shared.lua", "shared = 'loaded'");
    std::string script = folder + "\\game.lua";
    WriteFile(script,
              "local f = io.open('beside.txt', 'rb')\n"
              "print(f and f:read('*a') or 'missing')\n"
              "print(require('helpers').answer)\n"
              "dofile('shared.lua') print(shared)\n");
    std::string elsewhere = TempFile("elsewhere");
    CreateDirectoryW(WideFromUtf8(elsewhere).c_str(), nullptr);
    SetCurrentDirectoryW(WideFromUtf8(elsewhere).c_str());
    ASSERT_TRUE(frame->OpenDocument(script));
    Command(ID_SCRIPT_RUN);
    WaitUntilIdle();
    EXPECT_NE(std::string::npos, Output().find("found\r\n42\r\nloaded\r\n\r\nScript finished.")) << Output();

    Command(ID_FILE_NEW);
    SetCurrentDirectoryW(WideFromUtf8(elsewhere).c_str());
    RunScript("local f = io.open('made-here.txt', 'wb') f:write('x') f:close()");
    EXPECT_TRUE(PathExists(TempFile("scripts") + "\\made-here.txt")) << "an untitled script runs in the scripts folder";
    EXPECT_FALSE(PathExists(elsewhere + "\\made-here.txt"));
}

// New opens a tab and asks nothing; closing a tab asks only when it has changes.
TEST_F(IdeFilesTest, NewOpensATabAndCloseAsksOnlyWhenThereAreChanges) {
    Command(ID_FILE_NEW);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(2u, frame->Documents().Count());
    EXPECT_EQ("Torvale - Untitled 2", Title());

    SetEditorText("keep me");
    dialogs.answers = {IDCANCEL};
    Command(ID_FILE_CLOSE);
    EXPECT_EQ(std::vector<std::string>{"Save changes to Untitled 2?"}, dialogs.messages);
    EXPECT_EQ("keep me", EditorText());
    EXPECT_EQ("Torvale - Untitled 2 *", Title());

    dialogs.answers = {IDNO};
    Command(ID_FILE_CLOSE);
    EXPECT_EQ(1u, frame->Documents().Count());
    EXPECT_EQ("", EditorText());
    EXPECT_EQ("Torvale - Untitled", Title());
    EXPECT_EQ(0, Editor(SCI_CANUNDO));

    dialogs.messages.clear();
    SetEditorText("typed");
    Editor(SCI_SETSAVEPOINT);
    Command(ID_FILE_CLOSE);
    EXPECT_TRUE(dialogs.messages.empty()) << "nothing to save";
    EXPECT_EQ(1u, frame->Documents().Count()) << "the last tab closed leaves an Untitled one";
    EXPECT_EQ("", EditorText());
    EXPECT_EQ("Torvale - Untitled", Title());
}

TEST_F(IdeFilesTest, YesOnAnUntitledDocumentAsksForANameAndCancellingKeepsEverything) {
    std::string other = TempFile("other.lua");
    WriteFile(other, "other");
    ASSERT_TRUE(frame->OpenDocument(other));
    Command(ID_FILE_NEW);
    SetEditorText("unsaved");
    dialogs.answers = {IDYES};
    Command(ID_FILE_CLOSE);  // the Save As dialog is cancelled
    ASSERT_EQ(1u, dialogs.requests.size());
    EXPECT_TRUE(dialogs.requests[0].save);
    EXPECT_EQ("unsaved", EditorText());
    EXPECT_TRUE(frame->IsModified());
    EXPECT_EQ(2u, frame->Documents().Count());

    std::string saved = TempFile("saved.lua");
    dialogs.answers = {IDYES};
    dialogs.paths = {saved};
    Command(ID_FILE_CLOSE);
    EXPECT_EQ("unsaved", ReadFile(saved));
    EXPECT_EQ("other", EditorText()) << "the tab beside it";
    EXPECT_EQ("Torvale - other.lua", Title());
    EXPECT_EQ(1u, frame->Documents().Count());
}

TEST_F(IdeFilesTest, CancellingTheSavePromptKeepsTheFrameOpen) {
    SetEditorText("precious");
    dialogs.answers = {IDCANCEL};
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_EQ("precious", EditorText());
    EXPECT_EQ(std::vector<std::string>{"Save changes to Untitled?"}, dialogs.messages);

    // Saving fails: still open, still modified.
    dialogs.answers = {IDYES};
    // The folder is meant not to exist, so the save that was answered with Yes fails. Closing has
    // to stop then, or the text would be lost.
    dialogs.paths = {"Z:\\no-such-folder-for-torvale\\x.lua"};
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(hwnd));
    EXPECT_TRUE(frame->IsModified());
}

TEST_F(IdeFilesTest, WriteFailureKeepsTheChangesMarked) {
    SetEditorText("data");
    std::string path = "Z:\\no-such-folder-for-torvale\\x.lua";
    dialogs.paths = {path};
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(std::vector<std::string>{"Error writing to file " + path}, dialogs.messages);
    EXPECT_TRUE(frame->IsModified());
    EXPECT_EQ("Torvale - x.lua *", Title());
}

TEST_F(IdeFilesTest, ASaveThatCannotReplaceTheFileLeavesItAndSaysSo) {
    std::string path = TempFile("kept.lua");
    WriteFile(path, "previous");
    ASSERT_TRUE(frame->OpenDocument(path));
    Editor(SCI_ADDTEXT, 4, reinterpret_cast<LPARAM>("new "));
    // Another program holds the file and lets no one delete or replace it; writing into
    // it would still be allowed.
    HANDLE holder = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Windows needs delete access to put another file in the place of this one, and the holder
    // does not share it. Without the handle the save could succeed and the test would prove
    // nothing, hence ASSERT.
    ASSERT_NE(INVALID_HANDLE_VALUE, holder);
    Command(ID_FILE_SAVE);
    CloseHandle(holder);
    EXPECT_EQ(std::vector<std::string>{"Error writing to file " + path}, dialogs.messages);
    EXPECT_EQ("previous", ReadFile(path));
    EXPECT_TRUE(frame->IsModified());
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(TempFile("*.*").c_str(), &found);
    std::vector<std::string> names;
    do {
        // Folders are passed over, "." and ".." among them, so the list holds just files. The
        // search has at least kept.lua to find, which is why the loop can test after its body.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    EXPECT_EQ(std::vector<std::string>{"kept.lua"}, names) << "the new text was left beside it";
}

TEST_F(IdeFilesTest, UnreadableFileOpensNoTab) {
    SetEditorText("old text");
    std::string path = TempFile("missing.lua");
    dialogs.paths = {path};
    Command(ID_FILE_OPEN);
    EXPECT_EQ(std::vector<std::string>{"Error reading from file " + path}, dialogs.messages);
    EXPECT_EQ("old text", EditorText());
    EXPECT_EQ("", frame->GetDocumentPath());
    EXPECT_EQ("Torvale - Untitled *", Title());
    EXPECT_EQ(1u, frame->Documents().Count());
}

}  // namespace

namespace {

// The texts of the File menu's recent items, from the first recent command down.
std::vector<std::string> RecentMenu(HWND frame) {
    HMENU file = GetSubMenu(GetMenu(frame), 0);
    std::vector<std::string> texts;
    for (int i = 0, n = GetMenuItemCount(file); i < n; ++i) {
        UINT id = GetMenuItemID(file, i);
        // Skips the menu's other commands by their ids; eight ids in a row belong to the list.
        // GetMenuItemID gives 0 for a separator and the largest UINT for a submenu, so both are
        // skipped as well.
        if (id < ID_FILE_MRU_FIRST || id >= ID_FILE_MRU_FIRST + 8) continue;
        wchar_t text[512] = {};
        GetMenuStringW(file, static_cast<UINT>(i), text, 512, MF_BYPOSITION);
        texts.push_back(Utf8FromWide(text));
    }
    return texts;
}

// A drop of `paths` as the shell hands it to the window it lands on.
HDROP MakeDrop(const std::vector<std::string>& paths) {
    std::wstring names;
    // The paths follow one another, each closed by a zero, and one more zero ends the list: the
    // shape DROPFILES calls for.
    for (const std::string& path : paths) names += WideFromUtf8(path) + L'\0';
    names += L'\0';
    // The names go right after the header in one block, and pFiles is the distance to them in
    // bytes. The string's size is in characters, so it is multiplied by that of wchar_t.
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(), names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    // By Windows' rule the window that gets WM_DROPFILES frees this memory with DragFinish, so
    // nothing is freed here.
    return static_cast<HDROP>(memory);
}

}  // namespace

TEST_F(IdeFilesTest, RecentFilesStayAcrossARestartAndAMissingOneIsRemoved) {
    std::vector<std::string> paths;
    for (const char* name : {"a.lua", "b&c.lua", "d.lua"}) {
        paths.push_back(TempFile(name));
        WriteFile(paths.back(), std::string("-- ") + name);
    }
    EXPECT_EQ(std::vector<std::string>{"Recent File"}, RecentMenu(hwnd));
    EXPECT_FALSE(MenuItemEnabled(ID_FILE_MRU_FIRST)) << "an empty list";
    for (const std::string& path : paths) ASSERT_TRUE(frame->OpenDocument(path));
    ASSERT_TRUE(frame->OpenDocument(paths[0]));  // again: back to the top, not twice
    std::string saved = TempFile("saved.lua");
    dialogs.paths = {saved};
    Command(ID_FILE_SAVE_AS);
    // Newest first: after the three files are opened the order is d, b&c, a; opening a again gives
    // a, d, b&c, and saving puts saved on top.
    const std::vector<std::string> expected = {saved, paths[0], paths[2], paths[1]};
    EXPECT_EQ(expected, frame->GetRecentFiles());

    Restart();
    EXPECT_EQ(expected, frame->GetRecentFiles());
    // In a menu "&" marks the key letter, so one in a name has to be doubled to be shown. The
    // expected text cuts the last six characters, "&c.lua", off the path and puts "&&c.lua" in
    // their place.
    EXPECT_EQ((std::vector<std::string>{"&1 " + saved, "&2 " + paths[0], "&3 " + paths[2],
                                        "&4 " + paths[1].substr(0, paths[1].size() - 6) + "&&c.lua"}),
              RecentMenu(hwnd))
        << "numbered, an ampersand doubled";
    EXPECT_TRUE(MenuItemEnabled(ID_FILE_MRU_FIRST + 3));
    EXPECT_EQ(frame->GetDocumentPath(), "") << "a restart opens nothing by itself";

    Command(ID_FILE_MRU_FIRST + 2);
    EXPECT_EQ(paths[2], frame->GetDocumentPath());
    EXPECT_EQ("-- d.lua", EditorText());

    DeleteFileW(WideFromUtf8(paths[0]).c_str());
    // Opening d moved it to the top, so the list is now d, saved, a, b&c. Choosing the deleted
    // file takes it out, and the others keep their order.
    Command(ID_FILE_MRU_FIRST + 2);  // paths[0], now third
    EXPECT_EQ(std::vector<std::string>{"The file " + paths[0] + " no longer exists. It is removed from the recent files."},
              dialogs.messages);
    EXPECT_EQ(paths[2], frame->GetDocumentPath()) << "the open script stays";
    Restart();
    EXPECT_EQ((std::vector<std::string>{paths[2], saved, paths[1]}), frame->GetRecentFiles());
    EXPECT_EQ(3u, RecentMenu(hwnd).size());
}

TEST_F(IdeFilesTest, TheListKeepsTheEightNewestFiles) {
    std::vector<std::string> opened;
    for (int i = 0; i < 10; ++i) {
        opened.push_back(TempFile("s" + std::to_string(i) + ".lua"));
        WriteFile(opened.back(), "");
        ASSERT_TRUE(frame->OpenDocument(opened.back()));
    }
    // Reading `opened` backwards gives the newest first: s9 down to s2. s0 and s1 have dropped
    // out.
    std::vector<std::string> newest(opened.rbegin(), opened.rbegin() + 8);
    EXPECT_EQ(newest, frame->GetRecentFiles());
    EXPECT_EQ(8u, RecentMenu(hwnd).size());
}

// Each dropped script opens in its tab, the last one shown; the script that was shown
// keeps its changes in its own.
TEST_F(IdeFilesTest, DroppedScriptsOpenInTabsOfTheirOwn) {
    std::string script = TempFile("dropped.lua");
    std::string second = TempFile("second.lua");
    std::string other = TempFile("notes.txt");
    WriteFile(script, "print('dropped')");
    WriteFile(second, "print('second')");
    WriteFile(other, "notes");
    const struct {
        std::vector<std::string> files;
        const char* text;
        const char* message;  // the message shown, or ""
        size_t tabs;
        const char* why;
    } cases[] = {
        {{other}, "unsaved", "Only Lua scripts (.lua files) can be opened by dropping them here.", 1,
         "not a script"},
        {{other, script}, "print('dropped')", "", 2, "the script among the files"},
        {{second, script}, "print('dropped')", "", 3, "several: each once, the last shown"},
    };
    SetEditorText("unsaved");
    for (const auto& c : cases) {
        dialogs.messages.clear();
        SendMessageA(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(c.files)), 0);
        EXPECT_EQ(c.text, EditorText()) << c.why;
        EXPECT_EQ(c.message, dialogs.messages.empty() ? "" : dialogs.messages.back()) << c.why;
        EXPECT_EQ(c.tabs, frame->Documents().Count()) << c.why;
    }
    EXPECT_EQ("Untitled", frame->Documents().At(0).title);
    EXPECT_TRUE(frame->Documents().At(0).modified);
    EXPECT_EQ(second, frame->Documents().At(2).path);
}

TEST_F(IdeFilesTest, AScriptInAnyLanguageIsOpenedSavedReopenedAndRun) {
    // Cyrillic, Greek, Japanese and an emoji beyond the Basic Multilingual Plane, in the
    // file's name and its text: no code page but UTF-8 has them all.
    const std::string words = "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xCE\xB3\xCE\xB5\xCE\xB9\xCE\xAC "
                              "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF \xF0\x9F\x8E\xAE";
    const std::string name = "\xD0\xA1\xD0\xBA\xD1\x80\xD0\xB8\xD0\xBF\xD1\x82-\xCE\xB1\xCE\xB2.lua";
    std::string path = TempFile(name);
    std::string data = TempFile("\xD0\xBC\xD0\xB8\xD1\x80.txt");
    // The words go through the library's windows, an edit box and a file, and come back.
    const std::string bytes = "local s = '" + words + "'\r\n"
                              "print(s)\r\n"
                              "local w = window.create(s, 10, 10, 300, 100)\r\n"
                              "local e = w:createedit({x = 5, y = 5, width = 200, height = 22})\r\n"
                              "e:settitle(s)\r\n"
                              "local f = assert(io.open([[" + data + "]], 'wb')) f:write(s) f:close()\r\n"
                              "f = assert(io.open([[" + data + "]], 'rb'))\r\n"
                              "print(w:gettitle() == s, e:gettitle() == s, f:read('*a') == s)\r\n"
                              "f:close() w:destroy()\r\n";
    WriteFile(path, bytes);
    dialogs.paths = {path};
    Command(ID_FILE_OPEN);
    EXPECT_EQ(bytes, EditorText());
    wchar_t title[256] = {};
    GetWindowTextW(hwnd, title, 256);
    EXPECT_EQ(L"Torvale - " + WideFromUtf8(name), title);

    Editor(SCI_DOCUMENTEND);
    Editor(SCI_ADDTEXT, 11, reinterpret_cast<LPARAM>("error('x')\n"));
    Command(ID_FILE_SAVE);
    EXPECT_EQ(bytes + "error('x')\n", ReadFile(path));
    EXPECT_TRUE(dialogs.messages.empty());
    Command(ID_FILE_NEW);
    dialogs.paths = {path};
    Command(ID_FILE_OPEN);
    EXPECT_EQ(bytes + "error('x')\n", EditorText());

    Command(ID_SCRIPT_RUN);
    WaitUntilIdle();
    EXPECT_NE(std::string::npos, Output().find("Executing " + name + "...\r\n\r\n" + words + "\r\ntrue\ttrue\ttrue\r\n"))
        << Output();
    EXPECT_TRUE(EndsWith(Output(), "\r\nERROR: line 10, x")) << Output();
    EXPECT_EQ(words, ReadFile(data));

    std::string copy = TempFile("\xCE\xB3-" + name);
    dialogs.paths = {copy};
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(bytes + "error('x')\n", ReadFile(copy));
    EXPECT_EQ(copy, frame->GetRecentFiles().front());
}

TEST_F(IdeFilesTest, AFileOfTheSystemsOlderCodePageOpensAsItsText) {
    // What an older editor saved in the system's own code page: one language's words per
    // code page the tests run under, as that code page writes them.
    const struct {
        unsigned codePage;
        const wchar_t* words;
    } systems[] = {
        {1252, L"-- caf\xE9 na\xEFve \x20AC"},
        {1251, L"-- \x43F\x440\x438\x432\x435\x442"},
        {932, L"-- \x3053\x3093\x306B\x3061\x306F"},
    };
    unsigned codePage = LegacyCodePage();
    const wchar_t* words = nullptr;
    for (const auto& system : systems)
        if (system.codePage == codePage) words = system.words;
    // On a code page not in the table the test fails rather than pass without having tested
    // anything.
    ASSERT_NE(nullptr, words) << "no words for code page " << codePage;
    // Called with no buffer, the function returns the size needed. The -1 for the length makes it
    // count the closing zero too, which is taken off again.
    std::string legacy(WideCharToMultiByte(codePage, 0, words, -1, nullptr, 0, nullptr, nullptr) - 1, '\0');
    WideCharToMultiByte(codePage, 0, words, -1, &legacy[0], static_cast<int>(legacy.size()), nullptr, nullptr);
    // Bytes that happened to be valid UTF-8 could be read as such, with no conversion to test. In
    // code page 1252 the é is the byte E9, here followed by a blank, which UTF-8 does not allow.
    ASSERT_FALSE(IsUtf8(legacy)) << "the fixture must not read as UTF-8";

    std::string path = TempFile("older.lua");
    WriteFile(path, legacy);
    dialogs.paths = {path};
    Command(ID_FILE_OPEN);
    EXPECT_EQ(Utf8FromWide(words), EditorText());
    EXPECT_EQ("The file is not UTF-8: it was read in code page " + std::to_string(codePage) +
                  " and will be saved as UTF-8.",
              frame->GetStatusBar().GetPaneText(0));
    EXPECT_EQ(legacy, ReadFile(path)) << "opening changes nothing on the disk";
    Command(ID_FILE_SAVE);
    EXPECT_EQ(Utf8FromWide(words), ReadFile(path));
}

TEST_F(IdeFilesTest, AByteOrderMarkIsReadAndKept) {
    const std::string text = "print('\xCE\xB3')\r\n";
    std::string path = TempFile("marked.lua");
    // The mark is taken off on reading, remembered with the document and put back on saving, so
    // the editor's text does not hold it.
    WriteFile(path, kUtf8ByteOrderMark + text);
    dialogs.paths = {path};
    Command(ID_FILE_OPEN);
    EXPECT_EQ(text, EditorText()) << "the mark is no text to edit";
    Editor(SCI_DOCUMENTEND);
    Editor(SCI_ADDTEXT, 2, reinterpret_cast<LPARAM>("--"));
    Command(ID_FILE_SAVE);
    EXPECT_EQ(kUtf8ByteOrderMark + text + "--", ReadFile(path));
    std::string copy = TempFile("copy.lua");
    dialogs.paths = {copy};
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(kUtf8ByteOrderMark + text + "--", ReadFile(copy)) << "the document's mark goes with it";

    // A file without one, and a new document, get none.
    std::string plain = TempFile("plain.lua");
    WriteFile(plain, text);
    dialogs.paths = {plain};
    // The document before this one had a mark, so opening has to forget it as well as find one;
    // otherwise the plain file would grow by three bytes on saving.
    Command(ID_FILE_OPEN);
    Command(ID_FILE_SAVE);
    EXPECT_EQ(text, ReadFile(plain));
    Command(ID_FILE_NEW);
    SetEditorText(text);
    std::string fresh = TempFile("fresh.lua");
    dialogs.paths = {fresh};
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(text, ReadFile(fresh));
}
