// The editor's syntax check on a thread of its own, so that a key never waits for the
// compiling of a long script: the frame hands over a copy of the text with its version,
// and a message tells it when that version's result is in.
#pragma once

#include <windows.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "core/syntax_check.h"

class CSyntaxChecker {
public:
    struct Result {
        unsigned version = 0;  // the version of the text it belongs to
        bool compiled = true;
        SyntaxProblem problem;
    };

    // Stops the thread, dropping a text not yet compiled.
    ~CSyntaxChecker();

    // Compiles `text` soon, in place of any text still waiting; `message` is then posted
    // to `notify`.
    void Check(HWND notify, UINT message, std::string text, unsigned version);
    // The result of the text compiled last.
    Result LastResult();

private:
    void Work();

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::thread m_thread;
    bool m_waiting = false;  // m_text waits to be compiled
    bool m_stopping = false;
    std::string m_text;
    unsigned m_version = 0;
    HWND m_notify = nullptr;
    UINT m_message = 0;
    Result m_result;
};
