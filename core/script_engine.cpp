// Lifetime, run control, the hook and the handles of a run.
#include "core/script_engine.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/hook_permission.h"
#include "core/script_stack.h"

namespace {

int64_t SteadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

const char kOutOfMemory[] = "Out of memory: lua_open() failed to allocate memory for lua_State.";
const char kHaltPrefix[] = "HALT: ";
// The hook that reaches a thread at its next instruction, call or return: a halt's, and
// a poke's until the worker brings the hooks up to date.
const int kPokeMask = LUA_MASKCALL | LUA_MASKRET | LUA_MASKLINE | LUA_MASKCOUNT;

// Registry keys: the base library's newproxy, whose first upvalue lists the metatables
// of the proxies it made; the tables the script gave to userdata through
// debug.setmetatable; and each library metatable with the C finaliser it came with.
char g_proxyMakerKey;
char g_userdataMetatablesKey;
char g_libraryFinalisersKey;
// The hook functions the script set, by thread.
char g_hookFunctionsKey;

// The events of `mask` as the hook sees them; a tail return is a return.
int EventBit(int event) { return event == LUA_HOOKTAILRET ? LUA_MASKRET : 1 << event; }

// Pushes the table of the script's hook functions and, when it is there, the key of the
// thread that debug.sethook/gethook name (their optional first argument, or the caller).
bool PushHookFunctions(lua_State* L) {
    lua_pushlightuserdata(L, &g_hookFunctionsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) return false;
    if (lua_isthread(L, 1))
        lua_pushvalue(L, 1);
    else
        lua_pushthread(L);
    return true;
}

struct SetUpCall {
    CScriptEngine* engine;
    bool openLibraries;
    const std::function<void(CScriptStack&)>* setUp;
};

}  // namespace

CScriptEngine::CScriptEngine() = default;

CScriptEngine::~CScriptEngine() { Close(); }

void CScriptEngine::ClearRun() {
    m_state = nullptr;
    m_runState.reset();
    m_resultText.clear();
    m_haltText.clear();
    m_ownerWindow = nullptr;
    m_output = nullptr;
    m_debugger.Reset();
    m_haltRequested.store(false);
    m_haltClaimed.store(false);
    m_exitRequested = false;
    m_executed = false;
    m_running.store(false);
    m_scriptText.clear();
    m_handles.clear();
    m_handleValues.clear();
    m_handleCache.fill(CachedHandle{});
    m_scriptHooks.clear();
    m_collectDue = false;
    m_hooksStale.store(false);
    m_libraryFinalisers.clear();
    m_fileMetatable = nullptr;
    m_openFiles.clear();
}

// The state's allocator carries the owning engine as its user data. All coroutine
// threads of a state share it, so FromState is one call with no table look-up. Lua
// gives a new block an old size of 0, and never lets a shrinking call fail.
void* CScriptEngine::Allocate(void* ud, void* ptr, size_t osize, size_t nsize) {
    CScriptEngine* engine = static_cast<CScriptEngine*>(ud);
    if (nsize == 0) {
        // A thread's memory begins with its state: its hook record goes with it.
        if (!engine->m_scriptHooks.empty()) engine->m_scriptHooks.erase(static_cast<lua_State*>(ptr));
        engine->m_blocks.Resize(ptr, osize, 0);
        engine->m_memoryUsed -= osize;
        return nullptr;
    }
    size_t limit = engine->m_stateLimit;
    if (nsize > osize && limit != 0 && (nsize - osize > limit || engine->m_memoryUsed > limit - (nsize - osize)))
        return nullptr;
    void* block = engine->m_blocks.Resize(ptr, osize, nsize);
    if (block == nullptr) return nullptr;
    engine->m_memoryUsed = engine->m_memoryUsed - osize + nsize;
    if (engine->m_memoryUsed > engine->m_collectAt) engine->ArmCollection();
    return block;
}

int CScriptEngine::SetUpState(lua_State* L) {
    const SetUpCall& call = *static_cast<const SetUpCall*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    if (call.openLibraries) {
        luaL_openlibs(L);
        call.engine->GuardDebugLibrary();
        call.engine->m_debugger.SetUpState(L);
    }
    if (*call.setUp) {
        CScriptStack s(L);
        (*call.setUp)(s);
    }
    return 0;
}

void CScriptEngine::NoteFailedLoad(lua_State* L, FailedLoad load) {
    lua_Debug ar;
    if (lua_getstack(L, 1, &ar) && lua_getinfo(L, "Sl", &ar) && ar.source != nullptr && m_chunkName == ar.source)
        load.line = ar.currentline;
    m_facts.failedLoads.push_back(std::move(load));
}

void CScriptEngine::NoteMessagesTaken() { m_messagesTakenAt.store(SteadyMilliseconds()); }

int64_t CScriptEngine::MillisecondsSinceMessagesTaken() const { return SteadyMilliseconds() - m_messagesTakenAt.load(); }

bool CScriptEngine::Create(bool openLibraries, const std::function<void(CScriptStack&)>& setUp) {
    m_facts = RunFacts();
    NoteMessagesTaken();
    m_memoryUsed = 0;
    m_stateLimit = m_memoryLimit;
    SetCollectPoint();
    m_state = lua_newstate(&CScriptEngine::Allocate, this);
    if (m_state == nullptr) {
        m_resultText = kOutOfMemory;
        return false;
    }
    m_runState = std::make_unique<CRunState>();
    InstallHook(m_state);
    SetUpCall call = {this, openLibraries, &setUp};
    if (lua_cpcall(m_state, &CScriptEngine::SetUpState, &call) == 0) return true;
    const char* message = lua_tostring(m_state, -1);
    std::string reason = message != nullptr ? message : "unknown error";
    Close();
    m_resultText = "could not start the script: " + reason;
    return false;
}

// The script's finalisers lose their __gc; the libraries' metatables get back the C
// finalisers they came with, whatever the script put there.
int CScriptEngine::DropScriptFinalisers(lua_State* L) {
    lua_settop(L, 0);
    lua_pushlightuserdata(L, &g_proxyMakerKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_isfunction(L, -1) && lua_getupvalue(L, -1, 1) != nullptr) lua_replace(L, -2);
    lua_pushlightuserdata(L, &g_userdataMetatablesKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    for (int list = 1; list <= 2; ++list) {
        if (!lua_istable(L, list)) continue;
        for (lua_pushnil(L); lua_next(L, list) != 0; lua_pop(L, 1)) {
            if (!lua_istable(L, -2)) continue;
            // Only a field that is there is cleared: a new key could move the table
            // under this walk, should the script have made a list its own metatable.
            lua_pushliteral(L, "__gc");
            lua_rawget(L, -3);
            bool present = !lua_isnil(L, -1);
            lua_pop(L, 1);
            if (!present) continue;
            lua_pushliteral(L, "__gc");
            lua_pushnil(L);
            lua_rawset(L, -4);

        }
    }
    // The records live in the registry, which the script can reach: only a finaliser
    // the libraries came with goes back, and files get one that calls nothing the
    // script chose.
    const CScriptEngine& engine = *FromState(L);
    const auto& known = engine.m_libraryFinalisers;
    lua_pushlightuserdata(L, &g_libraryFinalisersKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_istable(L, -1)) return 0;
    for (lua_pushnil(L); lua_next(L, -2) != 0;) {
        lua_CFunction finaliser = lua_tocfunction(L, -1);
        lua_pop(L, 1);
        if (!lua_istable(L, -1)) continue;
        if (lua_topointer(L, -1) == engine.m_fileMetatable)
            finaliser = &CScriptEngine::CloseFileAtEnd;
        else if (std::find(known.begin(), known.end(), finaliser) == known.end())
            finaliser = nullptr;
        lua_pushvalue(L, -1);
        lua_pushliteral(L, "__gc");
        if (finaliser != nullptr)
            lua_pushcfunction(L, finaliser);
        else
            lua_pushnil(L);
        lua_rawset(L, -3);
        lua_pop(L, 1);
    }
    return 0;
}

void CScriptEngine::CloseState() {
    if (m_state == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(m_haltLock);
        m_running.store(false, std::memory_order_release);
        m_haltRequested.store(true, std::memory_order_release);
    }
    // Freeing must not fail for the limit, and no collection may start a finaliser
    // while the script's are dropped.
    m_stateLimit = 0;
    m_collectAt = SIZE_MAX;
    m_collectDue = false;
    lua_gc(m_state, LUA_GCSTOP, 0);
    // The armed halt is for the script; the engine's own last calls run without a hook.
    lua_sethook(m_state, nullptr, 0, 0);
    if (lua_cpcall(m_state, &CScriptEngine::DropScriptFinalisers, nullptr) != 0) lua_pop(m_state, 1);
    lua_close(m_state);
    m_state = nullptr;
    m_blocks.Release();
    CloseRecordedFiles();
}

void CScriptEngine::Close() {
    CloseState();
    ClearRun();
}

bool CScriptEngine::ParseMemoryLimit(const std::string& megabytes, size_t& bytes) {
    if (megabytes.empty() || megabytes.find_first_not_of("0123456789") != std::string::npos) return false;
    unsigned long long value = std::strtoull(megabytes.c_str(), nullptr, 10);
    if (value == 0) return false;
    bytes = MemoryLimitOf(value);
    return true;
}

size_t CScriptEngine::MemoryLimitOf(unsigned long long megabytes) {
    return megabytes > SIZE_MAX >> 20 ? 0 : static_cast<size_t>(megabytes) << 20;
}

CScriptEngine* CScriptEngine::FromState(lua_State* L) {
    if (L == nullptr) return nullptr;
    void* ud = nullptr;
    if (lua_getallocf(L, &ud) != &CScriptEngine::Allocate) return nullptr;
    return static_cast<CScriptEngine*>(ud);
}

void CScriptEngine::SetScript(const std::string& text, const std::string& chunkName) {
    m_scriptText = text;
    m_chunkName = chunkName;
    m_debugger.PrepareRun(text, chunkName);
}

void CScriptEngine::Halt(const std::string& reason) {
    std::lock_guard<std::mutex> lock(m_haltLock);
    if (!m_running.load(std::memory_order_acquire)) return;
    if (m_haltClaimed.exchange(true)) return;
    m_haltText = kHaltPrefix + reason;
    m_haltRequested.store(true);
    Poke();
    m_debugger.Wake();
    OnHalt();
}

void CScriptEngine::Exit(lua_State* L) {
    if (!m_haltClaimed.exchange(true)) {
        m_exitRequested = true;
        m_haltText = "os.exit";
        m_haltRequested.store(true);
    }
    // Every thread that can run keeps the halt's hook, so no pcall swallows the exit.
    InstallHooks();
    RaiseHalt(L);
}

void CScriptEngine::OnHalt() {}

bool CScriptEngine::Execute() {
    lua_State* L = m_state;
    {
        std::lock_guard<std::mutex> lock(m_haltLock);
        m_executed = true;
        m_running.store(true, std::memory_order_release);
    }
    m_debugger.NoteLibraryGlobals(L);
    bool ok = luaL_loadbuffer(L, m_scriptText.data(), m_scriptText.size(), m_chunkName.c_str()) == 0;
    if (ok) ok = lua_pcall(L, 0, 0, 0) == 0;
    if (!ok && m_exitRequested) ok = true;
    if (!ok) {
        // Read without converting in place: no Lua call may raise outside a protected one.
        size_t length = 0;
        const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
        if (m_haltRequested.load(std::memory_order_acquire)) {
            // However the halt came back up (coroutine.wrap puts a position before it),
            // a halted run reports the halt.
            m_resultText = m_haltText;
        } else if (lua_type(L, -1) == LUA_TNUMBER) {
            char number[32];
            std::snprintf(number, sizeof number, LUA_NUMBER_FMT, lua_tonumber(L, -1));
            m_resultText = "ERROR: " + std::string(number);
        } else if (message == nullptr) {
            m_resultText = "ERROR: Unknown error.";
        } else if (length >= 6 && std::memcmp(message, kHaltPrefix, 6) == 0) {
            m_resultText.assign(message, length);
        } else {
            m_resultText = "ERROR: " + std::string(message, length);
        }
    }
    std::lock_guard<std::mutex> lock(m_haltLock);
    m_running.store(false, std::memory_order_release);
    return ok;
}

// Called from the front end. A state not yet run takes the new events at once; once the
// worker has it, the front end never touches it (it may be running it, or closing it)
// but to poke the threads that can run, which then take the events at their next
// instruction; the others take them when they are resumed.
void CScriptEngine::EnableBreakpoints(bool enabled) {
    if (m_debugger.IsEnabled() == enabled) return;
    m_debugger.Enable(enabled);
    std::lock_guard<std::mutex> lock(m_haltLock);
    if (m_state != nullptr && !m_executed)
        InstallHook(m_state);
    else if (m_running.load(std::memory_order_acquire))
        Poke();
}

void CScriptEngine::AddBreakpoint(int line) {
    std::vector<int> lines = m_debugger.Breakpoints();
    lines.push_back(line);
    m_debugger.SetBreakpoints(lines);
}

void CScriptEngine::RemoveBreakpoint(int line) {
    std::vector<int> lines = m_debugger.Breakpoints();
    lines.erase(std::remove(lines.begin(), lines.end(), line), lines.end());
    m_debugger.SetBreakpoints(lines);
}

void CScriptEngine::RemoveAllBreakpoints() { m_debugger.SetBreakpoints({}); }

CScriptEngine::ScriptHook* CScriptEngine::FindScriptHook(lua_State* thread) {
    if (m_scriptHooks.empty()) return nullptr;
    auto it = m_scriptHooks.find(thread);
    return it != m_scriptHooks.end() ? &it->second : nullptr;
}

// A hook already as wanted is left alone: setting it again would restart its count.
void CScriptEngine::InstallHook(lua_State* thread) {
    ScriptHook* record = FindScriptHook(thread);
    bool engineHook = lua_gethook(thread) == &CScriptEngine::HookProc;
    // What the script's count has left now: Lua has counted down from what was left when
    // the engine's hook was set, and counts afresh from whatever is set next.
    int left = 0;
    if (record != nullptr && (record->mask & LUA_MASKCOUNT) != 0) {
        left = record->remaining;
        if (engineHook && (lua_gethookmask(thread) & LUA_MASKCOUNT) != 0)
            left -= lua_gethookcount(thread) - HookCountLeft(thread);
        left = std::max(left, 1);
    }
    int mask = kPokeMask, count = 1;
    if (!m_haltRequested.load() && !m_collectDue && !m_hooksStale.load()) {
        mask = (m_debugger.WantsLines() ? LUA_MASKLINE : 0) | (record != nullptr ? record->mask : 0);
        count = left;
    }
    bool asWanted = mask == 0 ? lua_gethook(thread) == nullptr
                              : engineHook && lua_gethookmask(thread) == mask && lua_gethookcount(thread) == count;
    if (asWanted && (record == nullptr || left == record->remaining)) return;
    if (record != nullptr) record->remaining = left;
    lua_sethook(thread, mask != 0 ? &CScriptEngine::HookProc : nullptr, mask, count);
    if (mask == kPokeMask) return;
    // A poke from another thread between the flags read above and this setting would be
    // undone by it; the poke's flag is set before its hooks are, so it is seen here.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (m_hooksStale.load()) lua_sethook(thread, &CScriptEngine::HookProc, kPokeMask, 1);
}

// Lua lets another thread set a hook, as its own interpreter does on Ctrl+C. The lock
// keeps each thread alive while its hook is set, and keeps the worker from bringing the
// hooks up to date meanwhile. The records are the worker's, so what a count of the
// script's had run on a poked thread is not taken off: its next event may come later.
void CScriptEngine::Poke() {
    m_debugger.VisitResumed([this](const std::vector<lua_State*>& resumed) {
        m_hooksStale.store(true);
        lua_sethook(m_state, &CScriptEngine::HookProc, kPokeMask, 1);
        for (lua_State* thread : resumed)
            if (thread != nullptr) lua_sethook(thread, &CScriptEngine::HookProc, kPokeMask, 1);
    });
}

void CScriptEngine::RefreshHooks(lua_State* L) {
    if (m_collectDue) CollectNearLimit(L);
    m_hooksStale.store(false);
    InstallHooks();
}

void CScriptEngine::InstallHooks() {
    m_debugger.VisitResumed([this](const std::vector<lua_State*>& resumed) {
        if (m_state != nullptr) InstallHook(m_state);
        for (lua_State* thread : resumed)
            if (thread != nullptr) InstallHook(thread);
    });
}

void CScriptEngine::HookProc(lua_State* L, lua_Debug* ar) {
    CScriptEngine* engine = FromState(L);
    if (engine != nullptr) engine->OnHookEvent(L, ar);
}

// A run with breakpoints has the hook on every line, so the common path is kept to the
// flag tests and the line compare.
void CScriptEngine::OnHookEvent(lua_State* L, lua_Debug* ar) {
    if (m_haltRequested.load(std::memory_order_acquire)) RaiseHalt(L);
    ScriptHook* record = FindScriptHook(L);
    bool scriptEvent = false, running = false;
    if (record != nullptr) {
        scriptEvent = ScriptHookDue(L, ar, *record);
        running = record->running;
    }
    if (m_hooksStale.load(std::memory_order_relaxed))
        RefreshHooks(L);
    else if (record != nullptr && ar->event == LUA_HOOKCOUNT)
        InstallHook(L);
    // While the script's hook function runs on a thread, Lua would call no hook there:
    // only a halt and the memory limit reach it, through the engine's hook let in
    // meanwhile. Stopping and looking at the script leave the records as they are.
    if (running) return;
    OnDebuggerEvent(L, ar);
    if (scriptEvent) RunScriptHook(L, ar);
}

// Whether the script's hook takes this event, as it would alone: its count runs on
// through the events it is not given, its own hook function's instructions included.
bool CScriptEngine::ScriptHookDue(lua_State* L, lua_Debug* ar, ScriptHook& h) {
    if ((h.mask & EventBit(ar->event)) == 0) return false;
    if (ar->event != LUA_HOOKCOUNT) return true;
    h.remaining -= lua_gethookcount(L);
    if (h.remaining > 0) return false;
    h.remaining = h.count;
    return true;
}

void CScriptEngine::OnDebuggerEvent(lua_State* L, lua_Debug* ar) {
    if (ar->event != LUA_HOOKLINE || !m_debugger.AtLine(ar->currentline)) return;
    bool linesWanted = m_debugger.WantsLines();
    m_debugger.OnLine(L, ar);
    if (m_haltRequested.load(std::memory_order_acquire)) RaiseHalt(L);
    // A step with breakpoints off needs line events the other threads may not have; its
    // end lets them go again.
    if (m_debugger.WantsLines() != linesWanted) RefreshHooks(L);
}

// The script's own hook gets exactly the events it asked for, as if it were alone.
void CScriptEngine::RunScriptHook(lua_State* L, lua_Debug* ar) {
    // Looked up again: stopping at a line may have run code that set hooks.
    ScriptHook* record = FindScriptHook(L);
    if (record == nullptr) return;
    // The hook may set hooks itself, which can move or drop the record: it is looked up
    // again afterwards. Lua lets no hook in while one runs; the engine's is let in, for
    // halts, and the flag is put back however the hook ends.
    lua_Hook hook = record->hook;
    record->running = true;
    struct Running {
        CScriptEngine* engine;
        lua_State* L;
        ~Running() {
            AllowHooks(L, false);
            if (ScriptHook* h = engine->FindScriptHook(L)) h->running = false;
        }
    } running{this, L};
    AllowHooks(L, true);
    hook(L, ar);
}

// Lua 5.1 cannot collect from inside its allocator, and by default it collects only once
// the heap has doubled since the last collection: garbage alone would meet the limit
// long before live data does. The allocator arms a collection at the next hook event of
// the threads that can run; the next one comes halfway from what is live then to the
// limit, so at least half that room is always free for an allocation.
void CScriptEngine::ArmCollection() {
    m_collectAt = SIZE_MAX;
    m_collectDue = true;
    m_hooksStale.store(true);
    InstallHooks();
}

void CScriptEngine::CollectNearLimit(lua_State* L) {
    m_collectDue = false;
    lua_gc(L, LUA_GCCOLLECT, 0);
    SetCollectPoint();
}

void CScriptEngine::SetCollectPoint() {
    size_t limit = m_stateLimit;
    if (limit == 0) {
        m_collectAt = SIZE_MAX;
        return;
    }
    size_t live = std::min(m_memoryUsed, limit);
    m_collectAt = live + std::max((limit - live) / 2, limit / 64);
}

bool CScriptEngine::ChargeMemory(lua_State* L, size_t bytes) {
    for (int attempt = 0;; ++attempt) {
        size_t limit = m_stateLimit;
        if (limit == 0 || (bytes <= limit && m_memoryUsed <= limit - bytes)) break;
        if (attempt > 0) return false;
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
    m_memoryUsed += bytes;
    if (m_memoryUsed > m_collectAt) ArmCollection();
    return true;
}

void CScriptEngine::RefundMemory(size_t bytes) { m_memoryUsed -= std::min(bytes, m_memoryUsed); }

void CScriptEngine::KeepLibraryFinaliser(lua_State* L, int index) {
    index = index < 0 ? lua_gettop(L) + 1 + index : index;
    lua_getfield(L, index, "__gc");
    lua_CFunction finaliser = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    if (finaliser == nullptr) return;
    m_libraryFinalisers.push_back(finaliser);
    lua_pushlightuserdata(L, &g_libraryFinalisersKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, index);
        lua_pushcfunction(L, finaliser);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

// Raised on the thread the hook runs on, which may be a coroutine.
void CScriptEngine::RaiseHalt(lua_State* L) {
    lua_pushlstring(L, m_haltText.data(), m_haltText.size());
    lua_error(L);
    __builtin_unreachable();
}

// The script reaches hooks and userdata metatables through these three instead of the
// debug library's own, which they call.
void CScriptEngine::GuardDebugLibrary() {
    lua_State* L = m_state;
    lua_pushlightuserdata(L, &g_proxyMakerKey);
    lua_getglobal(L, "newproxy");
    lua_rawset(L, LUA_REGISTRYINDEX);

    CScriptStack stack(L);
    for (char* key : {&g_userdataMetatablesKey, &g_hookFunctionsKey}) stack.NewWeakKeyedRegistryTable(key);

    lua_pushlightuserdata(L, &g_libraryFinalisersKey);
    lua_newtable(L);
    for (lua_pushnil(L); lua_next(L, LUA_REGISTRYINDEX) != 0; lua_pop(L, 1)) {
        if (!lua_istable(L, -1)) continue;
        lua_getfield(L, -1, "__gc");
        if (lua_iscfunction(L, -1)) {
            m_libraryFinalisers.push_back(lua_tocfunction(L, -1));
            lua_pushvalue(L, -2);
            lua_insert(L, -2);
            lua_rawset(L, -5);
        } else {
            lua_pop(L, 1);
        }
    }
    lua_rawset(L, LUA_REGISTRYINDEX);
    KeepFileRecord();

    lua_getglobal(L, "debug");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    const struct {
        const char* name;
        lua_CFunction guard;
        lua_CFunction* original;
    } kGuards[] = {
        {"sethook", &CScriptEngine::ScriptSetHook, &m_debugSetHook},
        {"gethook", &CScriptEngine::ScriptGetHook, nullptr},
        {"setmetatable", &CScriptEngine::ScriptSetMetatable, &m_debugSetMetatable},
    };
    for (const auto& g : kGuards) {
        if (g.original != nullptr) {
            lua_getfield(L, -1, g.name);
            *g.original = lua_tocfunction(L, -1);
            lua_pop(L, 1);
            if (*g.original == nullptr) continue;
        }
        lua_pushcfunction(L, g.guard);
        lua_setfield(L, -2, g.name);
    }
    lua_pop(L, 1);
}

namespace {

// The thread argument of the debug functions, or the calling thread.
lua_State* TargetThread(lua_State* L) { return lua_isthread(L, 1) ? lua_tothread(L, 1) : L; }

}  // namespace

// debug.sethook([thread,] [hook, mask [, count]]): the debug library keeps the script's
// function and sets its own hook, which is then taken into the engine's. The function
// is kept here too, for gethook.
int CScriptEngine::ScriptSetHook(lua_State* L) {
    CScriptEngine* engine = FromState(L);
    lua_State* thread = TargetThread(L);
    int function = lua_isthread(L, 1) ? 2 : 1;
    engine->m_debugSetHook(L);
    lua_Hook hook = lua_gethook(thread);
    if (hook == nullptr || hook == &CScriptEngine::HookProc) {
        engine->m_scriptHooks.erase(thread);
    } else {
        int mask = lua_gethookmask(thread), count = lua_gethookcount(thread);
        // A hook set from inside the script's hook function on its own thread is still
        // inside that function.
        auto old = engine->m_scriptHooks.find(thread);
        bool running = old != engine->m_scriptHooks.end() && old->second.running;
        engine->m_scriptHooks[thread] = ScriptHook{hook, mask, count, count, running};
    }
    engine->InstallHook(thread);
    if (PushHookFunctions(L)) {
        lua_pushvalue(L, function);
        lua_rawset(L, -3);
    }
    return 0;
}

// debug.gethook([thread]) -> the script's hook function, its mask and count, as the
// debug library would tell them: the function last given to sethook for the thread,
// even with no events (Lua then sets no hook but keeps the function), "" and 0 without
// events.
int CScriptEngine::ScriptGetHook(lua_State* L) {
    CScriptEngine* engine = FromState(L);
    lua_State* thread = TargetThread(L);
    auto it = engine->m_scriptHooks.find(thread);
    int mask = it == engine->m_scriptHooks.end() ? 0 : it->second.mask;
    int count = it == engine->m_scriptHooks.end() ? 0 : it->second.count;
    if (PushHookFunctions(L)) {
        lua_rawget(L, -2);
        lua_remove(L, -2);
    } else {
        lua_pushnil(L);
    }
    std::string letters;
    if (mask & LUA_MASKCALL) letters += 'c';
    if (mask & LUA_MASKRET) letters += 'r';
    if (mask & LUA_MASKLINE) letters += 'l';
    lua_pushlstring(L, letters.data(), letters.size());
    lua_pushinteger(L, count);
    return 3;
}

// debug.setmetatable(value, table): a table given to a userdata is remembered, so the
// finaliser the script may put in it is dropped when the run ends.
int CScriptEngine::ScriptSetMetatable(lua_State* L) {
    CScriptEngine* engine = FromState(L);
    int results = engine->m_debugSetMetatable(L);
    if (lua_type(L, 1) != LUA_TUSERDATA || !lua_getmetatable(L, 1)) return results;
    lua_pushlightuserdata(L, &g_userdataMetatablesKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushvalue(L, -2);
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
    }
    lua_pop(L, 2);
    return results;
}

// Each run's modules register their types again: a type known already keeps its id, so the
// list does not grow with the runs.
int CScriptEngine::RegisterHandleType(const std::string& name, const char* key) {
    for (size_t i = 0; i < m_handleTypes.size(); ++i)
        if (m_handleTypes[i].name == name && m_handleTypes[i].key == key) return static_cast<int>(i);
    m_handleTypes.push_back(HandleType{name, key});
    return static_cast<int>(m_handleTypes.size()) - 1;
}

void CScriptEngine::AddHandle(void* native, int typeId) {
    uintptr_t value = ++m_lastHandle;
    m_handles[value] = HandleRecord{typeId, native};
    m_handleValues[{native, typeId}].push_back(value);
}

void CScriptEngine::RemoveHandle(void* native, int typeId) {
    auto it = m_handleValues.find({native, typeId});
    if (it == m_handleValues.end()) return;
    const uintptr_t value = it->second.back();
    CachedHandle& cached = m_handleCache[value % m_handleCache.size()];
    if (cached.value == value) cached = CachedHandle{};
    m_handles.erase(value);
    it->second.pop_back();
    if (it->second.empty()) m_handleValues.erase(it);
}

const void* CScriptEngine::FindHandle(void* native, int typeId) const {
    auto it = m_handleValues.find({native, typeId});
    if (it == m_handleValues.end()) return nullptr;
    return reinterpret_cast<const void*>(it->second.back());
}

bool CScriptEngine::LookupHandle(const void* value, int typeId, void*& native) const {
    const uintptr_t key = reinterpret_cast<uintptr_t>(value);
    CachedHandle& cached = m_handleCache[key % m_handleCache.size()];
    if (key == 0 || cached.value != key) {
        auto it = m_handles.find(key);
        if (it == m_handles.end()) return false;
        cached = CachedHandle{key, it->second};
    }
    if (cached.record.typeId != typeId) return false;
    native = cached.record.native;
    return true;
}

std::string CScriptEngine::HandleTypeName(int typeId) const {
    if (typeId < 0 || typeId >= static_cast<int>(m_handleTypes.size())) return std::string();
    return m_handleTypes[typeId].name;
}

const char* CScriptEngine::HandleKey(int typeId) const {
    if (typeId < 0 || typeId >= static_cast<int>(m_handleTypes.size())) return "";
    return m_handleTypes[typeId].key.c_str();
}
