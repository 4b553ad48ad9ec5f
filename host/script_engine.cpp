// Lifetime, run control and registration of the script engine.
#include "host/script_engine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const char kOutOfMemory[] = "Out of memory: lua_open() failed to allocate memory for lua_State.";
const char kHaltPrefix[] = "HALT: ";

}  // namespace

CScriptEngine::CScriptEngine() { Reset(); }

CScriptEngine::CScriptEngine(lua_State* L) {
    Reset();
    Attach(L);
}

CScriptEngine::~CScriptEngine() {
    if (m_state == nullptr) return;
    if (m_attached)
        Detach();
    else
        Close();
}

void CScriptEngine::Attach(lua_State* L) {
    m_state = L;
    m_attached = true;
}

void CScriptEngine::Detach() { Reset(); }

void CScriptEngine::Reset() {
    m_state = nullptr;
    m_attached = false;
    m_resultText.clear();
    m_haltText.clear();
    m_frameWindow = nullptr;
    m_breakpointsEnabled = false;
    m_haltRequested.store(false);
    m_haltClaimed.store(false);
    m_exitRequested = false;
    m_breakpoints.clear();
    m_running.store(false);
    m_scriptText.clear();
}

// The state's allocator carries the owning engine as its user data. All coroutine
// threads of a state share it, so FromState is one call with no table look-up.
void* CScriptEngine::Allocate(void*, void* ptr, size_t, size_t nsize) {
    if (nsize == 0) {
        std::free(ptr);
        return nullptr;
    }
    return std::realloc(ptr, nsize);
}

bool CScriptEngine::Create(bool openLibraries) {
    m_attached = false;
    m_state = luaL_newstate();
    if (m_state == nullptr) {
        m_resultText = kOutOfMemory;
        return false;
    }
    lua_setallocf(m_state, &CScriptEngine::Allocate, this);
    EnableBreakpoints(m_breakpointsEnabled);
    if (openLibraries) luaL_openlibs(m_state);
    return true;
}

void CScriptEngine::Close() {
    m_handles.records.clear();
    m_handles.byAddress.clear();
    if (m_state != nullptr) lua_close(m_state);
    Reset();
}

CScriptEngine* CScriptEngine::FromState(lua_State* L) {
    if (L == nullptr) return nullptr;
    void* ud = nullptr;
    if (lua_getallocf(L, &ud) != &CScriptEngine::Allocate) return nullptr;
    return static_cast<CScriptEngine*>(ud);
}

CScriptEngine& CScriptEngine::Owner() {
    if (m_attached) {
        CScriptEngine* owner = FromState(m_state);
        if (owner != nullptr && owner != this) return *owner;
    }
    return *this;
}

void CScriptEngine::SetScript(const std::string& text, const std::string& chunkName) {
    CScriptEngine& e = Owner();
    e.m_scriptText = text;
    e.m_chunkName = chunkName;
}

void CScriptEngine::SetFrameWindow(HWND frame) { Owner().m_frameWindow = frame; }

HWND CScriptEngine::GetFrameWindow() { return Owner().m_frameWindow; }

bool CScriptEngine::IsRunning() { return Owner().m_running.load(std::memory_order_acquire); }

bool CScriptEngine::IsHaltRequested() {
    return Owner().m_haltRequested.load(std::memory_order_acquire);
}

void CScriptEngine::GetResultText(std::string& out) { out = Owner().m_resultText; }

void CScriptEngine::Halt(const std::string& reason) {
    CScriptEngine& e = Owner();
    if (!e.m_running.load(std::memory_order_acquire)) return;
    if (e.m_haltClaimed.exchange(true)) return;
    e.m_haltText = kHaltPrefix + reason;
    e.m_haltRequested.store(true, std::memory_order_release);
    e.OnHalt();
}

void CScriptEngine::Exit() {
    CScriptEngine& e = Owner();
    if (e.m_haltClaimed.exchange(true)) return;
    e.m_exitRequested = true;
    e.m_haltText = "os.exit";
    e.m_haltRequested.store(true, std::memory_order_release);
    e.RaiseHalt(m_state);
}

void CScriptEngine::OnBreakpoint(int) {}

void CScriptEngine::OnHalt() {}

bool CScriptEngine::Execute() {
    CScriptEngine& e = Owner();
    lua_State* L = e.m_state;
    e.m_running.store(true, std::memory_order_release);
    std::string outcome;
    bool ok = luaL_loadbuffer(L, e.m_scriptText.data(), e.m_scriptText.size(),
                              e.m_chunkName.c_str()) == 0;
    if (ok) ok = lua_pcall(L, 0, 0, 0) == 0;
    if (!ok && e.m_exitRequested) ok = true;
    if (!ok) {
        size_t length = 0;
        const char* message = lua_tolstring(L, -1, &length);
        if (message == nullptr)
            outcome = "ERROR: Unknown error.";
        else if (length >= 6 && std::memcmp(message, kHaltPrefix, 6) == 0)
            outcome.assign(message, length);
        else
            outcome = "ERROR: " + std::string(message, length);
        e.m_resultText = outcome;
    }
    e.m_running.store(false, std::memory_order_release);
    return ok;
}

void CScriptEngine::EnableBreakpoints(bool enabled) {
    CScriptEngine& e = Owner();
    e.m_breakpointsEnabled = enabled;
    if (e.m_state == nullptr) return;
    int mask = enabled ? (LUA_MASKLINE | LUA_MASKRET | LUA_MASKCOUNT)
                       : (LUA_MASKCALL | LUA_MASKRET | LUA_MASKCOUNT);
    lua_sethook(e.m_state, &CScriptEngine::HookProc, mask, 100);
}

void CScriptEngine::AddBreakpoint(int line) {
    std::vector<int>& lines = Owner().m_breakpoints;
    if (std::find(lines.begin(), lines.end(), line) == lines.end()) lines.push_back(line);
}

void CScriptEngine::RemoveBreakpoint(int line) {
    std::vector<int>& lines = Owner().m_breakpoints;
    lines.erase(std::remove(lines.begin(), lines.end(), line), lines.end());
}

void CScriptEngine::RemoveAllBreakpoints() { Owner().m_breakpoints.clear(); }

// Runs on every call, return and hundredth instruction of every thread of the state,
// so its common path is kept to the two flag tests and the event compare.
void CScriptEngine::HookProc(lua_State* L, lua_Debug* ar) {
    CScriptEngine* engine = FromState(L);
    if (engine == nullptr) return;
    if (engine->m_haltRequested.load(std::memory_order_acquire)) engine->RaiseHalt(L);
    if (ar->event == LUA_HOOKLINE && engine->m_breakpointsEnabled) engine->OnLineHook(L, ar->currentline);
}

// Raised on the thread the hook runs on, which may be a coroutine.
void CScriptEngine::RaiseHalt(lua_State* L) {
    lua_pushlstring(L, m_haltText.data(), m_haltText.size());
    lua_error(L);
    __builtin_unreachable();
}

void CScriptEngine::OnLineHook(lua_State* L, int line) {
    for (size_t i = 0; i < m_breakpoints.size(); ++i) {
        if (m_breakpoints[i] != line) continue;
        OnBreakpoint(line);
        if (m_haltRequested.load(std::memory_order_acquire)) RaiseHalt(L);
    }
}

void CScriptEngine::EnsureStack(int extra) {
    if (!lua_checkstack(m_state, extra)) luaL_error(m_state, "stack overflow");
}

void CScriptEngine::PushFunction(lua_CFunction fn) {
    EnsureStack(1);
    lua_pushcclosure(m_state, fn, 0);
}

void CScriptEngine::SetGlobal(const std::string& name) {
    lua_State* L = m_state;
    size_t dot = name.find('.');
    if (dot == std::string::npos) {
        lua_setfield(L, LUA_GLOBALSINDEX, name.c_str());
        return;
    }
    EnsureStack(2);
    int depth = 0;
    size_t start = 0;
    while (dot != std::string::npos) {
        std::string part = name.substr(start, dot - start);
        int holder = depth == 0 ? LUA_GLOBALSINDEX : -1;
        lua_getfield(L, holder, part.c_str());
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            // The new table sits on top with its copy below it; the holder is one lower.
            lua_setfield(L, depth == 0 ? LUA_GLOBALSINDEX : -3, part.c_str());
        }
        ++depth;
        EnsureStack(1);
        start = dot + 1;
        dot = name.find('.', start);
    }
    lua_pushvalue(L, -depth - 1);
    lua_setfield(L, -2, name.substr(start).c_str());
    lua_pop(L, depth + 1);
}

void CScriptEngine::RegisterFunction(const std::string& name, lua_CFunction fn) {
    PushFunction(fn);
    SetGlobal(name);
}

void CScriptEngine::SetGlobalString(const std::string& name, const std::string& value) {
    EnsureStack(1);
    lua_pushlstring(m_state, value.data(), value.size());
    SetGlobal(name);
}

void CScriptEngine::SetGlobalNumber(const std::string& name, double value) {
    EnsureStack(1);
    lua_pushnumber(m_state, value);
    SetGlobal(name);
}

void CScriptEngine::SetPlainGlobal(const std::string& name) {
    lua_setfield(m_state, LUA_GLOBALSINDEX, name.c_str());
}

void CScriptEngine::GetGlobal(const std::string& name) {
    EnsureStack(1);
    lua_getfield(m_state, LUA_GLOBALSINDEX, name.c_str());
}
