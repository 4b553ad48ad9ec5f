// Script windows: the window class, the registries of live windows and controls, and
// the operations the rest of the library uses to find and check window objects.
#pragma once

#include <windows.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/lua.hpp"
#include "core/run_state.h"
#include "platform/thread_dpi.h"

class CScriptStack;

// Bit mask of the object kinds a function accepts.
enum WindowKind : unsigned {
    kKindWindow = 1,
    kKindButton = 2,
    kKindEdit = 4,
    kKindStatic = 8,
    kKindAny = 15,
};

extern const wchar_t kScriptWindowClass[];

// What the window module keeps for one run. Only the run's worker uses it.
struct WindowRunState : CRunState::Part {
    // The handle type ids of window, button, edit and static.
    int typeIds[4] = {-1, -1, -1, -1};
    std::vector<HWND> openWindows;
    // The scale of each open window, fixed when it was made; its controls share it.
    std::map<HWND, PixelScale> scales;
    std::vector<HWND> controls[3];  // buttons, edits, statics
    // The window or control the mouse was last seen over by the message pump.
    HWND hovered = nullptr;
    // The first half of a character beyond the Basic Multilingual Plane, typed to
    // `halfTypedTo`: WM_CHAR brings such a character in two messages, and onchar waits
    // for the second.
    HWND halfTypedTo = nullptr;
    wchar_t halfTyped = 0;
    // Messages taken off the queue while an error waited to be raised.
    std::deque<MSG> held;
    // The waiting error is the system's own, not a handler's, and needs the script
    // line of the call that delivered its message.
    bool pendingNeedsPosition = false;
    // Set when a handler's error is raised out of the window procedure's handling.
    bool handlerFailed = false;
    // The script has called window.pumpmessages: its windows were kept.
    bool pumped = false;
    // An error raised outside the procedure's protected calls, kept as text.
    char lostError[160] = {};

    int TypeId(unsigned kind) const;
    // The type id of "button", "edit" or "static" for a control of `parent`, or -1.
    int FindChildKind(HWND parent, HWND control) const;
    void AddControl(HWND control, unsigned kind);
    // Drops a destroyed window or control from the hovered and half-typed slots.
    void Forget(HWND hwnd);
};
WindowRunState& ScriptWindows(lua_State* L);
// How the script's pixels map onto those of `hwnd`, a window or control of the run (the
// scale of windows made now for any other).
PixelScale WindowScale(lua_State* L, HWND hwnd);

// Frame life: the class exists while a frame does; its windows show `icon`.
void RegisterWindowClass(HINSTANCE instance, HICON icon);
void UnregisterWindowClass();
// Any thread: whether a script window of this process shows.
bool ScriptWindowShown();

// Registers the window functions and the four handle kinds for a new run.
void RegisterWindowModule(CScriptStack& s);

// Readies the worker for a run's windows, before the script runs: see window.usescreenpixels.
void PrepareWindowThread();
// Destroys every script window; must run on the thread that created them (the worker,
// as its run ends). Every window forgets the script before any is destroyed.
void DestroyScriptWindows(lua_State* L);
void EnableAllWindows(lua_State* L, bool enable);

// The window handle of the table at `index`, or null; never raises.
HWND GetWindowHandle(CScriptStack& s, int index);
// Whether `hwnd` is a window or control of the run that has not been destroyed: once a
// handler has destroyed its window, the rest of the message is not handled.
bool IsLiveScriptWindow(lua_State* L, HWND hwnd);
// Pushes the script table of a window or control handle; raises the look-up errors.
void PushWindowTable(lua_State* L, HWND hwnd);
// The handle of argument 1 when it is a live object of one of the kinds in `kindMask`;
// raises an argument error otherwise.
HWND CheckWindowObject(lua_State* L, unsigned kindMask);

// The geometry fields of window and control tables, set on the table on top in the
// script's pixels: x, y, totalwidth and totalheight from the outer rectangle, width and
// height from the client size, both in the window's pixels.
void SetGeometryFields(CScriptStack& s, const RECT& outer, SIZE client, const PixelScale& scale);
// The outer rectangle and client size now, in the window's pixels; a control's corner is
// given in its parent's client coordinates, a window's on the screen.
void GetGeometry(HWND hwnd, RECT& outer, SIZE& client);

// Window creation and destruction steps, run by the window procedure. window.create
// hands WM_CREATE the creating thread and the new window table through its creation
// parameter: CreatingState reads the one, PushCreatedTable pushes the other.
lua_State* CreatingState(const void* creation);
void PushCreatedTable(lua_State* L, const void* creation);
LRESULT OnWindowCreate(lua_State* L, HWND hwnd, const CREATESTRUCTW* create);
void OnWindowDestroy(lua_State* L, HWND hwnd);

// Copies every field of the table at `table` into the table on top, replacing fields of
// the same name.
void CopyTableFields(CScriptStack& s, int table);
// Pushes the field `key` of the table on top, first storing a new empty table there when
// the field holds no table.
void PushFieldTable(CScriptStack& s, const char* key);
// Gives the table on top a new empty `data` table unless it holds a data value already.
void SetDefaultData(CScriptStack& s);

// Shows a new top-level window of the run, which the system activates: it takes the
// keyboard from the frame that started the run, under Wine as on Windows.
void ShowTopLevelWindow(HWND hwnd);

// Hands the messages queued for `hwnd` when the call begins on to its procedure, one
// at a time, then what the system still sends and posts while the window settles,
// until none is left, a handler has failed or a halt is asked for. Repaints and timers
// asked for meanwhile wait for the next pumping, so a handler that keeps asking for
// them cannot keep the call from returning.
void DrainMessages(lua_State* L, HWND hwnd);
// Takes the next message for `hwnd` (for any window of the thread when null) off the
// queue, a message held back earlier first; `kinds` are PeekMessage's PM_QS_ flags (0
// for every kind). When a message sent to the thread during the look has left an error,
// the message taken is held back for a later call and the answer is false, so the error
// can be raised and nothing is lost.
bool TakeMessage(lua_State* L, HWND hwnd, MSG& msg, UINT kinds = 0);
