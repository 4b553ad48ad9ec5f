// Lua modules compiled into the programs: their names as `require` takes them and their
// text. The list ends with an entry of nulls.
#pragma once

struct EmbeddedLuaModule {
    const char* name;  // "luacheck.parser"; a folder's init.lua is the folder's name
    const char* text;
};

// luacheck's modules, made at build time from the cache (cmake/embed_lua_modules.cmake).
extern const EmbeddedLuaModule kLuacheckModules[];
