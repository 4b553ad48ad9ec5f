// Script windows: the window class, the registries of live windows and controls, and
// the operations the rest of the library uses to find and check window objects.
#pragma once

#include <windows.h>

#include <string>

#include "host/lua.hpp"

class CScriptEngine;

// Bit mask of the object kinds a function accepts.
enum WindowKind : unsigned {
    kKindWindow = 1,
    kKindButton = 2,
    kKindEdit = 4,
    kKindStatic = 8,
    kKindAny = 15,
};

extern const char kScriptWindowClass[];

// Frame life: the class exists while a frame does.
void RegisterWindowClass(HINSTANCE instance);
void UnregisterWindowClass();

// Registers the window functions and the four handle kinds for a new run.
void RegisterWindowModule(CScriptEngine& engine);

// Destroys every script window; must run on the thread that created them (the worker,
// as its run ends). Empties the open-window and control lists.
void DestroyScriptWindows();
// End of run on the frame's side: empties the lists (the worker has already destroyed
// its windows).
void CloseAllWindows();
void EnableAllWindows(bool enable);

int WindowTypeId(unsigned kind);
int GetWindowCount();

// The window handle of the table at `index`, or null; never raises.
HWND GetWindowHandle(CScriptEngine& engine, int index);
// Pushes the script table of a window or control handle; raises the look-up errors.
void PushWindowTable(lua_State* L, HWND hwnd);
// The type id of "button", "edit" or "static" for a control of `parent`, or -1.
int FindChildKind(HWND parent, HWND control);
// The handle of argument 1 when it is a live object of one of the kinds in `kindMask`;
// raises an argument error otherwise.
HWND CheckWindowObject(lua_State* L, unsigned kindMask);
// Appends a new control to its kind's list.
void AddControlHandle(HWND control, unsigned kind);

// The hovered window of the message pump (a window or a control), or null.
HWND GetHoveredWindow();
void SetHoveredWindow(HWND hwnd);

// Window creation and destruction steps, run by the window procedure.
LRESULT OnWindowCreate(lua_State* L, HWND hwnd, const CREATESTRUCTA* create);
void OnWindowDestroy(lua_State* L, HWND hwnd);

// Copies every field of the table at `table` into the table on top, replacing fields of
// the same name.
void CopyTableFields(CScriptEngine& e, int table);
// Pushes the field `key` of the table on top, first storing a new empty table there when
// the field holds no table.
void PushFieldTable(CScriptEngine& e, const char* key);
// Gives the table on top a new empty `data` table unless it holds a data value already.
void SetDefaultData(CScriptEngine& e);

// Hands a queued message for `hwnd` (or any window when null) on to its procedure, one
// at a time, until none is left or a handler has failed.
void DrainMessages(lua_State* L, HWND hwnd);
