// The paint library: drawing on the device context of a window being painted, through
// paint objects that live for one paint event, and the global table `paint` with the
// same functions.
#pragma once

#include <windows.h>

class CScriptStack;

// Registers the "paint" handle type and the global `paint` for a new run.
void RegisterPaintLibrary(CScriptStack& s);
// Pushes a new paint object; with a device context it is registered and set as `hdc`,
// without one the table only carries the functions.
void PushPaintObject(CScriptStack& s, HDC dc);
// Revokes the paint object of `dc`: its functions refuse it from now on.
void ReleasePaintObject(CScriptStack& s, HDC dc);
// The device context of a live paint object at `index`, or null; never raises.
HDC GetPaintDC(CScriptStack& s, int index);

// Pushes a paint object for `dc` and revokes it when the scope ends, however it is
// left: a handler that fails must not leave a usable paint object behind.
class CPaintObjectScope {
public:
    CPaintObjectScope(CScriptStack& s, HDC dc);
    ~CPaintObjectScope();
    CPaintObjectScope(const CPaintObjectScope&) = delete;
    CPaintObjectScope& operator=(const CPaintObjectScope&) = delete;

private:
    CScriptStack& m_stack;
    HDC m_dc;
};
