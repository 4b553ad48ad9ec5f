/*
 * Checks scripts on a worker thread that lives from the first Check to the destructor. Check
 * leaves a request in fields guarded by m_lock, Work takes it, compiles and perhaps lints it
 * unlocked, then stores the result and posts the message, upon which LastResult can fetch it.
 * There is one slot and no queue, so a newer text replaces a waiting one.
 */
#include "ide/syntax_checker.h"

#include <utility>

#include "host/known_names.h"

CSyntaxChecker::~CSyntaxChecker() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Set under the lock, so that the worker cannot miss it between testing its condition and
        // falling asleep.
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable()) m_thread.join();
}

void CSyntaxChecker::Check(HWND notify, UINT message, std::string text, unsigned version, bool lint) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_notify = notify;
        m_message = message;
        m_text = std::move(text);
        m_version = version;
        m_lint = lint;
        m_waiting = true;
    }
    // m_waiting is already set, so a thread started here finds its work even if the notification
    // comes too early.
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
        m_wake.wait(lock, [this] { return m_waiting || m_stopping; });
        if (m_stopping) return;
        std::string text = std::move(m_text);
        Result result;
        result.version = m_version;
        bool lint = m_lint;
        m_waiting = false;
        lock.unlock();
        result.compiled = CheckSyntax(text, &result.problem);
        if (result.compiled && lint) result.warnings = Lint(text);
        lock.lock();
        // A newer text came meanwhile: its result follows, and this one would be dropped.
        if (m_waiting) continue;
        // Nothing newer is waiting, so m_notify and m_message still belong to this text.
        m_result = std::move(result);
        PostMessageW(m_notify, m_message, 0, 0);
    }
}

std::vector<LintWarning> CSyntaxChecker::Lint(const std::string& text) {
    // Needs no lock, as only the worker thread gets here.
    if (!m_linter) {
        const KnownNames& known = RunKnownNames();
        m_linter = std::make_unique<CScriptLinter>(known.names, known.values);
    }
    std::vector<LintWarning> warnings;
    std::string failure;
    if (!m_linter->Lint(text, &warnings, &failure)) warnings.clear();
    return warnings;
}
