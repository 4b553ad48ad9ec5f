// The window procedure of script windows and the helpers that turn messages into
// script events.
//
// Handlers run inside a protected call made by the procedure itself, so a Lua error
// never unwinds through the platform's dispatching code. The error value is kept in
// the state's registry and raised again by the library call that caused the delivery,
// once its platform call has returned (RaisePendingWindowError).
#pragma once

#include <windows.h>

#include <string>

#include "core/lua.hpp"

LRESULT CALLBACK ScriptWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Whether the target table of `hwnd` has a handler for the event. False while an
// earlier handler's error waits to be raised, so nothing more runs before it is.
bool WindowHasHandler(lua_State* L, HWND hwnd, const std::string& eventName);
// Fires the event on the target table of `hwnd` with the argument table on top; see
// FireEvent for the results.
bool FireWindowEvent(lua_State* L, HWND hwnd, const std::string& eventName, int nresults,
                     bool userfire);
// The usual firing of a message's event: argument table on top, fire, raise a failure.
// Leaves the `nresults` results on the stack.
void FireWindowEventOrRaise(lua_State* L, HWND hwnd, const std::string& eventName, int nresults);
// Sets alt, ctrl, lbutton, mbutton, rbutton and shift on the table on top: the modifier
// keys as they were when the message being handled was made, the buttons as they are now.
void SetKeyStateFields(lua_State* L);
void PushMouseEventArgs(lua_State* L, HWND target, UINT messageCode, WPARAM keyState,
                        LPARAM position);

// Raises the error a handler left during the platform call that has just returned.
void RaisePendingWindowError(lua_State* L);
bool HasPendingWindowError(lua_State* L);
// Keeps the text of an error raised outside every protected call of the window
// procedure, without calling Lua; it is raised like a handler's.
void KeepLostWindowError(lua_State* L, const char* text);
// Raises the error value on top as a handler's, which carries its own position.
[[noreturn]] void RaiseHandlerError(lua_State* L);

// Branches of the window procedure, one group per file.
LRESULT OnKeyMessage(lua_State* L, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OnMouseMessage(lua_State* L, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OnSizeOrMoveMessage(lua_State* L, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OnTimerMessage(lua_State* L, HWND hwnd, WPARAM timerId);
LRESULT OnPaintMessage(lua_State* L, HWND hwnd);
LRESULT OnEraseBackgroundMessage(lua_State* L, HWND hwnd, WPARAM wParam, LPARAM lParam);
LRESULT OnCommandMessage(lua_State* L, HWND hwnd, WPARAM wParam, LPARAM lParam);
