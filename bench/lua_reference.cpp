// A bare Lua 5.1 interpreter for comparing script speed: `lua-reference [--hook] FILE`.
// With --hook it installs an empty hook on calls, returns and every 100 instructions,
// the cost every script run pays for being haltable.
#include <cstdio>
#include <cstring>

#include "core/lua.hpp"

static void EmptyHook(lua_State*, lua_Debug*) {}

int main(int argc, char** argv) {
    bool hook = argc == 3 && std::strcmp(argv[1], "--hook") == 0;
    if (argc != (hook ? 3 : 2)) {
        std::fprintf(stderr, "usage: lua-reference [--hook] FILE\n");
        return 3;
    }
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (hook) lua_sethook(L, EmptyHook, LUA_MASKCALL | LUA_MASKRET | LUA_MASKCOUNT, 100);
    int status = luaL_dofile(L, argv[argc - 1]);
    if (status != 0) std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    lua_close(L);
    return status == 0 ? 0 : 1;
}
