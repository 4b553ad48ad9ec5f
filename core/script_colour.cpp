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

// Stores one component in the table on top under all three of its names.
void WriteComponent(CScriptStack& s, const ColourComponents& c, const ComponentKeys& k) {
    s.PushInteger(k.position);
    s.PushInteger(c.*k.field);
    s.SetTable(-3);
    s.SetFieldInteger(k.shortKey, c.*k.field);
    s.SetFieldInteger(k.longKey, c.*k.field);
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

void CScriptStack::PushColor(uint32_t packed) {
    ColourComponents c = UnpackColourAlpha(packed);
    NewTable();
    for (const ComponentKeys& k : kRgb) WriteComponent(*this, c, k);
}

void CScriptStack::PushColorAlpha(uint32_t packed) {
    PushColor(packed);
    WriteComponent(*this, UnpackColourAlpha(packed), kAlpha);
}
