// Colour tables: components by position, short key or long key, read into packed
// colours and written back with all three forms filled in.
#include "core/colour.h"
#include "core/script_stack.h"

namespace {

struct ComponentKeys {
    int position;
    const char* shortKey;
    const char* longKey;
    int ColourComponents::*field;
};

const ComponentKeys kRgb[] = {
    {1, "r", "red", &ColourComponents::red},
    {2, "g", "green", &ColourComponents::green},
    {3, "b", "blue", &ColourComponents::blue},
};
const ComponentKeys kAlpha = {4, "a", "alpha", &ColourComponents::alpha};

// Later forms overwrite earlier ones, so the long key wins over the short key, which
// wins over the position; a missing or non-numeric field leaves the value as it was.
void ReadComponent(CScriptStack& s, ColourComponents& c, const ComponentKeys& k, int table) {
    int& value = c.*k.field;
    value = s.OptTableIntegerAt(table, k.position, value);
    value = s.OptTableInteger(table, k.shortKey, value);
    value = s.OptTableInteger(table, k.longKey, value);
}

// The registry's key for the table of the colour fields' names, in the order of kKeyNames.
const char kKeysAnchor = 0;
const char* const kKeyNames[] = {"r", "red", "g", "green", "b", "blue", "a", "alpha"};

// Pushes the table of the fields' names, made on first use: a name taken from it is
// already a Lua string, where setting a field by its C name would look the string up
// every time.
void PushKeyNames(lua_State* L) {
    lua_pushlightuserdata(L, const_cast<char*>(&kKeysAnchor));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (!lua_isnil(L, -1)) return;
    lua_pop(L, 1);
    lua_createtable(L, 8, 0);
    for (int i = 0; i < 8; ++i) {
        lua_pushstring(L, kKeyNames[i]);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushlightuserdata(L, const_cast<char*>(&kKeysAnchor));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Stores one component in the new table below the names under all three of its names,
// position, short name, long name, as a colour table has always been filled. Raw sets do what setting them would, as
// a new table has no metatable.
void WriteComponent(lua_State* L, const ColourComponents& c, const ComponentKeys& k) {
    const int value = c.*k.field;
    lua_pushinteger(L, value);
    lua_rawseti(L, -3, k.position);
    for (int name = 2 * k.position - 1; name <= 2 * k.position; ++name) {
        lua_rawgeti(L, -1, name);
        lua_pushinteger(L, value);
        lua_rawset(L, -4);
    }
}

// A colour table made at the sizes (four array slots, eight fields) that setting its
// fields one by one from an empty table reaches, so that it is laid out, traversed and
// grown as such a table is, without growing on the way.
void PushColourTable(CScriptStack& s, uint32_t packed, bool withAlpha) {
    s.EnsureStack(4);
    lua_State* L = s.State();
    ColourComponents c = UnpackColourAlpha(packed);
    lua_createtable(L, 4, 8);
    PushKeyNames(L);
    for (const ComponentKeys& k : kRgb) WriteComponent(L, c, k);
    if (withAlpha) WriteComponent(L, c, kAlpha);
    lua_pop(L, 1);
}

}  // namespace

bool CScriptStack::IsColor(int index) { return IsPresent(index) && lua_istable(m_state, index); }

bool CScriptStack::ReadColour(int index, bool raise, bool withAlpha, uint32_t& packed) {
    if (!IsColor(index)) {
        if (raise) ArgError(index, "expecting color");
        return false;
    }
    ColourComponents c;
    for (const ComponentKeys& k : kRgb) ReadComponent(*this, c, k, index);
    if (withAlpha) ReadComponent(*this, c, kAlpha, index);
    packed = withAlpha ? PackColourAlpha(c) : PackColour(c);
    return true;
}

uint32_t CScriptStack::CheckColor(int index) {
    uint32_t packed = 0;
    ReadColour(index, true, false, packed);
    return packed;
}

uint32_t CScriptStack::OptColor(int index, uint32_t fallback) {
    ReadColour(index, false, false, fallback);
    return fallback;
}

uint32_t CScriptStack::CheckColorAlpha(int index) {
    uint32_t packed = 0;
    ReadColour(index, true, true, packed);
    return packed;
}

uint32_t CScriptStack::OptColorAlpha(int index, uint32_t fallback) {
    ReadColour(index, false, true, fallback);
    return fallback;
}

void CScriptStack::PushColor(uint32_t packed) { PushColourTable(*this, packed, false); }

void CScriptStack::PushColorAlpha(uint32_t packed) { PushColourTable(*this, packed, true); }
