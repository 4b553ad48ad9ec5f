// Argument and table readers, stack operations, handles and diagnostics of the engine.
#include <cinttypes>
#include <cstdio>

#include "host/script_engine.h"
#include "library/object_model.h"

namespace {

// Calls the global tostring on the value at `index` and returns its text; a result that
// is not a string gives an empty text. Needs three free stack slots.
std::string ToText(lua_State* L, int index) {
    // A relative index is made absolute first, because the pushes below would change what it
    // names: with five values on the stack, -1 becomes 5 - 1 + 1 = 5. Pseudo-indices, at or below
    // LUA_REGISTRYINDEX, name no stack slot and stay as they are.
    index = index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
    lua_getfield(L, LUA_GLOBALSINDEX, "tostring");
    lua_pushvalue(L, index);
    // The call is unprotected, so an error raised inside tostring or a __tostring metamethod
    // leaves this function and reaches the enclosing protected call.
    lua_call(L, 1, 1);
    size_t length = 0;
    const char* text = lua_isstring(L, -1) ? lua_tolstring(L, -1, &length) : nullptr;
    // The text is copied before the pop, since Lua may collect the string once it is off the
    // stack. The explicit length keeps zero bytes inside it.
    std::string result = text != nullptr ? std::string(text, length) : std::string();
    lua_pop(L, 1);
    return result;
}

// Negative indices count as absent here, while an argument passed as nil counts as present.
bool IsPresent(lua_State* L, int index) { return index >= 1 && index <= lua_gettop(L); }

}  // namespace

// Fails only for an absent argument: any present value is turned into text, so nil reads as "nil"
// and a table as whatever tostring gives. On failure `out` keeps its value.
bool CScriptEngine::GetString(std::string& out, int index, bool raise) {
    EnsureStack(3);
    if (!IsPresent(m_state, index)) {
        if (raise) ArgError(index, "expecting string");
        return false;
    }
    out = ToText(m_state, index);
    return true;
}

bool CScriptEngine::GetBoolean(bool& out, int index, bool raise) {
    if (!IsPresent(m_state, index)) {
        if (raise) ArgError(index, "expecting boolean");
        return false;
    }
    // Lua's truth rule applies: nil and false give false, while 0 and the empty string give true.
    out = lua_toboolean(m_state, index) != 0;
    return true;
}

bool CScriptEngine::GetInteger(int& out, int index, bool raise) {
    // lua_isnumber also accepts a string that converts, so "12" reads as 12.
    if (!IsPresent(m_state, index) || !lua_isnumber(m_state, index)) {
        if (raise) ArgError(index, "expecting number");
        return false;
    }
    out = static_cast<int>(lua_tointeger(m_state, index));
    return true;
}

bool CScriptEngine::GetNumber(double& out, int index, bool raise) {
    if (!IsPresent(m_state, index) || !lua_isnumber(m_state, index)) {
        if (raise) ArgError(index, "expecting number");
        return false;
    }
    out = lua_tonumber(m_state, index);
    return true;
}

// On true exactly one value has been added to the stack, and the caller must take it off, itself
// or through RejectTableValue. On false nothing was pushed. Errors name argument 1 whatever
// `table` is.
bool CScriptEngine::PushTableValue(int table, const std::string& key, bool raise) {
    if (!lua_istable(m_state, table)) {
        if (raise) ArgError(1, "expecting table");
        return false;
    }
    // Room for the field and for the function and argument that ToText pushes above it in
    // GetTableString.
    EnsureStack(3);
    lua_getfield(m_state, table, key.c_str());
    return true;
}

// The failure path after PushTableValue: it drops the pushed value, then raises or returns false,
// so a reader can return its result directly.
bool CScriptEngine::RejectTableValue(const std::string& expected, bool raise) {
    lua_pop(m_state, 1);
    if (raise) ArgError(1, expected);
    return false;
}

bool CScriptEngine::GetTableString(std::string& out, const std::string& key, bool raise,
                                   int table) {
    if (!PushTableValue(table, key, raise)) return false;
    // A missing key and a key holding nil look the same here. A stored false is not nil and reads
    // as "false".
    if (lua_isnil(m_state, -1)) return RejectTableValue("expecting string in table at key \"" + key + "\"", raise);
    out = ToText(m_state, -1);
    lua_pop(m_state, 1);
    return true;
}

bool CScriptEngine::GetTableInteger(int& out, const std::string& key, bool raise, int table) {
    if (!PushTableValue(table, key, raise)) return false;
    // A missing key gives nil, which is no number, so it is rejected too. Without `raise`, `out`
    // then keeps what the caller put there, which lets ReadComponent try several keys in turn.
    if (!lua_isnumber(m_state, -1)) return RejectTableValue("expecting number in table at key \"" + key + "\"", raise);
    out = static_cast<int>(lua_tointeger(m_state, -1));
    lua_pop(m_state, 1);
    return true;
}

// Reads the integer key i, which Lua keeps apart from the string key of the same digits. `table`
// must be an absolute index: the key is pushed before the lookup, so -1 would name the key instead
// of the table.
bool CScriptEngine::GetTableIntegerAt(int& out, int i, bool raise, int table) {
    lua_State* L = m_state;
    if (!lua_istable(L, table)) {
        if (raise) ArgError(1, "expecting table");
        return false;
    }
    EnsureStack(1);
    lua_pushinteger(L, i);
    // The key is replaced by its value, so one free slot is enough and one pop restores the stack.
    lua_gettable(L, table);
    if (!lua_isnumber(L, -1)) return RejectTableValue("expecting number in table at index " + std::to_string(i), raise);
    out = static_cast<int>(lua_tointeger(L, -1));
    lua_pop(L, 1);
    return true;
}

bool CScriptEngine::GetTableBoolean(bool& out, const std::string& key, bool raise, int table) {
    if (!PushTableValue(table, key, raise)) return false;
    // Only nil is refused, so a stored false is a successful read and can be told from a missing
    // key.
    if (lua_isnil(m_state, -1)) return RejectTableValue("expecting boolean in table at key \"" + key + "\"", raise);
    out = lua_toboolean(m_state, -1) != 0;
    lua_pop(m_state, 1);
    return true;
}

bool CScriptEngine::GetTableHandle(void*& out, int typeId, const std::string& key, bool raise,
                                   int table) {
    lua_State* L = m_state;
    if (!PushTableValue(table, key, raise)) return false;
    if (lua_type(L, -1) == LUA_TLIGHTUSERDATA) {
        // The pointer is only looked up as an address, never followed, until the owner's table
        // confirms that it is one of its records.
        const HandleRecord* record = Owner().LookupHandle(lua_touserdata(L, -1));
        if (record != nullptr && record->typeId == typeId) {
            lua_pop(L, 1);
            // The script holds the record's address; the caller receives the native pointer kept
            // inside the record.
            out = record->native;
            return true;
        }
    }
    return RejectTableValue("expecting userdata of type \"" + Owner().HandleTypeName(typeId) + "\"", raise);
}

// Pushes one value in either case, nil when `table` is no table, so the caller can pop one without
// checking.
void CScriptEngine::PushTableField(const std::string& key, int table) {
    EnsureStack(1);
    if (lua_istable(m_state, table))
        lua_getfield(m_state, table, key.c_str());
    else
        lua_pushnil(m_state);
}

// Without the table check of PushTableField, a value that cannot be indexed raises a Lua error
// here.
void CScriptEngine::GetField(int table, const std::string& key) {
    EnsureStack(1);
    lua_getfield(m_state, table, key.c_str());
}

// Takes the value from the top of the stack. A relative `table` is counted with that value still
// there, so a table just beneath it is -2.
void CScriptEngine::SetField(int table, const std::string& key) {
    lua_setfield(m_state, table, key.c_str());
}

void CScriptEngine::GetTable(int table) { lua_gettable(m_state, table); }

// Pops the value on top and the key beneath it. With both pushed above a table, the table is at
// -3, as in WriteComponent.
void CScriptEngine::SetTable(int table) { lua_settable(m_state, table); }

// Replaces the key on top with the next key and its value. A walk starts from nil and drops the
// value but keeps the key between steps; a result of 0 leaves nothing behind.
int CScriptEngine::Next(int table) { return lua_next(m_state, table); }

void CScriptEngine::SetMetatable(int index) { lua_setmetatable(m_state, index); }

// Like the other setters of this family, it writes to the table on top: the pushed value moves
// that table to -2, and storing pops the value again, so calls can follow one another. Zero bytes
// survive in the value but end the key.
void CScriptEngine::SetFieldString(const std::string& key, const std::string& value) {
    EnsureStack(1);
    lua_pushlstring(m_state, value.data(), value.size());
    lua_setfield(m_state, -2, key.c_str());
}

void CScriptEngine::SetFieldInteger(const std::string& key, int value) {
    EnsureStack(1);
    lua_pushinteger(m_state, value);
    lua_setfield(m_state, -2, key.c_str());
}

void CScriptEngine::SetFieldBoolean(const std::string& key, bool value) {
    EnsureStack(1);
    lua_pushboolean(m_state, value);
    lua_setfield(m_state, -2, key.c_str());
}

void CScriptEngine::SetFieldNumber(const std::string& key, double value) {
    EnsureStack(1);
    lua_pushnumber(m_state, value);
    lua_setfield(m_state, -2, key.c_str());
}

void CScriptEngine::SetFieldFunction(const std::string& key, lua_CFunction fn) {
    EnsureStack(1);
    lua_pushcclosure(m_state, fn, 0);
    lua_setfield(m_state, -2, key.c_str());
}

// PushHandle reserves the slot itself, and a pointer that was never added is stored as a null
// light userdata.
void CScriptEngine::SetFieldHandle(const std::string& key, void* native, int typeId) {
    PushHandle(native, typeId);
    lua_setfield(m_state, -2, key.c_str());
}

void CScriptEngine::NewTable() {
    EnsureStack(1);
    lua_newtable(m_state);
}

void CScriptEngine::NewObject() {
    NewTable();
    MakeObject(m_state, -1);
}

void CScriptEngine::PushInteger(int value) {
    EnsureStack(1);
    lua_pushinteger(m_state, value);
}

void CScriptEngine::PushNumber(double value) {
    EnsureStack(1);
    lua_pushnumber(m_state, value);
}

void CScriptEngine::PushBoolean(bool value) {
    EnsureStack(1);
    lua_pushboolean(m_state, value);
}

void CScriptEngine::PushString(const std::string& value) {
    EnsureStack(1);
    lua_pushlstring(m_state, value.data(), value.size());
}

void CScriptEngine::PushNil() {
    EnsureStack(1);
    lua_pushnil(m_state);
}

void CScriptEngine::PushValue(int index) {
    EnsureStack(1);
    lua_pushvalue(m_state, index);
}

// A negative top counts from the current one: n = 2 gives -3, so the third value from the top
// becomes the new top, and n = 0 gives -1, which changes nothing.
void CScriptEngine::Pop(int n) { lua_settop(m_state, -n - 1); }

void CScriptEngine::SetTop(int index) { lua_settop(m_state, index); }

int CScriptEngine::GetTop() { return lua_gettop(m_state); }

void CScriptEngine::Remove(int index) { lua_remove(m_state, index); }

void CScriptEngine::Insert(int index) { lua_insert(m_state, index); }

bool CScriptEngine::IsTable(int index) { return lua_istable(m_state, index); }

bool CScriptEngine::IsNil(int index) { return lua_isnil(m_state, index); }

bool CScriptEngine::IsFunction(int index) { return lua_isfunction(m_state, index); }

bool CScriptEngine::IsBoolean(int index) { return lua_isboolean(m_state, index); }

// This and IsString ask whether the value converts, not what type it has: the string "12" passes
// here, and the number 12 passes IsString.
bool CScriptEngine::IsNumber(int index) { return lua_isnumber(m_state, index) != 0; }

bool CScriptEngine::IsString(int index) { return lua_isstring(m_state, index) != 0; }

bool CScriptEngine::ToBoolean(int index) { return lua_toboolean(m_state, index) != 0; }

int CScriptEngine::ToInteger(int index) { return static_cast<int>(lua_tointeger(m_state, index)); }

// A number is changed into a string in its own stack slot, which would confuse Next if done to a
// key during a walk. Values of other types give null, and the pointer is good only while Lua still
// holds the string.
const char* CScriptEngine::ToString(int index) { return lua_tostring(m_state, index); }

size_t CScriptEngine::GetLength(int index) { return lua_objlen(m_state, index); }

void CScriptEngine::Call(int nargs, int nresults) { lua_call(m_state, nargs, nresults); }

// On failure the function and its arguments are replaced by a single error value, whatever
// `nresults` says, and the caller has to pop it.
bool CScriptEngine::PCall(int nargs, int nresults) {
    return lua_pcall(m_state, nargs, nresults, 0) == 0;
}

void CScriptEngine::Error() {
    lua_error(m_state);
    // lua_error jumps away but is declared to return int, so the compiler is told that control
    // never gets here.
    __builtin_unreachable();
}

void CScriptEngine::RaiseError(const std::string& message) {
    // The message goes through "%s" so that a percent sign in it is not read as a format.
    luaL_error(m_state, "%s", message.c_str());
    __builtin_unreachable();
}

void CScriptEngine::ArgError(int index, const std::string& message) {
    luaL_argerror(m_state, index, message.c_str());
    __builtin_unreachable();
}

// The id is the name's position in the owner's list: the first type gets 0, the second 1.
// Registering a name again gives a further id.
int CScriptEngine::RegisterHandleType(const std::string& name) {
    std::vector<std::string>& names = Owner().m_handleTypeNames;
    names.push_back(name);
    return static_cast<int>(names.size()) - 1;
}

void CScriptEngine::AddHandle(void* native, int typeId) {
    HandleTable& handles = Owner().m_handles;
    // Each record is allocated on its own, so its address stays the same when the vector grows.
    // That address is both the key in byAddress and the value given to scripts.
    handles.records.push_back(std::make_unique<HandleRecord>(HandleRecord{typeId, native}));
    const HandleRecord* record = handles.records.back().get();
    handles.byAddress[record] = record;
}

void CScriptEngine::RemoveHandle(void* native, int typeId) {
    HandleTable& handles = Owner().m_handles;
    for (auto it = handles.records.begin(); it != handles.records.end(); ++it) {
        // Pointer and type must both match, so the same pointer can be held under several types.
        if ((*it)->native != native || (*it)->typeId != typeId) continue;
        // The map entry goes first, since erasing the unique_ptr frees the record whose address is
        // the key. Only the first match is removed, and the iterator is not used after that.
        handles.byAddress.erase(it->get());
        handles.records.erase(it);
        return;
    }
}

void CScriptEngine::PushHandle(void* native, int typeId) {
    EnsureStack(1);
    // A pointer that was never added is pushed as a null light userdata, which no
    // reader accepts.
    const HandleRecord* record = Owner().FindHandle(native, typeId);
    lua_pushlightuserdata(m_state, const_cast<HandleRecord*>(record));
}

const CScriptEngine::HandleRecord* CScriptEngine::FindHandle(void* native, int typeId) {
    for (const auto& record : m_handles.records)
        if (record->native == native && record->typeId == typeId) return record.get();
    return nullptr;
}

// Works for an arbitrary address, null included, because it is compared and not followed.
const CScriptEngine::HandleRecord* CScriptEngine::LookupHandle(const void* address) {
    auto it = m_handles.byAddress.find(address);
    return it == m_handles.byAddress.end() ? nullptr : it->second;
}

std::string CScriptEngine::HandleTypeName(int typeId) {
    if (typeId < 0 || typeId >= static_cast<int>(m_handleTypeNames.size())) return std::string();
    return m_handleTypeNames[typeId];
}

// Goes through the global print, so a script's replacement receives the text too. When the global
// is no function, the text is dropped without an error.
void CScriptEngine::Print(const std::string& text) {
    lua_State* L = m_state;
    EnsureStack(2);
    lua_getfield(L, LUA_GLOBALSINDEX, "print");
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushlstring(L, text.data(), text.size());
    lua_call(L, 1, 0);
}

namespace {

// Makes control characters visible, a tab becoming a backslash and a t. Other bytes pass
// unchanged, and the text ends at its first zero byte.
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

// Pointers are shown with as many hex digits as a pointer has: 8 on 32-bit Windows,
// 16 on 64-bit, so no address is cut short.
std::string Pointer(const void* p) {
    char buffer[32];
    // The star takes the width from the argument, twice the pointer size, and the 0 flag fills it
    // with leading zeros.
    std::snprintf(buffer, sizeof buffer, "0x%0*" PRIXPTR, static_cast<int>(sizeof(void*) * 2),
                  reinterpret_cast<uintptr_t>(p));
    return buffer;
}

// Pushes nothing and converts nothing in place, so describing an entry leaves the stack as it is.
std::string Describe(lua_State* L, int i) {
    char head[32];
    std::snprintf(head, sizeof head, "\t[%2d] ", i);
    switch (lua_type(L, i)) {
        case LUA_TNIL: return head + std::string("NIL");
        case LUA_TBOOLEAN: return head + std::string(lua_toboolean(L, i) ? "BOOLEAN true" : "BOOLEAN false");
        case LUA_TLIGHTUSERDATA: return head + std::string("LIGHTUD ") + Pointer(lua_touserdata(L, i));
        case LUA_TNUMBER: {
            char number[64];
            // %g keeps six significant digits, so 1234567 shows as 1.23457e+06.
            std::snprintf(number, sizeof number, "NUMBER %g", lua_tonumber(L, i));
            return head + std::string(number);
        }
        case LUA_TSTRING: return head + std::string("STRING \"") + Escape(lua_tostring(L, i)) + "\"";
        case LUA_TTABLE: return head + std::string("TABLE ") + Pointer(lua_topointer(L, i));
        case LUA_TFUNCTION: return head + std::string("FUNCTION ") + Pointer(lua_topointer(L, i));
        case LUA_TTHREAD: return head + std::string("THREAD ") + Pointer(lua_topointer(L, i));
        case LUA_TUSERDATA: return head + std::string("USERDATA ") + Pointer(lua_touserdata(L, i));
        default: return head + std::string("UNKNOWN ") + Pointer(lua_topointer(L, i));
    }
}

}  // namespace

void CScriptEngine::DumpStack() {
    // The height is read once, before Print pushes its own values; these are gone after each call,
    // so entries 1 to top stay the same throughout.
    int top = lua_gettop(m_state);
    Print("Printing Stack (" + std::to_string(top) + " entries):");
    for (int i = 1; i <= top; ++i) Print(Describe(m_state, i));
    Print("End Stack");
}
