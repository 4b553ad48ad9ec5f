// The script functions of the window module, registered as window.* and stored as
// methods in window and control tables.
#pragma once

#include "core/lua.hpp"

int WindowCreate(lua_State* L);
int WindowGetCount(lua_State* L);
int WindowClose(lua_State* L);
int WindowDestroy(lua_State* L);
int WindowPumpMessages(lua_State* L);
int WindowHasMessages(lua_State* L);
int WindowSetTimer(lua_State* L);
int WindowInvalidate(lua_State* L);
int WindowSetTitle(lua_State* L);
int WindowGetTitle(lua_State* L);
int WindowEnable(lua_State* L);
int WindowDisable(lua_State* L);
int WindowIsEnabled(lua_State* L);
int WindowIsValid(lua_State* L);
int WindowSetPosition(lua_State* L);
int WindowGetPosition(lua_State* L);
int WindowUseScreenPixels(lua_State* L);
int WindowGetScale(lua_State* L);
int WindowCreateButton(lua_State* L);
int WindowCreateEdit(lua_State* L);
int WindowCreateStatic(lua_State* L);
