// Script files on disk: a save replaces the file whole or leaves it as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

#include "core/script_file.h"
#include "tests/test_files.h"

namespace {

namespace fs = std::filesystem;

// A fresh, empty folder next to the test program, removed with the fixture.
class ScriptFileTest : public ::testing::Test {
protected:
    // The folder's name is fixed, so remains of a run that ended before TearDown are cleared
    // first. create_directory makes a single level, which means the directory from TestDirectory()
    // has to exist already.
    void SetUp() override {
        folder = fs::path(TestDirectory()) / "script-file-scratch";
        fs::remove_all(folder);
        fs::create_directory(folder);
    }
    void TearDown() override {
        // The calls a test installs with SetScriptFileApi outlast its body, and gtest runs
        // TearDown even after a failed ASSERT. Restoring the system's calls here keeps a failing
        // or logging step from leaking into the next test.
        SetScriptFileApi(SystemScriptFileApi());
        fs::remove_all(folder);
    }

    std::string PathOf(const std::string& name) { return (folder / name).string(); }
    // directory_iterator gives entries in no set order, so the tests compare the whole list only
    // where one name is expected and otherwise check just the size.
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        return names;
    }
    // Binary mode keeps line breaks as given on every platform. The stream is a temporary, so it
    // is flushed and closed at the end of the statement and the file is complete when Put returns.
    static void Put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    fs::path folder;
};

TEST_F(ScriptFileTest, ASaveReplacesTheFileWholeAndLeavesNothingElse) {
    std::string path = PathOf("script.lua");
    // The old text is far longer than the 16 bytes that follow; a save that wrote over it without
    // cutting it off would leave a tail of 'o' and fail the comparison.
    Put(path, std::string(10000, 'o'));
    // The length is passed because a plain C string would end at the zero byte: 12 characters of
    // print('new'), two for the line break, the zero and 0xE9 make 16. The bytes also show that
    // the save neither translates line breaks nor requires valid UTF-8.
    const std::string bytes("print('new')\r\n\0\xE9", 16);
    ASSERT_TRUE(WriteScriptFile(path, bytes));
    EXPECT_EQ(bytes, ReadAll(path));
    EXPECT_EQ(std::vector<std::string>{"script.lua"}, Names());
    ASSERT_TRUE(WriteScriptFile(PathOf("fresh.lua"), "x"));
    EXPECT_EQ("x", ReadAll(PathOf("fresh.lua")));
}

TEST_F(ScriptFileTest, ASaveIntoAMissingFolderFailsAndMakesNothing) {
    EXPECT_FALSE(WriteScriptFile(PathOf("missing") + "/script.lua", "x"));
    EXPECT_TRUE(Names().empty());
}

// What the save asked of the disk, in order, through the system's own calls.
std::vector<std::string> g_steps;

// The stream's position after the flush is the number of bytes written so far, so the log shows
// that the whole text had been handed over by then, not merely that a flush took place.
bool LoggedFlush(std::FILE* file) {
    bool flushed = SystemScriptFileApi().flush(file);
    g_steps.push_back("flush " + std::to_string(std::ftell(file)) + " bytes");
    return flushed;
}

bool LoggedReplace(const std::string& path, const std::string& written) {
    // The new file is read before the real replace runs, because afterwards nothing is left under
    // the name in written.
    g_steps.push_back("replace with " + ReadAll(written));
    return SystemScriptFileApi().replace(path, written);
}

bool FailedFlush(std::FILE*) { return false; }
bool FailedReplace(const std::string&, const std::string&) { return false; }

// A power cut right after a save must find the new text or the old one: the new file's
// bytes are on the disk before it takes the old one's place.
TEST_F(ScriptFileTest, TheNewTextIsOnTheDiskBeforeItReplacesTheFile) {
    std::string path = PathOf("script.lua");
    Put(path, "old");
    // The log is a global that outlives a test, so a repeated run in the same process would
    // otherwise start with the earlier steps.
    g_steps.clear();
    SetScriptFileApi({LoggedFlush, LoggedReplace});
    ASSERT_TRUE(WriteScriptFile(path, "print('new')"));
    // print('new') is 12 characters long. Comparing the whole list fixes the order and also that
    // each step happens exactly once.
    EXPECT_EQ((std::vector<std::string>{"flush 12 bytes", "replace with print('new')"}), g_steps);
    EXPECT_EQ("print('new')", ReadAll(path));
}

TEST_F(ScriptFileTest, AStepThatFailsLeavesThePreviousFile) {
    // Each case breaks one step and keeps the system's call for the other, so the second case
    // passes a real flush and fails only at the replace, when the new file is already complete.
    const struct {
        ScriptFileApi api;
        const char* why;
    } cases[] = {
        {{FailedFlush, SystemScriptFileApi().replace}, "the bytes could not be forced to the disk"},
        {{SystemScriptFileApi().flush, FailedReplace}, "the new file could not take the old one's place"},
    };
    for (const auto& c : cases) {
        std::string path = PathOf("script.lua");
        Put(path, "previous");
        SetScriptFileApi(c.api);
        EXPECT_FALSE(WriteScriptFile(path, "new")) << c.why;
        EXPECT_EQ("previous", ReadAll(path)) << c.why;
        EXPECT_EQ(std::vector<std::string>{"script.lua"}, Names()) << c.why << ": the new file is removed";
    }
}

TEST_F(ScriptFileTest, ASaveWithNoStreamLeftFailsAndLeavesNothing) {
    // A run that leaves its files open can use up the C library's streams; the save must
    // then fail cleanly, not leave an empty file beside the script.
    std::string path = PathOf("script.lua");
    Put(path, "previous");
    std::vector<std::FILE*> held;
    while (std::FILE* file = std::fopen(path.c_str(), "rb")) held.push_back(file);
    // The result is stored rather than checked here: the held streams must be closed first, since
    // ReadAll and Names need to open things again and a failed ASSERT would return with the
    // streams still open.
    bool written = WriteScriptFile(path, "new");
    for (std::FILE* file : held) std::fclose(file);
    ASSERT_GT(held.size(), 10u) << "the streams ran out before the test began";
    EXPECT_FALSE(written);
    EXPECT_EQ("previous", ReadAll(path));
    EXPECT_EQ(std::vector<std::string>{"script.lua"}, Names());
}

TEST_F(ScriptFileTest, ASaveTriesABoundedNumberOfNames) {
    std::string path = PathOf("script.lua");
    Put(path, "previous");
    // This takes script.lua.~saving1 to script.lua.~saving100, the names a save would use for its
    // new file. The save has to give up within these hundred instead of going on to a free number
    // or writing over one of them.
    for (int n = 1; n <= 100; ++n) Put(path + ".~saving" + std::to_string(n), "");
    EXPECT_FALSE(WriteScriptFile(path, "new")) << "every name beside the file is taken";
    EXPECT_EQ("previous", ReadAll(path));
    // The hundred taken names and the script itself: the failed save has neither added a file nor
    // removed one it did not make.
    EXPECT_EQ(101u, Names().size());
}

TEST_F(ScriptFileTest, NamesThatAreNoFileAreToldApart) {
    // A folder with a picture's extension shows that the disk is asked, not the extension.
    fs::create_directory(folder / "pictures.png");
    const struct {
        // A std::string, unlike a const char*, can carry the zero byte that one of the cases
        // needs.
        std::string path;
        // A device is reported by the last part of the path, so folder/aux.bmp gives aux.bmp,
        // while a folder is reported by the whole path. The device cases hold on every platform,
        // as none of them is under an #ifdef.
        std::string problem;  // what PathProblem says; empty for a name that may be a file's
        const char* why;
    } cases[] = {
        {PathOf("picture.png"), "", "an ordinary name"},
        {PathOf("nully.png"), "", "a name that begins with a device's"},
        {"nul.png.~saving1", "nul.png.~saving1 is the name of a device, not of a file", "every name beside a device's"},
        {"console.png", "", "a name that begins like a device's"},
        {"com10.png", "", "no tenth port"},
        {"lpt.png", "", "a port without a number"},
        {"nul.png", "nul.png is the name of a device, not of a file", "a device with an extension"},
        {"CON", "CON is the name of a device, not of a file", "a device in capitals"},
        {"folder/aux.bmp", "aux.bmp is the name of a device, not of a file", "a device in a folder"},
        {"C:\\x\\Com1 .txt", "Com1 .txt is the name of a device, not of a file", "spaces before the extension"},
        {"lpt\xC2\xB9.png", "lpt\xC2\xB9.png is the name of a device, not of a file", "a superscript number"},
        {"conout$.txt", "conout$.txt is the name of a device, not of a file", "the console's output"},
        {"\\\\.\\PhysicalDrive0", "PhysicalDrive0 is the name of a device, not of a file", "the device namespace"},
        {std::string("victim.png\0.png", 14), "the file name holds a zero byte", "an embedded zero"},
        {(folder / "pictures.png").string(), (folder / "pictures.png").string() + " is a folder", "a folder"},
        {PathOf("new") + "/", PathOf("new") + "/ is a folder", "a name ending in a separator"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.problem, PathProblem(c.path)) << c.why;
    std::string bytes;
    EXPECT_FALSE(ReadScriptFile("con", bytes)) << "the console is not read as a file";
}

#ifndef _WIN32
// A disk that fills up while the new text is written: the limit on the size of a file
// this process may write stands in for it.
TEST_F(ScriptFileTest, AWriteThatFailsPartWayLeavesThePreviousFile) {
    std::string path = PathOf("script.lua");
    const std::string previous = "print('the good copy')\n";
    Put(path, previous);
    rlimit saved;
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays as it was, so the process may raise the
    // soft limit again without special rights.
    small.rlim_cur = 4096;
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the save can report.
    signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    // 100000 bytes against a limit of 4096: some of the text can be written before the failure, so
    // a partial new file has to be cleaned up.
    bool written = WriteScriptFile(path, std::string(100000, 'n'));
    // The limit covers every file the process writes, so it is lifted before the checks, whose
    // reports may go to a file as well.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_FALSE(written);
    EXPECT_EQ(previous, ReadAll(path));
    EXPECT_EQ(std::vector<std::string>{"script.lua"}, Names());
}
#endif

TEST(ScriptFile, TitleIsTheFirstCommentLinesHead) {
    // The head ends at a colon or a full stop, not at a comma. In the byte-order mark case the
    // mark and the blank lines are skipped, then all three dashes and the spaces; the cut at the
    // colon leaves "Spaced out " and the last space is trimmed. The first comment decides even
    // when it is empty, so "--" followed by "-- Second" gives no title.
    const struct {
        const char* text;
        const char* title;
        const char* why;
    } cases[] = {
        {"-- Clock: an analogue clock.\n-- More.\nprint(1)", "Clock", "up to the colon"},
        {"-- Looking inside a running script. Click in the margin\n", "Looking inside a running script",
         "up to the full stop"},
        {"-- Hello, Torvale: everything printed\n", "Hello, Torvale", "a comma stays"},
        {"--A bare title\r\nx = 1", "A bare title", "the whole line, without its line break"},
        {"\xEF\xBB\xBF\n  \n---  Spaced out : here", "Spaced out", "a byte-order mark, blank lines and dashes"},
        {"--[[ Long: comment ]]", "Long", "a long comment's first line"},
        {"x = 1 -- Later: title", "", "code comes first"},
        {"--\n-- Second", "", "an empty first comment"},
        {"", "", "no text"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.title, ScriptTitle(c.text)) << c.why;
}

TEST(ScriptFile, APathSplitsIntoItsFolderAndItsName) {
    // The split is at the last separator, which goes to neither part. Both kinds of slash count on
    // every platform, since the table is the same for all.
    const struct {
        const char* path;
        const char* folder;
        const char* name;
        const char* why;
    } cases[] = {
        {"C:\\games\\star.lua", "C:\\games", "star.lua", "a full path"},
        {"lib/helpers.lua", "lib", "helpers.lua", "a forward slash"},
        {"star.lua", "", "star.lua", "a bare name has no folder"},
        {"C:\\games\\", "C:\\games", "", "a folder's own path"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.folder, FolderPart(c.path)) << c.why;
        EXPECT_EQ(c.name, FileNamePart(c.path)) << c.why;
    }
}

TEST(ScriptFile, FullPathInResolvesANameFromItsFolder) {
    // The test creates none of these folders, so the answer has to come from the names. With
    // /run/game and ../lib/../x.lua, the first step up gives /run, lib is entered and left again,
    // and /run/x.lua remains.
    const struct {
        const char* folder;
        const char* name;
        const char* full;
        const char* why;
    } cases[] = {
#ifdef _WIN32
        {"C:\\run", "enemies.lua", "C:\\run\\enemies.lua", "a bare name is the folder's"},
        {"C:\\run", ".\\enemies.lua", "C:\\run\\enemies.lua", "as require finds a module"},
        {"C:\\run", "lib/helpers.lua", "C:\\run\\lib\\helpers.lua", "a subfolder, with a forward slash"},
        {"C:\\run\\game", "..\\lib\\..\\x.lua", "C:\\run\\x.lua", "parent folders resolved"},
        {"C:\\run", "D:\\other\\x.lua", "D:\\other\\x.lua", "a full name stays"},
#else
        {"/run", "enemies.lua", "/run/enemies.lua", "a bare name is the folder's"},
        {"/run", "./enemies.lua", "/run/enemies.lua", "as require finds a module"},
        {"/run/", "lib//helpers.lua", "/run/lib/helpers.lua", "doubled slashes"},
        {"/run/game", "../lib/../x.lua", "/run/x.lua", "parent folders resolved"},
        {"/run", "/other/x.lua", "/other/x.lua", "a full name stays"},
        {"/", "../x.lua", "/x.lua", "nothing above the root"},
#endif
    };
    for (const auto& c : cases) EXPECT_EQ(c.full, FullPathIn(c.folder, c.name)) << c.why;
}

TEST(ScriptFile, SameFileComparesAsTheFileSystem) {
    // The pairs are names without files made for them. On Windows case is ignored beyond ASCII as
    // well, so the UTF-8 bytes C3 89 and C3 A9, a capital and a small accented e, match; elsewhere
    // a difference in case makes two files.
    const struct {
        const char* a;
        const char* b;
        bool same;
        const char* why;
    } cases[] = {
#ifdef _WIN32
        {"C:\\run\\Enemies.lua", "c:\\RUN\\enemies.LUA", true, "names differ in case alone"},
        {"C:\\run\\\xC3\x89t\xC3\xA9.lua", "C:\\run\\\xC3\xA9T\xC3\x89.lua", true, "beyond ASCII too"},
#else
        {"/run/Enemies.lua", "/run/enemies.lua", false, "names differ in case: two files"},
#endif
        {"/run/a.lua", "/run/a.lua", true, "one name"},
        {"/run/a.lua", "/run/b.lua", false, "two names"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.same, SameFile(c.a, c.b)) << c.why;
}

}  // namespace
