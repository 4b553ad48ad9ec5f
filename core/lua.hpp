// The Lua 5.1 headers. The library is compiled as C++, so its names are C++ names:
// include them without an extern "C" block.
#pragma once

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
