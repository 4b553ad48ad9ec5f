// Compiling a script without running it, for the editor's check as the user types and
// for torvale-run --check. No windows.
#pragma once

#include <string>

struct SyntaxProblem {
    int line = 0;         // from 1; 0 when Lua gave no line (no memory to compile)
    std::string message;  // Lua's message without its position
};

// Compiles `text` as a Lua 5.1 chunk in a Lua state of its own, which runs nothing of it.
// True when it compiles; otherwise false, with the first error in `problem`.
bool CheckSyntax(const std::string& text, SyntaxProblem* problem);
