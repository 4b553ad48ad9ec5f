// Rewriting of failure texts and the run header.
#include <gtest/gtest.h>

#include "core/run_text.h"

TEST(RunText, ReportRewriting) {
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
    };
    for (const Case& c : cases) {
        int line = -2;
        EXPECT_EQ(c.shown, ReportText(c.result, &line)) << c.why;
        EXPECT_EQ(c.line, line) << c.why;
    }
}

TEST(RunText, HeaderUnderlinesTheTitle) {
    EXPECT_EQ("\n______________________\nExecuting Untitled...\n\n", RunHeader("Untitled"));
    EXPECT_EQ("\n_______________\nExecuting a...\n\n", RunHeader("a"));
}

TEST(RunText, ChunkIdIsLuasNameForTheChunk) {
    EXPECT_EQ("[string \"a.lua\"]", ChunkId("a.lua"));
    // Lua keeps the first line of a name and shortens a long one.
    EXPECT_EQ("[string \"first...\"]", ChunkId("first\nsecond"));
    std::string id = ChunkId(std::string(80, 'x') + ".lua");
    EXPECT_EQ("...\"]", id.substr(id.size() - 5));
    EXPECT_LT(id.size(), 60u);
}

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
