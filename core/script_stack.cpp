// Registration, argument and table readers, stack operations, handles and diagnostics.
#include "core/script_stack.h"

#include <cstdio>

#include "core/run_text.h"
#include "core/script_engine.h"
#include "core/object_model.h"

namespace {

// Calls the global tostring on the value at `index` and returns its text; a result that
// is not a string gives an empty text. Needs three free stack slots.
std::string ToText(lua_State* L, int index) {
    // A relative index is made absolute, since the pushes below would shift it: with a top of 3,
    // -1 becomes 3 - 1 + 1 = 3. Positive and pseudo-indices stay as they are.
    index = index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
    lua_getfield(L, LUA_GLOBALSINDEX, "tostring");
    lua_pushvalue(L, index);
    // The script may have replaced tostring, and the call is unprotected, so an error in it goes
    // on to whoever called this library function.
    lua_call(L, 1, 1);
    size_t length = 0;
    const char* text = lua_isstring(L, -1) ? lua_tolstring(L, -1, &length) : nullptr;
    std::string result = text != nullptr ? std::string(text, length) : std::string();
    lua_pop(L, 1);
    return result;
}

}  // namespace

CScriptEngine& CScriptStack::EngineOf(lua_State* L) { return *CScriptEngine::FromState(L); }

// Tests for a place on the stack, not for a value: an explicit nil counts as present, while
// negative and pseudo-indices never do.
bool CScriptStack::IsPresent(int index) { return index >= 1 && index <= lua_gettop(m_state); }

void CScriptStack::EnsureStack(int extra) {
    if (!lua_checkstack(m_state, extra)) luaL_error(m_state, "stack overflow");
}

void CScriptStack::PushFunction(lua_CFunction fn) {
    EnsureStack(1);
    lua_pushcclosure(m_state, fn, 0);
}

// Pops the value on top and stores it under the name. For "input.key.LEFT" the loop opens input,
// then key, pushing each above the value, and LEFT becomes the field. Whatever is not a table on
// the way, nil or otherwise, is replaced by a new one.
void CScriptStack::SetGlobal(const std::string& name) {
    lua_State* L = m_state;
    size_t dot = name.find('.');
    if (dot == std::string::npos) {
        lua_setfield(L, LUA_GLOBALSINDEX, name.c_str());
        return;
    }
    EnsureStack(2);
    int depth = 0;
    size_t start = 0;
    while (dot != std::string::npos) {
        std::string part = name.substr(start, dot - start);
        int holder = depth == 0 ? LUA_GLOBALSINDEX : -1;
        lua_getfield(L, holder, part.c_str());
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            // The new table sits on top with its copy below it; the holder is one lower.
            lua_setfield(L, depth == 0 ? LUA_GLOBALSINDEX : -3, part.c_str());
        }
        ++depth;
        EnsureStack(1);
        start = dot + 1;
        dot = name.find('.', start);
    }
    // The value lies below the `depth` tables pushed so far: with two of them it is at -3. Its
    // copy goes into the innermost table, then the tables and the original are popped, 2 + 1 = 3
    // values.
    lua_pushvalue(L, -depth - 1);
    lua_setfield(L, -2, name.substr(start).c_str());
    lua_pop(L, depth + 1);
}

void CScriptStack::RegisterFunction(const std::string& name, lua_CFunction fn) {
    PushFunction(fn);
    SetGlobal(name);
}

// Setting "__mode" to "k" makes the keys weak while the values stay strong. The raw set takes key
// and table off the stack and replaces a table stored earlier under the same key.
void CScriptStack::NewWeakKeyedRegistryTable(void* key) {
    EnsureStack(3);
    lua_pushlightuserdata(m_state, key);
    lua_newtable(m_state);
    lua_newtable(m_state);
    lua_pushliteral(m_state, "k");
    lua_setfield(m_state, -2, "__mode");
    lua_setmetatable(m_state, -2);
    lua_rawset(m_state, LUA_REGISTRYINDEX);
}

void CScriptStack::SetGlobalString(const std::string& name, const std::string& value) {
    EnsureStack(1);
    lua_pushlstring(m_state, value.data(), value.size());
    SetGlobal(name);
}

void CScriptStack::SetGlobalNumber(const std::string& name, double value) {
    EnsureStack(1);
    lua_pushnumber(m_state, value);
    SetGlobal(name);
}

// Takes the name as one key, dots included, and pops the value on top.
void CScriptStack::SetPlainGlobal(const std::string& name) {
    lua_setfield(m_state, LUA_GLOBALSINDEX, name.c_str());
}

void CScriptStack::GetGlobal(const std::string& name) {
    EnsureStack(1);
    lua_getfield(m_state, LUA_GLOBALSINDEX, name.c_str());
}

std::string CScriptStack::CheckString(int index) {
    EnsureStack(3);
    if (!IsPresent(index)) ArgError(index, "expecting string");
    return ToText(m_state, index);
}

// An explicit nil is present, so it gives tostring's text for nil and not the fallback;
// OptTableString does give its fallback for a nil field.
std::string CScriptStack::OptString(int index, const std::string& fallback) {
    EnsureStack(3);
    return IsPresent(index) ? ToText(m_state, index) : fallback;
}

// lua_isnumber also takes numeric strings, so "12" gives 12. ArgError does not return, so the
// conversion sees only a number.
int CScriptStack::CheckInteger(int index) {
    if (!IsPresent(index) || !lua_isnumber(m_state, index)) ArgError(index, "expecting number");
    return static_cast<int>(lua_tointeger(m_state, index));
}

int CScriptStack::OptInteger(int index, int fallback) {
    if (!IsPresent(index) || !lua_isnumber(m_state, index)) return fallback;
    return static_cast<int>(lua_tointeger(m_state, index));
}

double CScriptStack::CheckNumber(int index) {
    if (!IsPresent(index) || !lua_isnumber(m_state, index)) ArgError(index, "expecting number");
    return lua_tonumber(m_state, index);
}

double CScriptStack::OptNumber(int index, double fallback) {
    if (!IsPresent(index) || !lua_isnumber(m_state, index)) return fallback;
    return lua_tonumber(m_state, index);
}

// Passing nil gives false here, not the fallback, which is for an argument left out.
bool CScriptStack::OptBoolean(int index, bool fallback) {
    return IsPresent(index) ? lua_toboolean(m_state, index) != 0 : fallback;
}

// With `raise` set, a non-table ends in ArgError, so the Check readers need not look at the
// result. Without it, false means nothing was pushed and nothing is to be popped. The read goes
// through lua_getfield and so honours __index.
bool CScriptStack::PushTableValue(int table, const char* key, bool raise) {
    if (!lua_istable(m_state, table)) {
        if (raise) ArgError(1, "expecting table");
        return false;
    }
    // One slot is for the field, two for the function and argument that ToText may push above it.
    EnsureStack(3);
    lua_getfield(m_state, table, key);
    return true;
}

bool CScriptStack::PushTableValueAt(int table, int i, bool raise) {
    if (!lua_istable(m_state, table)) {
        if (raise) ArgError(1, "expecting table");
        return false;
    }
    EnsureStack(1);
    // The key is pushed before the lookup, so a negative `table` would now point elsewhere.
    // lua_gettable puts the value in the key's place, which is why one slot is enough.
    lua_pushinteger(m_state, i);
    lua_gettable(m_state, table);
    return true;
}

// With `raise` set it does not return, which is why the Check readers go on as if the field
// fitted.
bool CScriptStack::RejectTableValue(const std::string& expected, bool raise) {
    lua_pop(m_state, 1);
    if (raise) ArgError(1, expected);
    return false;
}

namespace {

std::string KeyText(const std::string& key) { return "at key \"" + key + "\""; }

}  // namespace

// The table readers share one shape: push the field, take it when it fits, otherwise
// pop it and fall back or raise.
std::string CScriptStack::CheckTableString(int table, const std::string& key) {
    PushTableValue(table, key.c_str(), true);
    // The nil test comes before ToText, which would turn a missing field into text.
    if (lua_isnil(m_state, -1)) RejectTableValue("expecting string in table " + KeyText(key), true);
    std::string text = ToText(m_state, -1);
    lua_pop(m_state, 1);
    return text;
}

std::string CScriptStack::OptTableString(int table, const std::string& key, const std::string& fallback) {
    if (!PushTableValue(table, key.c_str(), false)) return fallback;
    std::string text = lua_isnil(m_state, -1) ? fallback : ToText(m_state, -1);
    lua_pop(m_state, 1);
    return text;
}

int CScriptStack::CheckTableInteger(int table, const std::string& key) {
    PushTableValue(table, key.c_str(), true);
    if (!lua_isnumber(m_state, -1)) RejectTableValue("expecting number in table " + KeyText(key), true);
    int value = static_cast<int>(lua_tointeger(m_state, -1));
    lua_pop(m_state, 1);
    return value;
}

int CScriptStack::OptTableInteger(int table, const std::string& key, int fallback) {
    if (!PushTableValue(table, key.c_str(), false)) return fallback;
    int value = lua_isnumber(m_state, -1) ? static_cast<int>(lua_tointeger(m_state, -1)) : fallback;
    lua_pop(m_state, 1);
    return value;
}

int CScriptStack::CheckTableIntegerAt(int table, int i) {
    PushTableValueAt(table, i, true);
    if (!lua_isnumber(m_state, -1))
        RejectTableValue("expecting number in table at index " + std::to_string(i), true);
    int value = static_cast<int>(lua_tointeger(m_state, -1));
    lua_pop(m_state, 1);
    return value;
}

int CScriptStack::OptTableIntegerAt(int table, int i, int fallback) {
    if (!PushTableValueAt(table, i, false)) return fallback;
    int value = lua_isnumber(m_state, -1) ? static_cast<int>(lua_tointeger(m_state, -1)) : fallback;
    lua_pop(m_state, 1);
    return value;
}

bool CScriptStack::CheckTableBoolean(int table, const std::string& key) {
    PushTableValue(table, key.c_str(), true);
    if (lua_isnil(m_state, -1)) RejectTableValue("expecting boolean in table " + KeyText(key), true);
    bool value = lua_toboolean(m_state, -1) != 0;
    lua_pop(m_state, 1);
    return value;
}

bool CScriptStack::OptTableBoolean(int table, const std::string& key, bool fallback) {
    if (!PushTableValue(table, key.c_str(), false)) return fallback;
    // A stored false is kept; only nil takes the fallback.
    bool value = lua_isnil(m_state, -1) ? fallback : lua_toboolean(m_state, -1) != 0;
    lua_pop(m_state, 1);
    return value;
}

void* CScriptStack::TestTableHandle(int table, int typeId) {
    if (!PushTableValue(table, Engine().HandleKey(typeId), false)) return nullptr;
    void* native = nullptr;
    // The type test guards the lookup: lua_touserdata also answers for a full userdata, whose
    // block address must not reach it.
    bool found = lua_type(m_state, -1) == LUA_TLIGHTUSERDATA &&
                 Engine().LookupHandle(lua_touserdata(m_state, -1), typeId, native);
    lua_pop(m_state, 1);
    return found ? native : nullptr;
}

void* CScriptStack::CheckTableHandle(int table, int typeId) {
    PushTableValue(table, Engine().HandleKey(typeId), true);
    void* native = nullptr;
    if (lua_type(m_state, -1) == LUA_TLIGHTUSERDATA &&
        Engine().LookupHandle(lua_touserdata(m_state, -1), typeId, native)) {
        lua_pop(m_state, 1);
        return native;
    }
    RejectTableValue("expecting userdata of type \"" + Engine().HandleTypeName(typeId) + "\"", true);
    // The call above has `raise` set and never comes back, but RejectTableValue is declared to
    // return bool; this tells the compiler that no return value is missing.
    __builtin_unreachable();
}

int CScriptStack::PushFailure(const std::string& message) {
    PushNil();
    PushString(message);
    return 2;
}

// Pushes exactly one value in both cases, so a caller can pop one without asking. GetField makes
// no such test and leaves a wrong type to Lua.
void CScriptStack::PushTableField(const std::string& key, int table) {
    EnsureStack(1);
    if (lua_istable(m_state, table))
        lua_getfield(m_state, table, key.c_str());
    else
        lua_pushnil(m_state);
}

void CScriptStack::GetField(int table, const std::string& key) {
    EnsureStack(1);
    lua_getfield(m_state, table, key.c_str());
}

// Pops the value on top. A negative `table` is counted with that value still there: -2 is the
// table just below it.
void CScriptStack::SetField(int table, const std::string& key) {
    lua_setfield(m_state, table, key.c_str());
}

void CScriptStack::GetTable(int table) { lua_gettable(m_state, table); }

void CScriptStack::SetTable(int table) { lua_settable(m_state, table); }

// Pops a key and pushes the next key with its value; at the end it pushes nothing and returns 0. A
// walk starts with nil as the key. Between calls the key must stay unchanged: ToString on a number
// key would make it a string and confuse the walk.
int CScriptStack::Next(int table) { return lua_next(m_state, table); }

void CScriptStack::SetMetatable(int index) { lua_setmetatable(m_state, index); }

// This and the typed setters below expect the table on top. The pushed value moves it to -2, the
// store pops that value, and the table is on top again for the next field.
void CScriptStack::SetFieldString(const std::string& key, const std::string& value) {
    EnsureStack(1);
    lua_pushlstring(m_state, value.data(), value.size());
    lua_setfield(m_state, -2, key.c_str());
}

void CScriptStack::SetFieldInteger(const std::string& key, int value) {
    EnsureStack(1);
    lua_pushinteger(m_state, value);
    lua_setfield(m_state, -2, key.c_str());
}

void CScriptStack::SetFieldBoolean(const std::string& key, bool value) {
    EnsureStack(1);
    lua_pushboolean(m_state, value);
    lua_setfield(m_state, -2, key.c_str());
}

void CScriptStack::SetFieldNumber(const std::string& key, double value) {
    EnsureStack(1);
    lua_pushnumber(m_state, value);
    lua_setfield(m_state, -2, key.c_str());
}

void CScriptStack::SetFieldFunction(const std::string& key, lua_CFunction fn) {
    EnsureStack(1);
    lua_pushcclosure(m_state, fn, 0);
    lua_setfield(m_state, -2, key.c_str());
}

void CScriptStack::SetFieldHandle(const std::string& key, void* native, int typeId) {
    PushHandle(native, typeId);
    lua_setfield(m_state, -2, key.c_str());
}

void CScriptStack::NewTable() {
    EnsureStack(1);
    lua_newtable(m_state);
}

void CScriptStack::NewObject() {
    NewTable();
    MakeObject(m_state, -1);
}

void CScriptStack::PushInteger(int value) {
    EnsureStack(1);
    lua_pushinteger(m_state, value);
}

void CScriptStack::PushNumber(double value) {
    EnsureStack(1);
    lua_pushnumber(m_state, value);
}

void CScriptStack::PushBoolean(bool value) {
    EnsureStack(1);
    lua_pushboolean(m_state, value);
}

void CScriptStack::PushString(const std::string& value) {
    EnsureStack(1);
    lua_pushlstring(m_state, value.data(), value.size());
}

void CScriptStack::PushNil() {
    EnsureStack(1);
    lua_pushnil(m_state);
}

void CScriptStack::PushValue(int index) {
    EnsureStack(1);
    lua_pushvalue(m_state, index);
}

// lua_settop counts from the top here: Pop(2) sets -3, which makes the third value the new top,
// and Pop(0) changes nothing.
void CScriptStack::Pop(int n) { lua_settop(m_state, -n - 1); }

void CScriptStack::SetTop(int index) { lua_settop(m_state, index); }

int CScriptStack::GetTop() { return lua_gettop(m_state); }

void CScriptStack::Remove(int index) { lua_remove(m_state, index); }

void CScriptStack::Insert(int index) { lua_insert(m_state, index); }

bool CScriptStack::IsTable(int index) { return lua_istable(m_state, index); }

bool CScriptStack::IsNil(int index) { return lua_isnil(m_state, index); }

bool CScriptStack::IsFunction(int index) { return lua_isfunction(m_state, index); }

bool CScriptStack::IsBoolean(int index) { return lua_isboolean(m_state, index); }

// A numeric string passes too, and IsString likewise accepts a number.
bool CScriptStack::IsNumber(int index) { return lua_isnumber(m_state, index) != 0; }

bool CScriptStack::IsString(int index) { return lua_isstring(m_state, index) != 0; }

bool CScriptStack::ToBoolean(int index) { return lua_toboolean(m_state, index) != 0; }

int CScriptStack::ToInteger(int index) { return static_cast<int>(lua_tointeger(m_state, index)); }

// Turns a number on the stack into a string in place and gives null for types other than string
// and number. The pointer is good only while Lua still holds the string.
const char* CScriptStack::ToString(int index) { return lua_tostring(m_state, index); }

size_t CScriptStack::GetLength(int index) { return lua_objlen(m_state, index); }

void CScriptStack::Call(int nargs, int nresults) { lua_call(m_state, nargs, nresults); }

// On failure the function and its arguments are gone and one error value lies on top, whatever
// `nresults` says.
bool CScriptStack::PCall(int nargs, int nresults) {
    return lua_pcall(m_state, nargs, nresults, 0) == 0;
}

void CScriptStack::Error() {
    lua_error(m_state);
    __builtin_unreachable();
}

void CScriptStack::RaiseError(const std::string& message) {
    // The text goes through "%s", so a percent sign in it is not read as a format. luaL_error puts
    // the script's position in front when it knows one.
    luaL_error(m_state, "%s", message.c_str());
    __builtin_unreachable();
}

void CScriptStack::ArgError(int index, const std::string& message) {
    luaL_argerror(m_state, index, message.c_str());
    __builtin_unreachable();
}

void CScriptStack::PushHandle(void* native, int typeId) {
    EnsureStack(1);
    // The script gets the engine's handle, not the native pointer; the table handle readers turn
    // it back through LookupHandle.
    lua_pushlightuserdata(m_state, const_cast<void*>(Engine().FindHandle(native, typeId)));
}

void CScriptStack::Print(const std::string& text) {
    lua_State* L = m_state;
    EnsureStack(2);
    lua_getfield(L, LUA_GLOBALSINDEX, "print");
    // Without a print function there is no output and no error; a callable table does not count
    // either.
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushlstring(L, text.data(), text.size());
    lua_call(L, 1, 0);
}

namespace {

// Works in one pass, so an added backslash is not escaped again. A newline comes out as a
// backslash and an n, which keeps a dumped string on its line. Stops at the first zero byte.
std::string Escape(const char* s) {
    std::string out;
    for (; *s != '\0'; ++s) {
        switch (*s) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\a': out += "\\a"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\v': out += "\\v"; break;
            default: out += *s;
        }
    }
    return out;
}

std::string Describe(lua_State* L, int i) {
    char head[32];
    std::snprintf(head, sizeof head, "\t[%2d] ", i);
    // Going by lua_type keeps "12" and 12 apart, and lua_tostring is reached only for real
    // strings, so the dump converts nothing in place.
    switch (lua_type(L, i)) {
        case LUA_TNIL: return head + std::string("NIL");
        case LUA_TBOOLEAN: return head + std::string(lua_toboolean(L, i) ? "BOOLEAN true" : "BOOLEAN false");
        case LUA_TLIGHTUSERDATA: return head + std::string("LIGHTUD ") + AddressText(lua_touserdata(L, i));
        case LUA_TNUMBER: {
            char number[64];
            // Six significant digits: 1234567 shows as 1.23457e+06.
            std::snprintf(number, sizeof number, "NUMBER %g", lua_tonumber(L, i));
            return head + std::string(number);
        }
        case LUA_TSTRING: return head + std::string("STRING \"") + Escape(lua_tostring(L, i)) + "\"";
        case LUA_TTABLE: return head + std::string("TABLE ") + AddressText(lua_topointer(L, i));
        case LUA_TFUNCTION: return head + std::string("FUNCTION ") + AddressText(lua_topointer(L, i));
        case LUA_TTHREAD: return head + std::string("THREAD ") + AddressText(lua_topointer(L, i));
        case LUA_TUSERDATA: return head + std::string("USERDATA ") + AddressText(lua_touserdata(L, i));
        default: return head + std::string("UNKNOWN ") + AddressText(lua_topointer(L, i));
    }
}

}  // namespace

void CScriptStack::DumpStack() {
    // The top is read once, before printing. Print leaves the stack as it found it, so `i` names
    // the same value throughout.
    int top = lua_gettop(m_state);
    Print("Printing Stack (" + std::to_string(top) + " entries):");
    for (int i = 1; i <= top; ++i) Print(Describe(m_state, i));
    Print("End Stack");
}
