// Script objects: tables with addhook, removehook, fireevent and a hooks table, on
// which windows, controls and images rest. Firing an event calls the "onevent"
// catch-all first, then the event's hooks in the order they were added, then the
// object's own field named like the event.
#pragma once

#include <string>

#include "core/lua.hpp"

class CScriptStack;

// Registers object.create, object.addhook, object.removehook and object.fireevent.
// Called once at the start of every run.
void RegisterObjectModule(CScriptStack& s);

// Makes the table at `index` into a script object (a fresh, empty hooks table drops
// any hooks it had). Stack: unchanged.
void MakeObject(lua_State* L, int index);

// Fires `eventName` on the object at -2 with the event table at -1; `userfire` tells
// the handlers whether a script fired it. Each handler runs protected, so no Lua error
// leaves this call.
//   Success: true; the two tables are replaced by exactly `nresults` values.
//   Failure: false; the two tables are replaced by the error value, which the caller
//     raises with CScriptStack::Error once it is safe to do so.
// A negative count counts as 0. Raises "Fatal Error: FireEvent expecting two tables on
// top of stack" when the top two values are not tables.
bool FireEvent(lua_State* L, const std::string& eventName, int nresults, bool userfire);

// Whether firing `eventName` on the table at `index` would call any function. A look-up
// that raises counts as a handler, so that firing reports the error. Stack: unchanged.
bool HasHandler(lua_State* L, const std::string& eventName, int index);
