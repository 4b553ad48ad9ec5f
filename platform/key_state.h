// Whether a key or mouse button is down, as the platform sees it.
#pragma once

#include <windows.h>

// At this moment.
inline bool KeyDown(int code) { return (GetAsyncKeyState(code) & 0x8000) != 0; }

// When the message this thread took last from its queue was made: what goes with an
// input message however late it is handled.
inline bool KeyDownAtMessage(int code) { return (GetKeyState(code) & 0x8000) != 0; }
