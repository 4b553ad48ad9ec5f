// A bare Lua 5.1 interpreter for comparing script speed: `lua-reference [--hook] FILE`.
// With --hook it installs an empty hook on calls, returns and every 100 instructions,
// the cost every script run once paid for being haltable.
#include <cstdio>
#include <cstring>

#include "bench/empty_hook.h"
#include "core/lua.hpp"

int main(int argc, char** argv) {
    bool hook = argc == 3 && std::strcmp(argv[1], "--hook") == 0;
    if (argc != (hook ? 3 : 2)) {
        std::fprintf(stderr, "usage: lua-reference [--hook] FILE\n");
        return 3;
    }
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    if (hook) SetEmptyHook(L);
    int status = luaL_dofile(L, argv[argc - 1]);
    if (status != 0) std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
    lua_close(L);
    return status == 0 ? 0 : 1;
}
