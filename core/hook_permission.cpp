// Reads and writes the one field of Lua's own state layout that its interface leaves out.
#include "core/hook_permission.h"

#include "lstate.h"

bool HooksAllowed(lua_State* L) { return L->allowhook != 0; }

void AllowHooks(lua_State* L, bool allowed) { L->allowhook = allowed ? 1 : 0; }
