// Script windows: the window class, the registries of live windows and controls, and
// the operations the rest of the library uses to find and check window objects.
#pragma once

#include <windows.h>

#include <string>

#include <vector>

#include "host/lua.hpp"
#include "host/run_state.h"

class CScriptStack;

// Bit mask of the object kinds a function accepts.
enum WindowKind : unsigned {
    kKindWindow = 1,
    kKindButton = 2,
    kKindEdit = 4,
    kKindStatic = 8,
    kKindAny = 15,
};

extern const char kScriptWindowClass[];

// What the window module keeps for one run. Only the run's worker uses it.
struct WindowRunState : CRunState::Part {
    // The handle type ids of window, button, edit and static.
    int typeIds[4] = {-1, -1, -1, -1};
    std::vector<HWND> openWindows;
    std::vector<HWND> controls[3];  // buttons, edits, statics
    // The window or control the mouse was last seen over by the message pump.
    HWND hovered = nullptr;

    int TypeId(unsigned kind) const;
    // The type id of "button", "edit" or "static" for a control of `parent`, or -1.
    int FindChildKind(HWND parent, HWND control) const;
    void AddControl(HWND control, unsigned kind);
    // Drops a destroyed window or control from the hovered slot.
    void Forget(HWND hwnd);
};
WindowRunState& ScriptWindows(lua_State* L);

// Frame life: the class exists while a frame does; its windows show `icon`.
void RegisterWindowClass(HINSTANCE instance, HICON icon);
void UnregisterWindowClass();

// Registers the window functions and the four handle kinds for a new run.
void RegisterWindowModule(CScriptStack& s);

// Destroys every script window; must run on the thread that created them (the worker,
// as its run ends). Every window forgets the script before any is destroyed.
void DestroyScriptWindows(lua_State* L);
void EnableAllWindows(lua_State* L, bool enable);

// The window handle of the table at `index`, or null; never raises.
HWND GetWindowHandle(CScriptStack& s, int index);
// Pushes the script table of a window or control handle; raises the look-up errors.
void PushWindowTable(lua_State* L, HWND hwnd);
// The handle of argument 1 when it is a live object of one of the kinds in `kindMask`;
// raises an argument error otherwise.
HWND CheckWindowObject(lua_State* L, unsigned kindMask);

// The geometry fields of window and control tables, set on the table on top: x, y,
// totalwidth and totalheight from the outer rectangle, width and height from the client
// size.
void SetGeometryFields(CScriptStack& s, const RECT& outer, SIZE client);
// The outer rectangle and client size now; a control's corner is given in its parent's
// client coordinates, a window's on the screen.
void GetGeometry(HWND hwnd, RECT& outer, SIZE& client);

// Window creation and destruction steps, run by the window procedure.
LRESULT OnWindowCreate(lua_State* L, HWND hwnd, const CREATESTRUCTA* create);
void OnWindowDestroy(lua_State* L, HWND hwnd);

// Copies every field of the table at `table` into the table on top, replacing fields of
// the same name.
void CopyTableFields(CScriptStack& s, int table);
// Pushes the field `key` of the table on top, first storing a new empty table there when
// the field holds no table.
void PushFieldTable(CScriptStack& s, const char* key);
// Gives the table on top a new empty `data` table unless it holds a data value already.
void SetDefaultData(CScriptStack& s);

// Hands a queued message for `hwnd` (or any window when null) on to its procedure, one
// at a time, until none is left or a handler has failed.
void DrainMessages(lua_State* L, HWND hwnd);
