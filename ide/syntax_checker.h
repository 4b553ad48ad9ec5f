// The editor's background check on a thread of its own, so that a key never waits for the
// compiling or the linting of a long script: the main window hands over a copy of the text with
// its version, and a message tells it when that version's result is in. A text that
// compiles is linted there too, in the linter's own Lua state, made on the first lint.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/script_lint.h"
#include "core/syntax_check.h"

class CSyntaxChecker {
public:
    struct Result {
        unsigned version = 0;  // the version of the text it belongs to
        bool compiled = true;
        SyntaxProblem problem;
        // The linter's warnings of a text that compiled, when asked for.
        std::vector<LintWarning> warnings;
    };

    // Stops the thread, dropping a text not yet compiled.
    ~CSyntaxChecker();

    // Compiles `text` soon, and lints it when `lint` and it compiles, in place of any
    // text still waiting; `message` is then posted to `notify`.
    void Check(HWND notify, UINT message, std::string text, unsigned version, bool lint);
    // The result of the text checked last.
    Result LastResult();

private:
    void Work();
    // The warnings of `text`; none when the linter cannot run (it then says nothing
    // rather than stand in the way of the user's typing).
    std::vector<LintWarning> Lint(const std::string& text);

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_waiting = false;  // m_text waits to be compiled
    bool m_stopping = false;
    std::string m_text;
    unsigned m_version = 0;
    bool m_lint = false;
    HWND m_notify = nullptr;
    UINT m_message = 0;
    Result m_result;
    std::unique_ptr<CScriptLinter> m_linter;  // the thread's alone
};
