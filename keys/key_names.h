// Names of the virtual-key codes and the characters their keys type on a US keyboard.
// Scripts use the names through input.key; input.getkey turns a typed character into
// the code of its key.
#pragma once

#include <string>

#include "core/lua.hpp"

// The name of `code` ("ESCAPE" for 27), or null when the code has none or is outside
// 0..255.
const char* KeyName(int code);

// The characters the key of `code` types, unshifted first ("1!" for 49), or null.
const char* KeyCharacters(int code);

// The lowest code that one of the characters of `text` belongs to, or -1 when none does.
int KeyCodeForText(const std::string& text);

// Fills the table on top of the stack both ways: t[name] = code and t[code] = name.
void BuildKeyTable(lua_State* L);
