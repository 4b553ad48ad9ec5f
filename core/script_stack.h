// A library function's view of the Lua stack it was called with, in the shape of Lua's
// auxiliary library: Check* reads a required argument and raises an argument error
// whose text begins with "expecting" when it is missing or unsuitable; Opt* returns a
// default instead, for missing and unsuitable values alike. Every library function
// begins with one of these around its lua_State; it costs nothing to make, and the
// run's bookkeeping is reached through Engine().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/lua.hpp"

class CScriptEngine;

class CScriptStack {
public:
    explicit CScriptStack(lua_State* L) : m_state(L) {}

    lua_State* State() const { return m_state; }
    // The engine that owns this state; every state a library function sees has one.
    CScriptEngine& Engine() const {
        if (m_engine == nullptr) m_engine = &EngineOf(m_state);
        return *m_engine;
    }

    // Registration (names with dots go into tables, created when missing).
    void PushFunction(lua_CFunction fn);
    void SetGlobal(const std::string& name);
    void RegisterFunction(const std::string& name, lua_CFunction fn);
    template <size_t N>
    void RegisterFunctions(const luaL_Reg (&functions)[N]) {
        for (const luaL_Reg& f : functions) RegisterFunction(f.name, f.func);
    }
    void SetGlobalString(const std::string& name, const std::string& value);
    void SetGlobalNumber(const std::string& name, double value);
    void SetPlainGlobal(const std::string& name);
    void GetGlobal(const std::string& name);
    // A table in the registry under the light userdata `key` whose keys do not keep what
    // they name alive.
    void NewWeakKeyedRegistryTable(void* key);

    // Arguments. An index is present when 1 <= index <= top. Strings are whatever the
    // global tostring makes of any present value, nil included.
    std::string CheckString(int index);
    std::string OptString(int index, const std::string& fallback);
    int CheckInteger(int index);
    int OptInteger(int index, int fallback);
    double CheckNumber(int index);
    double OptNumber(int index, double fallback);
    // Any present value: only nil and false are false.
    bool OptBoolean(int index, bool fallback);
    bool IsPresent(int index);

    // Fields of the table at the positive index `table`; errors always name argument 1.
    // Strings and booleans accept any non-nil field; integers a number or numeric string.
    std::string CheckTableString(int table, const std::string& key);
    std::string OptTableString(int table, const std::string& key, const std::string& fallback);
    int CheckTableInteger(int table, const std::string& key);
    int OptTableInteger(int table, const std::string& key, int fallback);
    int CheckTableIntegerAt(int table, int i);
    int OptTableIntegerAt(int table, int i, int fallback);
    bool CheckTableBoolean(int table, const std::string& key);
    bool OptTableBoolean(int table, const std::string& key, bool fallback);
    // The native pointer of the handle in the type's field of the table when it is live
    // and of that type.
    void* CheckTableHandle(int table, int typeId);
    void* TestTableHandle(int table, int typeId);

    // Colour tables: components by position, short key (r, g, b, a) or long key (red,
    // green, blue, alpha), packed with red in the lowest byte; alpha defaults to 255.
    // A colour is a table at a present index; anything else is "expecting color".
    bool IsColor(int index);
    uint32_t CheckColor(int index);
    uint32_t OptColor(int index, uint32_t fallback);
    uint32_t CheckColorAlpha(int index);
    uint32_t OptColorAlpha(int index, uint32_t fallback);
    // Pushes a new colour table with every component under all three of its names.
    void PushColor(uint32_t packed);
    void PushColorAlpha(uint32_t packed);

    // The two results of an expected failure: nil and the message. Returns 2.
    int PushFailure(const std::string& message);

    // Fields and tables.
    void PushTableField(const std::string& key, int table);
    void GetField(int table, const std::string& key);
    void SetField(int table, const std::string& key);
    void GetTable(int table);
    void SetTable(int table);
    int Next(int table);
    void SetMetatable(int index);
    void SetFieldString(const std::string& key, const std::string& value);
    void SetFieldInteger(const std::string& key, int value);
    void SetFieldBoolean(const std::string& key, bool value);
    void SetFieldNumber(const std::string& key, double value);
    void SetFieldFunction(const std::string& key, lua_CFunction fn);
    void SetFieldHandle(const std::string& key, void* native, int typeId);
    void NewTable();
    // Pushes a new empty table made into a script object.
    void NewObject();

    void PushInteger(int value);
    void PushNumber(double value);
    void PushBoolean(bool value);
    void PushString(const std::string& value);
    void PushNil();
    void PushValue(int index);
    // A light userdata a script can hand back; null for a pointer never added.
    void PushHandle(void* native, int typeId);
    void Pop(int n);
    void SetTop(int index);
    int GetTop();
    void Remove(int index);
    void Insert(int index);
    bool IsTable(int index);
    bool IsNil(int index);
    bool IsFunction(int index);
    bool IsBoolean(int index);
    bool IsNumber(int index);
    bool IsString(int index);
    bool ToBoolean(int index);
    int ToInteger(int index);
    const char* ToString(int index);
    size_t GetLength(int index);
    void Call(int nargs, int nresults);
    bool PCall(int nargs, int nresults);
    [[noreturn]] void Error();
    [[noreturn]] void RaiseError(const std::string& message);
    [[noreturn]] void ArgError(int index, const std::string& message);
    // Makes room for `extra` more values or raises "stack overflow".
    void EnsureStack(int extra);

    // Diagnostics through the script's own print.
    void Print(const std::string& text);
    void DumpStack();

private:
    // Pushes t[key] of the table at `table`; false when that is not a table.
    bool PushTableValue(int table, const char* key, bool raise);
    static CScriptEngine& EngineOf(lua_State* L);
    bool PushTableValueAt(int table, int i, bool raise);
    // Pops a field that does not fit; raises `expected` for argument 1 when asked to.
    bool RejectTableValue(const std::string& expected, bool raise);
    bool ReadColour(int index, bool raise, bool withAlpha, uint32_t& packed);

    lua_State* m_state;
    // Found on first use: a library function asks for its engine several times a call.
    mutable CScriptEngine* m_engine = nullptr;
};
