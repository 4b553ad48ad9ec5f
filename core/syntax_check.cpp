/*
 * Compiles a script in a Lua state made for that one check and turns the compiler's message into a
 * line and a plain text. When the message says the text ran out, a second pass over the source
 * looks for the block or bracket still open there. That pass is a small scanner of its own: it
 * skips strings and comments, keeps a stack of openers and reports the innermost one left. Another
 * function words that result as a sentence.
 */
#include "core/syntax_check.h"

#include <cctype>
#include <iterator>
#include <vector>

#include "core/lua.hpp"

namespace {

// "=" makes the chunk's name Lua's whole name for it: its errors read "?:LINE: message".
const char kChunkName[] = "=?";
// Has to match what Lua makes of kChunkName, or no message yields its line.
const char kPosition[] = "?:";

SyntaxProblem ProblemFromMessage(const std::string& text) {
    SyntaxProblem problem;
    problem.message = text;
    size_t at = sizeof kPosition - 1;
    if (text.compare(0, at, kPosition) != 0) return problem;
    size_t digits = at;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    // Nine digits at most keep the number within int, so stoi cannot throw.
    if (digits == at || digits - at > 9 || text.compare(digits, 2, ": ") != 0) return problem;
    problem.line = std::stoi(text.substr(at, digits - at));
    problem.message = text.substr(digits + 2);
    return problem;
}

// The level of a long bracket that starts at `at` ("[[", "[==["), or -1.
int LongBracketLevel(const std::string& text, size_t at) {
    if (at >= text.size() || text[at] != '[') return -1;
    size_t i = at + 1;
    while (i < text.size() && text[i] == '=') ++i;
    // For "[==[" at 0 the scan stops with i at 3, so the level is 3 - 0 - 1 = 2.
    return i < text.size() && text[i] == '[' ? static_cast<int>(i - at - 1) : -1;
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

bool FindOpenBlock(const std::string& text, OpenBlock* block) {
    struct Open {
        std::string opener;
        int line;
        bool awaitsDo;  // a for or while before its do
    };
    std::vector<Open> open;
    int line = 1;
    size_t i = 0, n = text.size();
    // Moves past text up to `end`, counting its lines.
    auto skipTo = [&](size_t end) {
        for (; i < end && i < n; ++i)
            if (text[i] == '\n') ++line;
    };
    auto skipLong = [&](int level) {
        // Expects i past the opening bracket. Level 2 looks for "]==]"; an unclosed bracket
        // swallows the rest of the text.
        std::string close = "]" + std::string(static_cast<size_t>(level), '=') + "]";
        size_t end = text.find(close, i);
        skipTo(end == std::string::npos ? n : end + close.size());
    };
    auto close = [&](const char* opener) {
        for (auto it = open.rbegin(); it != open.rend(); ++it) {
            if (it->opener != opener) continue;
            // next(it).base() is the forward iterator to the element `it` names, so the opener
            // goes together with everything opened inside it.
            open.erase(std::next(it).base(), open.end());
            return;
        }
    };
    while (i < n) {
        char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
            i += 2;
            int level = LongBracketLevel(text, i);
            if (level >= 0) {
                i += static_cast<size_t>(level) + 2;
                skipLong(level);
            } else {
                while (i < n && text[i] != '\n') ++i;
            }
        } else if (c == '"' || c == '\'') {
            for (++i; i < n && text[i] != c && text[i] != '\n'; ++i)
                if (text[i] == '\\' && i + 1 < n) {
                    // An escaped newline continues the string, so it is counted here; a bare one
                    // ends the scan and is left to the main loop.
                    if (text[i + 1] == '\n') ++line;
                    ++i;
                }
            if (i < n && text[i] == c) ++i;
        } else if (LongBracketLevel(text, i) >= 0) {
            // Tested before the single brackets, or "[[" would be pushed as two openers.
            int level = LongBracketLevel(text, i);
            i += static_cast<size_t>(level) + 2;
            skipLong(level);
        } else if (c == '(' || c == '{' || c == '[') {
            open.push_back({std::string(1, c), line, false});
            ++i;
        } else if (c == ')' || c == '}' || c == ']') {
            close(c == ')' ? "(" : c == '}' ? "{" : "[");
            ++i;
        } else if (IsWordChar(c)) {
            size_t start = i;
            while (i < n && IsWordChar(text[i])) ++i;
            // A number's letters (1e5, 0xff) are no word.
            if (std::isdigit(static_cast<unsigned char>(c))) continue;
            std::string word = text.substr(start, i - start);
            if (word == "for" || word == "while") {
                open.push_back({word, line, true});
            } else if (word == "do") {
                // The do of a loop belongs to its for or while, and one end closes both; only a
                // free-standing do opens a block.
                if (!open.empty() && open.back().awaitsDo)
                    open.back().awaitsDo = false;
                else
                    open.push_back({word, line, false});
            } else if (word == "if" || word == "function" || word == "repeat") {
                open.push_back({word, line, false});
            } else if (word == "end") {
                // The innermost of the blocks that end takes it.
                for (auto it = open.rbegin(); it != open.rend(); ++it) {
                    // A repeat is closed by until, and the one-character openers are brackets, so
                    // end passes over both.
                    if (it->opener == "repeat" || it->opener.size() == 1) continue;
                    open.erase(std::next(it).base(), open.end());
                    break;
                }
            } else if (word == "until") {
                close("repeat");
            }
        } else {
            ++i;
        }
    }
    if (open.empty()) return false;
    // In "function f() if x then end" the end takes the if, so the function is reported.
    const Open& last = open.back();
    block->line = last.line;
    block->opener = last.opener;
    block->closer = last.opener == "repeat" ? "until"
                    : last.opener == "("    ? ")"
                    : last.opener == "{"    ? "}"
                    : last.opener == "["    ? "]"
                                            : "end";
    return true;
}

std::string OpenBlockSentence(const OpenBlock& block) {
    bool vowel = block.closer == "end" || block.closer == "until";
    return "this '" + block.opener + "' needs " + (vowel ? "an" : "a") + " '" + block.closer + "'";
}

bool CheckSyntax(const std::string& text, SyntaxProblem* problem) {
    lua_State* L = luaL_newstate();
    if (L == nullptr) {
        *problem = SyntaxProblem();
        problem->message = "not enough memory";
        return false;
    }
    bool compiled = luaL_loadbuffer(L, text.data(), text.size(), kChunkName) == 0;
    if (!compiled) {
        size_t length = 0;
        const char* message = lua_tolstring(L, -1, &length);
        *problem = ProblemFromMessage(message != nullptr ? std::string(message, length) : std::string());
        const char kAtEnd[] = "near '<eof>'";
        const std::string& said = problem->message;
        // The size test comes first, as the subtraction would wrap for a shorter message.
        problem->atEnd = said.size() >= sizeof kAtEnd - 1 &&
                         said.compare(said.size() - (sizeof kAtEnd - 1), std::string::npos, kAtEnd) == 0;
        if (problem->atEnd) FindOpenBlock(text, &problem->block);
    }
    lua_close(L);
    return compiled;
}
