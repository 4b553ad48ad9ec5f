// Compiling a script without running it, for the editor's check as the user types and
// for torvale-run --check. No windows.
#pragma once

#include <string>

// A block, function or bracket that the text leaves open at its end.
struct OpenBlock {
    int line = 0;         // where it opens, from 1
    std::string opener;   // "for", "function", "(", "{"...
    std::string closer;   // what it needs: "end", "until", ")"...
};

struct SyntaxProblem {
    int line = 0;         // from 1; 0 when Lua gave no line (no memory to compile)
    std::string message;  // Lua's message without its position
    // The text ended too soon ("near '<eof>'"): the user may still be typing it. When a
    // block is what is left open, `block` says which.
    bool atEnd = false;
    OpenBlock block;
};

// Compiles `text` as a Lua 5.1 chunk in a Lua state of its own, which runs nothing of it.
// True when it compiles; otherwise false, with the first error in `problem`.
bool CheckSyntax(const std::string& text, SyntaxProblem* problem);

// The innermost block (for, while, if, function, do, repeat) or bracket that `text`
// leaves open at its end, read past comments and strings; false when none is. Lua's own
// message names the opener's line only when it is not the line of the end.
bool FindOpenBlock(const std::string& text, OpenBlock* block);

// In plain words, for the line where the block opens: "this 'for' needs an 'end'".
std::string OpenBlockSentence(const OpenBlock& block);
