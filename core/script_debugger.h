// The debugger of a run: breakpoints by line in the script and in the files it loads,
// stopping the worker at such a line, stepping into, over and out of calls (handlers the
// library calls, coroutines and the functions of loaded files included), and looking at
// the paused script from the front end's thread.
//
// The engine's hook asks AtLine at every line event, which is one compare against a set
// of line numbers (those of every file's breakpoints together) while nothing steps; only
// a line whose number is in it takes the slow path, which asks which file the line is in.
// A paused worker waits on a condition, not a spin; the front end's requests to look, to
// go on and a halt wake it. Everything that reads the script's state runs on the worker,
// inside the hook, while the script is stopped.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/chunk_places.h"
#include "core/lua.hpp"
#include "core/script_inspector.h"

// Told on the worker when the script stops at `line` of `file`: empty for the script's
// own chunk, else the full path of the loaded file. Must not wait for the front end.
class IPauseListener {
public:
    virtual ~IPauseListener() = default;
    virtual void OnPaused(const std::string& file, int line) = 0;
};

class CScriptDebugger {
public:
    enum class Step : uint8_t { None, Into, Over, Out };

    explicit CScriptDebugger(const std::atomic<bool>& haltRequested);
    CScriptDebugger(const CScriptDebugger&) = delete;
    CScriptDebugger& operator=(const CScriptDebugger&) = delete;

    // Front end, before a run: the script whose lines breakpoints name and the chunk name
    // it is loaded under. The names of the files it loads are taken from the current
    // folder, the run's. Breakpoints set before stay set.
    void PrepareRun(const std::string& script, const std::string& chunkName);
    // Between runs: no breakpoints, disabled, nothing paused.
    void Reset();
    void SetListener(IPauseListener* listener) { m_listener = listener; }

    // Front end, at any time. The engine installs the hooks that the new setting needs.
    void Enable(bool enabled);
    bool IsEnabled() const { return m_enabled.load(std::memory_order_relaxed); }
    // The lines of the script that stop it, in the order given, without duplicates.
    void SetBreakpoints(const std::vector<int>& lines);
    const std::vector<int>& Breakpoints() const { return m_breakpoints; }
    // The lines that stop the script in the file at the full path `path`, whatever name
    // the script loads it by (two paths of one file name one set).
    void SetFileBreakpoints(const std::string& path, const std::vector<int>& lines);
    bool IsPaused() const { return m_paused.load(std::memory_order_acquire); }
    // The line the script is paused at; 0 while it runs. PausedFile: the loaded file
    // that holds it (its full path), empty for the script's own chunk.
    int PausedLine() const { return m_pausedLine.load(std::memory_order_acquire); }
    std::string PausedFile() const;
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
        return m_step.load(std::memory_order_relaxed) != Step::None || MayBreakAt(line);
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
    // The breakpoints of one loaded file.
    struct BreakpointFile {
        std::string path;
        std::vector<int> lines;
    };

    // A line number some file has a breakpoint at maps to a set slot: a loaded file's
    // line beyond the script's may share a slot with one of the script's, which then
    // takes the slow path for nothing.
    bool MayBreakAt(int line) const {
        return m_enabled.load(std::memory_order_relaxed) &&
               m_lineSet[static_cast<unsigned>(line) & m_lineMask].load(std::memory_order_relaxed) != 0;
    }
    // Worker: whether `line` of the chunk at `place` has a breakpoint.
    bool IsBreakpoint(ChunkPlace& place, int line);
    // Front end, under m_breakpointLock: the set slots of every file's lines.
    void FillLineSet();

    void Pause(lua_State* L, const ChunkPlace& place, int line);
    static int ScriptResume(lua_State* L);
    static int ScriptWrap(lua_State* L);
    static int ScriptWrapped(lua_State* L);
    int Resume(lua_State* L);

    const std::atomic<bool>& m_haltRequested;
    IPauseListener* m_listener = nullptr;
    // The exact breakpoints, which the worker reads under the lock on the slow path; the
    // front end changes them under it. A file whose breakpoints all go keeps its place,
    // so the worker's note of which file a chunk is stays right.
    std::mutex m_breakpointLock;
    std::vector<int> m_breakpoints;
    std::vector<BreakpointFile> m_files;
    // A power of two of slots, as many as the script has lines at least.
    std::unique_ptr<std::atomic<uint8_t>[]> m_lineSet;
    unsigned m_lineMask = 0;
    // Worker: the file each chunk's source names.
    CChunkPlaces m_places;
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

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::atomic<bool> m_paused{false};
    std::atomic<int> m_pausedLine{0};
    std::string m_pausedFile;
    Command m_command = Command::None;
    Step m_requestedStep = Step::None;
    const std::function<void(CScriptInspector&)>* m_job = nullptr;
};
