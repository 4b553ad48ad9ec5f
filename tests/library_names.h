// The names a Lua state holds, read the way the catalogue lists them, and the catalogue's
// names of one origin: what the tests of the catalogue compare.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/lua.hpp"
#include "catalogue/library_catalogue.h"

// Every global but _G's own fields, and "module.member" for every string key of a table
// held by a global ("window.create", "math.pi"), sorted.
inline std::vector<std::string> GlobalNames(lua_State* L) {
    std::vector<std::string> names;
    for (lua_pushnil(L); lua_next(L, LUA_GLOBALSINDEX) != 0; lua_pop(L, 1)) {
        std::string global = lua_tostring(L, -2);
        if (!lua_istable(L, -1) || global == "_G") {
            names.push_back(global);
            continue;
        }
        for (lua_pushnil(L); lua_next(L, -2) != 0; lua_pop(L, 1))
            if (lua_type(L, -2) == LUA_TSTRING) names.push_back(global + "." + lua_tostring(L, -2));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The catalogue's names whose origin includes `origin`, sorted.
inline std::vector<std::string> CatalogueNames(unsigned origin) {
    std::vector<std::string> names;
    for (const LibraryName& entry : LibraryCatalogue())
        if (entry.origin & origin) names.push_back(entry.name);
    return names;
}
