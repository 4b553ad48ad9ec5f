// The linter: luacheck, run in a Lua state of its own that never runs the script, finds
// what compiles but is likely a mistake (a misspelt global, an unused local, an unused
// argument of the script's own named function, a local hiding another, code that cannot
// run, a library name assigned to), and each finding becomes a plain sentence
// (core/lint_sentence.h). A method's, a field's or an unnamed function's arguments are
// the library's to give to a handler or callback, used or not: no finding. No windows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/lint_sentence.h"

// A warning as the user reads it.
struct LintWarning {
    int line = 0;    // from 1
    int column = 0;  // from 1, in characters
    std::string text;
};

class CScriptLinter {
public:
    // `known` holds the names a run finds ready (the library's, dotted: "print",
    // "window.create", "input.key.LEFT"); `values` says which of them are values, which
    // a script may read anything from (input.key, package.loaded) unless `known` lists
    // their fields. The linter's state, with luacheck loaded, is made here once: keep
    // one linter for many checks.
    CScriptLinter(const std::vector<std::string>& known, const std::vector<std::string>& values);
    ~CScriptLinter();
    CScriptLinter(const CScriptLinter&) = delete;
    CScriptLinter& operator=(const CScriptLinter&) = delete;

    // The warnings of `text`, a script that compiles, in the order of their places.
    // False with `failure` set when the linter itself could not run (memory); a script
    // with a syntax error has no warnings.
    bool Lint(const std::string& text, std::vector<LintWarning>* warnings, std::string* failure);

private:
    struct State;
    std::unique_ptr<State> m_state;
    std::vector<std::string> m_known;
};
