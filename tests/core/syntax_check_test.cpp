// The syntax check: compiling without running, and Lua's error split into line and message.
#include <gtest/gtest.h>

#include <string>

#include "core/syntax_check.h"

namespace {

// Feeds short scripts to CheckSyntax and compares its verdict and, for a script that fails, the
// line and message it stores in a SyntaxProblem. The expected messages carry no chunk name or line
// prefix, since the line is delivered as a number of its own. A second test checks that the line
// is still right thousands of lines down.
TEST(SyntaxCheck, FindsTheFirstErrorWithItsLine) {
    const struct {
        const char* script;
        bool compiles;
        int line;
        const char* message;
        const char* why;
    } cases[] = {
        {"for i = 1, 10 do print(i) end", true, 0, "", "a good script"},
        {"", true, 0, "", "nothing is a good chunk"},
        {"error('boom')\nwhile true do end", true, 0, "", "compiled only: neither the error nor the loop runs"},
        {"x = 1\nfro i = 1, 10 do\nend", false, 2, "'=' expected near 'i'", "the typo the check is for"},
        {"for i = 1, 10 do\nprint(i)\n", false, 3, "'end' expected (to close 'for' at line 1) near '<eof>'",
         "an unclosed block names the end of the text"},
        {"s = \"open\nx = 1", false, 1, "unfinished string near '\"open'", "an error of the lexer"},
        {"x = = 1\ny = = 2", false, 1, "unexpected symbol near '='", "only the first error"},
        {"t = {}\nt.x:y = 1", false, 2, "function arguments expected near '='", "a message with a colon of its own"},
    };
    for (const auto& c : cases) {
        SyntaxProblem problem;
        EXPECT_EQ(c.compiles, CheckSyntax(c.script, &problem)) << c.why;
        // A script that compiles is judged by the return value alone; the 0 and the empty message
        // in its row are not compared.
        if (c.compiles) continue;
        EXPECT_EQ(c.line, problem.line) << c.why;
        EXPECT_EQ(c.message, problem.message) << c.why;
    }
}

TEST(SyntaxCheck, CountsLinesInLongScripts) {
    std::string script;
    for (int i = 0; i < 5000; ++i) script += "x = " + std::to_string(i) + "\n";
    script += "if x then\n";
    SyntaxProblem problem;
    ASSERT_FALSE(CheckSyntax(script, &problem));
    EXPECT_EQ(5002, problem.line);
    EXPECT_EQ("'end' expected (to close 'if' at line 5001) near '<eof>'", problem.message);
}

}  // namespace
