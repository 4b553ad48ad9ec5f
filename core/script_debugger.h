// The debugger of a run: breakpoints by line, stopping the worker at a line of the
// script, stepping into, over and out of calls (handlers the library calls and
// coroutines included), and looking at the paused script from the front end's thread.
//
// The engine's hook asks AtLine at every line event, which is one compare against the
// set of lines while nothing steps; only a line that may stop the script takes the slow
// path. A paused worker waits on a condition, not a spin; the front end's requests to
// look, to go on and a halt wake it. Everything that reads the script's state runs on
// the worker, inside the hook, while the script is stopped.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/lua.hpp"
#include "core/script_inspector.h"

// Told on the worker when the script stops at `line`; must not wait for the front end.
class IPauseListener {
public:
    virtual ~IPauseListener() = default;
    virtual void OnPaused(int line) = 0;
};

class CScriptDebugger {
public:
    enum class Step : uint8_t { None, Into, Over, Out };

    explicit CScriptDebugger(const std::atomic<bool>& haltRequested);
    CScriptDebugger(const CScriptDebugger&) = delete;
    CScriptDebugger& operator=(const CScriptDebugger&) = delete;

    // Front end, before a run: the script whose lines breakpoints name and the chunk name
    // it is loaded under. Breakpoints set before stay set.
    void PrepareRun(const std::string& script, const std::string& chunkName);
    // Between runs: no breakpoints, disabled, nothing paused.
    void Reset();
    void SetListener(IPauseListener* listener) { m_listener = listener; }

    // Front end, at any time. The engine installs the hooks that the new setting needs.
    void Enable(bool enabled);
    bool IsEnabled() const { return m_enabled.load(std::memory_order_relaxed); }
    // The lines that stop the script, in the order given, without duplicates.
    void SetBreakpoints(const std::vector<int>& lines);
    const std::vector<int>& Breakpoints() const { return m_breakpoints; }
    bool IsPaused() const { return m_paused.load(std::memory_order_acquire); }
    // The line the script is paused at; 0 while it runs.
    int PausedLine() const { return m_pausedLine.load(std::memory_order_acquire); }
    // Runs `job` on the worker against the paused script and waits for it; false when
    // the script is not paused (or goes on or halts first).
    bool Inspect(const std::function<void(CScriptInspector&)>& job);
    // Lets a paused script go on: to the next breakpoint, or to the next line it reaches
    // (Into), reaches in this function or a caller (Over), or in a caller (Out).
    void Resume(Step step);
    // A halt was requested: a paused worker wakes to raise it.
    void Wake();

    // Worker.
    // True when line events are needed: breakpoints are on, or a step is under way.
    bool WantsLines() const {
        return m_enabled.load(std::memory_order_relaxed) || m_step.load(std::memory_order_relaxed) != Step::None;
    }
    // The hook's test at each line event: may the script stop here?
    bool AtLine(int line) const {
        return m_step.load(std::memory_order_relaxed) != Step::None || IsBreakpoint(line);
    }
    // The slow path of a line event that AtLine let through: stops when it should, and
    // returns when the script may go on (a halt then waits to be raised). A step begun
    // or ended there changes WantsLines.
    void OnLine(lua_State* L, lua_Debug* ar);
    // The threads from the main one to `L`, each resumed by the one before: the threads
    // that can run while `L` does.
    std::vector<lua_State*> ChainTo(lua_State* L) const;
    // Any thread: `visit` gets the coroutines being resumed, innermost last, while none
    // joins or leaves the chain (so none of them is freed meanwhile). With the main
    // thread, these are the threads that can be running.
    void VisitResumed(const std::function<void(const std::vector<lua_State*>&)>& visit);
    // On the state, before the script runs: coroutine.resume and coroutine.wrap keep the
    // chain of threads that resumed one another, and the library's globals are noted.
    void SetUpState(lua_State* L);
    void NoteLibraryGlobals(lua_State* L) { m_inspector.NoteLibraryGlobals(L); }

private:
    enum class Command : uint8_t { None, Look, Go };

    bool IsBreakpoint(int line) const {
        return m_enabled.load(std::memory_order_relaxed) && line > 0 && line < m_lineCount &&
               m_lineSet[line].load(std::memory_order_relaxed) != 0;
    }

    void Pause(lua_State* L, int line);
    static int ScriptResume(lua_State* L);
    static int ScriptWrap(lua_State* L);
    static int ScriptWrapped(lua_State* L);
    int Resume(lua_State* L);

    const std::atomic<bool>& m_haltRequested;
    IPauseListener* m_listener = nullptr;
    std::string m_chunkName;
    std::vector<int> m_breakpoints;
    std::unique_ptr<std::atomic<uint8_t>[]> m_lineSet;
    int m_lineCount = 0;
    std::atomic<bool> m_enabled{false};
    std::atomic<Step> m_step{Step::None};
    // Where a step began, counted in levels across the resume chain.
    int m_stepDepth = 0;

    // The coroutines being resumed, innermost last: changed by the worker only, under the
    // lock, which other threads hold while they look.
    std::vector<lua_State*> m_resumed;
    std::mutex m_resumedLock;
    // Worker only: the main thread and the library's resume and wrap.
    lua_State* m_mainThread = nullptr;
    lua_CFunction m_coroutineResume = nullptr;
    lua_CFunction m_coroutineWrap = nullptr;
    CScriptInspector m_inspector;

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::atomic<bool> m_paused{false};
    std::atomic<int> m_pausedLine{0};
    Command m_command = Command::None;
    Step m_requestedStep = Step::None;
    const std::function<void(CScriptInspector&)>* m_job = nullptr;
};
