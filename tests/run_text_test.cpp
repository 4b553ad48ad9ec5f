// Rewriting of failure texts and the run header.
#include <gtest/gtest.h>

#include "host/run_text.h"

TEST(RunText, ReportRewriting) {
    struct Case {
        const char* result;
        const char* shown;
        // Line number the report yields. -1 goes with text left as it was, while 0 belongs to a
        // rewritten one: "b" in "a:b:c" is no number and reads as 0.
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
        // Starts at -2, a value no case expects, so the -1 cases pass only if ReportText itself
        // writes -1.
        int line = -2;
        EXPECT_EQ(c.shown, ReportText(c.result, &line)) << c.why;
        EXPECT_EQ(c.line, line) << c.why;
    }
}

// The underline is one longer than the "Executing ..." line, or the title's length plus 14: 8 + 14
// = 22 and 1 + 14 = 15.
TEST(RunText, HeaderUnderlinesTheTitle) {
    EXPECT_EQ("\n______________________\nExecuting Untitled...\n\n", RunHeader("Untitled"));
    EXPECT_EQ("\n_______________\nExecuting a...\n\n", RunHeader("a"));
}
