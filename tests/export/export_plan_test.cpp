// What the export offers and refuses before it writes: the files of a script's folder,
// their total against the limit, the default name and folder, and the output paths that
// may not be written.
#include <gtest/gtest.h>

#include "export/export_files.h"
#include "export/export_plan.h"

namespace {

// Folder listings, sizes, names and paths are given to the planning functions as plain values, so
// none of the files named here has to exist. OfferedFiles makes the list whose chosen entries
// ChosenBytes adds up; ChosenSizeText and ExportSizeProblem then turn that total into a text and a
// refusal. ProgramPathFrom joins a folder and a name into the output path, and OutputPathProblem
// judges such a path with two callbacks that stand in for the system. For the functions that
// report a problem, an empty string means there is none.
std::vector<std::string> Names(const std::vector<OfferedFile>& files) {
    std::vector<std::string> names;
    for (const OfferedFile& file : files) names.push_back(file.name + (file.chosen ? "" : " (unchosen)"));
    return names;
}

TEST(ExportPlanTest, TheScriptComesFirstThenItsKindsOfFilesByName) {
    // The list is out of order on purpose and holds the script itself, which must come out once,
    // at the front. The names after it sort with their folders, so Art/star.png comes before
    // helper.lua.
    std::vector<FolderFile> folder = {{"sounds/catch.wav", 300}, {"notes.txt", 5},      {"game.lua", 90},
                                      {"Art/star.png", 120},     {"levels/one.dat", 2}, {"helper.lua", 10},
                                      {"game.exe", 4000}};
    const struct {
        std::vector<std::string> includes;
        std::vector<std::string> names;
        const char* why;
    } cases[] = {
        {{}, {"game.lua", "Art/star.png", "helper.lua", "sounds/catch.wav"}, "pictures, sounds and Lua, all chosen"},
        {{"levels/**"}, {"game.lua", "Art/star.png", "helper.lua", "levels/one.dat", "sounds/catch.wav"},
         "and what a pattern names"},
    };
    for (const auto& c : cases) {
        std::vector<OfferedFile> offered = OfferedFiles("game.lua", 90, folder, c.includes);
        EXPECT_EQ(c.names, Names(offered)) << c.why;
        // Index 0 relies on the script being first; its size is the 90 passed as the second
        // argument.
        EXPECT_EQ(90u, offered[0].size) << c.why;
    }
    // A copy of an example exported from its text: the text's size, though no such file.
    std::vector<OfferedFile> copy = OfferedFiles("star.lua", 7, {{"art.png", 3}}, {});
    // With no star.lua in the folder, the script's entry has to be made from the name and size
    // passed in.
    EXPECT_EQ((std::vector<std::string>{"star.lua", "art.png"}), Names(copy));
    EXPECT_EQ(7u, copy[0].size);
}

TEST(ExportPlanTest, OnlyChosenFilesCountAndMoreThan100MegabytesIsRefused) {
    // The constant is 64 bits wide so that products such as 3 * 1024 * mb are worked out in 64
    // bits; as a 32-bit value it would overflow there.
    const uint64_t mb = uint64_t(1) << 20;
    const struct {
        std::vector<OfferedFile> files;
        uint64_t total;
        const char* text;
        bool refused;
        const char* why;
    } cases[] = {
        {{{"a.lua", 100, true}}, 100, "100 bytes of at most 100 MB", false, "bytes"},
        {{{"a.lua", 10, true}, {"b.png", 3000, true}}, 3010, "2.9 KB of at most 100 MB", false, "kilobytes"},
        {{{"a.lua", 10, true}, {"big.wav", 200 * mb, false}}, 10, "10 bytes of at most 100 MB", false,
         "an unchosen file counts for nothing"},
        {{{"a.lua", 0, true}, {"b.ogg", 100 * mb, true}}, 100 * mb, "100.0 MB of at most 100 MB", false,
         "exactly the limit"},
        {{{"a.lua", 1, true}, {"b.ogg", 100 * mb, true}}, 100 * mb + 1, "100.0 MB of at most 100 MB", true,
         "a byte more"},
        {{{"a.lua", 1, true}, {"b.ogg", 3 * 1024 * mb, true}, {"c.ogg", 3 * 1024 * mb, true}}, 6 * 1024 * mb + 1,
         "6144.0 MB of at most 100 MB", true, "beyond 4 GB, which 32 bits would wrap"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.total, ChosenBytes(c.files)) << c.why;
        // Units step by 1024: 3010 bytes are 2.94 KB, shown as 2.9 KB.
        EXPECT_EQ(c.text, ChosenSizeText(ChosenBytes(c.files))) << c.why;
        // The refusal goes by the exact byte count, not by the rounded text: 100 MB and 100 MB
        // plus one byte both read "100.0 MB", but only the second is refused.
        EXPECT_EQ(c.refused ? "The files to embed come to more than 100 MB; leave some out." : "",
                  ExportSizeProblem(ChosenBytes(c.files)))
            << c.why;
    }
}

TEST(ExportPlanTest, TheProgramIsNamedForItsScriptAndGoesBesideIt) {
    const struct {
        const char* script;
        const char* name;
    } names[] = {{"game.lua", "game.exe"},       {"Star catcher.LUA", "Star catcher.exe"},
                 {"sub/игра.lua", "игра.exe"},   {"archive.tar.lua", "archive.tar.exe"},
                 {"Untitled", "Untitled.exe"},   {".lua", "Program.exe"}};
    // Folders are dropped, and one final .lua in either case gives way to .exe, so archive.tar.lua
    // keeps its .tar. For ".lua" nothing is left, and the name falls back to Program.
    for (const auto& c : names) EXPECT_EQ(c.name, DefaultProgramName(c.script)) << c.script;
    // The flag says whether the script is an example: false keeps the script's own folder, true
    // gives the documents folder passed last.
    EXPECT_EQ("C:\\games", DefaultProgramFolder("C:\\games", false, "C:\\docs\\Torvale"));
    EXPECT_EQ("C:\\docs\\Torvale", DefaultProgramFolder("C:\\Program Files\\Torvale\\examples", true,
                                                        "C:\\docs\\Torvale"))
        << "an example's folder is the installed program's";
}

TEST(ExportPlanTest, TheNameAndFolderMakeTheProgramsPath) {
    const struct {
        const char* folder;
        const char* name;
        const char* path;
        const char* problem;
    } cases[] = {
        {"C:\\out", "star", "C:\\out\\star.exe", "", },
        {"C:\\out\\", "star.exe", "C:\\out\\star.exe", ""},
        {"C:\\out", "  star.exe. ", "C:\\out\\star.exe", ""},
        {"C:\\папка", "ゲーム", "C:\\папка\\ゲーム.exe", ""},
        {"C:\\out", "", "", "Give the program a name."},
        {"C:\\out", " . ", "", "Give the program a name."},
        {"C:\\out", "a/b", "", "A program's name cannot hold \\ / : * ? \" < > | : a/b"},
        {"C:\\out", "what?", "", "A program's name cannot hold \\ / : * ? \" < > | : what?"},
        {"", "star", "", "Choose the folder the program goes in."},
    };
    for (const auto& c : cases) {
        std::string problem;
        // Spaces and dots at the ends go before the extension is looked at: "  star.exe. " becomes
        // star.exe and gets no second .exe, while " . " becomes empty and counts as no name.
        EXPECT_EQ(c.path, ProgramPathFrom(c.folder, c.name, problem)) << c.name;
        // Rows with a path expect an empty problem, so success must leave no message behind.
        EXPECT_EQ(c.problem, problem) << c.name;
    }
}

TEST(ExportPlanTest, TheOutputMustNotBeTheScriptTorvaleOrARunningProgram) {
    // Paths compare as the system's do, case aside; one program runs.
    OutputPathFacts facts;
    // Folds the letters A to Z only, which is enough for the paths in this table. The path is
    // taken by value, so the caller's string stays as it was.
    auto folded = [](std::string path) {
        for (char& c : path) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return path;
    };
    // Holds folded by reference, so facts must not be used after this test's scope ends.
    facts.samePath = [&](const std::string& a, const std::string& b) { return folded(a) == folded(b); };
    facts.running = [](const std::string& path) { return path == "C:\\out\\busy.exe"; };
    std::vector<std::string> torvale = {"C:\\T\\torvale.exe", "C:\\T\\torvale-player.exe"};
    const struct {
        const char* out;
        const char* problem;
    } cases[] = {
        {"C:\\out\\game.exe", ""},
        {"C:\\src\\GAME.lua", "The program cannot replace its own script."},
        {"C:\\T\\Torvale-Player.exe", "The program cannot replace Torvale's own C:\\T\\Torvale-Player.exe."},
        {"C:\\T\\torvale.exe", "The program cannot replace Torvale's own C:\\T\\torvale.exe."},
        {"C:\\out\\busy.exe", "C:\\out\\busy.exe is running; close it first."},
    };
    // The message repeats the path as the caller spelled it: Torvale-Player.exe is matched to the
    // lower-case entry in the list but reported with its capitals.
    for (const auto& c : cases)
        EXPECT_EQ(c.problem, OutputPathProblem(c.out, "C:\\src\\game.lua", torvale, facts)) << c.out;
}

}  // namespace
