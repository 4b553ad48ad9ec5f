/*
 * Hands texts to one worker thread through a single slot guarded by m_lock, with no queue. Check
 * fills the slot and wakes Work, which empties it, compiles and stores the result.
 */
#include "ide/syntax_checker.h"

#include <utility>

CSyntaxChecker::~CSyntaxChecker() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
    }
    m_wake.notify_one();
    // Waits for a compile already under way to finish.
    if (m_thread.joinable()) m_thread.join();
}

void CSyntaxChecker::Check(HWND notify, UINT message, std::string text, unsigned version) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_notify = notify;
        m_message = message;
        m_text = std::move(text);
        m_version = version;
        m_waiting = true;
    }
    if (!m_thread.joinable()) m_thread = std::thread(&CSyntaxChecker::Work, this);
    m_wake.notify_one();
}

CSyntaxChecker::Result CSyntaxChecker::LastResult() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_result;
}

void CSyntaxChecker::Work() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        // The condition also catches a text handed over before this wait began.
        m_wake.wait(lock, [this] { return m_waiting || m_stopping; });
        if (m_stopping) return;
        std::string text = std::move(m_text);
        Result result;
        result.version = m_version;
        m_waiting = false;
        // Unlocked while compiling, so Check and LastResult need not wait for it.
        lock.unlock();
        result.compiled = CheckSyntax(text, &result.problem);
        lock.lock();
        // Stored before the message is posted, so its receiver finds the result.
        m_result = result;
        PostMessageA(m_notify, m_message, 0, 0);
    }
}
