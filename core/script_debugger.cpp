// Breakpoints, pausing and stepping, and the coroutine chain they follow.
#include "core/script_debugger.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/script_engine.h"
#include "core/script_file.h"

namespace {

// The fewest slots of the line set: a short script's files have lines of their own.
constexpr unsigned kMinLineSlots = 1024;

// The number of levels on `thread`'s stack. lua_getstack walks down from the top, so
// the deepest level is found in a logarithmic number of probes.
int StackDepth(lua_State* thread) {
    lua_Debug ar;
    if (!lua_getstack(thread, 0, &ar)) return 0;
    int known = 0, beyond = 1;
    while (lua_getstack(thread, beyond, &ar)) {
        known = beyond;
        beyond *= 2;
    }
    while (beyond - known > 1) {
        int middle = known + (beyond - known) / 2;
        if (lua_getstack(thread, middle, &ar))
            known = middle;
        else
            beyond = middle;
    }
    return known + 1;
}

// The levels of a resume chain: where a thread stands, counted across the threads below it.
int ChainDepth(const std::vector<lua_State*>& chain) {
    int depth = 0;
    for (lua_State* thread : chain) depth += StackDepth(thread);
    return depth;
}

CScriptDebugger& DebuggerOf(lua_State* L) { return CScriptEngine::FromState(L)->Debugger(); }

}  // namespace

CScriptDebugger::CScriptDebugger(const std::atomic<bool>& haltRequested) : m_haltRequested(haltRequested) {
    PrepareRun(std::string(), std::string());
}

void CScriptDebugger::PrepareRun(const std::string& script, const std::string& chunkName) {
    m_places.Prepare(chunkName, FullPathIn(std::string(), "."));
    size_t lines = static_cast<size_t>(std::count(script.begin(), script.end(), '\n')) + 2;
    unsigned slots = kMinLineSlots;
    while (slots < lines && slots <= UINT_MAX / 2) slots *= 2;
    m_lineSet.reset(new std::atomic<uint8_t>[slots]);
    for (unsigned i = 0; i < slots; ++i) m_lineSet[i].store(0, std::memory_order_relaxed);
    m_lineMask = slots - 1;
    {
        std::lock_guard<std::mutex> lock(m_breakpointLock);
        FillLineSet();
    }
    m_step.store(Step::None);
}

void CScriptDebugger::Reset() {
    {
        std::lock_guard<std::mutex> lock(m_breakpointLock);
        m_breakpoints.clear();
        m_files.clear();
        FillLineSet();
    }
    m_enabled.store(false);
    m_step.store(Step::None);
    m_paused.store(false);
    m_pausedLine.store(0);
    m_pausedFile.clear();
    m_command = Command::None;
    std::lock_guard<std::mutex> lock(m_resumedLock);
    m_resumed.clear();
    m_mainThread = nullptr;
}

void CScriptDebugger::Enable(bool enabled) { m_enabled.store(enabled); }

namespace {

// The lines of a breakpoint list: in the order given, without duplicates or lines that
// cannot run.
std::vector<int> BreakpointLines(const std::vector<int>& lines) {
    std::vector<int> kept;
    for (int line : lines)
        if (line > 0 && std::find(kept.begin(), kept.end(), line) == kept.end()) kept.push_back(line);
    return kept;
}

bool HasLine(const std::vector<int>& lines, int line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

}  // namespace

void CScriptDebugger::SetBreakpoints(const std::vector<int>& lines) {
    std::lock_guard<std::mutex> lock(m_breakpointLock);
    m_breakpoints = BreakpointLines(lines);
    FillLineSet();
}

void CScriptDebugger::SetFileBreakpoints(const std::string& path, const std::vector<int>& lines) {
    std::lock_guard<std::mutex> lock(m_breakpointLock);
    auto file = std::find_if(m_files.begin(), m_files.end(),
                             [&path](const BreakpointFile& f) { return SameFile(f.path, path); });
    if (file == m_files.end()) {
        if (lines.empty()) return;
        file = m_files.insert(m_files.end(), BreakpointFile{path, {}});
    }
    file->lines = BreakpointLines(lines);
    FillLineSet();
}

// A slot that stays set is never cleared on the way, so a running script cannot slip
// past its line while the set changes.
void CScriptDebugger::FillLineSet() {
    std::vector<uint8_t> wanted(size_t(m_lineMask) + 1, 0);
    auto want = [&](const std::vector<int>& lines) {
        for (int line : lines) wanted[static_cast<unsigned>(line) & m_lineMask] = 1;
    };
    want(m_breakpoints);
    for (const BreakpointFile& file : m_files) want(file.lines);
    for (size_t slot = 0; slot < wanted.size(); ++slot)
        if (wanted[slot] != 0) m_lineSet[slot].store(1, std::memory_order_relaxed);
    for (size_t slot = 0; slot < wanted.size(); ++slot)
        if (wanted[slot] == 0) m_lineSet[slot].store(0, std::memory_order_relaxed);
}

bool CScriptDebugger::IsBreakpoint(ChunkPlace& place, int line) {
    std::lock_guard<std::mutex> lock(m_breakpointLock);
    if (place.script) return HasLine(m_breakpoints, line);
    // Files given breakpoints since the chunk was last matched are matched now.
    for (size_t i = place.filesMatched; place.breakpointFile < 0 && i < m_files.size(); ++i)
        if (SameFile(m_files[i].path, place.file)) place.breakpointFile = static_cast<int>(i);
    place.filesMatched = m_files.size();
    return place.breakpointFile >= 0 && HasLine(m_files[static_cast<size_t>(place.breakpointFile)].lines, line);
}

std::string CScriptDebugger::PausedFile() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_pausedFile;
}

bool CScriptDebugger::Inspect(const std::function<void(CScriptInspector&)>& job) {
    std::unique_lock<std::mutex> lock(m_lock);
    if (!m_paused.load() || m_command != Command::None) return false;
    m_job = &job;
    m_command = Command::Look;
    m_wake.notify_all();
    m_done.wait(lock, [this] { return m_command != Command::Look || !m_paused.load(); });
    bool looked = m_job == nullptr;
    m_job = nullptr;
    return looked;
}

void CScriptDebugger::Resume(Step step) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_paused.load() || m_command != Command::None) return;
    m_requestedStep = step;
    m_command = Command::Go;
    m_wake.notify_all();
}

void CScriptDebugger::Wake() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_wake.notify_all();
}

std::vector<lua_State*> CScriptDebugger::ChainTo(lua_State* L) const {
    // A handler runs on the main thread even while a coroutine waits for its messages:
    // its levels sit on the main thread's own.
    if (L == m_mainThread) return {L};
    std::vector<lua_State*> chain;
    if (m_mainThread != nullptr) chain.push_back(m_mainThread);
    for (lua_State* thread : m_resumed) {
        if (thread == L) break;
        chain.push_back(thread);
    }
    chain.push_back(L);
    return chain;
}

void CScriptDebugger::OnLine(lua_State* L, lua_Debug* ar) {
    int line = ar->currentline;
    Step step = m_step.load(std::memory_order_relaxed);
    bool mayBreak = MayBreakAt(line);
    if (!mayBreak && step == Step::None) return;
    // Only lines that can be shown count: the script's and its files', not those of a
    // string it loads.
    if (!lua_getinfo(L, "S", ar)) return;
    ChunkPlace& place = m_places.Of(ar->source);
    if (!place.IsShown()) return;
    bool breakpoint = mayBreak && IsBreakpoint(place, line);
    if (!breakpoint && step == Step::None) return;
    if (!breakpoint && step != Step::Into) {
        int depth = ChainDepth(ChainTo(L));
        if (step == Step::Over ? depth > m_stepDepth : depth >= m_stepDepth) return;
    }
    Pause(L, place, line);
}

void CScriptDebugger::Pause(lua_State* L, const ChunkPlace& place, int line) {
    std::vector<lua_State*> chain = ChainTo(L);
    int depth = ChainDepth(chain);
    std::reverse(chain.begin(), chain.end());
    m_inspector.Pause(chain, m_places);
    m_step.store(Step::None);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_command = Command::None;
        m_pausedLine.store(line);
        m_pausedFile = place.file;
        m_paused.store(true, std::memory_order_release);
    }
    if (m_listener != nullptr) m_listener->OnPaused(place.file, line);
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [this] { return m_command != Command::None || m_haltRequested.load(); });
        if (m_haltRequested.load()) break;
        if (m_command == Command::Go) break;
        // The front end waits while its job runs here, against the stopped script.
        m_job->operator()(m_inspector);
        m_job = nullptr;
        m_command = Command::None;
        m_done.notify_all();
    }
    Step step = m_command == Command::Go ? m_requestedStep : Step::None;
    m_command = Command::None;
    m_paused.store(false, std::memory_order_release);
    m_pausedLine.store(0);
    m_pausedFile.clear();
    m_done.notify_all();
    lock.unlock();
    m_stepDepth = depth;
    m_step.store(step);
}

// coroutine.resume and the functions coroutine.wrap makes go through here: the thread
// is on the chain exactly while it runs, whatever it raises.
int CScriptDebugger::Resume(lua_State* L) {
    struct OnChain {
        CScriptDebugger& debugger;
        ~OnChain() {
            std::lock_guard<std::mutex> lock(debugger.m_resumedLock);
            debugger.m_resumed.pop_back();
        }
    };
    lua_State* thread = lua_tothread(L, 1);
    {
        std::lock_guard<std::mutex> lock(m_resumedLock);
        m_resumed.push_back(thread);
    }
    OnChain onChain{*this};
    // Set once the thread is on the chain: a halt from now on reaches it either way.
    if (thread != nullptr) CScriptEngine::FromState(L)->InstallHook(thread);
    return m_coroutineResume(L);
}

void CScriptDebugger::VisitResumed(const std::function<void(const std::vector<lua_State*>&)>& visit) {
    std::lock_guard<std::mutex> lock(m_resumedLock);
    visit(m_resumed);
}

int CScriptDebugger::ScriptResume(lua_State* L) { return DebuggerOf(L).Resume(L); }

// coroutine.wrap(f): the library's own wrapper made the coroutine (and checked f); ours
// resumes it the same way, and raises its errors with the caller's position as the
// library's does.
int CScriptDebugger::ScriptWrap(lua_State* L) {
    CScriptDebugger& debugger = DebuggerOf(L);
    debugger.m_coroutineWrap(L);
    lua_getupvalue(L, -1, 1);
    lua_pushcclosure(L, &CScriptDebugger::ScriptWrapped, 1);
    return 1;
}

int CScriptDebugger::ScriptWrapped(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    int results = DebuggerOf(L).Resume(L);
    if (lua_toboolean(L, -results)) return results - 1;
    if (lua_isstring(L, -1)) {
        luaL_where(L, 1);
        lua_insert(L, -2);
        lua_concat(L, 2);
    }
    return lua_error(L);
}

void CScriptDebugger::SetUpState(lua_State* L) {
    m_mainThread = L;
    lua_getglobal(L, "coroutine");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_getfield(L, -1, "resume");
    m_coroutineResume = lua_tocfunction(L, -1);
    lua_getfield(L, -2, "wrap");
    m_coroutineWrap = lua_tocfunction(L, -1);
    lua_pop(L, 2);
    if (m_coroutineResume != nullptr) {
        lua_pushcfunction(L, &CScriptDebugger::ScriptResume);
        lua_setfield(L, -2, "resume");
    }
    if (m_coroutineResume != nullptr && m_coroutineWrap != nullptr) {
        lua_pushcfunction(L, &CScriptDebugger::ScriptWrap);
        lua_setfield(L, -2, "wrap");
    }
    lua_pop(L, 1);
}
