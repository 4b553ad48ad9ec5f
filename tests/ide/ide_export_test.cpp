// File > Export as Program: the dialog used as a person uses it (real clicks and typing),
// the program it writes a well-formed image that carries the script and its files, the
// save prompt before it, and what it refuses while it stays open to be mended.
#include "tests/ide/ide_fixture.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "core/file_bundle.h"
#include "core/wide_text.h"
#include "export/pe_image.h"
#include "ide/export_dialog_ids.h"
#include "ide/resource.h"
#include "tests/real_input.h"
#include "tests/test_files.h"

namespace {

// What the test does in the Export dialog, a step each time the dialog is found open, from
// a timer of the test's thread, which the dialog's modal loop serves. With no step left, a
// dialog still open is cancelled.
std::deque<std::function<void(HWND)>> g_steps;
int g_dialogsSeen = 0;

HWND ExportDialog() {
    HWND dialog = FindWindowW(L"#32770", L"Export as Program");
    return dialog != nullptr && IsWindowVisible(dialog) ? dialog : nullptr;
}

VOID CALLBACK TakeStep(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = ExportDialog();
    if (dialog == nullptr) {
        if (g_steps.empty()) KillTimer(nullptr, timer);
        return;
    }
    KillTimer(nullptr, timer);
    ++g_dialogsSeen;
    if (g_steps.empty()) {
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    // A step may serve messages (real input waits for its keys): the timer waits meanwhile.
    std::function<void(HWND)> step = std::move(g_steps.front());
    g_steps.pop_front();
    step(dialog);
    SetTimer(nullptr, 0, 50, TakeStep);
}

std::string ItemText(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    std::wstring text(GetWindowTextLengthW(item) + 1, L'\0');
    text.resize(GetWindowTextW(item, &text[0], static_cast<int>(text.size())));
    return Utf8FromWide(text);
}

void SetItemText(HWND dialog, int id, const std::string& text) {
    SetWindowTextW(GetDlgItem(dialog, id), WideFromUtf8(text).c_str());
}

// The list's rows: each file's name and whether its box is checked.
struct Row {
    std::string name;
    bool checked;
};
std::vector<Row> Rows(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_EXPORT_FILES);
    std::vector<Row> rows;
    for (int i = 0, n = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); i < n; ++i) {
        wchar_t name[512] = {};
        LVITEMW item = {};
        item.pszText = name;
        item.cchTextMax = 512;
        SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
        UINT state = static_cast<UINT>(SendMessageW(list, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK));
        rows.push_back({Utf8FromWide(name), (state >> 12) == 2});
    }
    return rows;
}

int RowOf(HWND dialog, const std::string& name) {
    std::vector<Row> rows = Rows(dialog);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].name == name) return static_cast<int>(i);
    return -1;
}

// The middle of row `row`'s check box, on the screen: the box is the row's state image, at
// its left.
POINT CheckBoxOf(HWND dialog, int row) {
    HWND list = GetDlgItem(dialog, IDC_EXPORT_FILES);
    RECT box = {};
    box.left = LVIR_BOUNDS;
    SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&box));
    int width = 16, height = 16;
    HIMAGELIST states = reinterpret_cast<HIMAGELIST>(SendMessageW(list, LVM_GETIMAGELIST, LVSIL_STATE, 0));
    if (states != nullptr) ImageList_GetIconSize(states, &width, &height);
    POINT point = {box.left + 2 + width / 2, (box.top + box.bottom) / 2};
    ClientToScreen(list, &point);
    return point;
}

bool Exists(const std::string& path) { return GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string FullPathOf(const std::string& path) { return Utf8FromWide(FullPath(WideFromUtf8(path))); }

// The bundle a program carries, read from its file: false when the file is no well-formed
// image ending with its last section, or carries none.
struct Carried {
    std::string bytes, block;
    PeImage image;
    CFileBundle bundle;
};
::testing::AssertionResult ReadProgram(const std::string& path, const std::string& bytes, Carried& carried) {
    std::string problem;
    carried.bytes = bytes;
    if (bytes.empty()) return ::testing::AssertionFailure() << "no program " << path;
    if (!ReadPeImage(carried.bytes, carried.image, &problem)) return ::testing::AssertionFailure() << problem;
    if (carried.image.imageEnd != carried.bytes.size())
        return ::testing::AssertionFailure() << "data past the last section";
    if (!FindPeResource(carried.bytes, carried.image, PeResourceId{10, nullptr}, PeResourceId{0, "TORVALE_FILES"},
                        carried.block) ||
        !carried.bundle.Open(carried.block.data(), carried.block.size()))
        return ::testing::AssertionFailure() << "no bundle of files";
    return ::testing::AssertionSuccess();
}

class IdeExportTest : public IdeTest {
protected:
    void SetUp() override {
        IdeTest::SetUp();
        g_steps.clear();
        g_dialogsSeen = 0;
    }

    // Export as Program with the steps given, till the dialog has closed.
    void Export(std::deque<std::function<void(HWND)>> steps) {
        g_steps = std::move(steps);
        SetTimer(nullptr, 0, 50, TakeStep);
        Command(ID_FILE_EXPORT_PROGRAM);
        // A dialog that never opened leaves the timer waiting for it.
        g_steps.clear();
        PumpFor(100);
    }

    void OpenExample(const std::string& name) {
        const std::vector<std::string>& examples = frame->GetExamples();
        auto found = std::find_if(examples.begin(), examples.end(),
                                  [&](const std::string& path) { return EndsWith(path, "\\" + name); });
        ASSERT_NE(examples.end(), found);
        Command(ID_FILE_EXAMPLE_FIRST + static_cast<UINT>(found - examples.begin()));
    }

    // A script saved in a folder of `folder`'s name with a picture and a sound beside it.
    std::string SavedScript(const std::string& folder, const std::string& name, const std::string& text) {
        std::string dir = TempFile(folder);
        CreateDirectoryW(WideFromUtf8(dir).c_str(), nullptr);
        CreateDirectoryW(WideFromUtf8(dir + "\\art").c_str(), nullptr);
        WriteFile(dir + "\\art\\картинка.png", ReadFile(TestDirectory() + "data\\images\\rgba8.png"));
        WriteFile(dir + "\\音.wav", std::string(44, '\0'));
        WriteFile(dir + "\\" + name, text);
        EXPECT_TRUE(frame->OpenDocument(dir + "\\" + name));
        return dir;
    }
};

// The star catcher, opened as an example's copy and exported through the dialog as a
// person does it: Browse names the program, its name typed anew, an example it does not
// need unchecked with a click, Export clicked. The announcement's button opens its folder.
// TORVALE_KEEP_EXPORT names a file the program is copied to, to be run in a fresh Wine
// prefix (tests/scripts/ide_exported_game_test.sh).
TEST_F(IdeExportTest, TheStarCatcherIsExportedThroughTheDialog) {
    OpenExample("game.lua");
    std::string text = EditorText();
    std::string folder = TempFile("programs");
    CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr);
    dialogs.paths = {folder + "\\star.exe"};
    dialogs.answers = {IDYES};
    std::string totalBefore, totalAfter;
    std::vector<Row> rows;
    Export({
        [&](HWND dialog) {
            EXPECT_EQ("game.exe", ItemText(dialog, IDC_EXPORT_NAME));
            EXPECT_EQ(TempFile("scripts"), ItemText(dialog, IDC_EXPORT_FOLDER))
                << "an example's folder is the installed program's: the scripts folder instead";
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, IDC_EXPORT_WIN64)) << "64-bit by default";
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, IDC_EXPORT_SHOW_OUTPUT));
            EXPECT_TRUE(ClickReally(GetDlgItem(dialog, IDC_EXPORT_BROWSE)));
        },
        [&](HWND dialog) {
            EXPECT_EQ(folder, ItemText(dialog, IDC_EXPORT_FOLDER));
            EXPECT_EQ("star.exe", ItemText(dialog, IDC_EXPORT_NAME));
            EXPECT_TRUE(ClickReally(GetDlgItem(dialog, IDC_EXPORT_NAME)));
            EXPECT_TRUE(PressReally("End shift+Home"));
            EXPECT_TRUE(TypeReally("Star catcher"));
        },
        [&](HWND dialog) {
            rows = Rows(dialog);
            totalBefore = ItemText(dialog, IDC_EXPORT_TOTAL);
            EXPECT_TRUE(ClickReally(CheckBoxOf(dialog, RowOf(dialog, "images.lua"))));
            EXPECT_TRUE(ClickReally(CheckBoxOf(dialog, 0))) << "the script's box, which stays checked";
        },
        [&](HWND dialog) {
            totalAfter = ItemText(dialog, IDC_EXPORT_TOTAL);
            EXPECT_TRUE(Rows(dialog)[0].checked) << "the script is always carried";
            EXPECT_FALSE(Rows(dialog)[RowOf(dialog, "images.lua")].checked);
            EXPECT_TRUE(ClickReally(GetDlgItem(dialog, IDOK)));
        },
    });
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ("game.lua", rows[0].name) << "the script first";
    for (const std::string name : {"images/sprite.png", "images/backdrop.jpg", "sounds/catch.wav", "hello.lua"})
        EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const Row& r) { return r.name == name && r.checked; }))
            << name << " is offered, checked";
    EXPECT_EQ(0, std::count_if(rows.begin(), rows.end(), [](const Row& r) { return !r.checked; }));
    EXPECT_NE(totalBefore, totalAfter) << "the total follows the boxes";
    EXPECT_EQ(0u, totalAfter.find("Total: ")) << totalAfter;

    std::string program = folder + "\\Star catcher.exe";
    ASSERT_EQ(std::vector<std::string>{"The program " + program +
                                       " was written. It runs on computers without Torvale.\n\nOpen its folder?"},
              dialogs.messages);
    EXPECT_EQ(std::vector<std::string>{folder}, dialogs.folders) << "its button opens the program's folder";
    Carried carried;
    ASSERT_TRUE(ReadProgram(program, ReadFile(program), carried));
    EXPECT_TRUE(carried.image.is64);
    EXPECT_EQ("game.lua", carried.bundle.ScriptName());
    const CFileBundle::Entry* script = carried.bundle.Find("game.lua");
    ASSERT_NE(nullptr, script);
    EXPECT_EQ(text, std::string(script->data, script->size)) << "the editor's text";
    EXPECT_NE(nullptr, carried.bundle.Find("sounds/catch.wav"));
    EXPECT_NE(nullptr, carried.bundle.Find("images/sprite.png"));
    EXPECT_EQ(nullptr, carried.bundle.Find("images.lua")) << "unchecked";
    EXPECT_FALSE(carried.bundle.HideOutput());
    EXPECT_FALSE(Exists(program + ".~exporting"));
    if (const char* keep = std::getenv("TORVALE_KEEP_EXPORT"))
        EXPECT_TRUE(CopyFileW(WideFromUtf8(program).c_str(), WideFromUtf8(keep).c_str(), FALSE)) << keep;
}

// A saved script in a folder named in Russian and Japanese, exported for 32-bit systems
// with its Output window kept hidden, both chosen with clicks. The 32-bit player lies
// beside the program as the package has it.
TEST_F(IdeExportTest, AThirtyTwoBitProgramWithItsOutputHidden) {
    std::string programs = TempFile("torvale");
    CreateDirectoryW(WideFromUtf8(programs).c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(TORVALE_WIN32_PLAYER, (programs + "\\torvale-player-win32.exe").c_str(), FALSE))
        << TORVALE_WIN32_PLAYER;
    frame->SetProgramFolder(programs);
    std::string dir = SavedScript("игра ゲーム", "звёзды.lua", "-- Звёзды: a test\nprint('привет')\n");
    Export({
        [&](HWND dialog) {
            EXPECT_EQ("звёзды.exe", ItemText(dialog, IDC_EXPORT_NAME));
            EXPECT_EQ(dir, ItemText(dialog, IDC_EXPORT_FOLDER)) << "beside the script";
            std::vector<Row> rows = Rows(dialog);
            ASSERT_EQ(3u, rows.size());
            EXPECT_EQ("звёзды.lua", rows[0].name);
            EXPECT_EQ("art/картинка.png", rows[1].name);
            EXPECT_EQ("音.wav", rows[2].name);
            EXPECT_TRUE(ClickReally(GetDlgItem(dialog, IDC_EXPORT_WIN32)));
            EXPECT_TRUE(ClickReally(GetDlgItem(dialog, IDC_EXPORT_SHOW_OUTPUT)));
        },
        [&](HWND dialog) {
            EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, IDC_EXPORT_WIN32));
            EXPECT_EQ(BST_UNCHECKED, IsDlgButtonChecked(dialog, IDC_EXPORT_SHOW_OUTPUT));
            EXPECT_TRUE(ClickReally(GetDlgItem(dialog, IDOK)));
        },
    });
    ASSERT_EQ(1u, dialogs.messages.size());
    EXPECT_NE(std::string::npos, dialogs.messages[0].find("was written")) << dialogs.messages[0];
    EXPECT_TRUE(dialogs.folders.empty()) << "No to opening the folder";
    Carried carried;
    ASSERT_TRUE(ReadProgram(dir + "\\звёзды.exe", ReadFile(dir + "\\звёзды.exe"), carried));
    EXPECT_FALSE(carried.image.is64);
    EXPECT_TRUE(carried.bundle.HideOutput());
    EXPECT_EQ(3u, carried.bundle.Count());
    EXPECT_NE(nullptr, carried.bundle.Find("art/картинка.png"));
}

// A script with changes is offered the save prompt first; Cancel exports nothing, and No
// exports the editor's text as a run would take it, leaving the file as it was.
TEST_F(IdeExportTest, AScriptWithChangesIsOfferedTheSavePromptFirst) {
    std::string dir = SavedScript("saved", "game.lua", "print(1)\n");
    SetEditorText("print(2)\n");
    const struct {
        int answer;
        bool opened;
        const char* file;
        const char* carried;
        const char* why;
    } cases[] = {
        {IDCANCEL, false, "print(1)\n", nullptr, "cancelled: no dialog"},
        {IDNO, true, "print(1)\n", "print(2)\n", "not saved: the editor's text"},
        {IDYES, true, "print(2)\n", "print(2)\n", "saved first"},
    };
    for (const auto& c : cases) {
        dialogs.messages.clear();
        dialogs.answers = {c.answer, IDNO};
        g_dialogsSeen = 0;
        Export({[&](HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDOK, 0); }});
        ASSERT_FALSE(dialogs.messages.empty()) << c.why;
        EXPECT_EQ("Save changes to game.lua?", dialogs.messages[0]) << c.why;
        EXPECT_EQ(c.opened, g_dialogsSeen > 0) << c.why;
        EXPECT_EQ(c.file, ReadFile(dir + "\\game.lua")) << c.why;
        if (c.carried == nullptr) continue;
        Carried carried;
        ASSERT_TRUE(ReadProgram(dir + "\\game.exe", ReadFile(dir + "\\game.exe"), carried)) << c.why;
        const CFileBundle::Entry* script = carried.bundle.Find("game.lua");
        ASSERT_NE(nullptr, script) << c.why;
        EXPECT_EQ(c.carried, std::string(script->data, script->size)) << c.why;
    }
}

// Each refusal is said, the dialog stays open to be mended, and nothing is left where the
// program would have gone.
TEST_F(IdeExportTest, WhatCannotBeExportedIsRefusedAndLeavesNothing) {
    std::string dir = SavedScript("refused", "game.lua", "while true do sleep(20) end\n");
    std::string player = FullPathOf(TestDirectory() + "..\\runner\\torvale-player.exe");
    // A program of the script, running.
    dialogs.answers = {IDNO};
    Export({[&](HWND dialog) {
        SetItemText(dialog, IDC_EXPORT_NAME, "busy.exe");
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    }});
    ASSERT_TRUE(Exists(dir + "\\busy.exe"));
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::wstring command = L"\"" + WideFromUtf8(dir + "\\busy.exe") + L"\"";
    ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    Sleep(1500);

    const struct {
        const char* name;
        std::string folder;
        std::string icon;
        std::string script;
        std::string message;
        const char* why;
    } cases[] = {
        {"out.exe", dir, "", "x = = 1\n", "The script has an error, so it was not exported:\ngame.lua:1: unexpected symbol near '='",
         "a syntax error, with its line"},
        {"out.exe", dir, dir + "\\nosuch.ico", "", "Cannot read the icon " + std::string(dir) + "\\nosuch.ico.",
         "a missing icon, named"},
        {"game.lua", dir, "", "", "The program cannot replace its own script.", "the script itself"},
        {"torvale-player.exe", player.substr(0, player.find_last_of('\\')), "", "",
         "The program cannot replace Torvale's own " + player + ".", "the player"},
        {"busy.exe", dir, "", "", dir + "\\busy.exe is running; close it first.", "a running program"},
        {"a/b", dir, "", "", "A program's name cannot hold \\ / : * ? \" < > | : a/b", "no file's name"},
    };
    for (const auto& c : cases) {
        if (!c.script.empty()) SetEditorText(c.script);
        dialogs.messages.clear();
        dialogs.answers = {IDNO};
        bool stayed = false;
        Export({[&](HWND dialog) {
                    SetItemText(dialog, IDC_EXPORT_NAME, c.name);
                    SetItemText(dialog, IDC_EXPORT_FOLDER, c.folder);
                    SetItemText(dialog, IDC_EXPORT_ICON, c.icon);
                    SendMessageW(dialog, WM_COMMAND, IDOK, 0);
                },
                [&](HWND) { stayed = true; }});
        ASSERT_FALSE(dialogs.messages.empty()) << c.why;
        EXPECT_EQ(c.message, dialogs.messages.back()) << c.why;
        EXPECT_TRUE(stayed) << c.why << ": the dialog stays open";
        EXPECT_FALSE(Exists(dir + "\\out.exe")) << c.why;
        EXPECT_FALSE(Exists(dir + "\\out.exe.~exporting")) << c.why;
        if (!c.script.empty()) SetEditorText("while true do sleep(20) end\n");
    }
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
}

// A file the export cannot read is named; more than 100 MB is refused before anything is
// read, the total saying so.
TEST_F(IdeExportTest, AnUnreadableFileAndTooManyBytesAreRefused) {
    std::string dir = SavedScript("files", "game.lua", "print(1)\n");
    HANDLE locked = CreateFileW(WideFromUtf8(dir + "\\音.wav").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, locked);
    dialogs.answers = {IDNO};
    Export({[&](HWND dialog) { SendMessageW(dialog, WM_COMMAND, IDOK, 0); }});
    CloseHandle(locked);
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ("Cannot read " + dir + "\\音.wav.", dialogs.messages.back());
    EXPECT_FALSE(Exists(dir + "\\game.exe"));

    // A sparse file: its size without its bytes.
    HANDLE big = CreateFileW(WideFromUtf8(dir + "\\big.ogg").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, big);
    LARGE_INTEGER size;
    size.QuadPart = (LONGLONG(100) << 20) + 1;
    SetFilePointerEx(big, size, nullptr, FILE_BEGIN);
    SetEndOfFile(big);
    CloseHandle(big);
    dialogs.messages.clear();
    dialogs.answers = {IDNO};
    std::string total;
    Export({[&](HWND dialog) {
        total = ItemText(dialog, IDC_EXPORT_TOTAL);
        SendMessageW(dialog, WM_COMMAND, IDOK, 0);
    }});
    EXPECT_NE(std::string::npos, total.find("too much")) << total;
    ASSERT_FALSE(dialogs.messages.empty());
    EXPECT_EQ("The files to embed come to more than 100 MB; leave some out.", dialogs.messages.back());
    EXPECT_FALSE(Exists(dir + "\\game.exe"));
}

}  // namespace
