// Reads and writes the fields of Lua's own state layout that its interface leaves out.
#include "core/hook_permission.h"

#include "lstate.h"

void AllowHooks(lua_State* L, bool allowed) { L->allowhook = allowed ? 1 : 0; }

int HookCountLeft(lua_State* L) { return L->hookcount; }
