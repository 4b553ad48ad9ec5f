// An empty hook of the shape every run once carried, on calls, returns and every
// hundredth instruction: what the Lua figures compare a run with.
#pragma once

#include "core/lua.hpp"

inline void EmptyHook(lua_State*, lua_Debug*) {}

inline void SetEmptyHook(lua_State* L) {
    lua_sethook(L, EmptyHook, LUA_MASKCALL | LUA_MASKRET | LUA_MASKCOUNT, 100);
}
