// The owner of one script run: the Lua state, the run's flags and texts, its handles
// and its run state. One engine lives as long as its front end and creates a fresh
// state for each run; library functions reach it from any thread of the state through
// FromState, and work on the Lua stack through a CScriptStack.
//
// Knows no window: the frame is an opaque handle, and printed text leaves through the
// IScriptOutput the front end hands in.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/lua.hpp"
#include "host/run_state.h"

// Where print and cls send their text; called on the worker. Neither waits for the
// text to be shown: the front end shows it in order, before the run's report.
class IScriptOutput {
public:
    virtual ~IScriptOutput() = default;
    virtual void Print(const std::string& text) = 0;
    virtual void Clear() = 0;
};

// The front end's window, handed through the engine to the modules that place their
// windows next to it. Opaque here; the platform layer casts it back.
using FrameHandle = void*;

class CScriptEngine {
public:
    CScriptEngine();
    virtual ~CScriptEngine();
    CScriptEngine(const CScriptEngine&) = delete;
    CScriptEngine& operator=(const CScriptEngine&) = delete;

    // A fresh state and a fresh run state. False when the state cannot be made; the
    // result text then says why.
    bool Create(bool openLibraries);
    // Closes the state, then frees the run state, so what the script's finalisers
    // leave behind is freed as well.
    void Close();
    static CScriptEngine* FromState(lua_State* L);
    lua_State* GetState() const { return m_state; }
    CRunState& RunState() { return *m_runState; }

    void SetScript(const std::string& text, const std::string& chunkName);
    void SetFrameWindow(FrameHandle frame) { m_frameWindow = frame; }
    FrameHandle GetFrameWindow() const { return m_frameWindow; }
    void SetOutput(IScriptOutput* output) { m_output = output; }
    // Null outside a front end's run; print and cls then do nothing.
    IScriptOutput* GetOutput() const { return m_output; }

    // Loads and calls the script on this thread; false after an error or a halt.
    bool Execute();
    bool IsRunning() const { return m_running.load(std::memory_order_acquire); }
    bool IsHaltRequested() const { return m_haltRequested.load(std::memory_order_acquire); }
    // From any thread: the next hook on the worker raises "HALT: " + reason.
    void Halt(const std::string& reason);
    // Ends the script as if its chunk had returned: the run counts as finished. Called
    // on the worker by os.exit, which would otherwise end the whole program. Unwinds
    // `L` at once unless a halt came first, which then keeps its report and ends the run.
    [[noreturn]] void Exit(lua_State* L);
    void GetResultText(std::string& out) const { out = m_resultText; }

    // Breakpoints: kept for a debugger; a run stops at none of them yet.
    void EnableBreakpoints(bool enabled);
    void AddBreakpoint(int line);
    void RemoveBreakpoint(int line);
    void RemoveAllBreakpoints();
    virtual void OnBreakpoint(int line);
    virtual void OnHalt();

    // Handles: native pointers handed to scripts as light userdata (the address of a
    // record) and checked by type when they come back.
    int RegisterHandleType(const std::string& name);
    void AddHandle(void* native, int typeId);
    void RemoveHandle(void* native, int typeId);
    // The record of `native` with that type, or null when it was never added.
    const void* FindHandle(void* native, int typeId) const;
    // The native pointer of the record at `address` when it exists with that type.
    bool LookupHandle(const void* address, int typeId, void*& native) const;
    std::string HandleTypeName(int typeId) const;

private:
    struct HandleRecord {
        int typeId;
        void* native;
    };

    static void HookProc(lua_State* L, lua_Debug* ar);
    [[noreturn]] void RaiseHalt(lua_State* L);
    void OnLineHook(lua_State* L, int line);
    static void* Allocate(void* ud, void* ptr, size_t osize, size_t nsize);
    void ClearRun();

    lua_State* m_state = nullptr;
    std::unique_ptr<CRunState> m_runState;
    std::string m_scriptText;
    std::string m_chunkName;
    std::atomic<bool> m_running{false};
    std::vector<int> m_breakpoints;
    bool m_breakpointsEnabled = false;
    std::atomic<bool> m_haltRequested{false};
    // The outcome written by the worker at the end of Execute.
    std::string m_resultText;
    // Halt writes its text here, never into m_resultText, so a halt that arrives while
    // the worker records its own outcome cannot interleave with that write. The first
    // Halt of a run claims the text; later ones change nothing.
    std::string m_haltText;
    std::atomic<bool> m_haltClaimed{false};
    // Set by Exit; the halt flag carries the request so that no pcall swallows it.
    bool m_exitRequested = false;
    // Records in the order they were added; the light userdata a script holds is the
    // address of its record, so the map of live addresses validates it in O(1).
    std::vector<std::unique_ptr<HandleRecord>> m_handles;
    std::unordered_map<const void*, const HandleRecord*> m_handlesByAddress;
    std::vector<std::string> m_handleTypeNames;
    FrameHandle m_frameWindow = nullptr;
    IScriptOutput* m_output = nullptr;
};
