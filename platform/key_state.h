// Whether a key or mouse button is down at this moment, as the platform sees it.
#pragma once

#include <windows.h>

inline bool KeyDown(int code) { return (GetAsyncKeyState(code) & 0x8000) != 0; }
