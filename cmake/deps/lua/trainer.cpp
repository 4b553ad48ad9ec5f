// The training run of the profiled Lua library: `lua-trainer SCRIPT...` runs each script
// in a fresh state with Lua's libraries and its `arg` table, as a bare interpreter would
// without arguments. A script that ends
// in an error is reported and the next one runs: every script's counts still count.
// The profile is written when the program returns from main.
#include <cstdio>

#include "lauxlib.h"
#include "lua.h"
#include "lualib.h"

int main(int argc, char** argv) {
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        lua_State* L = luaL_newstate();
        if (L == nullptr) return 1;
        luaL_openlibs(L);
        lua_newtable(L);
        lua_pushstring(L, argv[i]);
        lua_rawseti(L, -2, 0);
        lua_setglobal(L, "arg");
        if (luaL_dofile(L, argv[i]) != 0) {
            std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
            ++failed;
        }
        lua_close(L);
    }
    std::fprintf(stderr, "%d scripts run, %d ended in an error\n", argc - 1, failed);
    return 0;
}
