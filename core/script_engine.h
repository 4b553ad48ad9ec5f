// The owner of one script run: the Lua state, the run's flags and texts, its handles
// and its run state. One engine lives as long as its front end and creates a fresh
// state for each run; library functions reach it from any thread of the state through
// FromState, and work on the Lua stack through a CScriptStack.
//
// Knows no window: the frame is an opaque handle, and printed text leaves through the
// IScriptOutput the front end hands in.
#pragma once

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/block_pool.h"
#include "core/lua.hpp"
#include "core/run_facts.h"
#include "core/run_state.h"
#include "core/script_debugger.h"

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
using OwnerHandle = void*;

class CScriptStack;
class CFileBundle;

class CScriptEngine {
public:
    CScriptEngine();
    virtual ~CScriptEngine();
    CScriptEngine(const CScriptEngine&) = delete;
    CScriptEngine& operator=(const CScriptEngine&) = delete;

    // A fresh state and a fresh run state, then Lua's libraries when asked and `setUp`
    // (the script library's registration), both inside a protected call. False when
    // any of it fails, out of memory above all; the result text then says why and no
    // state is left.
    bool Create(bool openLibraries, const std::function<void(CScriptStack&)>& setUp = {});
    // Ends the script's part of a run, on the thread that ran it: the halt is armed, the
    // script's finalisers are dropped (Lua runs no hook inside one, so nothing could
    // stop one that never returns) and the state is closed; then every file the io
    // library opened and the script left open is closed from the engine's own record,
    // whatever the script did to the files' environments, metatables or the registry.
    // Nothing of the script runs afterwards.
    void CloseState();
    // Closes the state when that is still to do, then frees the run state.
    void Close();
    static CScriptEngine* FromState(lua_State* L);
    lua_State* GetState() const { return m_state; }
    CRunState& RunState() { return *m_runState; }
    // What the last run noted for explaining its end; fresh at every Create.
    RunFacts& Facts() { return m_facts; }
    // Worker: notes a load that returned nil, with the script line that called the
    // library function running on `L` (0 when another chunk called it).
    void NoteFailedLoad(lua_State* L, FailedLoad load);
    // Worker: the script has just asked for its windows' messages. Any thread: how long
    // ago it last did, in milliseconds (from Create, when it never did), which a front
    // end reads while the run goes on to tell a window the script no longer serves.
    void NoteMessagesTaken();
    int64_t MillisecondsSinceMessagesTaken() const;

    void SetScript(const std::string& text, const std::string& chunkName);
    void SetOwnerWindow(OwnerHandle frame) { m_ownerWindow = frame; }
    OwnerHandle GetOwnerWindow() const { return m_ownerWindow; }
    void SetOutput(IScriptOutput* output) { m_output = output; }
    // Null outside a front end's run; print and cls then do nothing.
    IScriptOutput* GetOutput() const { return m_output; }
    // The files an exported program carries, which the names a script reads find before
    // the disk's; null (the default) for a run of a file on disk. It must outlive the runs.
    void SetFileBundle(const CFileBundle* bundle) { m_fileBundle = bundle; }
    const CFileBundle* FileBundle() const { return m_fileBundle; }

    // Loads and calls the script on this thread; false after an error or a halt.
    bool Execute();
    bool IsRunning() const { return m_running.load(std::memory_order_acquire); }
    bool IsHaltRequested() const { return m_haltRequested.load(std::memory_order_acquire); }
    // From any thread: every thread that can run takes the engine's hook at its next
    // instruction, call or return, which raises "HALT: " + reason there and at every
    // event after.
    void Halt(const std::string& reason);
    // Ends the script as if its chunk had returned: the run counts as finished. Called
    // on the worker by os.exit, which would otherwise end the whole program. Unwinds
    // `L` at once unless a halt came first, which then keeps its report and ends the run.
    [[noreturn]] void Exit(lua_State* L);
    void GetResultText(std::string& out) const { out = m_resultText; }

    // The most memory the Lua state of a run may hold, from the next Create on; an
    // allocation beyond it fails as Lua's "not enough memory". 0 lifts the limit.
    static constexpr size_t kDefaultMemoryLimit = size_t(1) << 30;
    void SetMemoryLimit(size_t bytes) { m_memoryLimit = bytes; }
    size_t GetMemoryLimit() const { return m_memoryLimit; }
    // A limit as the front ends take it: a whole number of megabytes from 1 up. More
    // than the address space holds is no limit at all. False for anything else.
    static bool ParseMemoryLimit(const std::string& megabytes, size_t& bytes);
    // A limit of `megabytes` in bytes; 0 (no limit) when the address space holds less.
    static size_t MemoryLimitOf(unsigned long long megabytes);

    // Memory a library holds for the script outside Lua (decoded sounds) counts against
    // the run's limit as Lua's own does. False when `bytes` more would pass the limit even
    // after a full collection (which frees what the script dropped); worker only.
    bool ChargeMemory(lua_State* L, size_t bytes);
    void RefundMemory(size_t bytes);
    // The library's metatable at `index` keeps its C finaliser at the end of the run,
    // whatever the script put there meanwhile.
    void KeepLibraryFinaliser(lua_State* L, int index);

    // Breakpoints stop the run at lines of the script while enabled; the debugger
    // pauses, steps and looks. They may change while the script runs.
    void EnableBreakpoints(bool enabled);
    void AddBreakpoint(int line);
    void RemoveBreakpoint(int line);
    void RemoveAllBreakpoints();
    CScriptDebugger& Debugger() { return m_debugger; }
    // Worker: the hook `thread` needs now (a thread about to run again takes it so). A
    // run that nothing watches needs none: the engine's hook is there only for a halt, a
    // collection near the memory limit, the debugger's line events and the script's own
    // hook.
    void InstallHook(lua_State* thread);
    virtual void OnHalt();

    // Handles: native pointers handed to scripts as light userdata and checked by type
    // when they come back. The value a script holds is a number drawn afresh for every
    // handle added in a run, so a table left from a removed handle never names a newer
    // one, whatever address the platform gives the newer object. A type's handle lives
    // in the field `key` of the tables that carry it.
    int RegisterHandleType(const std::string& name, const char* key);
    void AddHandle(void* native, int typeId);
    // Removes the newest handle of `native` with that type.
    void RemoveHandle(void* native, int typeId);
    // The value of the newest handle of `native` with that type, or null.
    const void* FindHandle(void* native, int typeId) const;
    // The native pointer of the handle `value` when it is live with that type.
    bool LookupHandle(const void* value, int typeId, void*& native) const;
    std::string HandleTypeName(int typeId) const;
    // The name of the field that holds a handle of that type (empty for no type).
    const char* HandleKey(int typeId) const;

private:
    struct HandleRecord {
        int typeId;
        void* native;
    };
    // A hook the script set with debug.sethook on one thread: the debug library's
    // function and what it asked for. A count is kept exactly: `remaining` is what was
    // left of it when the engine's hook was last set on the thread, whose count is that
    // (Lua's own count then runs down to the script's event). `running` while the
    // script's hook function runs there.
    struct ScriptHook {
        lua_Hook hook;
        int mask;
        int count;
        int remaining;
        bool running;
    };

    static void HookProc(lua_State* L, lua_Debug* ar);
    void OnHookEvent(lua_State* L, lua_Debug* ar);
    [[noreturn]] void RaiseHalt(lua_State* L);
    ScriptHook* FindScriptHook(lua_State* thread);
    bool ScriptHookDue(lua_State* L, lua_Debug* ar, ScriptHook& h);
    void OnDebuggerEvent(lua_State* L, lua_Debug* ar);
    void RunScriptHook(lua_State* L, lua_Debug* ar);
    // Any thread: the threads that can run take the engine's hook at their next event,
    // where the worker brings every hook up to date.
    void Poke();
    // Worker: a due collection, then the hook each thread that can run needs now.
    void RefreshHooks(lua_State* L);
    void InstallHooks();
    // Armed by the allocator once usage passes the point set after the last collection:
    // a full collection at the next hook event.
    void ArmCollection();
    void CollectNearLimit(lua_State* L);
    void SetCollectPoint();
    static int SetUpState(lua_State* L);
    void GuardDebugLibrary();
    static int ScriptSetHook(lua_State* L);
    static int ScriptGetHook(lua_State* L);
    static int ScriptSetMetatable(lua_State* L);
    static int DropScriptFinalisers(lua_State* L);
    // The io library's files (core/engine_files.cpp).
    void KeepFileRecord();
    template <int N>
    static int OpenThroughLibrary(lua_State* L);
    static int CloseThroughLibrary(lua_State* L);
    static int CloseCheckingCloser(lua_State* L);
    static int CollectCheckingCloser(lua_State* L);
    static int CloseFileAtEnd(lua_State* L);
    bool ForgetFile(std::FILE* file);
    void CloseRecordedFiles();
    static void* Allocate(void* ud, void* ptr, size_t osize, size_t nsize);
    void ClearRun();

    lua_State* m_state = nullptr;
    std::unique_ptr<CRunState> m_runState;
    RunFacts m_facts;
    std::atomic<int64_t> m_messagesTakenAt{0};  // steady clock, ms
    std::string m_scriptText;
    std::string m_chunkName;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_haltRequested{false};
    CScriptDebugger m_debugger{m_haltRequested};
    // The outcome written by the worker at the end of Execute.
    std::string m_resultText;
    // Halt writes its text here, never into m_resultText, so a halt that arrives while
    // the worker records its own outcome cannot interleave with that write. The first
    // Halt of a run claims the text; later ones change nothing.
    std::string m_haltText;
    std::atomic<bool> m_haltClaimed{false};
    // Set by Exit; the halt flag carries the request so that no pcall swallows it.
    bool m_exitRequested = false;
    // Held by Halt while it reaches into the state from another thread, and by the
    // worker while it ends the run, so Halt never touches a state that is closing.
    std::mutex m_haltLock;
    // Set, under the lock, once the worker has taken the state: the front end leaves it
    // alone from then on.
    bool m_executed = false;
    // Live handles by value, and their values by native pointer and type, oldest first.
    std::unordered_map<uintptr_t, HandleRecord> m_handles;
    // The handles last looked up, by value: library functions check the same few objects
    // call after call. An entry goes with its handle; no value is 0.
    struct CachedHandle {
        uintptr_t value;
        HandleRecord record;
    };
    mutable std::array<CachedHandle, 8> m_handleCache{};
    std::map<std::pair<void*, int>, std::vector<uintptr_t>> m_handleValues;
    uintptr_t m_lastHandle = 0;
    struct HandleType {
        std::string name;
        std::string key;
    };
    std::vector<HandleType> m_handleTypes;
    // By thread; a record goes when its thread's memory is freed, so a thread made later
    // at the same address starts without one.
    std::unordered_map<lua_State*, ScriptHook> m_scriptHooks;
    // The debug library's own functions, which the guarded ones call.
    lua_CFunction m_debugSetHook = nullptr;
    lua_CFunction m_debugSetMetatable = nullptr;
    // What the libraries came with, noted before the script ran: their finalisers and
    // the files' metatable.
    std::vector<lua_CFunction> m_libraryFinalisers;
    const void* m_fileMetatable = nullptr;
    // The io library's own functions behind the ones the script sees: those that open a
    // file (by the index of kFileOpeners), its closer of files, and the close and
    // finaliser that look up a file's closer.
    static constexpr int kFileOpenerCount = 5;
    lua_CFunction m_fileOpeners[kFileOpenerCount] = {};
    lua_CFunction m_fileCloser = nullptr;
    lua_CFunction m_ioClose = nullptr;
    lua_CFunction m_fileMethodClose = nullptr;
    lua_CFunction m_fileFinaliser = nullptr;
    // Every file the io library opened in this run and has not closed, oldest first.
    std::vector<std::FILE*> m_openFiles;
    size_t m_memoryLimit = kDefaultMemoryLimit;
    // The limit of the state that is open, and what it holds.
    size_t m_stateLimit = 0;
    size_t m_memoryUsed = 0;
    // The state's small blocks. Under AddressSanitizer none is kept, so that a use after
    // free is still caught.
#if defined(__SANITIZE_ADDRESS__)
    CBlockPool m_blocks{0};
#else
    CBlockPool m_blocks{4 << 20};
#endif
    // Beyond this much a collection is armed (no limit: never), and then it is due.
    size_t m_collectAt = SIZE_MAX;
    bool m_collectDue = false;
    // Set by a poke, taken by the worker when it brings the hooks up to date.
    std::atomic<bool> m_hooksStale{false};
    OwnerHandle m_ownerWindow = nullptr;
    IScriptOutput* m_output = nullptr;
    const CFileBundle* m_fileBundle = nullptr;
};
