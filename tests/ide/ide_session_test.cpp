// What outlives a session: the settings kept in the registry, and the recovery copies of
// unsaved scripts, also after the program was killed.
#include "tests/ide/ide_fixture.h"

#include <Scintilla.h>

#include "core/script_file.h"
#include "core/wide_text.h"
#include "ide/ide_settings.h"
#include "ide/recovery_file.h"
#include "ide/resource.h"
#include "tests/real_input.h"
#include "tests/test_files.h"

namespace {

using IdeSessionTest = IdeTest;

// GetWindowRect answers in screen coordinates, borders and caption included, so a child of one
// window can be compared edge by edge with a child of another, or with the same window after it
// was docked.
RECT WindowRect(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return r;
}

// RECT has no operator== that EXPECT_EQ could use, so the four sides are compared one by one. The
// match is exact: one pixel of drift on one side fails.
bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Moves the settings off their defaults, restarts and compares, then sets them back and restarts
// again. The second half matters because a writer that skipped default values would pass the first
// half and still leave the old ones in the registry.
TEST_F(IdeSessionTest, SettingsComeBackAfterARestart) {
    HWND output = frame->GetOutput().GetSafeHwnd();
    MoveWindow(hwnd, 40, 50, 700, 520, TRUE);
    MoveWindow(output, 300, 400, 350, 140, TRUE);
    // Measured from the windows rather than taken from the numbers above, so a size that Windows
    // or the frame adjusts during the move is compared as it really came out.
    RECT frameRect = WindowRect(hwnd), outputRect = WindowRect(output);
    // These commands flip a state rather than set one. The expectations below therefore depend on
    // the toolbar, the status bar and the Output window starting shown, and on the breakpoints
    // item starting unchecked.
    Command(ID_VIEW_TOOLBAR);
    Command(ID_VIEW_STATUS_BAR);
    Command(ID_VIEW_OUTPUT);
    Command(ID_BREAKPOINTS_ENABLE);
    Editor(SCI_SETZOOM, 3);
    std::string script = TempFile("kept.lua");
    WriteFile(script, "");
    ASSERT_TRUE(frame->OpenDocument(script));

    // The memory limit has no command; it is changed in the registry while Torvale is away.
    Restart([] {
        HKEY key = nullptr;
        // A failed ASSERT returns from the lambda alone, which works because the lambda returns
        // void; the test itself goes on after Restart.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                                                 &key, nullptr));
        const DWORD megabytes = 64;
        RegSetValueExW(key, L"MemoryLimitMB", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&megabytes),
                       sizeof megabytes);
        RegCloseKey(key);
    });
    // The handle taken at the top belonged to a window of the frame that has closed, so it must be
    // fetched again from the new frame before its rectangle is compared.
    output = frame->GetOutput().GetSafeHwnd();
    EXPECT_TRUE(SameRect(frameRect, WindowRect(hwnd)));
    EXPECT_TRUE(SameRect(outputRect, WindowRect(output)));
    // The rectangle above matched although the window is hidden: its place and its visibility are
    // kept independently of each other.
    EXPECT_FALSE(IsWindowVisible(output));
    EXPECT_FALSE(MenuItemChecked(ID_VIEW_TOOLBAR));
    EXPECT_FALSE(IsWindowVisible(frame->GetReBar().GetSafeHwnd()));
    EXPECT_FALSE(MenuItemChecked(ID_VIEW_STATUS_BAR));
    EXPECT_TRUE(MenuItemChecked(ID_BREAKPOINTS_ENABLE));
    EXPECT_EQ(3, Editor(SCI_GETZOOM));
    // The registry value counts megabytes and the engine counts bytes: 64 shifted left by 20 bits
    // is 67,108,864.
    EXPECT_EQ(size_t(64) << 20, frame->GetRunController().Engine().GetMemoryLimit());
    EXPECT_EQ(std::vector<std::string>{script}, frame->GetRecentFiles());
    // The command serves to capture what the file dialog is asked for. The folder expected is the
    // script's path up to its last backslash, without the backslash itself.
    Command(ID_FILE_OPEN);
    ASSERT_EQ(1u, dialogs.requests.size());
    EXPECT_EQ(script.substr(0, script.rfind('\\')), dialogs.requests[0].initialFolder) << "the last folder";

    // And back: the defaults are kept as well.
    Command(ID_VIEW_TOOLBAR);
    Command(ID_VIEW_STATUS_BAR);
    Command(ID_VIEW_OUTPUT);
    Command(ID_BREAKPOINTS_ENABLE);
    Editor(SCI_SETZOOM, 0);
    // No callback this time, so what the new frame finds is what the old one left in the registry
    // at its exit.
    Restart();
    EXPECT_TRUE(IsWindowVisible(frame->GetOutput().GetSafeHwnd()));
    EXPECT_TRUE(MenuItemChecked(ID_VIEW_TOOLBAR));
    EXPECT_TRUE(MenuItemChecked(ID_VIEW_STATUS_BAR));
    EXPECT_FALSE(MenuItemChecked(ID_BREAKPOINTS_ENABLE));
    EXPECT_EQ(0, Editor(SCI_GETZOOM));
    EXPECT_EQ(size_t(64) << 20, frame->GetRunController().Engine().GetMemoryLimit()) << "kept at exit";
}

// Stores values that are each wrong in one way, then checks twice: first what LoadIdeSettings
// makes of them, then how a frame started on them looks. One bad value must not spoil the reading
// of the others.
TEST_F(IdeSessionTest, DamagedSettingsGiveTheirDefaults) {
    // A complete placement of 600 by 400 pixels, wrong only in where it lies, so a refusal must
    // come from the position and not from the structure's size or length field.
    WINDOWPLACEMENT offScreen = {};
    offScreen.length = sizeof offScreen;
    offScreen.showCmd = SW_SHOWNORMAL;
    offScreen.rcNormalPosition = {50000, 50000, 50600, 50400};
    // The opposite case: it lies at 10, 10, where a screen normally is, but measures only 2 by 2
    // pixels.
    WINDOWPLACEMENT tiny = offScreen;
    tiny.rcNormalPosition = {10, 10, 12, 12};
    // REG_DWORD has no sign, so a zoom of -11 is stored as 4294967285 and has to be read back as a
    // negative number. Scintilla's range is -10 to 20, which makes -11 the first value below it.
    const DWORD zero = 0, two = 2, zoom = 99, lowZoom = static_cast<DWORD>(-11);
    // Three letters and the terminator are four wchar_t of two bytes each, the 8 given as this
    // row's size below. The string is thus well formed and only its type is wrong for a flag.
    const std::wstring text = L"yes";
    // Four DWORDs make 16 bytes. The wrong size is tried separately, by the VariablesDock row with
    // its 4 bytes.
    const DWORD fifthSide[4] = {1, 4, 100, 96};
    // Data, type and size are separate fields so that a row can pair them wrongly on purpose, such
    // as one byte of a DWORD stored as binary. The pointers refer to the locals above, which have
    // to live until Restart has run its callback.
    const struct {
        const wchar_t* name;
        DWORD type;
        const void* data;
        DWORD size;
        const char* why;
    } values[] = {
        {L"Frame", REG_BINARY, &offScreen, sizeof offScreen, "a frame off every screen"},
        {L"Output", REG_BINARY, &tiny, sizeof tiny, "a window too small to use"},
        {L"ToolBar", REG_SZ, text.c_str(), 8, "a flag of the wrong type"},
        {L"StatusBar", REG_DWORD, &two, sizeof two, "a flag neither 0 nor 1"},
        {L"BreakpointsEnabled", REG_BINARY, &two, 1, "a flag of the wrong size"},
        {L"Zoom", REG_DWORD, &zoom, sizeof zoom, "a zoom past Scintilla's largest"},
        {L"LastFolder", REG_DWORD, &two, sizeof two, "a folder that is a number"},
        {L"MemoryLimitMB", REG_DWORD, &zero, sizeof zero, "a run with no memory at all"},
        {L"Recent1", REG_BINARY, "junk", 4, "a recent file that is no text"},
        {L"Recent2", REG_SZ, L"", 2, "an empty recent file"},
        {L"OutputDock", REG_BINARY, fifthSide, sizeof fifthSide, "docked to a side there is not"},
        {L"VariablesDock", REG_BINARY, &two, sizeof two, "a place of the wrong size"},
    };
    Restart([&] {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                                                 &key, nullptr));
        for (const auto& v : values)
            RegSetValueExW(key, v.name, 0, v.type, static_cast<const BYTE*>(v.data), v.size);
        RegCloseKey(key);
        // Read before a new frame exists, so this judges the loader alone. The checks after
        // Restart judge what the frame does with the result.
        IdeSettings read = LoadIdeSettings();
        // A default-constructed IdeSettings supplies the expected values, so a changed default
        // needs no edit in this block. The frame checks further down do spell their values out.
        IdeSettings defaults;
        EXPECT_FALSE(read.hasFramePlacement);
        EXPECT_FALSE(read.hasOutputPlacement);
        EXPECT_EQ(defaults.toolBar, read.toolBar);
        EXPECT_EQ(defaults.statusBar, read.statusBar);
        EXPECT_EQ(defaults.breakpointsEnabled, read.breakpointsEnabled);
        EXPECT_EQ(defaults.zoom, read.zoom);
        EXPECT_EQ(defaults.lastFolder, read.lastFolder);
        EXPECT_EQ(defaults.memoryLimitMegabytes, read.memoryLimitMegabytes);
        // Both bad entries are dropped altogether; neither leaves a blank line in the list.
        EXPECT_TRUE(read.recentFiles.empty());
        EXPECT_FALSE(read.outputDock.docked);
        EXPECT_FALSE(read.variablesDock.docked);
        // The registry holds one Zoom at a time, so the value that is too low can be written only
        // after the one that is too high was checked. It also stays there for the frame that
        // starts next, which must show zoom 0.
        HKEY low = nullptr;
        RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &low, nullptr);
        RegSetValueExW(low, L"Zoom", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&lowZoom), sizeof lowZoom);
        RegCloseKey(low);
        EXPECT_EQ(0, LoadIdeSettings().zoom) << "a zoom below Scintilla's smallest";
    });
    // The frame starts as on a fresh machine.
    RECT frameRect = WindowRect(hwnd);
    // A frame that had taken the damaged placement would have its left edge near 50000.
    EXPECT_LT(frameRect.left, 1280);
    EXPECT_TRUE(IsWindowVisible(frame->GetOutput().GetSafeHwnd()));
    EXPECT_TRUE(MenuItemChecked(ID_VIEW_TOOLBAR));
    EXPECT_TRUE(MenuItemChecked(ID_VIEW_STATUS_BAR));
    EXPECT_FALSE(MenuItemChecked(ID_BREAKPOINTS_ENABLE));
    EXPECT_EQ(0, Editor(SCI_GETZOOM));
    EXPECT_EQ(CScriptEngine::kDefaultMemoryLimit, frame->GetRunController().Engine().GetMemoryLimit());
    // With both recent entries refused the list is empty, and its first menu item has nothing to
    // open.
    EXPECT_FALSE(MenuItemEnabled(ID_FILE_MRU_FIRST));
}

// Follows a copy through the three ways it can go: the script is saved, the changes are left when
// the tab closes, or they are undone.
TEST_F(IdeSessionTest, UnsavedChangesAreCopiedUntilSavedOrLeft) {
    std::string script = TempFile("copied.lua");
    WriteFile(script, "saved");
    ASSERT_TRUE(frame->OpenDocument(script));
    std::string copy = RecoveryFileFor(script);
    // The pump lasts several times longer than the period, so a missing copy means that unchanged
    // text was passed over, not that the timer had no chance to run.
    frame->SetRecoveryPeriod(20);
    PumpFor(100);
    EXPECT_FALSE(PathExists(copy)) << "no changes, no copy";

    SetEditorText("changed");
    ASSERT_TRUE(PumpUntil([&] { return PathExists(copy); }, 2000)) << "the timer copies the changes";
    EXPECT_EQ("changed", ReadFile(copy));
    Command(ID_FILE_SAVE);
    EXPECT_FALSE(PathExists(copy)) << "a save removes the copy";

    SetEditorText("changed again");
    ASSERT_TRUE(PumpUntil([&] { return PathExists(copy); }, 2000));
    // IDNO answers the question whether to save, so the tab closes and its changes are given up.
    dialogs.answers = {IDNO};
    Command(ID_FILE_CLOSE);
    EXPECT_FALSE(PathExists(copy)) << "leaving the changes removes the copy";

    // The long period keeps the timer out of the rest of the test. A copy that appears from here
    // on must have been made by the run.
    frame->SetRecoveryPeriod(60000);
    // An empty path stands for a script that has no file yet.
    std::string untitled = RecoveryFileFor("");
    SetEditorText("print('run')");
    Command(ID_SCRIPT_RUN);
    // Read before WaitUntilIdle, while the run may still be going: the copy has to exist by then,
    // since a script that brings the program down would otherwise take the changes with it.
    EXPECT_EQ("print('run')", ReadFile(untitled)) << "a run copies first";
    WaitUntilIdle();
    // SetEditorText counts as one change here, so a single undo returns to the text last saved.
    // The script is then unmodified and its copy has no more use.
    Editor(SCI_UNDO);
    EXPECT_FALSE(frame->IsModified());
    EXPECT_FALSE(PathExists(untitled)) << "undone back to the saved text";
}

// Takes the place of the flush step in the script file API. False reports that the text did not
// reach the disk; the file passed in is not looked at.
bool FlushThatFails(std::FILE*) { return false; }

// A save is done only once the new text is on the disk; until then the copy is all the
// changes have, so it stays.
TEST_F(IdeSessionTest, ASaveThatCannotReachTheDiskKeepsTheCopy) {
    std::string script = TempFile("durable.lua");
    WriteFile(script, "saved");
    ASSERT_TRUE(frame->OpenDocument(script));
    std::string copy = RecoveryFileFor(script);
    SetEditorText("changed");
    // A run is the quick way to get a copy: it makes one at once, without waiting for the recovery
    // timer.
    Command(ID_SCRIPT_RUN);
    WaitUntilIdle();
    ASSERT_EQ("changed", ReadFile(copy));

    // The replaced API outlives this test unless it is put back. The destructor does that also
    // when an ASSERT returns early, so a failure here does not make saves fail in the tests that
    // follow.
    struct ApiRestorer {
        ~ApiRestorer() { SetScriptFileApi(SystemScriptFileApi()); }
    } restorer;
    // Only the flush is replaced; the replace step stays the system's. The script still reading
    // \"saved\" below shows that a failed flush keeps the new text out of it.
    SetScriptFileApi({FlushThatFails, SystemScriptFileApi().replace});
    Command(ID_FILE_SAVE);
    EXPECT_EQ(std::vector<std::string>{"Error writing to file " + script}, dialogs.messages);
    EXPECT_EQ("saved", ReadFile(script));
    EXPECT_TRUE(frame->IsModified());
    EXPECT_EQ("changed", ReadFile(copy)) << "the copy went before the save was on the disk";

    // The same changes are saved once more with a working disk: the failed attempt left the script
    // modified and able to be saved, and this time the copy goes.
    SetScriptFileApi(SystemScriptFileApi());
    Command(ID_FILE_SAVE);
    EXPECT_EQ("changed", ReadFile(script));
    EXPECT_FALSE(PathExists(copy));
}

// Each case lays a script and a copy side by side, makes one a minute older, and checks the
// question asked, the text shown, the modified state and whether the copy is still there.
TEST_F(IdeSessionTest, ACopyIsOfferedSayingWhichIsNewer) {
    std::string script = TempFile("offered.lua");
    const std::string untitled =
        "Torvale kept a copy of an untitled script whose changes were never saved. Restore it?";
    const std::string kept = "Torvale kept a copy of offered.lua with changes that were not saved. ";
    const struct {
        bool untitled;
        const char* copy;
        // Chooses which of the two files is set back in time. It makes no difference to an
        // untitled script, whose question says nothing about age.
        bool copyIsOlder;
        int answer;
        const char* text;  // the editor's text afterwards
        std::string question;  // empty when nothing is asked
        bool modified;
        const char* why;
    } cases[] = {
        {true, "lost work", false, IDYES, "lost work", untitled, true, "an untitled copy, restored"},
        {true, "lost work", false, IDNO, "", untitled, false, "an untitled copy, declined"},
        {false, "newer work", false, IDYES, "newer work", kept + "The copy is newer than the file. Restore the copy?",
         true, "a copy newer than the file, restored"},
        {false, "older work", true, IDYES, "older work", kept + "The file is newer than the copy. Restore the copy?",
         true, "the file changed after the copy (a pull, another editor): the work is still the user's"},
        {false, "older work", true, IDNO, "on disk", kept + "The file is newer than the copy. Restore the copy?",
         false, "the file changed after the copy, declined"},
        {false, "on disk", false, IDYES, "on disk", "", false, "the copy holds the file's text"},
    };
    for (const auto& c : cases) {
        // The last tab closed leaves a fresh Untitled one.
        dialogs.answers = {IDNO};
        // The cases share one frame. A case that restored a copy leaves a modified tab, so closing
        // it asks about saving and takes the IDNO. The messages are then cleared so that only this
        // case's question is compared.
        Command(ID_FILE_CLOSE);
        dialogs.messages.clear();
        std::string copy = RecoveryFileFor(c.untitled ? "" : script);
        WriteFile(script, "on disk");
        WriteFile(copy, c.copy);
        FILETIME written = {};
        // One file is set back explicitly because two writes so close together could carry the
        // same time or times too near to tell apart. FILE_WRITE_ATTRIBUTES is the access
        // SetFileTime needs; the content is not touched.
        HANDLE file = CreateFileW(WideFromUtf8(c.copyIsOlder ? copy : script).c_str(), FILE_WRITE_ATTRIBUTES, 0,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        GetFileTime(file, nullptr, nullptr, &written);
        // A FILETIME is split into two 32-bit halves, so it is joined into one 64-bit number
        // before the subtraction; a borrow then crosses the halves correctly. It counts units of
        // 100 nanoseconds: 10,000,000 are a second, and times 60 gives 600,000,000 for a minute.
        ULARGE_INTEGER time = {{written.dwLowDateTime, written.dwHighDateTime}};
        time.QuadPart -= 10000000ULL * 60;  // a minute before
        written = {time.LowPart, time.HighPart};
        SetFileTime(file, nullptr, nullptr, &written);
        CloseHandle(file);

        // Replaces the answer meant for the closing question above, which goes unused when the tab
        // had no changes.
        dialogs.answers = {c.answer};
        // A named script has its copy offered while it is being opened. An untitled one is never
        // opened from a file, so its copy is offered by a call of its own.
        if (c.untitled)
            frame->OfferRecovery();
        else
            ASSERT_TRUE(frame->OpenDocument(script)) << c.why;
        EXPECT_EQ(c.text, EditorText()) << c.why;
        EXPECT_EQ(c.question.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.question},
                  dialogs.messages)
            << c.why;
        EXPECT_EQ(c.modified, frame->IsModified()) << c.why;
        // A copy survives exactly in the cases that end modified, where it still guards unsaved
        // text. It goes when the user declines it, and also when it equals the file and nothing
        // was asked.
        EXPECT_EQ(c.modified, PathExists(copy)) << c.why << ": a copy kept only while restored";
        if (c.modified && !c.untitled) {
            Editor(SCI_UNDO);
            EXPECT_EQ("on disk", EditorText()) << "the restored text is one change on the file's";
        }
    }
}

// Another Torvale, the real program, started with `arguments`; killed at the latest when
// this goes.
class OtherInstance {
public:
    // Starts the program and waits for its main window. When the process cannot be created or
    // shows no such window, the main window stays null and Started() is false, which the tests
    // check first. The new process inherits this one's current directory, because none is passed.
    explicit OtherInstance(const std::string& arguments) {
        // CreateProcessW may write into its command line, hence a wstring and a pointer to its
        // first character instead of a literal. The program's path is quoted here; paths inside
        // the arguments must arrive already quoted.
        std::wstring command = WideFromUtf8("\"" + TestDirectory() + "..\\ide\\torvale.exe\" " + arguments);
        STARTUPINFOW si = {};
        si.cb = sizeof si;
        if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_process))
            return;
        m_mainWindow = WaitForWindowOf(m_process.dwProcessId,
                                  [](HWND hwnd) { return ClassOf(hwnd) == "TorvaleMainWindow"; });
    }
    // Runs also when an ASSERT leaves the test early, so no instance is left behind. A test that
    // wants a crash can simply let the object go out of scope.
    ~OtherInstance() { Kill(); }

    bool Started() const { return m_mainWindow != nullptr; }
    HWND MainWindow() const { return m_mainWindow; }
    DWORD Id() const { return m_process.dwProcessId; }

    // Closes it as the user would; false when it did not end within 20 seconds.
    bool Close() {
        // Posted rather than sent, so a prompt or a long shutdown in the other program cannot
        // block this call; the wait on the process handle has the time limit.
        PostMessageW(m_mainWindow, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(m_process.hProcess, 20000) != WAIT_OBJECT_0) return false;
        // The process has ended by now, so this just closes the handles and clears the members.
        // After a timeout they are left for the destructor, which then ends the process by force.
        Kill();
        return true;
    }

    // Typed into its editor, then run: the run copies the changes first. Returns once
    // `copy` holds `expected`.
    bool TypeAndRun(const std::string& text, const std::string& copy, const std::string& expected) {
        HWND editor = GetDlgItem(m_mainWindow, ID_WINDOW_PANE);
        // The cast keeps a byte above 127 from becoming a negative number in the message. Posted
        // messages to one thread are taken in order, so the run command posted after the loop
        // finds the whole text typed.
        for (char c : text) PostMessageA(editor, WM_CHAR, static_cast<unsigned char>(c), 0);
        PostMessageA(m_mainWindow, WM_COMMAND, ID_SCRIPT_RUN, 0);
        // Up to 2000 waits of 10 ms, about 20 seconds. The content is compared, not just the
        // file's presence, because a copy with part of the text may be there earlier.
        for (int i = 0; i < 2000; ++i) {
            if (PathExists(copy) && ReadAll(copy) == expected) return true;
            Sleep(10);
        }
        return false;
    }

    // Ends it as a crash would: nothing of it runs to tidy up.
    void Kill() {
        // Null means the process never started or was already dealt with, so a Close or Kill
        // followed by the destructor does no harm.
        if (m_process.hProcess == nullptr) return;
        TerminateProcess(m_process.hProcess, 1);
        // TerminateProcess only requests the end. Waiting makes sure that the process is gone, and
        // its open files with it, before a test looks at what it left behind.
        WaitForSingleObject(m_process.hProcess, INFINITE);
        CloseHandle(m_process.hProcess);
        CloseHandle(m_process.hThread);
        // Clearing both members makes a further call return at its first line and turns Started()
        // false.
        m_process = {};
        m_mainWindow = nullptr;
    }

private:
    PROCESS_INFORMATION m_process = {};
    HWND m_mainWindow = nullptr;
};

// The real program, started from another folder with a script on its command line, runs
// it where it lies: the picture beside it loads by its bare name.
TEST_F(IdeSessionTest, AScriptFromTheCommandLineFindsThePictureBesideIt) {
    std::string folder = TempFile("game");
    CreateDirectoryW(WideFromUtf8(folder).c_str(), nullptr);
    CopyFileW(WideFromUtf8(TestDirectory() + "data\\images\\grey1.png").c_str(),
              WideFromUtf8(folder + "\\house.png").c_str(), FALSE);
    // Makes sure the picture is in place, so that \"missing\" in the result speaks about how the
    // script was run and not about a failed copy.
    ASSERT_TRUE(PathExists(folder + "\\house.png"));
    std::string result = TempFile("result.txt");
    std::string script = folder + "\\game.lua";
    // The picture is named without a folder, which is what is being tested, while the result goes
    // to a full path so that it is found wherever the script runs. The long brackets keep Lua from
    // reading the path's backslashes as escapes.
    WriteFile(script, "local pic = image.load('house.png')\n"
                      "local f = io.open([[" + result + "]], 'wb') f:write(pic and 'found' or 'missing') f:close()\n");
    std::string elsewhere = TempFile("elsewhere");
    CreateDirectoryW(WideFromUtf8(elsewhere).c_str(), nullptr);
    // GetCurrentDirectoryW returns the length without the terminator, and the second resize trims
    // the buffer to it.
    std::wstring before(MAX_PATH, L'\0');
    before.resize(GetCurrentDirectoryW(MAX_PATH, &before[0]));
    // The child takes over the current directory at its creation, so it is changed just before and
    // put back right after. It belongs to the whole test process, and restoring it ahead of the
    // first ASSERT means a failure cannot leave it changed.
    SetCurrentDirectoryW(WideFromUtf8(elsewhere).c_str());
    OtherInstance other("--run \"" + script + "\"");
    SetCurrentDirectoryW(before.c_str());
    ASSERT_TRUE(other.Started()) << "no frame";
    for (int i = 0; i < 2000 && !PathExists(result); ++i) Sleep(10);
    // The file exists from the moment the script opens it, still empty. The short wait leaves time
    // for the write and the close.
    Sleep(100);
    EXPECT_EQ("found", ReadFile(result));
}

// What the editor of another instance shows as its page: the theme it has.
COLORREF PageOf(HWND mainWindow) {
    // The request and its answer are plain numbers, so the message works across processes; one
    // that passed a pointer would not.
    return static_cast<COLORREF>(
        SendMessageA(GetDlgItem(mainWindow, ID_WINDOW_PANE), SCI_STYLEGETBACK, STYLE_DEFAULT, 0));
}

// Uses the real program from start to exit twice, with the fixture's own frame taking no part.
TEST_F(IdeSessionTest, TheChosenThemeComesBackWithTheProgram) {
    // The first style of each theme supplies the background that PageOf reads back as
    // STYLE_DEFAULT. The test can tell the themes apart only while these two colours differ.
    const COLORREF light = LightTheme().styles[0].background, dark = DarkTheme().styles[0].background;
    {
        OtherInstance first("");
        ASSERT_TRUE(first.Started()) << "no frame";
        EXPECT_EQ(light, PageOf(first.MainWindow()));
        PostMessageA(first.MainWindow(), WM_COMMAND, ID_VIEW_DARK_THEME, 0);
        // The command was posted and takes effect at some later moment, so the colour is polled
        // for up to about 20 seconds.
        for (int i = 0; i < 2000 && PageOf(first.MainWindow()) != dark; ++i) Sleep(10);
        EXPECT_EQ(dark, PageOf(first.MainWindow())) << "switched while it runs";
        // Closed the ordinary way and waited for, so the first instance has finished its exit
        // before the second one starts.
        ASSERT_TRUE(first.Close());
    }
    OtherInstance second("");
    ASSERT_TRUE(second.Started()) << "no frame";
    EXPECT_EQ(dark, PageOf(second.MainWindow())) << "the choice came back";
}

// The user docks the real program's Output window with a double click on its caption; the
// next start shows it docked at the bottom.
TEST_F(IdeSessionTest, TheRealProgramKeepsItsOutputDocked) {
    {
        OtherInstance other("");
        ASSERT_TRUE(other.Started()) << "no frame";
        // #32770 is the window class Windows gives to dialogs, and the Output window is one.
        HWND output = WaitForWindowOf(other.Id(), [](HWND window) { return ClassOf(window) == "#32770"; });
        ASSERT_NE(nullptr, output) << "no Output window";
        RECT outer = WindowRect(output), inner;
        GetClientRect(output, &inner);
        // GetClientRect starts at 0, 0 of the window itself. Treating the rectangle as two points
        // and mapping them to no window turns it into screen coordinates, comparable with `outer`.
        MapWindowPoints(output, nullptr, reinterpret_cast<POINT*>(&inner), 2);
        // Aims at the middle of the caption, which lies between the top border and the client
        // area. The top border is taken to be as thick as the left one. With the window at 100,
        // 100 and its client area at 108, 131, the border is 8, x is 138 and y is (100 + 8 + 131)
        // / 2 = 119.
        int x = inner.left + 30, y = (outer.top + (inner.left - outer.left) + inner.top) / 2;
        ASSERT_TRUE(RealInput("mousemove " + std::to_string(x) + " " + std::to_string(y) +
                                  " click --repeat 2 --delay 100 1",
                              [this] { PumpFor(0); }));
        // While it floats the window's parent is the desktop; docking makes it a child of the main
        // window. The loop allows three seconds for that.
        for (int i = 0; i < 300 && GetAncestor(output, GA_PARENT) != other.MainWindow(); ++i) Sleep(10);
        ASSERT_EQ(other.MainWindow(), GetAncestor(output, GA_PARENT)) << "the double click docked it";
        ASSERT_TRUE(other.Close());
    }
    OtherInstance again("");
    ASSERT_TRUE(again.Started()) << "no frame";
    // The Output window is made once the main window shows.
    HWND output = nullptr;
    // FindWindowExW looks through direct children of the main window only, so a floating Output
    // window would not be found: finding it at all means it is docked.
    for (int i = 0; i < 200 && output == nullptr; ++i, Sleep(10))
        output = FindWindowExW(again.MainWindow(), nullptr, L"#32770", nullptr);
    ASSERT_NE(nullptr, output) << "the Output window is docked in the main window";
    EXPECT_TRUE(IsWindowVisible(output));
    // The other program may still be laying out its first show (its DPI, its bars).
    HWND pane = GetDlgItem(again.MainWindow(), ID_WINDOW_PANE);
    RECT editor = WindowRect(pane), docked = WindowRect(output);
    // Waits up to two seconds for the two edges to meet. It may run out without success, in which
    // case the checks after it report the last positions measured.
    for (int i = 0; i < 200 && editor.bottom != docked.top; ++i) {
        Sleep(10);
        editor = WindowRect(pane);
        docked = WindowRect(output);
    }
    EXPECT_EQ(editor.bottom, docked.top) << "below the editor";
    EXPECT_EQ(editor.left, docked.left);
    EXPECT_EQ(editor.right, docked.right);
    EXPECT_TRUE(again.Close());
}

TEST_F(IdeSessionTest, ChangesOfAKilledSessionAreOfferedBack) {
    std::string script = TempFile("killed.lua");
    WriteFile(script, "print('saved')");
    std::string copy = RecoveryFileFor(script);
    {
        // There is no Close in this block. The destructor terminates the process at its end, as a
        // crash would, so the program gets no chance to remove its copy.
        OtherInstance other("\"" + script + "\"");
        ASSERT_TRUE(other.Started()) << "no frame";
        // The text goes in at the caret, in front of what the file holds. It also turns the line
        // into a Lua comment, so the run that makes the copy executes nothing.
        ASSERT_TRUE(other.TypeAndRun("-- typed ", copy, "-- typed print('saved')")) << "no recovery copy";
    }

    dialogs.answers = {IDYES};
    ASSERT_TRUE(frame->OpenDocument(script));
    EXPECT_EQ(std::vector<std::string>{"Torvale kept a copy of killed.lua with changes that were not saved. The copy "
                                       "is newer than the file. Restore the copy?"},
              dialogs.messages);
    EXPECT_EQ("-- typed print('saved')", EditorText());
    EXPECT_EQ("Torvale - killed.lua *", Title());
    Command(ID_FILE_SAVE);
    EXPECT_EQ("-- typed print('saved')", ReadFile(script));
    // Saving removes the copy although another process wrote it: restoring made it this session's
    // own.
    EXPECT_FALSE(PathExists(copy));
}

// Two instances each keep their own copy of an untitled script: neither offers, deletes
// or writes over the other's while it runs; once one is killed, New in the other offers
// what it left, also when that one started with a file.
TEST_F(IdeSessionTest, EachInstanceKeepsItsOwnCopy) {
    // Asked for while no untitled copy exists yet, so this is the name the first instance to make
    // one will use.
    std::string theirs = RecoveryFileFor("");
    OtherInstance other("");
    ASSERT_TRUE(other.Started()) << "no frame";
    ASSERT_TRUE(other.TypeAndRun("-- theirs", theirs, "-- theirs")) << "no recovery copy";

    frame->OfferRecovery();
    EXPECT_TRUE(dialogs.messages.empty()) << "a live copy was offered";
    SetEditorText("-- mine");
    Command(ID_SCRIPT_RUN);
    WaitUntilIdle();
    // The second instance had to take another name, since the first was in use. The list starts
    // with theirs, so index 1 is ours.
    std::vector<std::string> copies = RecoveryFilesFor("");
    ASSERT_EQ(2u, copies.size());
    EXPECT_EQ(theirs, copies[0]);
    EXPECT_EQ("-- mine", ReadFile(copies[1]));
    dialogs.answers = {IDNO};
    Command(ID_FILE_CLOSE);
    EXPECT_EQ(std::vector<std::string>{"Save changes to Untitled?"}, dialogs.messages);
    EXPECT_FALSE(PathExists(copies[1])) << "leaving the changes removes our copy";
    EXPECT_EQ("-- theirs", ReadFile(theirs)) << "and only ours";

    // From here their copy has no living owner. It may now be offered, but until the user has
    // answered it must not be overwritten either.
    other.Kill();
    SetEditorText("-- after the crash");
    Command(ID_SCRIPT_RUN);
    WaitUntilIdle();
    EXPECT_EQ("-- theirs", ReadFile(theirs)) << "a copy left by a crash is not written over";
    std::string script = TempFile("started.lua");
    WriteFile(script, "");
    dialogs.messages.clear();
    dialogs.answers = {IDNO};
    // Gives up our own changes, which removes our copy. Theirs is then the one left for New to
    // offer, and a single question follows.
    Command(ID_FILE_CLOSE);
    ASSERT_TRUE(frame->OpenDocument(script));
    dialogs.answers = {IDYES};
    Command(ID_FILE_NEW);
    // The inner parentheses keep the preprocessor from splitting the braced list at its comma into
    // further macro arguments.
    EXPECT_EQ((std::vector<std::string>{"Save changes to Untitled?",
                                        "Torvale kept a copy of an untitled script whose changes were never saved. "
                                        "Restore it?"}),
              dialogs.messages);
    EXPECT_EQ("-- theirs", EditorText());
    EXPECT_TRUE(frame->IsModified());
    // One path, and the same one as before: the restored script goes on using the file it came
    // from instead of adding a second copy.
    EXPECT_EQ(std::vector<std::string>{theirs}, RecoveryFilesFor("")) << "the restored copy is ours now";
}

// What counts as a copy of an untitled script is decided by its name: untitled.lua, or
// untitled-N.lua with N from 2 to 100 and no leading zero. The near misses matter, because taking
// one would offer a named script's copy as an untitled one.
TEST_F(IdeSessionTest, OnlyTheScriptsOwnCopiesAreFound) {
    std::string folder = RecoveryFolder();
    const struct {
        const char* name;
        bool found;
        const char* why;
    } cases[] = {
        {"untitled.lua", true, "the first copy"},
        {"untitled-2.lua", true, "a second instance's"},
        {"untitled-100.lua", true, "the last number there is"},
        {"untitled-1.lua", false, "the first copy has no number"},
        {"untitled-02.lua", false, "not a number the instances give"},
        {"untitled-101.lua", false, "past the last number"},
        {"untitled-x.lua", false, "not a number"},
        {"untitled.lua-0badf00d.lua", false, "the copy of a script named untitled.lua"},
        {"untitled-12345678.lua", false, "the copy of a script named untitled with a hash of digits"},
    };
    // Filled in the table's order, with 2 ahead of 100. Sorted as text, untitled-100.lua would
    // come before untitled-2.lua, and the comparison would fail.
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        WriteFile(folder + "\\" + c.name, "x");
        if (c.found) expected.push_back(folder + "\\" + c.name);
    }
    EXPECT_EQ(expected, RecoveryFilesFor("")) << "in the order of their numbers";
}

}  // namespace
