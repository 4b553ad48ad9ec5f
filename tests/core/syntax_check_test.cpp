// The syntax check: compiling without running, and Lua's error split into line and message.
#include <gtest/gtest.h>

#include <string>

#include "core/syntax_check.h"

namespace {

// Short Lua texts in tables are given to CheckSyntax and FindOpenBlock, and what these return and
// fill in is held against the row. A SyntaxProblem carries the line, the message, whether the
// error lies at the end and the block left open; FindOpenBlock reports such a block by itself, and
// OpenBlockSentence puts one into words. Rows share no state, since a loop turn makes a fresh
// result object, and the row's why is printed when a check fails.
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
        // Rows that compile stop here, so their 0 and empty message are placeholders that nothing
        // compares.
        if (c.compiles) continue;
        EXPECT_EQ(c.line, problem.line) << c.why;
        EXPECT_EQ(c.message, problem.message) << c.why;
    }
}

// What an unfinished text leaves open, as the learner is typing it: the innermost block,
// where it opens, and what it needs.
TEST(SyntaxCheck, FindsTheBlockLeftOpenAtTheEnd) {
    const struct {
        const char* script;
        int line;  // 0: nothing open
        const char* opener;
        const char* closer;
        const char* why;
    } cases[] = {
        {"for i = 1, 5 do", 1, "for", "end", "the do of a for opens nothing more"},
        {"x = 1\nwhile x do\n  if x then\n", 3, "if", "end", "the innermost"},
        {"if a then\nelseif b then\nelse\n", 1, "if", "end", "elseif and else stay in the if"},
        {"local function f()\n  do\n  end\n", 1, "function", "end", "a do of its own, closed"},
        {"repeat\n  x = x + 1\n", 1, "repeat", "until", "a repeat needs its until"},
        {"print(\n1,\n", 1, "(", ")", "a bracket"},
        {"t = {\n  a = {1, 2},\n", 1, "{", "}", "the inner table closed"},
        {"-- for i = 1, 5 do\ns = 'do'\nt = [[\nif\n]]\n", 0, "", "", "comments and strings hold no keywords"},
        {"--[==[ for\n]==]\nx = 1e5 for_each = 2\n", 0, "", "", "a long comment, a number, a longer name"},
        {"for i = 1, 3 do print(i) end\nif x then\n", 2, "if", "end", "closed blocks are forgotten"},
        {"s = \"a\\\"do\"\nfunction g()\n", 2, "function", "end", "an escaped quote stays in the string"},
    };
    for (const auto& c : cases) {
        OpenBlock block;
        bool found = FindOpenBlock(c.script, &block);
        // The expected line doubles as the expected answer: 0 means the call must return false,
        // and any other number that it must return true.
        EXPECT_EQ(c.line != 0, found) << c.why;
        // With nothing found there is no block to compare, so the empty opener and closer of such
        // rows go unread.
        if (!found) continue;
        EXPECT_EQ(c.line, block.line) << c.why;
        EXPECT_EQ(c.opener, block.opener) << c.why;
        EXPECT_EQ(c.closer, block.closer) << c.why;
    }
    // The article follows the closer, "an" before end and until but "a" before a bracket, and the
    // line number does not appear in the sentence.
    EXPECT_EQ("this 'for' needs an 'end'", OpenBlockSentence({1, "for", "end"}));
    EXPECT_EQ("this 'repeat' needs an 'until'", OpenBlockSentence({1, "repeat", "until"}));
    EXPECT_EQ("this '(' needs a ')'", OpenBlockSentence({1, "(", ")"}));
}

// An error at the end of the text is one the user may still be typing away.
TEST(SyntaxCheck, TellsAnErrorAtTheEndFromOneInside) {
    const struct {
        const char* script;
        bool atEnd;
        // 0 stands for no open block, so block.line has to read 0 after an error such as the one
        // in "x = ".
        int blockLine;
        const char* why;
    } cases[] = {
        {"for i = 1, 5 do", true, 1, "Lua names no line of its own for it"},
        {"x = 1\nfor i = 1, 5 do\n", true, 2, "the for's line"},
        {"x = ", true, 0, "an unfinished statement: no block"},
        {"x = = 1\n", false, 0, "an error inside the text"},
    };
    for (const auto& c : cases) {
        SyntaxProblem problem;
        // An assertion, not an expectation: if the text compiled there would be no problem to look
        // at, and the test ends at that row.
        ASSERT_FALSE(CheckSyntax(c.script, &problem)) << c.why;
        EXPECT_EQ(c.atEnd, problem.atEnd) << c.why;
        EXPECT_EQ(c.blockLine, problem.block.line) << c.why;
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
