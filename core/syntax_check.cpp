#include "core/syntax_check.h"

#include <cctype>

#include "core/lua.hpp"

namespace {

// "=" makes the chunk's name Lua's whole name for it: its errors read "?:LINE: message".
const char kChunkName[] = "=?";
const char kPosition[] = "?:";

SyntaxProblem ProblemFromMessage(const std::string& text) {
    SyntaxProblem problem;
    problem.message = text;
    size_t at = sizeof kPosition - 1;
    if (text.compare(0, at, kPosition) != 0) return problem;
    size_t digits = at;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    if (digits == at || digits - at > 9 || text.compare(digits, 2, ": ") != 0) return problem;
    problem.line = std::stoi(text.substr(at, digits - at));
    problem.message = text.substr(digits + 2);
    return problem;
}

}  // namespace

bool CheckSyntax(const std::string& text, SyntaxProblem* problem) {
    lua_State* L = luaL_newstate();
    if (L == nullptr) {
        *problem = SyntaxProblem{0, "not enough memory"};
        return false;
    }
    bool compiled = luaL_loadbuffer(L, text.data(), text.size(), kChunkName) == 0;
    if (!compiled) {
        // The message belongs to the Lua state, so it has to be copied before lua_close. On
        // success `problem` is left untouched.
        size_t length = 0;
        const char* message = lua_tolstring(L, -1, &length);
        *problem = ProblemFromMessage(message != nullptr ? std::string(message, length) : std::string());
    }
    lua_close(L);
    return compiled;
}
