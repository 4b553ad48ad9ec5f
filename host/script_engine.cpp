// Lifetime, run control, the hook and the handles of a run.
#include "host/script_engine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

const char kOutOfMemory[] = "Out of memory: lua_open() failed to allocate memory for lua_State.";
// Execute compares exactly six characters against this prefix, so a change of its length must be
// made there too.
const char kHaltPrefix[] = "HALT: ";

}  // namespace

CScriptEngine::CScriptEngine() = default;

CScriptEngine::~CScriptEngine() { Close(); }

// Resets what belongs to one run. The handle type names stay, so ids from RegisterHandleType
// remain valid in later runs; the result text goes, so it has to be read before Close.
void CScriptEngine::ClearRun() {
    m_state = nullptr;
    m_runState.reset();
    m_resultText.clear();
    m_haltText.clear();
    m_frameWindow = nullptr;
    m_output = nullptr;
    m_breakpointsEnabled = false;
    m_haltRequested.store(false);
    m_haltClaimed.store(false);
    m_exitRequested = false;
    m_breakpoints.clear();
    m_running.store(false);
    m_scriptText.clear();
    m_handles.clear();
    m_handlesByAddress.clear();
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
    m_state = luaL_newstate();
    if (m_state == nullptr) {
        m_resultText = kOutOfMemory;
        return false;
    }
    m_runState = std::make_unique<CRunState>();
    // From here on FromState recognises this state. Blocks luaL_newstate already made pass to
    // Allocate as well, which works because Lua's stock allocator also uses realloc and free.
    lua_setallocf(m_state, &CScriptEngine::Allocate, this);
    // A hook belongs to its state, so each new state needs it installed again.
    EnableBreakpoints(m_breakpointsEnabled);
    if (openLibraries) luaL_openlibs(m_state);
    return true;
}

void CScriptEngine::Close() {
    if (m_state != nullptr) lua_close(m_state);
    ClearRun();
}

CScriptEngine* CScriptEngine::FromState(lua_State* L) {
    if (L == nullptr) return nullptr;
    void* ud = nullptr;
    // The user data may be cast only after this test: a state with another allocator carries
    // something else there.
    if (lua_getallocf(L, &ud) != &CScriptEngine::Allocate) return nullptr;
    return static_cast<CScriptEngine*>(ud);
}

void CScriptEngine::SetScript(const std::string& text, const std::string& chunkName) {
    m_scriptText = text;
    m_chunkName = chunkName;
}

void CScriptEngine::Halt(const std::string& reason) {
    if (!m_running.load(std::memory_order_acquire)) return;
    // The exchange lets one caller through, so m_haltText has a single writer per run.
    if (m_haltClaimed.exchange(true)) return;
    m_haltText = kHaltPrefix + reason;
    // Stored after the text is written: the release pairs with the acquire in HookProc, so a
    // worker that sees the flag also sees the whole text.
    m_haltRequested.store(true, std::memory_order_release);
    OnHalt();
}

void CScriptEngine::Exit(lua_State* L) {
    if (!m_haltClaimed.exchange(true)) {
        m_exitRequested = true;
        m_haltText = "os.exit";
        m_haltRequested.store(true, std::memory_order_release);
    }
    RaiseHalt(L);
}

void CScriptEngine::OnBreakpoint(int) {}

// Runs on the thread that called Halt, once the flag is set; Exit does not call it.
void CScriptEngine::OnHalt() {}

bool CScriptEngine::Execute() {
    lua_State* L = m_state;
    m_running.store(true, std::memory_order_release);
    // A failed load leaves its message on the stack just as a failed lua_pcall does, so both share
    // the reporting below.
    bool ok = luaL_loadbuffer(L, m_scriptText.data(), m_scriptText.size(), m_chunkName.c_str()) == 0;
    if (ok) ok = lua_pcall(L, 0, 0, 0) == 0;
    // Exit unwinds by raising an error, so the call above fails even though the run counts as
    // finished.
    if (!ok && m_exitRequested) ok = true;
    if (!ok) {
        size_t length = 0;
        const char* message = lua_tolstring(L, -1, &length);
        // Null when the error value is neither a string nor a number, for example error({}).
        if (message == nullptr)
            m_resultText = "ERROR: Unknown error.";
        else if (length >= 6 && std::memcmp(message, kHaltPrefix, 6) == 0)
            m_resultText.assign(message, length);
        else
            m_resultText = "ERROR: " + std::string(message, length);
    }
    // Cleared after the result is written, so a thread that finds IsRunning false can read the
    // finished text.
    m_running.store(false, std::memory_order_release);
    return ok;
}

void CScriptEngine::EnableBreakpoints(bool enabled) {
    m_breakpointsEnabled = enabled;
    if (m_state == nullptr) return;
    // The count event stays in both masks: a loop that calls nothing would otherwise never reach
    // the halt test in HookProc.
    int mask = enabled ? (LUA_MASKLINE | LUA_MASKRET | LUA_MASKCOUNT)
                       : (LUA_MASKCALL | LUA_MASKRET | LUA_MASKCOUNT);
    lua_sethook(m_state, &CScriptEngine::HookProc, mask, 100);
}

void CScriptEngine::AddBreakpoint(int line) {
    if (std::find(m_breakpoints.begin(), m_breakpoints.end(), line) == m_breakpoints.end())
        m_breakpoints.push_back(line);
}

void CScriptEngine::RemoveBreakpoint(int line) {
    m_breakpoints.erase(std::remove(m_breakpoints.begin(), m_breakpoints.end(), line), m_breakpoints.end());
}

void CScriptEngine::RemoveAllBreakpoints() { m_breakpoints.clear(); }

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
    // lua_error jumps away but is declared to return int, so the compiler has to be told that this
    // point is not reached.
    __builtin_unreachable();
}

void CScriptEngine::OnLineHook(lua_State* L, int line) {
    // Goes by index and rereads the size, so an OnBreakpoint override may change the list
    // meanwhile.
    for (size_t i = 0; i < m_breakpoints.size(); ++i) {
        if (m_breakpoints[i] != line) continue;
        OnBreakpoint(line);
        // HookProc tested the flag before OnBreakpoint ran; a halt that arrived during it is
        // raised here, before the line executes.
        if (m_haltRequested.load(std::memory_order_acquire)) RaiseHalt(L);
    }
}

// The id is the name's index, starting at 0. Registering a name twice gives two distinct ids.
int CScriptEngine::RegisterHandleType(const std::string& name) {
    m_handleTypeNames.push_back(name);
    return static_cast<int>(m_handleTypeNames.size()) - 1;
}

// Each record has its own allocation, so its address stays the same when the vector grows; scripts
// hold that address.
void CScriptEngine::AddHandle(void* native, int typeId) {
    m_handles.push_back(std::make_unique<HandleRecord>(HandleRecord{typeId, native}));
    const HandleRecord* record = m_handles.back().get();
    m_handlesByAddress[record] = record;
}

void CScriptEngine::RemoveHandle(void* native, int typeId) {
    for (auto it = m_handles.begin(); it != m_handles.end(); ++it) {
        if ((*it)->native != native || (*it)->typeId != typeId) continue;
        // The map entry goes first, while the record still exists to supply its key.
        m_handlesByAddress.erase(it->get());
        m_handles.erase(it);
        return;
    }
}

const void* CScriptEngine::FindHandle(void* native, int typeId) const {
    for (const auto& record : m_handles)
        if (record->native == native && record->typeId == typeId) return record.get();
    return nullptr;
}

bool CScriptEngine::LookupHandle(const void* address, int typeId, void*& native) const {
    // The address comes from a script, so it is only compared with known keys, not dereferenced.
    // On a miss or another type `native` is left untouched.
    auto it = m_handlesByAddress.find(address);
    if (it == m_handlesByAddress.end() || it->second->typeId != typeId) return false;
    native = it->second->native;
    return true;
}

std::string CScriptEngine::HandleTypeName(int typeId) const {
    if (typeId < 0 || typeId >= static_cast<int>(m_handleTypeNames.size())) return std::string();
    return m_handleTypeNames[typeId];
}
