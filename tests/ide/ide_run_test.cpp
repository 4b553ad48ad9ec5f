// Running scripts from the IDE: the Run and Halt commands, what the output window shows,
// and the error marker in the editor.
#include <Scintilla.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "core/run_text.h"
#include "core/script_stack.h"
#include "core/wide_text.h"
#include "ide/resource.h"
#include "ide/script_app.h"
#include "tests/ide/ide_fixture.h"
#include "tests/test_files.h"

namespace {

// The tests compare message texts character for character, so the two spaces after the full stop
// count, and a change of the wording in the IDE must be made here too.
const char kAlreadyRunning[] = "The script is already running.  You must halt it to run it again.";
// Compared both with the messages the fixture records and with the text of a real message box in
// the program's own process.
const char kStuckQuestion[] =
    "The script does not stop: it is waiting in a call that does not return. End Torvale anyway?";

// block() waits in native code until the test lets it go: a call no halt can reach.
HANDLE g_release = nullptr;

// The wait has no time limit, so a test that runs block() has to signal g_release before the
// script's run can end. Returning 0 tells Lua that the function leaves no results.
int Block(lua_State*) {
    WaitForSingleObject(g_release, INFINITE);
    return 0;
}

void RegisterBlock(CScriptStack& s) { s.RegisterFunction("block", Block); }

class IdeRunTest : public IdeTest {
protected:
    // The lines (counted from 1) that carry the error marker.
    std::vector<int> MarkedLines() {
        std::vector<int> lines;
        // SCI_MARKERGET gives a bit mask with one bit per marker number, and bit 0 is the error
        // marker. Scintilla counts lines from 0, hence the + 1 in what is collected.
        for (int line = 0, n = static_cast<int>(Editor(SCI_GETLINECOUNT)); line < n; ++line)
            if (Editor(SCI_MARKERGET, line) & 1) lines.push_back(line + 1);
        return lines;
    }
    // Presses the keys in order and releases them in reverse order, as the user would.
    void PressKeys(std::initializer_list<WORD> keys) {
        std::vector<INPUT> inputs;
        for (WORD key : keys) {
            INPUT input = {};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = key;
            inputs.push_back(input);
        }
        // The iterator steps back before it is read, so end() itself is never dereferenced.
        // {VK_SHIFT, VK_F5} becomes Shift down, F5 down, F5 up, Shift up: Shift is held for the
        // whole of the F5 stroke.
        for (auto key = keys.end(); key != keys.begin();) {
            INPUT input = {};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = *--key;
            input.ki.dwFlags = KEYEVENTF_KEYUP;
            inputs.push_back(input);
        }
        // One call inserts the whole sequence, so no other input gets between the strokes. It goes
        // to whatever window has the keyboard, not to a given handle; the caller must bring the
        // frame to the front and set the focus first.
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    }
    // The output window's text since the banner.
    std::string RunOutput() {
        std::string text = Output();
        // The first rule of underscores starts the first run's header, so after several runs the
        // text begins with the oldest one. A header must be there: without one find() gives npos
        // and substr() throws. After a cls() the tests read Output() instead.
        return text.substr(text.find("\r\n___"));
    }
    LRESULT OutputText(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageA(GetDlgItem(frame->GetOutput().GetSafeHwnd(), IDC_OUTPUT_TEXT), message, wParam, lParam);
    }
    // Serves the frame until the output window holds `more` lines beyond what it holds now.
    bool PumpUntilMoreLines(LRESULT more) {
        // The target is fixed before any message is served and is relative to the present count,
        // so each call demands fresh output, even while a script is already printing.
        LRESULT target = OutputText(SCI_GETLINECOUNT) + more;
        return PumpUntil([&] { return OutputText(SCI_GETLINECOUNT) >= target; });
    }
};

// "line number 1" to "line number N", each followed by "\r\n".
std::string NumberedLines(int first, int last) {
    // Stays empty when first is greater than last.
    std::string text;
    for (int i = first; i <= last; ++i) text += "line number " + std::to_string(i) + "\r\n";
    return text;
}

TEST_F(IdeRunTest, RunShowsHeaderPrintedTextAndEnd) {
    // The doubled backslashes leave the escapes for Lua to read. Of the line ends in the third
    // print, the \r\n stays as it is and the lone \n is shown as \r\n; print() alone gives an
    // empty line, and nil is printed by name between tabs.
    RunScript("print('hello', 1, nil)\nprint()\nprint('a\\r\\nb\\nc')");
    EXPECT_EQ("\r\n______________________\r\nExecuting Untitled...\r\n\r\n"
              "hello\t1\tnil\r\n\r\na\r\nb\r\nc\r\n\r\nScript finished.",
              RunOutput());
    EXPECT_TRUE(MarkedLines().empty());
}

// The user put the Output window over the code: the line of the error is scrolled to
// where it is in sight, and so is a found text; the caret stays.
TEST_F(IdeRunTest, TheLineThatMattersIsNeverUnderAToolWindow) {
    RECT editor;
    GetWindowRect(frame->GetEditor(), &editor);
    HWND output = frame->GetOutput().GetSafeHwnd();
    // The Output window takes the lower half of the editor, which leaves the upper half as the
    // place where a line can be in sight.
    int height = (editor.bottom - editor.top) / 2;
    MoveWindow(output, editor.left + 40, editor.bottom - height, editor.right - editor.left - 80, height, TRUE);
    // Tells whether the start of a line, counted from 1, is under the Output window or scrolled
    // out of the editor's view. Everything is compared in screen coordinates: Scintilla's point
    // and the client rectangle are converted, while GetWindowRect already gives them.
    auto hidden = [&](int line) {
        RECT box;
        GetWindowRect(output, &box);
        POINT point = {static_cast<LONG>(Editor(SCI_POINTXFROMPOSITION, 0, Editor(SCI_POSITIONFROMLINE, line - 1))),
                       static_cast<LONG>(Editor(SCI_POINTYFROMPOSITION, 0, Editor(SCI_POSITIONFROMLINE, line - 1)))};
        // Half a row down, the point stands for the middle of the line, so touching the window's
        // edge with its top does not decide the result.
        point.y += static_cast<LONG>(Editor(SCI_TEXTHEIGHT, line - 1)) / 2;
        ClientToScreen(frame->GetEditor(), &point);
        RECT view;
        GetClientRect(frame->GetEditor(), &view);
        // A RECT is laid out as two POINTs, so a count of 2 converts both corners in one call.
        MapWindowPoints(frame->GetEditor(), nullptr, reinterpret_cast<POINT*>(&view), 2);
        return PtInRect(&box, point) || !PtInRect(&view, point);
    };
    LRESULT rows = Editor(SCI_LINESONSCREEN);
    std::string script;
    for (LRESULT i = 1; i < rows - 2; ++i) script += "x = " + std::to_string(i) + "\n";
    script += "error('down here')\n";
    int errorLine = static_cast<int>(rows - 2);
    // Lines after the error give the editor room to scroll it upwards; at the very end of the text
    // the view might have nowhere to go.
    for (int i = 0; i < 40; ++i) script += "y = 1\n";
    RunScript(script);
    EXPECT_EQ(std::vector<int>{errorLine}, MarkedLines());
    EXPECT_FALSE(hidden(errorLine)) << "the error line is in sight";
    EXPECT_EQ(0, Editor(SCI_GETCURRENTPOS)) << "the caret stays";

    // Takes back the scrolling done for the error, so that the search starts with the line
    // covered. The ASSERT proves this, as the last check would mean nothing if the line were
    // already in sight.
    Editor(SCI_SETFIRSTVISIBLELINE, 0);
    ASSERT_TRUE(hidden(errorLine)) << "the fixture covers the line";
    Command(ID_EDIT_FIND);
    HWND find = frame->GetFindDialog().GetSafeHwnd();
    // A hidden dialog still handles messages, so the search can run through its own controls
    // without the dialog standing over the editor.
    ShowWindow(find, SW_HIDE);
    SetDlgItemTextA(find, IDC_FIND_TEXT, "down here");
    SendMessageA(find, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_EQ(errorLine, frame->GetEditorControl().CurrentLine());
    EXPECT_FALSE(hidden(errorLine)) << "a found text too";
}

TEST_F(IdeRunTest, HeaderNamesTheOpenFile) {
    std::string path = TempFile("count.lua");
    WriteFile(path, "print(1 + 1)");
    ASSERT_TRUE(frame->OpenDocument(path));
    Command(ID_SCRIPT_RUN);
    WaitUntilIdle();
    // The header shows the name without its folder, and its rule is one underscore longer than for
    // Untitled, as the name is one character longer.
    EXPECT_EQ("\r\n_______________________\r\nExecuting count.lua...\r\n\r\n2\r\n\r\nScript finished.", RunOutput());
}

TEST_F(IdeRunTest, ClsEmptiesTheOutputHeaderIncluded) {
    RunScript("print('before')\ncls()\nprint('after')");
    // Output() is read whole here, because cls() also removes the header that RunOutput() looks
    // for.
    EXPECT_EQ("after\r\n\r\nScript finished.", Output());
}

TEST_F(IdeRunTest, ErrorMarksTheFailingLineUntilTheNextRun) {
    const struct {
        const char* script;
        const char* report;
        std::vector<int> marked;
        const char* why;
    } cases[] = {
        {"x = 1\n\nerror('bad')\n", "ERROR: line 3, bad", {3}, "error() in the main chunk"},
        {"local a = 1\nx = = 2\n", "ERROR: line 2, unexpected symbol near '='", {2}, "the parser's line"},
        {"error('no position', 0)", "ERROR: no position", {}, "no position, no marker"},
        {"\n\n\n\nlocal t = nil\nprint(t.field)", "ERROR: line 6, attempt to index local 't' (a nil value)", {6},
         "a run-time error"},
    };
    for (const auto& c : cases) {
        RunScript(c.script);
        // The leading \r\n makes sure that the report starts a line of its own, and its place at
        // the end that no "Script finished." follows it.
        EXPECT_TRUE(EndsWith(Output(), std::string("\r\n") + c.report)) << c.why << ": " << Output();
        EXPECT_EQ(c.marked, MarkedLines()) << c.why;
    }
}

TEST_F(IdeRunTest, AnErrorInALoadedFileKeepsItsNameAndMarksNoLineOfTheScript) {
    std::string lib = TempFile("lib.lua");
    WriteFile(lib, "\n\nerror('boom')\n");
    RunScript("local x = 1\n\ndofile[[" + lib + "]]\n");
    // Lua names the file as the script gave it, shortened when long.
    std::string report = "ERROR: " + ChunkId("@" + lib) + ":3: boom";
    EXPECT_TRUE(EndsWith(Output(), "\r\n" + report)) << Output();
    EXPECT_TRUE(MarkedLines().empty()) << "line 3 of the script is another statement";
}

TEST_F(IdeRunTest, NextRunRemovesTheMarkerAsItStarts) {
    RunScript("local x = 1\nerror('first')");
    ASSERT_EQ(std::vector<int>{2}, MarkedLines());
    SetEditorText("local x = 1\nwhile true do end");
    Command(ID_SCRIPT_RUN);
    // Checked before any message is served, so the Run command itself has to remove the marker,
    // not some later message from the script.
    EXPECT_TRUE(MarkedLines().empty());
    WaitUntilRunning();
    Command(ID_SCRIPT_HALT);
    WaitUntilIdle();
    EXPECT_TRUE(MarkedLines().empty());
    RunScript("error('third')\n");
    EXPECT_EQ(std::vector<int>{1}, MarkedLines());
}

TEST_F(IdeRunTest, RunWhileRunningShowsMessageAndChangesNothing) {
    SetEditorText("print('started')\nwhile true do end");
    Command(ID_SCRIPT_RUN);
    WaitUntilRunning();
    // Waits for the printed line so that the snapshot below is complete; a line arriving later
    // would look like a change made by the second Run.
    ASSERT_TRUE(PumpUntil([&] { return Output().find("started\r\n") != std::string::npos; }));
    std::string before = Output();
    SetEditorText("print('second')");
    Command(ID_SCRIPT_RUN);
    ASSERT_EQ(1u, dialogs.messages.size());
    EXPECT_EQ(kAlreadyRunning, dialogs.messages[0]);
    // Gives a second run, had one started, time to show its header or text.
    PumpFor(200);
    EXPECT_EQ(before, Output());
    EXPECT_TRUE(frame->GetRunController().Engine().IsRunning());
    Command(ID_SCRIPT_HALT);
    WaitUntilIdle();
    EXPECT_EQ(std::string::npos, Output().find("second"));
}

TEST_F(IdeRunTest, HaltEndsAnEndlessLoopAndIsOnlyEnabledWhileRunning) {
    EXPECT_FALSE(frame->IsCommandEnabled(ID_SCRIPT_HALT));
    EXPECT_FALSE(MenuItemEnabled(ID_SCRIPT_HALT));
    EXPECT_FALSE(SendMessageA(frame->GetToolBar().GetSafeHwnd(), TB_ISBUTTONENABLED, ID_SCRIPT_HALT, 0));
    SetEditorText("local n = 0\nwhile true do n = n + 1 end");
    Command(ID_SCRIPT_RUN);
    WaitUntilRunning();
    EXPECT_TRUE(MenuItemEnabled(ID_SCRIPT_HALT));
    // The toolbar's button gets a moment of served messages to catch up with the run, while the
    // menu item is asked without a wait.
    PumpFor(20);
    EXPECT_TRUE(SendMessageA(frame->GetToolBar().GetSafeHwnd(), TB_ISBUTTONENABLED, ID_SCRIPT_HALT, 0));
    Command(ID_SCRIPT_HALT);
    WaitUntilIdle();
    // The report follows an empty line even though the script printed nothing, and a halt marks no
    // line.
    EXPECT_TRUE(EndsWith(Output(), "\r\n\r\nHALT: User abort.")) << Output();
    EXPECT_TRUE(MarkedLines().empty());
    EXPECT_FALSE(MenuItemEnabled(ID_SCRIPT_HALT));
}

TEST_F(IdeRunTest, ShiftF5RunsAndShiftF7HaltsFromTheKeyboard) {
    SetEditorText("print('keys')\nwhile true do end");
    // The keys are real input, so the frame must be in front and the editor must hold the focus
    // before they are sent.
    SetForegroundWindow(hwnd);
    SetFocus(frame->GetEditor());
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == frame->GetEditor(); }, 2000));
    PressKeys({VK_SHIFT, VK_F5});
    WaitUntilRunning();
    ASSERT_TRUE(PumpUntil([&] { return Output().find("keys\r\n") != std::string::npos; }));
    PressKeys({VK_SHIFT, VK_F7});
    WaitUntilIdle();
    EXPECT_TRUE(EndsWith(Output(), "\r\n\r\nHALT: User abort."));
    // The shortcuts leave no characters in the script.
    EXPECT_EQ("print('keys')\nwhile true do end", EditorText());
}

TEST_F(IdeRunTest, ClosingTheFrameHaltsARunningScript) {
    SetEditorText("while true do end");
    Command(ID_SCRIPT_RUN);
    WaitUntilRunning();
    // The one answer is for the unsaved text. A script that can be halted brings no question of
    // its own, which the count of messages confirms.
    dialogs.answers = {IDNO};
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(frame->GetRunController().IsBusy());
    ASSERT_EQ(1u, dialogs.messages.size());
    EXPECT_EQ("Save changes to Untitled?", dialogs.messages[0]);
}

TEST_F(IdeRunTest, ClosingWhileAScriptIsStuckAsksWhetherToEndTorvale) {
    // A manual-reset event: once set it stays set, so block() gets through whenever it comes to
    // the wait.
    g_release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    frame->GetRunController().SetRegistrationHook(RegisterBlock);
    SetEditorText("block()");
    Command(ID_SCRIPT_RUN);
    WaitUntilRunning();
    // No to saving, then No to ending Torvale; the script is let go once asked about.
    dialogs.answers = {IDNO, IDNO};
    // The script is let go only when the question is up. Released earlier, it would no longer be
    // stuck and there would be nothing to ask; after the No, its end lets the frame finish
    // closing.
    dialogs.onMessage = [](const std::string& text) {
        if (text == kStuckQuestion) SetEvent(g_release);
    };
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(frame->GetRunController().IsBusy());
    EXPECT_EQ((std::vector<std::string>{"Save changes to Untitled?", kStuckQuestion}), dialogs.messages);
    // Closed last, when the frame is gone and the run is over, because block() waits on this
    // handle.
    CloseHandle(g_release);
}

// The text of a dialog's item.
std::string ItemText(HWND dialog, int id) {
    // Holds 255 characters and the terminator, more than enough for the question; the zeroed
    // buffer gives an empty string when the item has no text.
    char text[256] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

TEST(IdeProgram, YesEndsTorvaleWhenItsScriptIsStuck) {
    // The real program runs a script that waits for input that never comes: closing the
    // frame asks, and Yes ends the program.
    std::string script = TestDirectory() + "stuck.lua";
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before the program opens it.
    std::ofstream(script, std::ios::binary) << "io.read()";
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE input = nullptr, feed = nullptr;
    ASSERT_TRUE(CreatePipe(&input, &feed, &sa, 0));
    // The pipe is created with both ends inheritable for the sake of the read end. The write end
    // is taken back, so that only this process holds it and decides when the input ends.
    SetHandleInformation(feed, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = input;
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::string command = "\"" + TestDirectory() + "..\\ide\\torvale.exe\" --run \"" + script + "\"";
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi));
    HWND main = WaitForWindowOf(pi.dwProcessId, [](HWND hwnd) { return ClassOf(hwnd) == "TorvaleMainWindow"; });
    EXPECT_NE(nullptr, main) << "no frame";
    // Posted, not sent: closing brings up a modal question, and a sent message would not return
    // while this thread, which has to answer it, was waiting.
    if (main != nullptr) PostMessageA(main, WM_CLOSE, 0, 0);
    // A message box shows its text in item 0xFFFF.
    HWND box = main == nullptr ? nullptr : WaitForWindowOf(pi.dwProcessId, [](HWND hwnd) {
        return ClassOf(hwnd) == "#32770" && ItemText(hwnd, 0xFFFF) == kStuckQuestion;
    });
    EXPECT_NE(nullptr, box) << "no question";
    if (box != nullptr) PostMessageA(box, WM_COMMAND, IDYES, 0);
    bool ended = WaitForSingleObject(pi.hProcess, 20000) == WAIT_OBJECT_0;
    // From the frame to the end of the process the checks are EXPECTs, so a failure still reaches
    // the clean-up below, which ends the program if need be and waits for it before its script
    // file is deleted.
    EXPECT_TRUE(ended) << "the program is still there";
    if (!ended) TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(input);
    // The write end stays open until now; closed earlier, it would give io.read() an end of file
    // and free the script.
    CloseHandle(feed);
    DeleteFileA(script.c_str());
}

TEST_F(IdeRunTest, ARunAtItsMemoryLimitEndsAloneAndTheIdeGoesOn) {
    // 32 << 20 is 32 MB in bytes. The script keeps each new table reachable through t, so
    // collecting garbage cannot save it from the limit, and the same limit still holds for the
    // second run.
    frame->GetRunController().Engine().SetMemoryLimit(32 << 20);
    RunScript("local t = {}\nwhile true do t[#t + 1] = {} end");
    EXPECT_TRUE(EndsWith(Output(), "\r\n\r\nERROR: not enough memory")) << Output();
    RunScript("print('after')");
    EXPECT_TRUE(EndsWith(Output(), "after\r\n\r\nScript finished.")) << Output();
}

TEST(IdeCommandLine, MemoryLimitAndScript) {
    const struct {
        std::vector<std::string> arguments;
        std::optional<size_t> memoryLimit;
        const char* script;
        bool run;
        const char* problem;
        const char* why;
    } cases[] = {
        {{}, std::nullopt, "", false, "", "nothing given: the settings' limit"},
        {{"--memory", "64", "a.lua"}, size_t(64) << 20, "a.lua", false, "", "a limit and a script"},
        {{"--run", "a.lua", "--memory", "8"}, size_t(8) << 20, "a.lua", true, "", "any order"},
        {{"--memory"}, std::nullopt, "", false, "--memory needs a whole number of megabytes from 1 up.",
         "no number"},
        {{"--memory", "0"}, std::nullopt, "", false, "--memory needs a whole number of megabytes from 1 up.",
         "no memory at all"},
    };
    // No value in memoryLimit means that none was given, which differs from a limit of 0, a
    // refused value. A limit is turned from megabytes into bytes: 64 becomes 64 << 20, or
    // 67,108,864.
    for (const auto& c : cases) {
        CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(c.memoryLimit, line.memoryLimit) << c.why;
        EXPECT_EQ(c.script, line.script) << c.why;
        EXPECT_EQ(c.run, line.run) << c.why;
        EXPECT_EQ(c.problem, line.problem) << c.why;
    }
    CommandLine typed = ParseCommandLine({"a.lua", "--type", "window."});
    EXPECT_EQ("window.", typed.typed);
    EXPECT_EQ("a.lua", typed.script);
    EXPECT_EQ("--type needs the text to type.", ParseCommandLine({"--type"}).problem);

    const struct {
        std::vector<std::string> arguments;
        std::vector<int> breakpoints;
        const char* problem;
    } breaks[] = {
        {{"--break", "3", "a.lua", "--break", "12", "--run"}, {3, 12}, ""},
        {{"--break", "0", "a.lua"}, {}, "--break needs a line number from 1 up."},
        {{"--break", "x", "a.lua"}, {}, "--break needs a line number from 1 up."},
        {{"--break", "99999999999", "a.lua"}, {}, "--break needs a line number from 1 up."},
        {{"a.lua", "--break"}, {}, "--break needs a line number from 1 up."},
        {{"--break", "2"}, {2}, "--break needs a script to stop in."},
    };
    // A refused number leaves no breakpoint, and 99999999999, too large for a 32-bit int, is
    // refused rather than wrapped. A good number without a script is kept but reported. The second
    // argument labels a failure, so each row needs at least two.
    for (const auto& c : breaks) {
        CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(c.breakpoints, line.breakpoints) << c.arguments[1];
        EXPECT_EQ(c.problem, line.problem) << c.arguments[1];
    }
}

TEST_F(IdeRunTest, TextTypedForTheCommandLineActsAsKeys) {
    SetEditorText("local w = 1\n");
    // The typed line end goes in as \r\n while the \n already there stays as it was, and the two
    // typed spaces are the whole indentation.
    TypeIntoEditor(frame->GetEditor(), "if w then\n  window.");
    EXPECT_EQ("local w = 1\nif w then\r\n  window.", EditorText());
    EXPECT_TRUE(Editor(SCI_AUTOCACTIVE)) << "the completions of window";
}

TEST_F(IdeRunTest, TypedTextIsTheUtf8ThatIsSavedRunAndShown) {
    // The editor works in UTF-8, as the output window and the files do: a Cyrillic letter
    // is two bytes everywhere, and an emoji, typed as its two UTF-16 halves, four.
    SetEditorText("print('caf')");
    // Byte 10 is just after caf: print(' takes 7 bytes and caf 3.
    Editor(SCI_GOTOPOS, 10);
    // The halves D83C and DFAE arrive as two messages and must be joined into one character,
    // U+1F3AE, before they are stored as F0 9F 8E AE. The wide SendMessageW passes each UTF-16
    // unit whole.
    for (wchar_t typed : {L'\x44F', L'\xD83C', L'\xDFAE'}) SendMessageW(frame->GetEditor(), WM_CHAR, typed, 0);
    const std::string shown = "caf\xD1\x8F\xF0\x9F\x8E\xAE";
    EXPECT_EQ("print('" + shown + "')", EditorText());
    std::string path = TempFile("typed.lua");
    dialogs.paths = {path};
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ("print('" + shown + "')", ReadFile(path));
    Command(ID_SCRIPT_RUN);
    WaitUntilIdle();
    EXPECT_TRUE(EndsWith(Output(), "\r\n" + shown + "\r\n\r\nScript finished.")) << Output();
    HWND output = GetDlgItem(frame->GetOutput().GetSafeHwnd(), IDC_OUTPUT_TEXT);
    EXPECT_EQ(SC_CP_UTF8, SendMessageA(output, SCI_GETCODEPAGE, 0, 0));
    EXPECT_EQ(SC_CP_UTF8, Editor(SCI_GETCODEPAGE));
}

// The status bar tells that a script runs, and which, until its end.
TEST_F(IdeRunTest, TheStatusBarSaysWhatRunsUntilItEnds) {
    // Long enough to be seen running, and it ends without a halt.
    SetEditorText("sleep(0.4)");
    Command(ID_SCRIPT_RUN);
    WaitUntilRunning();
    EXPECT_EQ("Running Untitled...  Shift+F7 halts it.", frame->GetStatusBar().GetPaneText(0));
    WaitUntilIdle();
    EXPECT_EQ("Ready", frame->GetStatusBar().GetPaneText(0));
}

// As the learner met it, with real clicks and keys: a click in the Output window, a key
// typed there, a run started from there. The key changes nothing and does not pull the
// view from the newest lines; the run's end gives the keyboard back to the editor.
TEST_F(IdeRunTest, AfterARunTheKeysGoToTheEditorAndTheOutputKeepsToTheEnd) {
    HWND text = GetDlgItem(frame->GetOutput().GetSafeHwnd(), IDC_OUTPUT_TEXT);
    // Wrapped lines take several display rows, so the last line is turned into its first row and
    // its row count is added, giving the row just past the text. With row 170 on top and 40 rows
    // on screen, an end of 205 is in sight, as 210 >= 205.
    auto endInSight = [&] {
        LRESULT last = OutputText(SCI_GETLINECOUNT) - 1;
        LRESULT end = OutputText(SCI_VISIBLEFROMDOCLINE, last) + OutputText(SCI_WRAPCOUNT, last);
        return OutputText(SCI_GETFIRSTVISIBLELINE) + OutputText(SCI_LINESONSCREEN) >= end;
    };
    RunScript("for i = 1, 200 do print('line ' .. i) end");
    FocusEditor();
    ASSERT_TRUE(ClickReally(text));
    ASSERT_EQ(text, GetFocus()) << "the click gives the Output window the keyboard";
    // The caret where the text starts, out of sight, as after a Clear.
    OutputText(SCI_SETEMPTYSELECTION, 0);
    ASSERT_TRUE(endInSight());
    std::string before = Output();
    ASSERT_TRUE(TypeReally("ab\n"));
    EXPECT_EQ(before, Output()) << "read-only";
    EXPECT_TRUE(endInSight()) << "a key typed there does not scroll away from the end";

    SetEditorText("for i = 1, 200 do print('more ' .. i) end");
    // Pressed while the Output window still has the focus, so the shortcut has to work from there
    // too.
    ASSERT_TRUE(PressReally("shift+F5"));
    WaitUntilIdle();
    PumpFor(100);
    EXPECT_TRUE(endInSight()) << "the newest lines are in sight";
    EXPECT_EQ(frame->GetEditor(), GetFocus()) << "the run's end gives the editor the keyboard";
    // Puts the caret behind the last "end", where the typed dashes are expected.
    Editor(SCI_DOCUMENTEND);
    ASSERT_TRUE(TypeReally("--"));
    EXPECT_TRUE(EndsWith(EditorText(), "end--"));
    ASSERT_TRUE(PressReally("ctrl+z"));
    EXPECT_TRUE(EndsWith(EditorText(), "end")) << "and Ctrl+Z undoes there";

    // A line wider than the window is read whole, wrapped.
    RunScript("print(string.rep('wide ', 200))");
    // The last line is "Script finished." and the one before it is empty, so the printed line is
    // the third from the end, at index count - 3.
    LRESULT wide = OutputText(SCI_GETLINECOUNT) - 3;
    EXPECT_GT(OutputText(SCI_WRAPCOUNT, wide), 1) << "line " << wide;
}

// More than the edit control's default limit of 32 KB.
TEST_F(IdeRunTest, OutputKeepsEveryLineOfALongRun) {
    RunScript("for i = 1, 3000 do print('line number ' .. i) end");
    std::string output = Output();
    // The numbered lines alone take 52,893 bytes, so losing a sizeable part of them would show
    // here.
    EXPECT_GT(output.size(), 50000u);
    EXPECT_NE(std::string::npos, output.find("\r\nline number 1\r\nline number 2\r\n"));
    EXPECT_TRUE(EndsWith(output, "\r\nline number 2999\r\nline number 3000\r\n\r\nScript finished."));
}

// While a script prints as fast as it can, the user can still select and copy, scroll
// back without being pulled to the end, and hide the window; the halt's report comes
// after every line printed, none lost.
TEST_F(IdeRunTest, AFloodOfOutputLeavesTheWindowUsable) {
    // The cls() makes "line number 1" the first line of the window, with index 0, which the
    // selection and the final comparison rely on.
    SetEditorText("cls() local i = 0 while true do i = i + 1 print('line number ' .. i) end");
    Command(ID_SCRIPT_RUN);
    ASSERT_TRUE(PumpUntilMoreLines(1000));

    OutputText(SCI_SETSEL, 0, OutputText(SCI_GETLINEENDPOSITION, 0));
    ASSERT_TRUE(PumpUntilMoreLines(1000));
    // Text appended at the end must neither move nor drop the selection: it still covers the 13
    // characters of "line number 1".
    EXPECT_EQ(0, OutputText(SCI_GETSELECTIONSTART));
    EXPECT_EQ(13, OutputText(SCI_GETSELECTIONEND));
    OutputText(SCI_COPY);
    EXPECT_EQ("line number 1", ClipboardText());

    OutputText(SCI_SETFIRSTVISIBLELINE, 0);
    ASSERT_TRUE(PumpUntilMoreLines(1000));
    EXPECT_EQ(0, OutputText(SCI_GETFIRSTVISIBLELINE)) << "scrolled back, the view stays";
    // A line past the last possible top line is limited by Scintilla, so this scrolls to the end.
    OutputText(SCI_SETFIRSTVISIBLELINE, OutputText(SCI_GETLINECOUNT));
    ASSERT_TRUE(PumpUntilMoreLines(1000));
    EXPECT_GE(OutputText(SCI_GETFIRSTVISIBLELINE) + OutputText(SCI_LINESONSCREEN), OutputText(SCI_GETLINECOUNT))
        << "back at the end, the view follows again";

    HWND output = frame->GetOutput().GetSafeHwnd();
    // Closing the Output window only hides it: it goes on taking text, which is read back after
    // the halt.
    SendMessageA(output, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(output));
    Command(ID_SCRIPT_HALT);
    WaitUntilIdle();
    std::string text = Output();
    const std::string report = "\r\n\r\nHALT: User abort.";
    ASSERT_TRUE(EndsWith(text, report)) << text.substr(text.size() - 100);
    size_t lastLine = text.rfind("line number ");
    // "line number " has 12 characters, so the number starts there, and atoi stops at the \r. How
    // far the script came depends on timing, so the last number is read from the text.
    int last = std::atoi(text.c_str() + lastLine + 12);
    // The last numbered line already ends in \r\n, so the first two characters of the report are
    // left out. Comparing the whole text shows a lost, doubled or misplaced line.
    EXPECT_EQ(NumberedLines(1, last) + report.substr(2), text);
}

TEST_F(IdeRunTest, ClosingTheFrameDuringAFloodOfOutput) {
    SetEditorText("while true do print('line') end");
    Command(ID_SCRIPT_RUN);
    ASSERT_TRUE(PumpUntilMoreLines(1000));
    dialogs.answers = {IDNO};
    // The script is still printing as the frame closes. Were the close to wait for the script
    // while the script waited for its text to be taken, this call would not return.
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(frame->GetRunController().IsBusy());
}

// A small limit stands in for the real one, which takes megabytes to reach.
TEST_F(IdeRunTest, PastItsLimitTheOutputDropsTheOldestLinesAndSaysSo) {
    // 65,536 bytes, while the 20,000 lines come to 368,894, so most of them have to go.
    const size_t limit = 64 << 10;
    frame->GetOutput().SetTextLimit(limit);
    RunScript("cls() for i = 1, 20000 do print('line number ' .. i) end");
    std::string text = Output();
    EXPECT_LE(text.size(), limit);
    const std::string end = "\r\n\r\nScript finished.";
    ASSERT_TRUE(EndsWith(text, end));
    ASSERT_EQ('[', text[0]);
    // The number follows the bracket, and atol stops at the space after it. It is read from the
    // notice because the exact count depends on when lines are dropped.
    long dropped = std::atol(text.c_str() + 1);
    std::string notice = "[" + std::to_string(dropped) +
                         " earlier lines were dropped: the Output window keeps the newest 64 KB]\r\n";
    // The count must match what is missing: with 17,000 dropped, the first line kept is number
    // 17,001, whole, and none is missing after it. The limit checked above includes the notice.
    EXPECT_EQ(notice + NumberedLines(dropped + 1, 20000) + end.substr(2), text);

    RunScript("cls() print('fresh')");
    EXPECT_EQ("fresh\r\n\r\nScript finished.", Output()) << "cls clears the notice too";
}

}  // namespace
