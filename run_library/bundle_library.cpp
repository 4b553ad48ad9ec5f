#include "run_library/bundle_library.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "core/file_bundle.h"
#include "core/script_engine.h"
#include "core/script_file.h"
#include "core/script_stack.h"

namespace {

// Every replacement keeps the function it replaces as its first upvalue, and hands it
// the call whenever the name is not one the bundle carries; the second is Lua's own
// io.open, which lends its environment to the files they open.
const int kOriginal = lua_upvalueindex(1);
const int kIoOpen = lua_upvalueindex(2);

const CFileBundle::Entry* FindEntry(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TSTRING) return nullptr;
    return CScriptStack(L).Engine().FileBundle()->Find(lua_tostring(L, index));
}

// Hands the call to the replaced function; a name it reads is read from the disk where
// the bundle says (CFileBundle::DiskName).
int CallOriginal(lua_State* L, bool reads = true) {
    if (reads && lua_type(L, 1) == LUA_TSTRING) {
        std::string name = CScriptStack(L).Engine().FileBundle()->DiskName(lua_tostring(L, 1));
        lua_pushlstring(L, name.data(), name.size());
        lua_replace(L, 1);
    }
    lua_pushvalue(L, kOriginal);
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// Compiles an embedded file as loadfile compiles a file on disk: named "@" and its name,
// a first line starting with '#' skipped. Pushes the function or the error text.
int LoadEntry(lua_State* L, const CFileBundle::Entry& entry, const std::string& name) {
    size_t start = 0;
    if (entry.size > 0 && entry.data[0] == '#') {
        while (start < entry.size && entry.data[start] != '\n') ++start;
    }
    return luaL_loadbuffer(L, entry.data + start, entry.size - start, ("@" + name).c_str());
}

// dofile(name)
int BundleDoFile(lua_State* L) {
    const CFileBundle::Entry* entry = FindEntry(L, 1);
    if (entry == nullptr) return CallOriginal(L);
    std::string name = lua_tostring(L, 1);
    lua_settop(L, 0);
    if (LoadEntry(L, *entry, name) != 0) lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L);
}

// loadfile(name)
int BundleLoadFile(lua_State* L) {
    const CFileBundle::Entry* entry = FindEntry(L, 1);
    if (entry == nullptr) return CallOriginal(L);
    if (LoadEntry(L, *entry, lua_tostring(L, 1)) == 0) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

// A mode that only reads ("r", "rb"): anything that writes goes to the disk.
bool ReadsOnly(const char* mode) { return mode[0] == 'r' && std::strchr(mode, '+') == nullptr; }

// Pushes an io file for the embedded bytes, of the same kind as io.open's, or nil and the
// reason. Lua's io library closes a file through the __close of its environment: the
// file takes that of Lua's own io.open.
int PushEntryFile(lua_State* L, const CFileBundle::Entry& entry, const char* name, bool text) {
    std::FILE** slot = static_cast<std::FILE**>(lua_newuserdata(L, sizeof(std::FILE*)));
    *slot = nullptr;
    luaL_getmetatable(L, LUA_FILEHANDLE);
    lua_setmetatable(L, -2);
    lua_getfenv(L, kIoOpen);
    lua_setfenv(L, -2);
    *slot = OpenCopyOfBytes(entry.data, entry.size, text);
    if (*slot != nullptr) return 1;
    int error = errno;
    lua_pushnil(L);
    lua_pushfstring(L, "%s: %s", name, std::strerror(error));
    lua_pushinteger(L, error);
    return 3;
}

// io.open(name [, mode])
int BundleOpen(lua_State* L) {
    const char* mode = luaL_optstring(L, 2, "r");
    const CFileBundle::Entry* entry = ReadsOnly(mode) ? FindEntry(L, 1) : nullptr;
    if (entry == nullptr) return CallOriginal(L, ReadsOnly(mode));
    return PushEntryFile(L, *entry, lua_tostring(L, 1), std::strchr(mode, 'b') == nullptr);
}

// The iterator io.lines(name) gives for an embedded file: its lines, then the file
// closes, as Lua's own does.
int EntryLine(lua_State* L) {
    std::FILE** slot = static_cast<std::FILE**>(lua_touserdata(L, lua_upvalueindex(1)));
    if (*slot == nullptr) luaL_error(L, "file is already closed");
    lua_getfield(L, lua_upvalueindex(1), "read");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_call(L, 1, 1);
    if (!lua_isnil(L, -1)) return 1;
    lua_getfield(L, lua_upvalueindex(1), "close");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_call(L, 1, 0);
    return 0;
}

// io.lines([name])
int BundleLines(lua_State* L) {
    const CFileBundle::Entry* entry = FindEntry(L, 1);
    if (entry == nullptr) return CallOriginal(L);
    const char* name = lua_tostring(L, 1);
    lua_settop(L, 1);
    if (PushEntryFile(L, *entry, name, true) != 1) return luaL_error(L, "%s", lua_tostring(L, -2));
    lua_pushcclosure(L, EntryLine, 1);
    return 1;
}

// The searcher require asks first: module a.b is the embedded a/b.lua or a/b/init.lua.
int BundleSearcher(lua_State* L) {
    std::string path = luaL_checkstring(L, 1);
    for (char& c : path)
        if (c == '.') c = '/';
    const CFileBundle* bundle = CScriptStack(L).Engine().FileBundle();
    for (const std::string& name : {path + ".lua", path + "/init.lua"}) {
        const CFileBundle::Entry* entry = bundle->Find(name);
        if (entry == nullptr) continue;
        if (LoadEntry(L, *entry, name) != 0)
            luaL_error(L, "error loading module '%s' from embedded file '%s':\n\t%s", lua_tostring(L, 1), name.c_str(),
                       lua_tostring(L, -1));
        return 1;
    }
    lua_pushfstring(L, "\n\tno embedded file '%s.lua'", path.c_str());
    return 1;
}

// Replaces table[field] (the table at `table`, below the io.open on top) by a closure of
// `fn` over the old value and io.open.
void Replace(lua_State* L, int table, const char* field, lua_CFunction fn) {
    lua_getfield(L, table, field);
    lua_pushvalue(L, -2);
    lua_pushcclosure(L, fn, 2);
    lua_setfield(L, table, field);
}

}  // namespace

void RegisterBundleFunctions(CScriptStack& s) {
    if (s.Engine().FileBundle() == nullptr) return;
    lua_State* L = s.State();
    lua_getglobal(L, "io");
    int io = lua_gettop(L);
    lua_getfield(L, io, "open");
    Replace(L, LUA_GLOBALSINDEX, "dofile", BundleDoFile);
    Replace(L, LUA_GLOBALSINDEX, "loadfile", BundleLoadFile);
    Replace(L, io, "lines", BundleLines);
    Replace(L, io, "open", BundleOpen);
    // The searcher goes second, after the one that finds modules already preloaded.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    lua_getglobal(L, "table");
    lua_getfield(L, -1, "insert");
    lua_pushvalue(L, -3);
    lua_pushinteger(L, 2);
    lua_pushcfunction(L, BundleSearcher);
    lua_call(L, 3, 0);
    lua_settop(L, io - 1);
}
