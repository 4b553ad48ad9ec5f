// Two fields of a thread's hook that Lua's interface leaves out. Whether Lua calls hooks
// there: Lua stops them while a hook runs, so a hook function of the script's would run
// beyond the reach of a halt; the engine lets its own hook in meanwhile. And how many
// instructions Lua's count has left before its next count event: setting a hook starts
// the count afresh, so the engine takes off what the script's count has run first.
#pragma once

#include "core/lua.hpp"

void AllowHooks(lua_State* L, bool allowed);
int HookCountLeft(lua_State* L);
