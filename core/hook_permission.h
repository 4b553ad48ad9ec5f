// Whether Lua calls hooks on a thread. Lua stops them there while a hook runs, so a hook
// function of the script's would run beyond the reach of a halt; the engine lets its own
// hook in meanwhile. Lua's interface has no call for this flag.
#pragma once

#include "core/lua.hpp"

bool HooksAllowed(lua_State* L);
void AllowHooks(lua_State* L, bool allowed);
