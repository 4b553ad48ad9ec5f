// The reading functions of an exported program: the files it carries first, then the disk.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/file_bundle.h"
#include "run_library/bundle_library.h"
#include "tests/script_fixture.h"
#include "tests/test_files.h"

namespace {

// What text mode reads of "one\ntwo\r\nthree", as a file on the disk reads.
#ifdef _WIN32
const char kTextRead[] = "one\ntwo\nthree";
#else
// Without `_WIN32` text mode translates nothing, so the carriage return stays in and the text is
// the same 14 bytes that the binary case counts.
const char kTextRead[] = "one\ntwo\r\nthree";
#endif

// A program carrying a data file, a library, a module in a folder and a broken script;
// a file of the same name as a carried one, and one of its own, wait on the disk.
class BundleLibraryTest : public ScriptFixture {
protected:
    // The order matters: the bundle is packed and opened before the engine gets its address, and
    // the `disk` global is set last, once the base fixture is set up. A failed `ASSERT_TRUE`
    // leaves this function at once, and the test body is then not run.
    void SetUp() override {
        BundleContents contents;
        contents.script = "game.lua";
        contents.files = {{"game.lua", "return"},
                          {"data/levels.txt", "one\ntwo\r\nthree"},
                          {"names.txt", "a\nb\nc"},
                          {"lib.lua", "#!shebang line\nlocal n = ... return 'lib', n"},
                          {"mods/enemy/init.lua", "return {name = 'enemy'}"},
                          {"broken.lua", "x = = 1"}};
        block = PackFileBundle(contents);
        ASSERT_TRUE(bundle.Open(block.data(), block.size()));
        engine.SetFileBundle(&bundle);
        ScriptFixture::SetUp();
        Register(RegisterBundleFunctions);
        disk = TestDirectory() + "bundle-disk.txt";
        // Closed here, so that the buffered text is on the disk before a script opens the file.
        std::FILE* file = std::fopen(disk.c_str(), "wb");
        std::fputs("from the disk", file);
        std::fclose(file);
        Stack().SetGlobalString("disk", disk);
    }
    void TearDown() override { std::remove(disk.c_str()); }

    // Declared before `bundle` and so destroyed after it: the bytes whose address `Open` was given
    // outlast the bundle.
    std::string block;
    CFileBundle bundle;
    std::string disk;
};

// The first case's name reaches Lua's `io.open` as `DATA\levels.txt` and must find
// `data/levels.txt`, so neither letter case nor the kind of slash counts. In the case of the
// closed iterator, three calls give a, b and c, the fourth meets the end and closes the file, and
// the fifth, under `pcall`, raises the error.
TEST_F(BundleLibraryTest, ReadingFunctionsFindTheCarriedFilesFirst) {
    const struct {
        const char* body;
        const char* result;
        const char* why;
    } cases[] = {
        {"local f = io.open('DATA\\\\levels.txt') local t = f:read('*a') f:close() return t", kTextRead,
         "text mode, as a file on disk reads"},
        {"local f = io.open('data/levels.txt', 'rb') local t = f:read('*a') f:close() return #t", "14",
         "binary mode keeps the carriage return"},
        {"local f = io.open('data/levels.txt') return io.type(f)", "file", "an io file like any other"},
        {"local f = io.open('data/levels.txt') f:close() return io.type(f)", "closed file", "that closes"},
        {"local t = {} for l in io.lines('names.txt') do t[#t+1] = l end return table.concat(t, ',')", "a,b,c",
         "io.lines reads lines"},
        {"local it = io.lines('names.txt') it() it() it() it() return select(2, pcall(it))",
         "file is already closed", "and closes the file after the last"},
        {"return dofile('lib.lua')", "lib", "dofile runs it, its first line skipped"},
        {"local f = loadfile('lib.lua') return select(2, f(7))", "7", "loadfile compiles it"},
        {"return select(2, loadfile('broken.lua'))", "broken.lua:1: unexpected symbol near '='",
         "its errors name the file"},
        {"return require('mods.enemy').name", "enemy", "require finds a folder's init.lua"},
        {"return package.loaded['mods.enemy'] == require('mods.enemy')", "true", "and keeps the module"},
        {"local f = io.open(disk) local t = f:read('*a') f:close() return t", "from the disk",
         "other names are the disk's"},
        {"return select(2, io.open('missing.txt'))", "missing.txt: No such file or directory",
         "a name that is nowhere fails as it does on the disk"},
        {"return (select(2, pcall(dofile, 'missing.lua')):match('cannot open missing.lua'))", "cannot open missing.lua",
         "so does dofile"},
        {"return (select(2, pcall(require, 'missing')):match(\"no embedded file 'missing.lua'\"))",
         "no embedded file 'missing.lua'", "require says where it looked"},
    };
    // The cases run in order on one fixture: the `package.loaded` case reads the entry before its
    // own `require` runs, so it needs the case before it to have loaded the module.
    for (const auto& c : cases) EXPECT_EQ(c.result, Eval(c.body)) << c.why;
}

// A program whose own folder may not be written works in another, and reads there first,
// then in its own.
TEST_F(BundleLibraryTest, NamesTheWorkingFolderLacksAreReadFromTheProgramsFolder) {
    std::string own = TestDirectory() + "bundle-own/";
    // Leftovers of an interrupted run go first: a `beside.txt` in the working folder would be
    // found ahead of the program's own and fail the first case.
    std::filesystem::remove_all(own);
    std::remove("beside.txt");
    std::filesystem::create_directory(own);
    // Each temporary stream closes at the end of its statement, so the files are complete before a
    // script reads them.
    std::ofstream(own + "beside.txt", std::ios::binary) << "beside the program";
    std::ofstream(own + "both.txt", std::ios::binary) << "beside the program";
    std::ofstream("both.txt", std::ios::binary) << "in the working folder";
    // The engine already holds the bundle's address from `SetUp`, so the folder set now has to
    // count for files opened later.
    bundle.SetReadFolder(own);
    // The writing case stays last: it leaves a `beside.txt` in the working folder, after which the
    // first and third cases would read "mine".
    const struct {
        const char* body;
        const char* result;
        const char* why;
    } cases[] = {
        {"return io.open('beside.txt'):read('*a')", "beside the program", "only the program's folder has it"},
        {"return io.open('both.txt'):read('*a')", "in the working folder", "the working folder's comes first"},
        {"local t = {} for l in io.lines('beside.txt') do t[#t+1] = l end return t[1]", "beside the program",
         "io.lines too"},
        {"local f = io.open('beside.txt', 'w') f:write('mine') f:close() return io.open('beside.txt'):read('*a')",
         "mine", "writing makes the working folder's own, which reading then finds"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.result, Eval(c.body)) << c.why;
    EXPECT_EQ("beside the program", ReadAll(own + "beside.txt")) << "the program's own is left as it was";
    // The files the cases left open close as they are collected.
    EXPECT_EQ("0", Eval("collectgarbage() return 0"));
    // Windows does not delete a file that the C library still holds open, so removal waits for the
    // collection above.
    std::remove("both.txt");
    std::remove("beside.txt");
    std::filesystem::remove_all(own);
}

// The written file shares its last name with the carried `lib.lua`, and is read back from C++,
// where no bundle can answer in place of the disk.
TEST_F(BundleLibraryTest, WritingGoesToTheDisk) {
    std::string written = TestDirectory() + "lib.lua";
    Stack().SetGlobalString("written", written);
    EXPECT_EQ("true", Eval("local f = io.open(written, 'w') f:write('x') f:close() return true"));
    EXPECT_EQ("x", ReadAll(written));
    std::remove(written.c_str());
}

}  // namespace
