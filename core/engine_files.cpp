// The io library's files: what it opens in a run is recorded here, so the run's end
// closes (and so writes out) every file the script left open, whatever it did to the
// files' environments, their metatable or the registry meanwhile.
#include "core/script_engine.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace {

// The io functions that open a file: each leaves the new file just above its arguments
// (io.lines hands it on in its iterator too).
const char* const kFileOpenerNames[] = {"open", "tmpfile", "lines", "input", "output"};

bool IsStandardStream(std::FILE* file) { return file == stdin || file == stdout || file == stderr; }

// A file the io library made: a userdata of one FILE pointer.
std::FILE** FileAt(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA || lua_objlen(L, index) != sizeof(std::FILE*)) return nullptr;
    return static_cast<std::FILE**>(lua_touserdata(L, index));
}

// Whether the file at `index` has a closer the io library can call: it calls whatever
// C function the file's environment names and takes any other value (a Lua function,
// nothing) for one, which crashes. Read raw, so no metamethod of the script's runs here.
bool HasCloser(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TUSERDATA) return true;  // the library's own check raises
    lua_getfenv(L, index);
    bool has = false;
    if (lua_istable(L, -1)) {
        lua_pushliteral(L, "__close");
        lua_rawget(L, -2);
        has = lua_tocfunction(L, -1) != nullptr;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return has;
}

// Gives the function on top of the stack the environment of the one at `index`, whose
// place it takes: the io library keeps its default files there.
void TakeEnvironmentOf(lua_State* L, int index) {
    lua_getfenv(L, index);
    lua_setfenv(L, -2);
}

}  // namespace

void CScriptEngine::KeepFileRecord() {
    lua_State* L = m_state;
    static const lua_CFunction kOpeners[kFileOpenerCount] = {
        &OpenThroughLibrary<0>, &OpenThroughLibrary<1>, &OpenThroughLibrary<2>,
        &OpenThroughLibrary<3>, &OpenThroughLibrary<4>};
    static_assert(sizeof kFileOpenerNames / sizeof *kFileOpenerNames == kFileOpenerCount, "one guard per opener");
    luaL_getmetatable(L, LUA_FILEHANDLE);
    m_fileMetatable = lua_istable(L, -1) ? lua_topointer(L, -1) : nullptr;
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "__gc");
        m_fileFinaliser = lua_tocfunction(L, -1);
        if (m_fileFinaliser != nullptr) {
            lua_pushcfunction(L, &CScriptEngine::CollectCheckingCloser);
            lua_setfield(L, -3, "__gc");
        }
        lua_pop(L, 1);
        // io.close and the files' close method are one function.
        lua_getfield(L, -1, "close");
        m_ioClose = lua_tocfunction(L, -1);
        if (m_ioClose != nullptr) {
            lua_pushcfunction(L, &CScriptEngine::CloseCheckingCloser);
            TakeEnvironmentOf(L, -2);
            lua_setfield(L, -3, "close");
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    lua_getglobal(L, "io");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_getfield(L, -1, "close");
    if (m_ioClose != nullptr && lua_tocfunction(L, -1) == m_ioClose) {
        lua_pushcfunction(L, &CScriptEngine::CloseCheckingCloser);
        TakeEnvironmentOf(L, -2);
        lua_setfield(L, -3, "close");
    }
    lua_pop(L, 1);
    // The closer of io.open's files lives in the environment the io functions share.
    lua_getfield(L, -1, "open");
    lua_getfenv(L, -1);
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "__close");
        m_fileCloser = lua_tocfunction(L, -1);
        lua_pop(L, 1);
        if (m_fileCloser != nullptr) {
            lua_pushcfunction(L, &CScriptEngine::CloseThroughLibrary);
            lua_setfield(L, -2, "__close");
        }
    }
    lua_pop(L, 2);
    for (int i = 0; i < kFileOpenerCount; ++i) {
        lua_getfield(L, -1, kFileOpenerNames[i]);
        m_fileOpeners[i] = lua_tocfunction(L, -1);
        if (m_fileOpeners[i] != nullptr) {
            lua_pushcfunction(L, kOpeners[i]);
            TakeEnvironmentOf(L, -2);
            lua_setfield(L, -3, kFileOpenerNames[i]);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

// The io function itself runs in this call's frame (with its environment), so the file
// it made is still on the stack, above the arguments, when it returns.
template <int N>
int CScriptEngine::OpenThroughLibrary(lua_State* L) {
    CScriptEngine* engine = FromState(L);
    int arguments = lua_gettop(L);
    int results = engine->m_fileOpeners[N](L);
    std::FILE** file = lua_gettop(L) > arguments ? FileAt(L, arguments + 1) : nullptr;
    if (file == nullptr || *file == nullptr || IsStandardStream(*file)) return results;
    auto& open = engine->m_openFiles;
    if (std::find(open.begin(), open.end(), *file) != open.end()) return results;
    try {
        open.push_back(*file);
    } catch (const std::bad_alloc&) {
        std::fclose(*file);
        *file = nullptr;
        return luaL_error(L, "not enough memory");
    }
    return results;
}

// io.open's closer, as the script sees it. It refuses what the library's would crash on:
// a standard stream (the program's own output), a file closed already.
int CScriptEngine::CloseThroughLibrary(lua_State* L) {
    CScriptEngine* engine = FromState(L);
    auto** file = static_cast<std::FILE**>(luaL_checkudata(L, 1, LUA_FILEHANDLE));
    if (*file == nullptr) return luaL_error(L, "attempt to use a closed file");
    std::FILE* closing = *file;
    if (IsStandardStream(closing)) {
        lua_pushnil(L);
        lua_pushliteral(L, "cannot close standard file");
        return 2;
    }
    int results = engine->m_fileCloser(L);
    engine->ForgetFile(closing);
    return results;
}

// io.close and file:close: a file without a closer cannot be closed now (the run's end
// closes it).
int CScriptEngine::CloseCheckingCloser(lua_State* L) {
    // With no argument io.close closes the default output, which its environment holds
    // at Lua 5.1's index 2.
    if (lua_isnone(L, 1)) {
        lua_rawgeti(L, LUA_ENVIRONINDEX, 2);
        bool has = HasCloser(L, -1);
        lua_pop(L, 1);
        if (!has) return luaL_error(L, "the default output file has no closer");
    } else if (!HasCloser(L, 1)) {
        lua_pushnil(L);
        lua_pushliteral(L, "the file has no closer");
        return 2;
    }
    return FromState(L)->m_ioClose(L);
}

// The files' finaliser while the script runs: one without a closer, or one the library
// no longer takes for a file (the registry's metatable of files was replaced since, and
// the library's finaliser would raise in the collector), stays open for the run's end.
int CScriptEngine::CollectCheckingCloser(lua_State* L) {
    if (!HasCloser(L, 1) || !lua_getmetatable(L, 1)) return 0;
    luaL_getmetatable(L, LUA_FILEHANDLE);
    bool current = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    if (!current) return 0;
    return FromState(L)->m_fileFinaliser(L);
}

// The files' finaliser once the script has ended, when the script's closers must not run:
// a file the library opened is closed here, in the order the state frees them.
int CScriptEngine::CloseFileAtEnd(lua_State* L) {
    std::FILE** file = FileAt(L, 1);
    if (file == nullptr || *file == nullptr) return 0;
    if (FromState(L)->ForgetFile(*file)) {
        std::fclose(*file);
        *file = nullptr;
    }
    return 0;
}

bool CScriptEngine::ForgetFile(std::FILE* file) {
    auto it = std::find(m_openFiles.begin(), m_openFiles.end(), file);
    if (it == m_openFiles.end()) return false;
    m_openFiles.erase(it);
    return true;
}

// What the state's finalisers did not close: files whose metatable the script made (a
// replaced registry entry) or took the finaliser from, files collected without a closer.
void CScriptEngine::CloseRecordedFiles() {
    for (std::FILE* file : m_openFiles) std::fclose(file);
    m_openFiles.clear();
}
