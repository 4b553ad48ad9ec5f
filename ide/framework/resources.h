// Access to the program's own resources (they are linked into the executable).
#pragma once

#include <windows.h>

#include <string>

HINSTANCE ResourceInstance();
// The string of `id` from the string table; empty when there is none.
std::string LoadResourceString(UINT id);
