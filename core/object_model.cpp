#include "core/object_model.h"

#include "core/script_engine.h"
#include "core/script_stack.h"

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
int PushSubtable(CScriptStack& s, int table, const std::string& key) {
    s.PushString(key);
    s.GetTable(table);
    if (!s.IsTable(-1)) {
        s.Pop(1);
        s.NewTable();
        s.PushString(key);
        s.PushValue(-2);
        s.SetTable(table);
    }
    return s.GetTop();
}

// Pushes the object's hooks table and its list for `event`, returning the list's index;
// returns 0 with the stack unchanged when either is not a table.
int PushHookList(CScriptStack& s, int object, const std::string& event) {
    int top = s.GetTop();
    s.PushTableField("hooks", object);
    if (s.IsTable(-1)) {
        s.PushString(event);
        s.GetTable(-2);
        if (s.IsTable(-1)) return s.GetTop();
    }
    s.SetTop(top);
    return 0;
}

// Pushes the hook function of entry i of the list, or returns false with the stack
// unchanged: a walk ends silently at the first entry that is not a table or has no
// function.
bool PushHookFunction(CScriptStack& s, int list, int i) {
    s.PushInteger(i);
    s.GetTable(list);
    if (!s.IsTable(-1)) {
        s.Pop(1);
        return false;
    }
    s.GetField(-1, "hookfunc");
    s.Remove(-2);
    if (s.IsFunction(-1)) return true;
    s.Pop(1);
    return false;
}

bool HasHandlerAt(CScriptStack& s, const std::string& event, int object) {
    if (!s.IsTable(object)) return false;
    if (event != kCatchAll && HasHandlerAt(s, kCatchAll, object)) return true;
    int top = s.GetTop();
    int list = PushHookList(s, object, event);
    // Only the first entry counts: a list whose first entry is malformed calls nothing.
    bool found = list != 0 && PushHookFunction(s, list, 1);
    s.SetTop(top);
    if (found) return true;
    s.PushString(event);
    s.GetTable(object);
    found = s.IsFunction(-1);
    s.Pop(1);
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
void CallHandler(CScriptStack& s, int nameIndex, bool userfire, int results) {
    s.PushBoolean(userfire);
    s.SetField(kEvent, "userfire");
    s.PushValue(kObject);
    if (nameIndex != 0) s.PushValue(nameIndex);
    s.PushValue(kEvent);
    s.Call(nameIndex != 0 ? 3 : 2, results);
}

// Calls the handler on top for n + 1 results. A first result of false consumes the
// event and leaves the other n on top; otherwise every result is dropped.
bool CallMayConsume(CScriptStack& s, int nameIndex, const FireCall& call) {
    CallHandler(s, nameIndex, call.userfire, call.nresults + 1);
    int first = -(call.nresults + 1);
    if (s.IsBoolean(first) && !s.ToBoolean(first)) {
        s.Remove(first);
        return true;
    }
    s.Pop(call.nresults + 1);
    return false;
}

// Walks the hooks of `event` in order. The list is read by position at every step, so
// hooks that handlers add or remove meanwhile take effect for the positions not yet
// visited.
bool CallHooks(CScriptStack& s, const std::string& event, int nameIndex, const FireCall& call) {
    int top = s.GetTop();
    int list = PushHookList(s, kObject, event);
    if (list == 0) return false;
    for (int i = 1; PushHookFunction(s, list, i); ++i)
        if (CallMayConsume(s, nameIndex, call)) return true;
    s.SetTop(top);
    return false;
}

// Returns the event's results; lua_pcall pads them to the count with nils.
int FireProtected(lua_State* L) {
    CScriptStack s(L);
    const FireCall& call = *static_cast<const FireCall*>(lua_touserdata(L, 3));
    const int n = call.nresults;
    if (!lua_checkstack(L, n + kWalkSlots)) s.RaiseError(kTooManyResults);
    if (*call.event != kCatchAll && HasHandlerAt(s, kCatchAll, kObject)) {
        s.PushString(*call.event);
        int nameIndex = s.GetTop();
        if (CallHooks(s, kCatchAll, nameIndex, call)) return n;
        s.GetField(kObject, kCatchAll);
        if (s.IsFunction(-1) && CallMayConsume(s, nameIndex, call)) return n;
        s.SetTop(nameIndex - 1);
    }
    if (CallHooks(s, *call.event, 0, call)) return n;
    // The own handler comes last and cannot consume: its results are the event's.
    s.PushString(*call.event);
    s.GetTable(kObject);
    if (!s.IsFunction(-1)) return 0;
    CallHandler(s, 0, call.userfire, n);
    return n;
}

struct HasHandlerCall {
    const std::string* event;
    bool answer;
};

int HasHandlerProtected(lua_State* L) {
    CScriptStack s(L);
    auto* call = static_cast<HasHandlerCall*>(lua_touserdata(L, 2));
    call->answer = HasHandlerAt(s, *call->event, 1);
    return 0;
}

// The two leading arguments of the object functions: the object and the event name.
std::string ReadObjectAndEvent(CScriptStack& s) {
    if (!s.IsTable(1)) s.ArgError(1, "expecting table");
    std::string event = s.CheckString(2);
    return event;
}

// The position of the first entry with `label`, or 0; the search ends at the first
// entry that is not a table.
int FindHook(CScriptStack& s, int list, int label) {
    for (int i = 1;; ++i) {
        s.PushInteger(i);
        s.GetTable(list);
        if (!s.IsTable(-1)) {
            s.Pop(1);
            return 0;
        }
        s.GetField(-1, "label");
        bool found = s.IsNumber(-1) && s.ToInteger(-1) == label;
        s.Pop(2);
        if (found) return i;
    }
}

// Moves the entries after `position` down by one; the nil past the end closes the list.
void RemoveEntry(CScriptStack& s, int list, int position) {
    for (int j = position;; ++j) {
        s.PushInteger(j);
        s.PushInteger(j + 1);
        s.GetTable(list);
        bool end = s.IsNil(-1);
        s.SetTable(list);
        if (end) return;
    }
}

// object.addhook(obj, name, func) -> label
int ScriptAddHook(lua_State* L) {
    CScriptStack s(L);
    std::string event = ReadObjectAndEvent(s);
    if (!s.IsFunction(3)) s.ArgError(3, "expecting function");
    int hooks = PushSubtable(s, 1, "hooks");
    int list = PushSubtable(s, hooks, event);
    int position = static_cast<int>(s.GetLength(list)) + 1;
    int label = s.Engine().RunState().Get<ObjectRunState>().nextLabel++;
    s.PushInteger(position);
    s.NewTable();
    s.SetFieldInteger("label", label);
    s.PushValue(3);
    s.SetField(-2, "hookfunc");
    s.SetTable(list);
    s.PushInteger(label);
    return 1;
}

// object.removehook(obj, name, label) -> whether a hook was removed
int ScriptRemoveHook(lua_State* L) {
    CScriptStack s(L);
    std::string event = ReadObjectAndEvent(s);
    int label = s.CheckInteger(3);
    int list = PushHookList(s, 1, event);
    int position = list != 0 ? FindHook(s, list, label) : 0;
    if (position != 0) RemoveEntry(s, list, position);
    s.PushBoolean(position != 0);
    return 1;
}

// object.fireevent(obj, name [, args [, nresults]]) -> nresults values
int ScriptFireEvent(lua_State* L) {
    CScriptStack s(L);
    std::string event = ReadObjectAndEvent(s);
    int nresults = s.OptInteger(4, 0);
    if (nresults < 0) s.ArgError(4, "expecting non-negative number");
    if (!s.IsTable(3)) {
        s.SetTop(2);
        s.NewTable();
    }
    if (event == kCatchAll) s.ArgError(2, "cannot fire \"onevent\" directly");
    s.SetTop(3);
    s.Remove(2);
    if (!FireEvent(L, event, nresults, true)) s.Error();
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
    CScriptStack s(L);
    int count = s.GetTop();
    if (count == 0) {
        s.NewObject();
        return 1;
    }
    for (int i = 1; i <= count; ++i)
        if (s.IsTable(i)) MakeObject(L, i);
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
    CScriptStack s(L);
    index = AbsoluteIndex(L, index);
    for (const ScriptFunction& method : kMethods) {
        s.PushFunction(method.function);
        s.SetField(index, method.name);
    }
    s.NewTable();
    s.SetField(index, "hooks");
}

bool FireEvent(lua_State* L, const std::string& eventName, int nresults, bool userfire) {
    if (lua_gettop(L) < 2 || !lua_istable(L, -2) || !lua_istable(L, -1))
        CScriptStack(L).RaiseError("Fatal Error: FireEvent expecting two tables on top of stack");
    FireCall call = {&eventName, nresults < 0 ? 0 : nresults, userfire};
    // Room for the call itself now and for every result when it returns. The count is
    // held to what a stack can ever take before any sum is made of it.
    if (call.nresults > LUAI_MAXCSTACK - kWalkSlots || !lua_checkstack(L, call.nresults + 2)) {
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
