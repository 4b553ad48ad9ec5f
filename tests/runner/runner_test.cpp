// torvale-run end to end: transcripts, streams and exit codes of real runs.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/wide_text.h"
#include "tests/test_files.h"
#include "tests/test_process.h"
#include "tests/words.h"

namespace {

struct Outcome {
    DWORD exitCode = 0xFFFFFFFF;
    std::string out;
    std::string err;
    bool ended = false;
};

HANDLE CreateCapture(const std::string& path) {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string ScratchDirectory() {
    std::string dir = TestDirectory() + "runner-scratch\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    return dir;
}

// Runs the runner on the script file at `path`. Its input is a pipe kept open and
// empty, so a script that reads it waits for good; a runner still going after a minute
// is ended and reported as not ended. Its output and errors go to files, or to `console`
// when one is given.
Outcome RunFile(const std::string& path, const std::string& options, HANDLE console = nullptr) {
    std::string dir = ScratchDirectory();
    // Fresh capture files for every run: a process the runner starts (Wine's desktop
    // process, for one) may inherit and keep a handle to an earlier run's files.
    static int run = 0;
    std::string tag = std::to_string(++run);
    std::string outPath = dir + "stdout" + tag + ".txt", errPath = dir + "stderr" + tag + ".txt";
    HANDLE out = console != nullptr ? console : CreateCapture(outPath);
    HANDLE err = console != nullptr ? console : CreateCapture(errPath);
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE input = nullptr, feed = nullptr;
    CreatePipe(&input, &feed, &sa, 0);
    SetHandleInformation(feed, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = input;
    si.hStdOutput = out;
    si.hStdError = err;
    std::wstring command =
        WideFromUtf8("\"" + TestDirectory() + "..\\runner\\torvale-run.exe\" " + options + " \"" + path + "\"");
    PROCESS_INFORMATION pi = {};
    Outcome outcome;
    DWORD error = 0;
    bool started = StartTestProcess(command, nullptr, si, pi, &error);
    if (!started) outcome.err = "the runner could not be started: error " + std::to_string(error);
    if (started) {
        outcome.ended = WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0;
        if (!outcome.ended) {
            TerminateProcess(pi.hProcess, 99);
            WaitForSingleObject(pi.hProcess, INFINITE);
        }
        GetExitCodeProcess(pi.hProcess, &outcome.exitCode);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    CloseHandle(input);
    CloseHandle(feed);
    if (console != nullptr) return outcome;
    CloseHandle(out);
    CloseHandle(err);
    if (!started) return outcome;
    outcome.out = ReadAll(outPath);
    outcome.err = ReadAll(errPath);
    return outcome;
}

// Writes `text` to a file named `name` (UTF-8) in a scratch folder and returns its path.
std::string WriteScratchFile(const std::string& name, const std::string& text) {
    std::string path = ScratchDirectory() + name;
    std::FILE* file = _wfopen(WideFromUtf8(path).c_str(), L"wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return path;
}

// Writes `script` to a file named `name` (UTF-8) in a scratch folder and runs the runner on it.
Outcome RunScript(const std::string& name, const std::string& script, const std::string& options,
                  HANDLE console = nullptr) {
    return RunFile(WriteScratchFile(name, script), options, console);
}

const std::string kHeader = "\n___________________\nExecuting t.lua...\n\n";

// The lines print shows for the numbers from 1 to `last`.
std::string Count(int last) {
    std::string text;
    for (int i = 1; i <= last; ++i) text += std::to_string(i) + "\n";
    return text;
}

TEST(Runner, Transcripts) {
    struct Case {
        const char* script;
        std::string transcript;
        DWORD exitCode;
        const char* why;
    } cases[] = {
        {"print()", kHeader + "\n\nScript finished.", 0, "print with no arguments is a line feed"},
        {"print(1, nil, true)", kHeader + "1\tnil\ttrue\n\nScript finished.", 0, "tabs between arguments"},
        {"print('a', setmetatable({}, {__tostring = function() return {} end}))",
         kHeader + "a\nERROR: line 1, \"tostring\" must return a string to \"print\"", 1,
         "text collected before a bad tostring is still shown"},
        {"local x = 1\n\n\n\n\n\nnosuch()",
         kHeader + "\nERROR: line 7, attempt to call global 'nosuch' (a nil value)", 1, "line of a run-time error"},
        {"x = = 1", kHeader + "\nERROR: line 1, unexpected symbol near '='", 1, "syntax error"},
        {"error('a:b:c', 0)", kHeader + "\nERROR: line 0, c", 1, "two colons read as line 0"},
        {"error('plain', 0)", kHeader + "\nERROR: plain", 1, "no position, unchanged"},
        {"print('gone') cls() print('kept')", "kept\n\nScript finished.", 0, "cls empties the header too"},
        {"print(_TORVALE_VERSION, _LUA_VERSION)", kHeader + "Torvale 1.2\tLua 5.1.2\n\nScript finished.", 0,
         "version globals"},
        {"local o = object.create() print(o:addhook('onx', print), o:addhook('onx', print))",
         kHeader + "1\t2\n\nScript finished.", 0, "the object module, with labels from 1 in every run"},
        {"print('a') os.exit(3) print('b')", kHeader + "a\n\nScript finished.", 0,
         "os.exit ends the script, not the program"},
        {"print(pcall(os.exit)) print('b')", kHeader + "\nScript finished.", 0, "a pcall cannot swallow os.exit"},
        {"local w = window.create('w', 0, 0, 50, 50) w.onclick = function() os.exit() end "
         "w:fireevent('onclick') print('b')",
         kHeader + "\nScript finished.", 0, "os.exit from an event handler"},
        {"coroutine.wrap(function() print('in') os.exit() end)() print('b')", kHeader + "in\n\nScript finished.", 0,
         "os.exit inside a coroutine"},
        {"print('a\\0b', 'c') print('d')", kHeader + "a\tc\nd\n\nScript finished.", 0,
         "a zero byte cuts only its own argument"},
        {"for i = 1, 30000 do print(i) end cls() print('after')", "after\n\nScript finished.", 0,
         "cls after a flood clears all of it"},
        {"for i = 1, 30000 do print(i) end error('late')", kHeader + Count(30000) + "\nERROR: line 1, late", 1,
         "a flood is all shown before the error"},
    };
    for (const Case& c : cases) {
        Outcome o = RunScript("t.lua", c.script, "--transcript");
        EXPECT_EQ(c.transcript, o.out) << c.why;
        EXPECT_EQ(c.exitCode, o.exitCode) << c.why;
    }
}

// An error in a file the script loads is no line of the script: the report names the
// file as Lua does, here as the script gave it, from the folder the runner starts in.
TEST(Runner, AnErrorInALoadedFileKeepsTheFilesName) {
    const struct {
        const char* file;
        const char* report;
        const char* why;
    } cases[] = {
        {"local y = 1\nerror('boom')\n", "ERROR: lib.lua:2: boom", "a run-time error"},
        {"\n\nx = = 1\n", "ERROR: lib.lua:3: unexpected symbol near '='", "a syntax error"},
    };
    char before[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, before);
    SetCurrentDirectoryA(ScratchDirectory().c_str());
    for (const auto& c : cases) {
        WriteScratchFile("lib.lua", c.file);
        Outcome o = RunScript("t.lua", "local x = 1\ndofile('lib.lua')\n", "--transcript");
        EXPECT_EQ(kHeader + "\n" + c.report, o.out) << c.why;
        EXPECT_EQ(1u, o.exitCode) << c.why;
        o = RunScript("t.lua", "local x = 1\ndofile('lib.lua')\n", "");
        EXPECT_EQ(std::string(c.report) + "\n", o.err) << c.why;
    }
    SetCurrentDirectoryA(before);
}

// All text is UTF-8: the script's name from the command line, the header and Lua's
// positions, and what it prints, which a file or pipe receives byte for byte.
TEST(Runner, AScriptNamedInAnyLanguagePrintsAnyLanguage) {
    const std::string name = "мир.lua";
    std::string prints, printed;
    for (const Word& word : kWords) {
        prints += "print([[" + word.text + "]])\n";
        printed += word.text + "\n";
    }
    Outcome o = RunScript(name, prints + "print(debug.getinfo(1, 'S').short_src)", "--transcript");
    EXPECT_EQ("\n" + std::string(21, '_') + "\nExecuting " + name + "...\n\n" + printed + "[string \"" + name +
                  "\"]\n\nScript finished.",
              o.out);
    EXPECT_EQ(0u, o.exitCode) << o.err;
    o = RunScript(name, prints + "error([[" + kWords[4].text + "]], 0)", "");
    EXPECT_EQ(printed, o.out);
    EXPECT_EQ("ERROR: " + kWords[4].text + "\n", o.err);
    o = RunFile(ScratchDirectory() + "нет.lua", "");
    EXPECT_EQ("torvale-run: cannot read " + ScratchDirectory() + "нет.lua\n", o.err);
    EXPECT_EQ(3u, o.exitCode);
}

// The rows of a console's screen buffer above its cursor, without their trailing blanks.
std::vector<std::wstring> ConsoleRows(HANDLE console) {
    CONSOLE_SCREEN_BUFFER_INFO info = {};
    GetConsoleScreenBufferInfo(console, &info);
    std::vector<std::wstring> rows;
    for (SHORT y = 0; y < info.dwCursorPosition.Y; ++y) {
        std::wstring row(static_cast<size_t>(info.dwSize.X), L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(console, &row[0], info.dwSize.X, COORD{0, y}, &read);
        row.resize(row.find_last_not_of(L' ') + 1);
        rows.push_back(row);
    }
    return rows;
}

// A console shows characters in a code page of its own: the runner hands it the
// characters themselves, whatever that code page, and a character the script's output
// splits between two writes still comes whole.
TEST(Runner, AConsoleIsShownTheCharacters) {
    const SHORT kWidth = 1000;
    HANDLE saved[] = {GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE), GetStdHandle(STD_ERROR_HANDLE)};
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    // Bytes written as they are would show as this code page's characters.
    SetConsoleOutputCP(437);
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                                 OPEN_EXISTING, 0, nullptr);
    SetConsoleScreenBufferSize(console, COORD{kWidth, 400});
    std::string prints;
    std::vector<std::wstring> expected;
    for (const Word& word : kWords) {
        prints += "print([[" + word.text + "]])\n";
        expected.push_back(WideFromUtf8(word.text));
    }
    // The output goes out in pieces of 512 KB: one falls inside a character here.
    const int kLong = 300000;
    std::wstring longLine = L"a" + std::wstring(kLong, L'\u0436');
    for (size_t at = 0; at < longLine.size(); at += kWidth) expected.push_back(longLine.substr(at, kWidth));
    expected.push_back(L"ERROR: " + WideFromUtf8(kWords[0].text));
    Outcome o = RunScript("t.lua", prints + "print('a' .. string.rep('ж', " + std::to_string(kLong) + "))\n" +
                                       "error([[" + kWords[0].text + "]], 0)",
                          "", console);
    std::vector<std::wstring> rows = ConsoleRows(console);
    CloseHandle(console);
    FreeConsole();
    SetStdHandle(STD_INPUT_HANDLE, saved[0]);
    SetStdHandle(STD_OUTPUT_HANDLE, saved[1]);
    SetStdHandle(STD_ERROR_HANDLE, saved[2]);
    EXPECT_EQ(1u, o.exitCode);
    ASSERT_EQ(expected.size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(expected[i], rows[i]) << "row " << i;
}

// Lua's own file functions take UTF-8 names (the program's code page is UTF-8), and so does
// the environment: every call below is one a script makes with a name of any language.
TEST(Runner, TheStandardLibraryTakesUtf8Names) {
    std::string dir = ScratchDirectory() + "папка\\";
    CreateDirectoryW(WideFromUtf8(dir).c_str(), nullptr);
    WriteScratchFile("папка\\модуль.lua", "return 'модуль ' .. tostring((...))\n");
    WriteScratchFile("папка\\сбой.lua", "\nerror('γειά')\n");
    SetEnvironmentVariableW(L"TORVALE_WORD", WideFromUtf8(kWords[4].text).c_str());
    std::wstring before(MAX_PATH, L'\0');
    before.resize(GetCurrentDirectoryW(MAX_PATH, &before[0]));
    SetCurrentDirectoryW(WideFromUtf8(dir).c_str());
    Outcome o = RunScript("папка\\мир.lua",
                          "local f = assert(io.open('мир.txt', 'w')) f:write('γειά\\n🎮\\n') f:close()\n"
                          "for line in io.lines('мир.txt') do print(line) end\n"
                          "assert(os.rename('мир.txt', '世界.txt'))\n"
                          "local gone, kept = io.open('мир.txt'), assert(io.open('世界.txt')) kept:close()\n"
                          "print(gone, (select(2, os.remove('мир.txt'))))\n"
                          "assert(os.remove('世界.txt')) print((select(2, io.open('世界.txt'))))\n"
                          "package.path = '?.lua'\n"
                          "print(require('модуль'), dofile('модуль.lua'), loadfile('модуль.lua')('x'))\n"
                          "print(os.getenv('TORVALE_WORD'))\n"
                          "dofile('сбой.lua')",
                          "");
    SetCurrentDirectoryW(before.c_str());
    SetEnvironmentVariableW(L"TORVALE_WORD", nullptr);
    EXPECT_EQ("γειά\n🎮\n"
              "nil\tмир.txt: No such file or directory\n"
              "世界.txt: No such file or directory\n"
              "модуль модуль\tмодуль nil\tмодуль x\n" +
                  kWords[4].text + "\n",
              o.out);
    EXPECT_EQ("ERROR: сбой.lua:2: γειά\n", o.err);
}

TEST(Runner, UntitledHeaderHas22Underscores) {
    Outcome o = RunScript("Untitled", "", "--transcript");
    EXPECT_EQ("\n" + std::string(22, '_') + "\nExecuting Untitled...\n\n\nScript finished.", o.out);
}

TEST(Runner, StreamsPrintsAndReportsOnStderr) {
    Outcome o = RunScript("t.lua", "print('one') print('two') error('bad')", "");
    EXPECT_EQ("one\ntwo\n", o.out);
    EXPECT_EQ("ERROR: line 1, bad\n", o.err);
    EXPECT_EQ(1u, o.exitCode);
}

// The stream has no way to take text back: what cls clears has been shown already.
TEST(Runner, StreamKeepsWhatClsClears) {
    Outcome o = RunScript("t.lua", "for i = 1, 20000 do print(i) end cls() print('after')", "");
    EXPECT_EQ(Count(20000) + "after\n", o.out);
    EXPECT_EQ(0u, o.exitCode);
}

TEST(Runner, TimeoutHaltsLikeTheHaltCommand) {
    Outcome o = RunScript("t.lua", "print('start') while true do end", "--timeout 0.3 --transcript");
    EXPECT_EQ(kHeader + "start\n\nHALT: User abort.", o.out);
    // A script that never stops printing: every line it printed comes before the report.
    o = RunScript("t.lua", "local i = 0 while true do i = i + 1 print(i) end", "--timeout 0.5");
    EXPECT_EQ("HALT: User abort.\n", o.err);
    ASSERT_GT(o.out.size(), 2u);
    int last = std::stoi(o.out.substr(o.out.rfind('\n', o.out.size() - 2) + 1));
    EXPECT_EQ(Count(last), o.out);
    EXPECT_EQ("HALT: User abort.\n", o.err);
    EXPECT_EQ(2u, o.exitCode);
    // A zero timeout fires before the worker has begun; the halt must still land.
    o = RunScript("t.lua", "while true do end", "--timeout 0");
    EXPECT_EQ(2u, o.exitCode);
}

TEST(Runner, UnseededRandomNumbersRepeatFromRunToRun) {
    const char* script = "for i = 1, 10 do print(math.random(1, 100)) end";
    Outcome first = RunScript("t.lua", script, "");
    Outcome second = RunScript("t.lua", script, "");
    EXPECT_EQ(0u, first.exitCode) << first.err;
    EXPECT_EQ(10, std::count(first.out.begin(), first.out.end(), '\n')) << first.out;
    EXPECT_EQ(first.out, second.out);
}

TEST(Runner, UsageErrors) {
    EXPECT_EQ(3u, RunScript("t.lua", "", "--timeout").exitCode);
    // {option, why}: a timer counts milliseconds in 32 bits, so seconds beyond its longest
    // wait would wrap (4294968 s once halted after 0.7 s); what is no number is no wait.
    const struct {
        const char* option;
        const char* why;
    } timeouts[] = {
        {"--timeout 4294968", "wraps a 32-bit count of milliseconds"},
        {"--timeout 2147484", "beyond the longest wait"},
        {"--timeout nan", "not a number"},
        {"--timeout inf", "infinite"},
        {"--timeout 1e400", "too large for a double"},
        {"--timeout -1", "negative"},
        {"--timeout 5s", "a unit"},
    };
    for (const auto& t : timeouts) {
        Outcome o = RunScript("t.lua", "", t.option);
        EXPECT_EQ(3u, o.exitCode) << t.why;
        EXPECT_NE(std::string::npos, o.err.find("--timeout needs a number of seconds from 0 to 2147483")) << t.why << o.err;
    }
    Outcome longest = RunScript("t.lua", "print('done')", "--timeout 2147483");
    EXPECT_EQ(0u, longest.exitCode) << "the longest wait is taken: " << longest.err;
    EXPECT_EQ(3u, RunScript("t.lua", "", "--bogus").exitCode);
    for (const char* memory : {"--memory", "--memory 0", "--memory -5", "--memory 1.5", "--memory lots"})
        EXPECT_EQ(3u, RunScript("t.lua", "", memory).exitCode) << memory;
    Outcome o = RunScript("t.lua", "", "--transcript nosuchfile.lua");
    EXPECT_EQ(3u, o.exitCode) << "two scripts";
}

TEST(Runner, CheckCompilesWithoutRunning) {
    const struct {
        const char* name;
        const char* bytes;  // null: no such file
        DWORD exitCode;
        const char* out;  // after the script's path
        const char* why;
    } cases[] = {
        {"good.lua", "print('ran')\nerror('ran')\n", 0, "", "a good script is compiled, not run"},
        {"typo.lua", "x = 1\nfro i = 1, 10 do\nend\n", 1, ":2: '=' expected near 'i'\n", "a syntax error"},
        {"open.lua", "if x then\n", 1, ":2: 'end' expected (to close 'if' at line 1) near '<eof>'\n",
         "an unclosed block at the end of the text"},
        // 0xC9 alone is no UTF-8, and one letter in code pages 1252, 1251 and 932 alike.
        {"legacy.lua", "s = 'caf\xC9'\nfro i = 1\n", 1, ":2: '=' expected near 'i'\n",
         "a file that is not UTF-8 is read in the system's code page, as a run reads it"},
        {"legacy-good.lua", "s = 'caf\xC9'\n", 0, "", "and compiles when its syntax is good"},
        {"missing.lua", nullptr, 3, "", "a file that cannot be read is a usage error"},
    };
    for (const auto& c : cases) {
        std::string path = c.bytes != nullptr ? WriteScratchFile(c.name, c.bytes) : ScratchDirectory() + c.name;
        Outcome o = RunFile(path, "--check");
        EXPECT_EQ(c.exitCode, o.exitCode) << c.why;
        EXPECT_EQ(*c.out != '\0' ? path + c.out : "", o.out) << c.why;
        EXPECT_EQ(c.bytes != nullptr ? "" : "torvale-run: cannot read " + path + "\n", o.err) << c.why;
    }
}

// What compiles is linted: each warning a line of its own after the path, line and
// column; warnings alone keep the status 0 unless --strict.
TEST(Runner, CheckPrintsTheLintersWarnings) {
    const char* script = "prnt(\"Done\")\nlocal unused = 1\nprint = 1\nprint(input.key.Left)\n";
    const std::string warnings[] = {
        ":1:1: warning: `prnt` is not defined. Did you mean `print`?\n",
        ":2:7: warning: The local variable `unused` is never used.\n",
        ":3:1: warning: `print` is a library name: assigning to it replaces the library's `print` for the rest of "
        "the run.\n",
        ":4:7: warning: `input.key.Left` is not defined. Did you mean `input.key.LEFT`?\n",
    };
    const struct {
        const char* script;
        const char* options;
        DWORD exitCode;
        bool warns;
        const char* why;
    } cases[] = {
        {script, "--check", 0, true, "warnings never fail a check"},
        {script, "--check --strict", 1, true, "unless it is strict"},
        {"for _, name in ipairs({'a'}) do print(name, window.getcount(), math.pi) end\n", "--check --strict", 0, false,
         "the library's names are known"},
        {"score = 0\nfunction add() score = score + 1 end\nadd()\n", "--check --strict", 0, false,
         "so are the script's own globals"},
    };
    for (const auto& c : cases) {
        std::string path = WriteScratchFile("lint.lua", c.script);
        Outcome o = RunFile(path, c.options);
        EXPECT_EQ(c.exitCode, o.exitCode) << c.why;
        std::string expected;
        if (c.warns)
            for (const std::string& w : warnings) expected += path + w;
        EXPECT_EQ(expected, o.out) << c.why;
        EXPECT_EQ("", o.err) << c.why;
    }
    EXPECT_EQ(3u, RunScript("t.lua", "", "--strict").exitCode) << "--strict is for checks";
}

// Each hint case as a run meets it: the report stays Lua's own, the hint follows it on
// the next line of stderr, and the transcript is the output window's text alone.
TEST(Runner, HintsFollowTheReport) {
    const struct {
        const char* script;
        const char* report;
        const char* hint;  // after "hint: "; empty for none
        const char* why;
    } cases[] = {
        {"prnt(\"Done\")", "ERROR: line 1, attempt to call global 'prnt' (a nil value)",
         "`prnt` is not defined. Did you mean `print`?", "a misspelt global"},
        {"window.craete(\"x\")", "ERROR: line 1, attempt to call field 'craete' (a nil value)",
         "`window.craete` is not defined. Did you mean `window.create`?", "a misspelt member of a module"},
        {"frobnicate()", "ERROR: line 1, attempt to call global 'frobnicate' (a nil value)", "",
         "nothing close: no guess"},
        {"local w = window.create(\"x\")\nw:createButton{}",
         "ERROR: line 2, attempt to call method 'createButton' (a nil value)",
         "the library's names are all lower case: `w:createbutton`.", "a method in the wrong case"},
        {"print(input.getkey(input.key.Left))",
         "ERROR: line 1, bad argument #1 to 'getkey' (expecting virtual key or character)",
         "key names are upper case: `input.key.LEFT`.", "a key name in the wrong case"},
        {"print(input.getkey(input.key.SHIFTT))",
         "ERROR: line 1, bad argument #1 to 'getkey' (expecting virtual key or character)",
         "`input.key.SHIFTT` is no key name; near ones: `input.key.SHIFT`, `input.key.LSHIFT`, `input.key.RSHIFT`.",
         "no such key: the near ones"},
        {"local w = window.create(\"x\")\nw:destroy()\nw:invalidate()",
         "ERROR: line 3, calling 'invalidate' on bad self (expecting object of type \"window\")",
         "the window was closed before this call: check `w:isvalid()` before using it.", "a destroyed window"},
        {"local pic = image.load(\"hosue.png\")\nlocal function f() return pic:getpixel(1, 1) end\nprint(f())",
         "ERROR: line 2, attempt to index upvalue 'pic' (a nil value)",
         "`image.load(\"hosue.png\")` on line 1 returned nil: no such file in FOLDER.", "the nil of a failed load"},
        {"local snd = assert(sound.load(\"boing.wav\"))", "ERROR: line 1, file not found",
         "`sound.load(\"boing.wav\")` on line 1 returned nil: no such file in FOLDER.", "a failed load asserted"},
        {"local pic = image.load(\"there.png\")\nprint(pic.width)",
         "ERROR: line 2, attempt to index local 'pic' (a nil value)",
         "`image.load(\"there.png\")` on line 1 returned nil: unrecognized image file format.",
         "a file that is there but no picture"},
        {"local other = nil\nlocal pic = image.load(\"hosue.png\")\nprint(other.x)",
         "ERROR: line 3, attempt to index local 'other' (a nil value)", "", "another nil: no guess"},
        {"local \xd0\xbf\xd1\x80\xd0\xb8 = 1", "ERROR: line 1, '<name>' expected near '\xd0'",
         "`\xd0\xbf\xd1\x80\xd0\xb8` is not a name: names may use only Latin letters, digits and `_`.",
         "a Cyrillic name; the raw message keeps Lua's byte"},
        {"x = 1\nfor i = 1, 3 do\n  print(i)\n",
         "ERROR: line 4, 'end' expected (to close 'for' at line 2) near '<eof>'", "on line 2, this 'for' needs an 'end'.",
         "an unclosed block"},
        {"t = { 1, 2", "ERROR: line 1, '}' expected near '<eof>'", "on line 1, this '{' needs a '}'.",
         "an unclosed table on one line"},
        {"local w = window.create(\"x\")", "Script finished.",
         "the script ended with its windows open, so they closed with it; to keep them open, end it with "
         "`while window.getcount() > 0 do window.pumpmessages() end`.",
         "windows never pumped"},
        {"local w = window.create(\"x\")\nw:close()\nwindow.pumpmessages()", "Script finished.", "",
         "a script that pumps"},
    };
    // The runs look for their files in the scratch folder.
    char before[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, before);
    std::string folder = ScratchDirectory();
    SetCurrentDirectoryA(folder.c_str());
    folder.pop_back();
    WriteScratchFile("there.png", "not a picture");
    for (const auto& c : cases) {
        std::string hint = c.hint;
        size_t at = hint.find("FOLDER");
        if (at != std::string::npos) hint.replace(at, 6, folder);
        Outcome o = RunScript("t.lua", c.script, "");
        EXPECT_EQ(std::string(c.report) + "\n" + (hint.empty() ? "" : "hint: " + hint + "\n"), o.err) << c.why;
        Outcome t = RunScript("t.lua", c.script, "--transcript");
        EXPECT_EQ(std::string::npos, t.out.find("hint:")) << c.why;
    }
    SetCurrentDirectoryA(before);
}

// The value of a "-- key: value" line at the head of a script, or "".
std::string HeaderField(const std::string& text, const std::string& key) {
    std::string marker = "-- " + key + ": ";
    size_t at = text.find(marker);
    if (at == std::string::npos) return std::string();
    size_t start = at + marker.size();
    return text.substr(start, text.find('\n', start) - start);
}

// The report of a run: the last line of its stderr, or the one before its hint.
std::string ReportLine(const std::string& text) {
    std::string trimmed = text.substr(0, text.find_last_not_of("\r\n") + 1);
    size_t last = trimmed.find_last_of('\n');
    // A hint may follow the report.
    if (trimmed.compare(last + 1, 6, "hint: ") == 0) trimmed.erase(last == std::string::npos ? 0 : last);
    return trimmed.substr(trimmed.find_last_of('\n') + 1);
}

// `pattern` with at most one "*", which stands for any text.
bool Matches(const std::string& pattern, const std::string& text) {
    size_t star = pattern.find('*');
    if (star == std::string::npos) return pattern == text;
    std::string head = pattern.substr(0, star), tail = pattern.substr(star + 1);
    return text.size() >= head.size() + tail.size() && text.compare(0, head.size(), head) == 0 &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The corpus of hostile scripts in data/hostile: each file does one thing a learner's
// script might, says how the run must end ("-- expect: STATUS REPORT") and maybe the
// runner's options; with a timeout, each must end by itself with that status and report.
TEST(Runner, HostileScriptsEndAsExpected) {
    std::string dir = TestDirectory() + "data\\hostile\\";
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir + "*.lua").c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, search) << "no corpus in " << dir;
    do {
        std::string name = found.cFileName;
        std::string text = ReadAll(dir + name);
        std::string expect = HeaderField(text, "expect");
        ASSERT_GT(expect.size(), 2u) << name << " says nothing of how it ends";
        DWORD status = static_cast<DWORD>(expect[0] - '0');
        std::string report = expect.substr(2);
        Outcome o = RunFile(dir + name, "--timeout 3 " + HeaderField(text, "options"));
        EXPECT_TRUE(o.ended) << name << " did not end";
        EXPECT_EQ(status, o.exitCode) << name << "\n" << o.err;
        EXPECT_TRUE(Matches(report, ReportLine(o.err))) << name << ": " << o.err;
    } while (FindNextFileA(search, &found));
    FindClose(search);
}

}  // namespace
