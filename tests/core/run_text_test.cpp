// Rewriting of failure texts and the run header.
#include <gtest/gtest.h>

#include "core/run_text.h"

// A position is rewritten to line N when it stands directly after the prefix and belongs to the
// script's chunk, and N is handed out too. Positions in other files keep their text and give -1,
// so a line of a loaded file is not taken for one of the script.
TEST(RunText, ReportRewriting) {
    // The chunk's name as it appears in Lua's messages, with brackets and quotes, since positions
    // are recognised by comparing this text.
    const std::string chunk = "[string \"a.lua\"]";
    struct Case {
        const char* result;
        const char* shown;
        int line;
        const char* why;
    } cases[] = {
        {"ERROR: [string \"a.lua\"]:7: attempt to call nil", "ERROR: line 7, attempt to call nil", 7, "usual form"},
        {"ERROR: [string \"a.lua\"]:3: '=' expected near 'x'  ", "ERROR: line 3, '=' expected near 'x'", 3,
         "message trimmed"},
        {"ERROR: a:b:c", "ERROR: line 0, c", 0, "level-0 message with two colons reads as line 0"},
        {"ERROR: plain message", "ERROR: plain message", -1, "no colon"},
        {"ERROR: one: colon", "ERROR: one: colon", -1, "a single colon is not a position"},
        {"ERROR: Unknown error.", "ERROR: Unknown error.", -1, "no position"},
        {"HALT: User abort.", "HALT: User abort.", -1, "halts are never rewritten"},
        {"ERROR:x:5:y", "ERROR:x:5:y", -1, "the prefix needs its blank"},
        {"ERROR: lib.lua:11: attempt to call nil", "ERROR: lib.lua:11: attempt to call nil", -1,
         "a file the script loaded keeps its name and marks nothing"},
        {"ERROR: C:\\scripts\\lib.lua:4: bad  ", "ERROR: C:\\scripts\\lib.lua:4: bad", -1,
         "a drive's colon is part of the file's name"},
        {"ERROR: .\\mod.lua:2: '=' expected near 'x'", "ERROR: .\\mod.lua:2: '=' expected near 'x'", -1,
         "a module's syntax error, as require names the file"},
        {"ERROR: [string \"b.lua\"]:3: x", "ERROR: [string \"b.lua\"]:3: x", -1, "a string's chunk of another name"},
        {"ERROR: [string \"a.lua\"]:9: lib.lua:3: again", "ERROR: line 9, lib.lua:3: again", 9,
         "raised again by the script: the script's line"},
        {"ERROR: lib.lua:3: [string \"a.lua\"]:9: x", "ERROR: lib.lua:3: [string \"a.lua\"]:9: x", -1,
         "only the first position counts"},
    };
    for (const Case& c : cases) {
        // -2 is expected by no case, so it shows when ReportText leaves the line unwritten instead
        // of setting -1.
        int line = -2;
        EXPECT_EQ(c.shown, ReportText(c.result, chunk, &line)) << c.why;
        EXPECT_EQ(c.line, line) << c.why;
    }
}

TEST(RunText, ReportOfAChunkNameHoldingColons) {
    // The script's own chunk is known by its whole name, colons and all.
    const std::string chunk = ChunkId("a:1:b.lua");
    int line = -2;
    EXPECT_EQ("ERROR: line 5, boom", ReportText("ERROR: " + chunk + ":5: boom", chunk, &line));
    EXPECT_EQ(5, line);
}

// The rule grows with the title line. Untitled has eight characters and мир.lua seven, so the
// second rule is one shorter, although мир.lua takes ten bytes in UTF-8.
TEST(RunText, HeaderUnderlinesTheTitle) {
    EXPECT_EQ("\n______________________\nExecuting Untitled...\n\n", RunHeader("Untitled"));
    EXPECT_EQ("\n_______________\nExecuting a...\n\n", RunHeader("a"));
    EXPECT_EQ("\n_____________________\nExecuting мир.lua...\n\n", RunHeader("мир.lua")) << "characters, not bytes";
}

// The id has to equal the text Lua puts into messages, shortening included, or ReportText and
// ScriptLineOf would not find the script's positions.
TEST(RunText, ChunkIdIsLuasNameForTheChunk) {
    EXPECT_EQ("[string \"a.lua\"]", ChunkId("a.lua"));
    // Lua keeps the first line of a name and shortens a long one.
    EXPECT_EQ("[string \"first...\"]", ChunkId("first\nsecond"));
    // A name of 84 characters, too long for Lua to keep whole. The last five characters of the id
    // are then the three dots, the quote and the bracket.
    std::string id = ChunkId(std::string(80, 'x') + ".lua");
    EXPECT_EQ("...\"]", id.substr(id.size() - 5));
    // Lua's buffer for such a name holds 60 bytes by default, including the terminating zero.
    EXPECT_LT(id.size(), 60u);
}

// Two forms give a line: the rewritten report at the start, and the chunk's name followed by a
// colon, digits and another colon, wherever it stands. A position of another chunk in front is
// passed over, so the nested case gives 5 and not 1.
TEST(RunText, ScriptLineOfAnOutputLine) {
    const std::string chunk = "[string \"a.lua\"]";
    const struct {
        const char* line;
        int expected;
        const char* why;
    } cases[] = {
        {"ERROR: line 12, attempt to call nil", 12, "the run's report"},
        {"ERROR: line 3, x\r\n", 3, "with the line end"},
        {"ERROR: attempt to call nil", -1, "a report without a line"},
        {"ERROR: line x, y", -1, "no number"},
        {"\t[string \"a.lua\"]:7: in function 'f'", 7, "a traceback line"},
        {"false\t[string \"a.lua\"]:42: boom", 42, "an error printed after pcall"},
        {"\t[string \"b.lua\"]:7: in function 'f'", -1, "another chunk"},
        {"[string \"x\"]:1: [string \"a.lua\"]:5: nested", 5, "the script's own position further on"},
        {"[string \"a.lua\"]:: nothing", -1, "no digits"},
        {"[string \"a.lua\"]:9 no colon after", -1, "a position ends with a colon"},
        {"stack traceback:", -1, "an ordinary line"},
        {"", -1, "an empty line"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, ScriptLineOf(c.line, chunk)) << c.why;
}

TEST(RunText, FileLineOfAnOutputLine) {
    const std::string chunk = "[string \"a.lua\"]";
    const struct {
        const char* line;
        int expected;
        const char* file;
        const char* why;
    } cases[] = {
        {"ERROR: lib.lua:11: boom", 11, "lib.lua", "the report of an error in a loaded file"},
        {"ERROR: C:\\s\\lib.lua:4: x\r\n", 4, "C:\\s\\lib.lua", "a path with a drive, with the line end"},
        {"\tlib.lua:7: in function 'f'", 7, "lib.lua", "a traceback line"},
        {"\t.\\mod.lua:2: in main chunk", 2, ".\\mod.lua", "a module's traceback line"},
        {"ERROR: line 12, boom", -1, "", "the script's own report"},
        {"\t[string \"a.lua\"]:7: in function 'f'", -1, "", "the script's own traceback line"},
        {"\t[string \"x\"]:1: in main chunk", -1, "", "a string's chunk has no file"},
        {"\t[C]: in function 'dofile'", -1, "", "a C function has no line"},
        {"time 12:30: lunch", -1, "", "printed text is neither a report nor a traceback"},
        {"ERROR: a:b:c", -1, "", "no line number"},
        {"", -1, "", "an empty line"},
    };
    for (const auto& c : cases) {
        // A new string for each case, so a name left by the case before cannot hide that nothing
        // was written, and the cases without a file can expect it to be empty.
        std::string file;
        EXPECT_EQ(c.expected, FileLineOf(c.line, chunk, &file)) << c.why;
        EXPECT_EQ(c.file, file) << c.why;
    }
}
