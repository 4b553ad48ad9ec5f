// Names of the virtual-key codes and the characters their keys type on a US keyboard.
// Scripts use the names through input.key; input.getkey turns a typed character into
// the code of its key.
#pragma once

#include "core/lua.hpp"

// The name of `code` ("ESCAPE" for 27), or null when the code has none or is outside
// 0..255.
const char* KeyName(int code);

// The characters the key of `code` types, unshifted first ("1!" for 49), or null.
const char* KeyCharacters(int code);

// The code of the key that types `character` (a code point), Shift or not, or -1 when no
// key does.
int KeyCodeForCharacter(char32_t character);

// Fills the table on top of the stack both ways: t[name] = code and t[code] = name.
void BuildKeyTable(lua_State* L);
