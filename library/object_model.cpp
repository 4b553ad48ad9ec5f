#include "library/object_model.h"

#include "host/script_engine.h"
#include "host/script_stack.h"

namespace {

const char kCatchAll[] = "onevent";
const char kTooManyResults[] = "too many results to fire an event";

// Labels are unique within a run: each run starts them at 1.
struct ObjectRunState : CRunState::Part {
    int nextLabel = 1;
};

int AbsoluteIndex(lua_State* L, int index) {
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
}

// Pushes t[key] of the table at `table`, first storing a new empty table there when
// the field holds none; returns the pushed table's index.
int PushSubtable(CScriptStack& e, int table, const std::string& key) {
    e.PushString(key);
    e.GetTable(table);
    if (!e.IsTable(-1)) {
        e.Pop(1);
        e.NewTable();
        e.PushString(key);
        e.PushValue(-2);
        e.SetTable(table);
    }
    return e.GetTop();
}

// Pushes the object's hooks table and its list for `event`, returning the list's index;
// returns 0 with the stack unchanged when either is not a table.
int PushHookList(CScriptStack& e, int object, const std::string& event) {
    int top = e.GetTop();
    e.PushTableField("hooks", object);
    if (e.IsTable(-1)) {
        e.PushString(event);
        e.GetTable(-2);
        if (e.IsTable(-1)) return e.GetTop();
    }
    e.SetTop(top);
    return 0;
}

// Pushes the hook function of entry i of the list, or returns false with the stack
// unchanged: a walk ends silently at the first entry that is not a table or has no
// function.
bool PushHookFunction(CScriptStack& e, int list, int i) {
    e.PushInteger(i);
    e.GetTable(list);
    if (!e.IsTable(-1)) {
        e.Pop(1);
        return false;
    }
    e.GetField(-1, "hookfunc");
    e.Remove(-2);
    if (e.IsFunction(-1)) return true;
    e.Pop(1);
    return false;
}

bool HasHandlerAt(CScriptStack& e, const std::string& event, int object) {
    if (!e.IsTable(object)) return false;
    if (event != kCatchAll && HasHandlerAt(e, kCatchAll, object)) return true;
    int top = e.GetTop();
    int list = PushHookList(e, object, event);
    // Only the first entry counts: a list whose first entry is malformed calls nothing.
    bool found = list != 0 && PushHookFunction(e, list, 1);
    e.SetTop(top);
    if (found) return true;
    e.PushString(event);
    e.GetTable(object);
    found = e.IsFunction(-1);
    e.Pop(1);
    return found;
}

// The protected part of FireEvent: object at 1, event table at 2, the FireCall at 3.
const int kObject = 1;
const int kEvent = 2;

struct FireCall {
    const std::string* event;
    int nresults;
    bool userfire;
};

// Slots a walk needs besides the results: hooks table, list, function and arguments.
const int kWalkSlots = 8;

// Writes userfire afresh, so no handler can pass a changed value on to the next, then
// calls the function on top with (object, [event name,] event table).
void CallHandler(CScriptStack& e, int nameIndex, bool userfire, int results) {
    e.PushBoolean(userfire);
    e.SetField(kEvent, "userfire");
    e.PushValue(kObject);
    if (nameIndex != 0) e.PushValue(nameIndex);
    e.PushValue(kEvent);
    e.Call(nameIndex != 0 ? 3 : 2, results);
}

// Calls the handler on top for n + 1 results. A first result of false consumes the
// event and leaves the other n on top; otherwise every result is dropped.
bool CallMayConsume(CScriptStack& e, int nameIndex, const FireCall& call) {
    CallHandler(e, nameIndex, call.userfire, call.nresults + 1);
    int first = -(call.nresults + 1);
    if (e.IsBoolean(first) && !e.ToBoolean(first)) {
        e.Remove(first);
        return true;
    }
    e.Pop(call.nresults + 1);
    return false;
}

// Walks the hooks of `event` in order. The list is read by position at every step, so
// hooks that handlers add or remove meanwhile take effect for the positions not yet
// visited.
bool CallHooks(CScriptStack& e, const std::string& event, int nameIndex, const FireCall& call) {
    int top = e.GetTop();
    int list = PushHookList(e, kObject, event);
    if (list == 0) return false;
    for (int i = 1; PushHookFunction(e, list, i); ++i)
        if (CallMayConsume(e, nameIndex, call)) return true;
    e.SetTop(top);
    return false;
}

// Returns the event's results; lua_pcall pads them to the count with nils.
int FireProtected(lua_State* L) {
    CScriptStack e(L);
    const FireCall& call = *static_cast<const FireCall*>(lua_touserdata(L, 3));
    const int n = call.nresults;
    if (!lua_checkstack(L, n + kWalkSlots)) e.RaiseError(kTooManyResults);
    if (*call.event != kCatchAll && HasHandlerAt(e, kCatchAll, kObject)) {
        e.PushString(*call.event);
        int nameIndex = e.GetTop();
        if (CallHooks(e, kCatchAll, nameIndex, call)) return n;
        e.GetField(kObject, kCatchAll);
        if (e.IsFunction(-1) && CallMayConsume(e, nameIndex, call)) return n;
        e.SetTop(nameIndex - 1);
    }
    if (CallHooks(e, *call.event, 0, call)) return n;
    // The own handler comes last and cannot consume: its results are the event's.
    e.PushString(*call.event);
    e.GetTable(kObject);
    if (!e.IsFunction(-1)) return 0;
    CallHandler(e, 0, call.userfire, n);
    return n;
}

struct HasHandlerCall {
    const std::string* event;
    bool answer;
};

int HasHandlerProtected(lua_State* L) {
    CScriptStack e(L);
    auto* call = static_cast<HasHandlerCall*>(lua_touserdata(L, 2));
    call->answer = HasHandlerAt(e, *call->event, 1);
    return 0;
}

// The two leading arguments of the object functions: the object and the event name.
std::string ReadObjectAndEvent(CScriptStack& e) {
    if (!e.IsTable(1)) e.ArgError(1, "expecting table");
    std::string event = e.CheckString(2);
    return event;
}

// The position of the first entry with `label`, or 0; the search ends at the first
// entry that is not a table.
int FindHook(CScriptStack& e, int list, int label) {
    for (int i = 1;; ++i) {
        e.PushInteger(i);
        e.GetTable(list);
        if (!e.IsTable(-1)) {
            e.Pop(1);
            return 0;
        }
        e.GetField(-1, "label");
        bool found = e.IsNumber(-1) && e.ToInteger(-1) == label;
        e.Pop(2);
        if (found) return i;
    }
}

// Moves the entries after `position` down by one; the nil past the end closes the list.
void RemoveEntry(CScriptStack& e, int list, int position) {
    for (int j = position;; ++j) {
        e.PushInteger(j);
        e.PushInteger(j + 1);
        e.GetTable(list);
        bool end = e.IsNil(-1);
        e.SetTable(list);
        if (end) return;
    }
}

// object.addhook(obj, name, func) -> label
int ScriptAddHook(lua_State* L) {
    CScriptStack e(L);
    std::string event = ReadObjectAndEvent(e);
    if (!e.IsFunction(3)) e.ArgError(3, "expecting function");
    int hooks = PushSubtable(e, 1, "hooks");
    int list = PushSubtable(e, hooks, event);
    int position = static_cast<int>(e.GetLength(list)) + 1;
    int label = e.Engine().RunState().Get<ObjectRunState>().nextLabel++;
    e.PushInteger(position);
    e.NewTable();
    e.SetFieldInteger("label", label);
    e.PushValue(3);
    e.SetField(-2, "hookfunc");
    e.SetTable(list);
    e.PushInteger(label);
    return 1;
}

// object.removehook(obj, name, label) -> whether a hook was removed
int ScriptRemoveHook(lua_State* L) {
    CScriptStack e(L);
    std::string event = ReadObjectAndEvent(e);
    int label = e.CheckInteger(3);
    int list = PushHookList(e, 1, event);
    int position = list != 0 ? FindHook(e, list, label) : 0;
    if (position != 0) RemoveEntry(e, list, position);
    e.PushBoolean(position != 0);
    return 1;
}

// object.fireevent(obj, name [, args [, nresults]]) -> nresults values
int ScriptFireEvent(lua_State* L) {
    CScriptStack e(L);
    std::string event = ReadObjectAndEvent(e);
    int nresults = e.OptInteger(4, 0);
    if (nresults < 0) e.ArgError(4, "expecting non-negative number");
    if (!e.IsTable(3)) {
        e.SetTop(2);
        e.NewTable();
    }
    if (event == kCatchAll) e.ArgError(2, "cannot fire \"onevent\" directly");
    e.SetTop(3);
    e.Remove(2);
    if (!FireEvent(L, event, nresults, true)) e.Error();
    return nresults;
}

struct ScriptFunction {
    const char* name;
    lua_CFunction function;
};

// The methods every object carries, the same functions as object.<name>.
const ScriptFunction kMethods[] = {
    {"addhook", ScriptAddHook},
    {"removehook", ScriptRemoveHook},
    {"fireevent", ScriptFireEvent},
};

// object.create(...) -> a new object, or every argument with the tables made objects
int ScriptCreate(lua_State* L) {
    CScriptStack e(L);
    int count = e.GetTop();
    if (count == 0) {
        e.NewObject();
        return 1;
    }
    for (int i = 1; i <= count; ++i)
        if (e.IsTable(i)) MakeObject(L, i);
    return count;
}

}  // namespace

void RegisterObjectModule(CScriptStack& s) {
    s.RegisterFunction("object.create", ScriptCreate);
    for (const ScriptFunction& method : kMethods)
        s.RegisterFunction(std::string("object.") + method.name, method.function);
    s.Engine().RunState().Get<ObjectRunState>();
}

void MakeObject(lua_State* L, int index) {
    CScriptStack e(L);
    index = AbsoluteIndex(L, index);
    for (const ScriptFunction& method : kMethods) {
        e.PushFunction(method.function);
        e.SetField(index, method.name);
    }
    e.NewTable();
    e.SetField(index, "hooks");
}

bool FireEvent(lua_State* L, const std::string& eventName, int nresults, bool userfire) {
    if (lua_gettop(L) < 2 || !lua_istable(L, -2) || !lua_istable(L, -1))
        CScriptStack(L).RaiseError("Fatal Error: FireEvent expecting two tables on top of stack");
    FireCall call = {&eventName, nresults < 0 ? 0 : nresults, userfire};
    // Room for the call itself now and for every result when it returns.
    if (!lua_checkstack(L, call.nresults + 2)) {
        lua_pop(L, 2);
        lua_pushstring(L, kTooManyResults);
        return false;
    }
    lua_pushcfunction(L, FireProtected);
    lua_insert(L, -3);
    lua_pushlightuserdata(L, &call);
    return lua_pcall(L, 3, call.nresults, 0) == 0;
}

bool HasHandler(lua_State* L, const std::string& eventName, int index) {
    index = AbsoluteIndex(L, index);
    if (!lua_istable(L, index)) return false;
    HasHandlerCall call = {&eventName, true};
    if (!lua_checkstack(L, 3)) return true;
    lua_pushcfunction(L, HasHandlerProtected);
    lua_pushvalue(L, index);
    lua_pushlightuserdata(L, &call);
    if (lua_pcall(L, 2, 0, 0) != 0) lua_pop(L, 1);
    return call.answer;
}
