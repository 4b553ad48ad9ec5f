/*
 * Joins string literals at compile time, so both version macros in the banner must be string
 * literals; only the Lua number is cut out at run time.
 */
#include "ide/start_banner.h"

#include <ScintillaVersion.h>

#include "core/lua.hpp"
#include "torvale_version.h"

namespace {

// LUA_RELEASE reads "Lua 5.1.5"; the banner names the number alone.
std::string LuaVersionNumber() {
    std::string release = LUA_RELEASE;
    size_t space = release.find(' ');
    // In "Lua 5.1.5" the space is at 3, so substr(4) gives "5.1.5".
    return space == std::string::npos ? release : release.substr(space + 1);
}

}  // namespace

std::string StartBanner() {
    return "Torvale v" TORVALE_VERSION "\n"
           "Written by the Torvale developers - https://torvale.example.org\n"
           "Torvale uses Lua v" + LuaVersionNumber() + " and Scintilla v" SCINTILLA_VERSION_TEXT "\n"
           "Please see the About menu option for more information";
}
