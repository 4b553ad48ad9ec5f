// Exported programs end to end: torvale-run --export writes a copy of the player, which
// runs from another folder, shows what its script prints in its Output window, finds the
// files it carries, and shows an error in a message box. The export refuses what it
// cannot make whole, and leaves nothing behind then.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/file_bundle.h"
#include "core/wide_text.h"
#include "export/pe_image.h"
#include "tests/test_files.h"
#include "tests/test_process.h"

namespace {

// A folder of its own for the scripts and another for the programs, emptied first.
class PlayerTest : public ::testing::Test {
protected:
    // Folders are cleared here and not after a test, so what a test wrote stays until the next one
    // starts. A program still running would keep its file from being deleted, which is why tests
    // see their programs end.
    void SetUp() override {
        scripts = Fresh("player-scripts\\");
        programs = Fresh("player-programs\\");
        CreateDirectoryA((scripts + "art").c_str(), nullptr);
        // Stored with a capital P, while the scripts and the bundle checks ask for pattern.png:
        // the lookup of carried files has to ignore case.
        CopyFileA((TestDirectory() + "data\\images\\rgba8.png").c_str(), (scripts + "art\\Pattern.png").c_str(), FALSE);
    }

    // Empties a folder depth first, then removes it. `dir` must end in a backslash, because names
    // are appended to it directly. A folder that does not exist fails both calls without harm.
    static void Remove(const std::string& dir) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((dir + "*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                std::string name = found.cFileName;
                // Following these two entries would recurse without end, or climb into the parent
                // folder and delete there.
                if (name == "." || name == "..") continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    Remove(dir + name + "\\");
                else
                    DeleteFileA((dir + name).c_str());
            } while (FindNextFileA(search, &found));
            // An open search keeps the folder in use, so it is closed before the folder is
            // removed.
            FindClose(search);
        }
        RemoveDirectoryA(dir.c_str());
    }
    // The path comes back with its closing backslash, ready for a file name to be appended.
    static std::string Fresh(const std::string& name) {
        std::string dir = TestDirectory() + name;
        Remove(dir);
        CreateDirectoryA(dir.c_str(), nullptr);
        return dir;
    }

    // Binary mode keeps each "\n" one byte, which the comparison of a carried script with its
    // source text relies on. Folders in `name` must exist already.
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = scripts + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        return path;
    }

    // Runs a program to its end (a minute at most) with stderr in a file; the exit status.
    static bool Start(const std::string& commandLine, const std::string& folder, PROCESS_INFORMATION& pi,
                       HANDLE err = nullptr) {
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        // Without a handle the program starts as from the desktop, with no redirected streams.
        // With one, output and errors share a single file. On success the caller closes both
        // handles in `pi`, as Export and WaitForEnd do.
        if (err != nullptr) {
            si.dwFlags = STARTF_USESTDHANDLES;
            si.hStdError = si.hStdOutput = err;
        }
        return StartTestProcess(WideFromUtf8(commandLine), WideFromUtf8(folder).c_str(), si, pi);
    }

    struct Exported {
        // Stands when the runner could not be started at all, so that a failed start cannot pass
        // for one of the exit codes the tests expect.
        DWORD status = 99;
        std::string message;
    };
    // Runs torvale-run in the scripts folder, so plain names such as game.lua resolve there.
    // `options` goes onto the command line as it is: callers quote paths themselves. Each call
    // writes the log afresh.
    Exported Export(const std::string& options) {
        std::string log = programs + "export.log";
        // The last member makes the handle inheritable; without it the child could not write to
        // the log.
        SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
        HANDLE err = CreateFileA(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        PROCESS_INFORMATION pi = {};
        Exported result;
        if (Start("\"" + TestDirectory() + "..\\runner\\torvale-run.exe\" " + options, scripts, pi, err)) {
            WaitForSingleObject(pi.hProcess, 60000);
            GetExitCodeProcess(pi.hProcess, &result.status);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
        // This side's handle is closed before the log is read back; the child wrote through its
        // own inherited copy.
        CloseHandle(err);
        result.message = ReadAll(log);
        return result;
    }

    std::string scripts, programs;
};

// The question and its answer for one search: the caller fills in the process and class, and
// `window` stays null unless a match is found.
struct FoundWindow {
    DWORD process;
    const char* className;
    HWND window;
};

BOOL CALLBACK FindProcessWindow(HWND window, LPARAM parameter) {
    auto* found = reinterpret_cast<FoundWindow*>(parameter);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    // The class alone would not do, since dialogs of other programs share one class name. Hidden
    // windows are passed over, so a waiting caller goes on until the window is shown. TRUE asks
    // the system for the next window, FALSE ends the search.
    if (process != found->process || std::string(name) != found->className || !IsWindowVisible(window)) return TRUE;
    found->window = window;
    return FALSE;
}

// The visible top-level window of that class of the process, waited for up to 20 s.
HWND WaitForWindow(DWORD process, const char* className) {
    // 400 turns of 50 ms. Each turn searches afresh, because the program may not have created its
    // window yet.
    for (int i = 0; i < 400; ++i) {
        FoundWindow found = {process, className, nullptr};
        EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&found));
        if (found.window != nullptr) return found.window;
        Sleep(50);
    }
    return nullptr;
}

// A window's text, asked of the window itself: another process's control keeps its own.
std::string TextOf(HWND window) {
    // The extra place is for the closing null, which WM_GETTEXT counts in the buffer size but not
    // in its result. "written" needs 8 units and answers 7, and the resize drops the null again.
    std::wstring text(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0) + 1, L'\0');
    text.resize(SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0])));
    return Utf8FromWide(text);
}

BOOL CALLBACK CollectStatic(HWND window, LPARAM parameter) {
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    // A static control without text, such as one that shows an icon, adds nothing. Returning TRUE
    // below goes on to the remaining controls, whose texts are joined without a separator.
    if (_stricmp(name, "Static") == 0 && GetWindowTextLengthW(window) > 0)
        *reinterpret_cast<std::string*>(parameter) += TextOf(window);
    return TRUE;
}

// The Output window's text, once it holds `expected` (waited for up to 20 s).
std::string WaitForOutput(HWND output, const std::string& expected) {
    std::string text;
    // The text is held by the Output window's first child, not by the window itself, whose own
    // text is its title. On a timeout the last text read is returned, so a failed comparison shows
    // what did arrive.
    for (int i = 0; i < 400 && text.find(expected) == std::string::npos; ++i, Sleep(50))
        text = TextOf(GetWindow(output, GW_CHILD));
    return text;
}

// Closes the handles in `pi`, so it is called once for each started program and `pi` is not used
// afterwards.
DWORD WaitForEnd(PROCESS_INFORMATION& pi) {
    DWORD status = 99;
    // A program that hangs is ended with 99, which differs from the codes the tests look for: 1
    // after an error and 2 after a halt.
    if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
    GetExitCodeProcess(pi.hProcess, &status);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return status;
}

TEST_F(PlayerTest, AnExportedProgramRunsFromAnotherFolderWithTheFilesItCarries) {
    // The first comment line names the program: the part before the colon, "Pattern viewer", is
    // checked as the window title below. The endless loop keeps the program alive while the test
    // looks at its window.
    Write("game.lua",
          "-- Pattern viewer: shows a picture\n"
          "local img = assert(image.load('art/pattern.png'))\n"
          "local lib = require('helper')\n"
          "local f = io.open('saved.txt', 'w') f:write('written') f:close()\n"
          "print('size', img.width, img.height, lib.name, io.open('saved.txt'):read('*a'))\n"
          "while true do sleep(20) end\n");
    Write("helper.lua", "return {name = 'helper'}");
    Write("notes.txt", "not a kind the export takes");
    Exported exported = Export("--export \"" + programs + "viewer.exe\" game.lua");
    ASSERT_EQ(0u, exported.status) << exported.message;
    EXPECT_EQ("", exported.message);
    // Moved elsewhere, started from yet another folder: the program needs nothing but itself.
    std::string alone = Fresh("player-alone\\");
    ASSERT_TRUE(MoveFileA((programs + "viewer.exe").c_str(), (alone + "viewer.exe").c_str()));
    PROCESS_INFORMATION pi = {};
    // Started in the scripts folder on purpose: saved.txt must still appear in the program's own
    // folder, so the current folder cannot be what decides.
    ASSERT_TRUE(Start("\"" + alone + "viewer.exe\"", scripts, pi));
    HWND output = WaitForWindow(pi.dwProcessId, "TorvalePlayerOutput");
    ASSERT_NE(nullptr, output) << "a print shows the Output window";
    // The picture's 13 x 11 size shows that it was decoded, and "helper" that require found the
    // carried module. The Output window ends its lines with a carriage return and a line feed.
    EXPECT_EQ("size\t13\t11\thelper\twritten\r\n", WaitForOutput(output, "written"));
    EXPECT_EQ("Pattern viewer - Output", TextOf(output)) << "named by the script's title";
    EXPECT_EQ("written", ReadAll(alone + "saved.txt")) << "written beside the program";
    // Closing the Output window ends the program, halting the script.
    PostMessageW(output, WM_CLOSE, 0, 0);
    EXPECT_EQ(2u, WaitForEnd(pi));
}

TEST_F(PlayerTest, TheExportCanKeepTheOutputWindowHidden) {
    Write("quiet.lua", "print('unseen') while true do sleep(20) end");
    ASSERT_EQ(0u, Export("--export \"" + programs + "quiet.exe\" --hide-output quiet.lua").status);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(Start("\"" + programs + "quiet.exe\"", programs, pi));
    // Long enough for a print to show it, as the test above sees it do within a second.
    Sleep(2000);
    // One search without waiting, since the pause above has given the window its time to appear.
    FoundWindow found = {pi.dwProcessId, "TorvalePlayerOutput", nullptr};
    EnumWindows(FindProcessWindow, reinterpret_cast<LPARAM>(&found));
    EXPECT_EQ(nullptr, found.window);
    // A wait of zero just asks. Without this check a program that had ended early would also show
    // no window and pass.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(pi.hProcess, 0)) << "still running";
    TerminateProcess(pi.hProcess, 0);
    WaitForEnd(pi);
}

TEST_F(PlayerTest, AnErrorEndsTheProgramWithAMessageBox) {
    Write("broken.lua", "local x = 1\nnosuch()\n");
    ASSERT_EQ(0u, Export("--export \"" + programs + "broken.exe\" broken.lua").status);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(Start("\"" + programs + "broken.exe\"", programs, pi));
    // The class the system gives its dialogs, message boxes among them.
    HWND box = WaitForWindow(pi.dwProcessId, "#32770");
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("broken.lua", TextOf(box)) << "titled with the script's name";
    std::string text;
    EnumChildWindows(box, CollectStatic, reinterpret_cast<LPARAM>(&text));
    // The call to nosuch is on the script's second line, so the number also shows that exporting
    // does not shift lines.
    EXPECT_EQ("ERROR: line 2, attempt to call global 'nosuch' (a nil value)", text);
    // Does what pressing OK does. It is posted, so the test goes on at once and does not wait for
    // the other process to handle it.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(1u, WaitForEnd(pi));
}

TEST_F(PlayerTest, TheProgramIsAWellFormedImageThatCarriesItsFiles) {
    Write("game.lua", "-- Tiny: a title\nprint(1)\n");
    CreateDirectoryA((scripts + "lib").c_str(), nullptr);
    Write("lib\\more.lua", "return 1");
    ASSERT_EQ(0u, Export("--export \"" + programs + "tiny.exe\" game.lua").status);
    std::string bytes = ReadAll(programs + "tiny.exe"), problem;
    PeImage image;
    ASSERT_TRUE(ReadPeImage(bytes, image, &problem)) << problem;
    // The carried files have to lie inside the image as a resource, not be appended behind it.
    EXPECT_EQ(bytes.size(), image.imageEnd) << "nothing after the last section";
    // With no --arch given, the program is expected to have the same word size as this test.
    EXPECT_EQ(sizeof(void*) == 8, image.is64);
    std::string carried;
    // A resource is named by its type and its own id, each either a number or a string; with a
    // string the number is 0. Type 10 is raw data.
    ASSERT_TRUE(FindPeResource(bytes, image, PeResourceId{10, nullptr}, PeResourceId{0, "TORVALE_FILES"}, carried));
    CFileBundle bundle;
    ASSERT_TRUE(bundle.Open(carried.data(), carried.size()));
    EXPECT_EQ("game.lua", bundle.ScriptName());
    const CFileBundle::Entry* script = bundle.Find("game.lua");
    // Stops here when the entry is missing, because the next line reads through the pointer.
    ASSERT_NE(nullptr, script);
    EXPECT_EQ("-- Tiny: a title\nprint(1)\n", std::string(script->data, script->size));
    EXPECT_NE(nullptr, bundle.Find("lib/more.lua")) << "Lua files in its folders";
    EXPECT_NE(nullptr, bundle.Find("art/pattern.png")) << "pictures";
    // The three are game.lua, lib/more.lua and art/pattern.png.
    EXPECT_EQ(3u, bundle.Count()) << "and nothing else";
    std::string version;
    ASSERT_TRUE(FindPeResource(bytes, image, PeResourceId{16, nullptr}, PeResourceId{1, nullptr}, version));
    // Version texts are UTF-16, so "Tiny" is eight bytes with a zero after each letter. The
    // explicit length is needed: without it the string would end at the first zero.
    EXPECT_NE(std::string::npos, version.find(std::string("T\0i\0n\0y\0", 8))) << "the version names its title";
}

TEST_F(PlayerTest, IncludePatternsEmbedMoreFiles) {
    Write("game.lua", "print(1)");
    Write("notes.txt", "notes");
    CreateDirectoryA((scripts + "levels").c_str(), nullptr);
    Write("levels\\one.dat", "1");
    Write("other.dat", "x");
    ASSERT_EQ(0u, Export("--export \"" + programs + "more.exe\" --include *.txt --include levels/** game.lua").status);
    std::string bytes = ReadAll(programs + "more.exe"), carried;
    PeImage image;
    ASSERT_TRUE(ReadPeImage(bytes, image, nullptr));
    ASSERT_TRUE(FindPeResource(bytes, image, PeResourceId{10, nullptr}, PeResourceId{0, "TORVALE_FILES"}, carried));
    CFileBundle bundle;
    ASSERT_TRUE(bundle.Open(carried.data(), carried.size()));
    EXPECT_NE(nullptr, bundle.Find("notes.txt"));
    EXPECT_NE(nullptr, bundle.Find("levels/one.dat"));
    EXPECT_EQ(nullptr, bundle.Find("other.dat")) << "no pattern names it";
    EXPECT_EQ(4u, bundle.Count()) << "with the script and its picture";
}

TEST_F(PlayerTest, AnIconTheUserPicksReplacesTorvales) {
    Write("game.lua", "print(1)");
    std::string png = ReadAll(TestDirectory() + "data\\images\\rgba8.png");
    Write("icon.png", png);
    ASSERT_EQ(0u, Export("--export \"" + programs + "own.exe\" --icon icon.png game.lua").status);
    // The same script without --icon, to show that the checks below tell the two icons apart.
    ASSERT_EQ(0u, Export("--export \"" + programs + "plain.exe\" game.lua").status);
    for (const char* name : {"own.exe", "plain.exe"}) {
        std::string bytes = ReadAll(programs + name), group, picture;
        PeImage image;
        ASSERT_TRUE(ReadPeImage(bytes, image, nullptr)) << name;
        // Type 14 is the icon group, a list of sizes, and type 3 holds the pictures the group
        // refers to.
        ASSERT_TRUE(FindPeResource(bytes, image, PeResourceId{14, nullptr}, PeResourceId{1, nullptr}, group)) << name;
        ASSERT_TRUE(FindPeResource(bytes, image, PeResourceId{3, nullptr}, PeResourceId{1, nullptr}, picture)) << name;
        std::vector<uint16_t> pictures = PeResourceNumbers(bytes, image, PeResourceId{3, nullptr});
        if (std::string(name) == "own.exe") {
            EXPECT_EQ(png, picture) << "the picture, as it is";
            EXPECT_EQ(std::vector<uint16_t>{1}, pictures) << "and Torvale's pictures gone";
            // The group starts with a 6-byte header, so byte 6 is the first field of its first
            // entry, the width.
            EXPECT_EQ(13, group[6]) << "its width in the group";
        } else {
            EXPECT_NE(png, picture);
            EXPECT_LT(1u, pictures.size()) << "Torvale's icon has a picture for each size";
        }
    }
    // Loaded as data, so no code of the program runs. This asks the system's own resource lookup,
    // where the checks above use PeImage.
    HMODULE module = LoadLibraryExA((programs + "own.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, module);
    EXPECT_NE(nullptr, FindResourceA(module, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(14))) << "the system finds it too";
    // Released so that the file is no longer in use when the next test clears the folder.
    FreeLibrary(module);
}

TEST_F(PlayerTest, WhatCannotBeExportedWholeIsRefusedAndLeavesNothing) {
    Write("good.lua", "print(1)");
    Write("bad.lua", "print(1)\nx = = 1");
    Write("icon.ico", "not an icon");
    // The player that exports are copied from; one case names it as the target.
    std::string player = TestDirectory() + "..\\runner\\torvale-player.exe";
    const struct {
        std::string options;
        DWORD status;
        const char* message;
        const char* why;
    } cases[] = {
        {"--export \"" + programs + "out.exe\" bad.lua", 1, "bad.lua:2: unexpected symbol near '='",
         "a script with an error, with its error"},
        {"--export \"" + programs + "out.exe\" missing.lua", 1, "Cannot read missing.lua.", "a missing script"},
        {"--export \"" + programs + "out.exe\" --icon nosuch.ico good.lua", 1, "Cannot read the icon nosuch.ico.",
         "a missing icon, named"},
        {"--export \"" + programs + "out.exe\" --icon icon.ico good.lua", 1, "icon.ico cannot be used",
         "a file that is no icon"},
        {"--export good.lua good.lua", 1, "cannot replace its own script", "the script itself"},
        {"--export \"" + player + "\" good.lua", 1, "cannot replace Torvale's own", "the player"},
        {"--export \"" + programs + "out.exe\" --arch arm good.lua", 3, "--arch is win64 or win32", "no such arch"},
        {"--export \"" + programs + "out.exe\"", 3, "no script given", "no script"},
    };
    for (const auto& c : cases) {
        Exported exported = Export(c.options);
        // Status 3 goes with a command line that makes no sense, status 1 with an export that was
        // understood but could not be made.
        EXPECT_EQ(c.status, exported.status) << c.why;
        // Looked for inside the message, which may hold more text around it.
        EXPECT_NE(std::string::npos, exported.message.find(c.message)) << c.why << ": " << exported.message;
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((programs + "out.exe").c_str())) << c.why;
        // The name an unfinished export is written under. All cases share one folder, so a file
        // left by one case would fail the cases after it too.
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((programs + "out.exe.~exporting").c_str())) << c.why;
    }
}

TEST_F(PlayerTest, ARunningProgramIsNotReplaced) {
    Write("wait.lua", "while true do sleep(20) end");
    ASSERT_EQ(0u, Export("--export \"" + programs + "wait.exe\" wait.lua").status);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(Start("\"" + programs + "wait.exe\"", programs, pi));
    // Gives the program time to be up before the second export tries to replace it.
    Sleep(1500);
    std::string before = ReadAll(programs + "wait.exe");
    Exported exported = Export("--export \"" + programs + "wait.exe\" wait.lua");
    EXPECT_EQ(1u, exported.status);
    EXPECT_NE(std::string::npos, exported.message.find("is running; close it first")) << exported.message;
    // The refusal has to leave the running file as it was, byte for byte.
    EXPECT_EQ(before, ReadAll(programs + "wait.exe"));
    TerminateProcess(pi.hProcess, 0);
    // Waits for the real end and closes the handles; until then the file could not be deleted.
    WaitForEnd(pi);
}

}  // namespace
