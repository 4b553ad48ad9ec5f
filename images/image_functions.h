// The script functions of the image library, registered as image.* and stored as
// methods in image objects.
#pragma once

#include "core/lua.hpp"

int ImageCreate(lua_State* L);
int ImageLoad(lua_State* L);
int ImageSave(lua_State* L);
int ImageGetPixel(lua_State* L);
int ImageSetPixel(lua_State* L);
int ImageDestroy(lua_State* L);
int ImageBlit(lua_State* L);
int ImageStretchBlit(lua_State* L);
int ImageClear(lua_State* L);
int ImageReplaceColor(lua_State* L);
// window.capture(w), registered with the window functions.
int WindowCapture(lua_State* L);
