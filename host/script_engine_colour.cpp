// Colour tables: components by position, short key or long key, read into packed
// colours and written back with all three forms filled in.
#include "host/colour.h"
#include "host/script_engine.h"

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
void ReadComponent(CScriptEngine& e, ColourComponents& c, const ComponentKeys& k, int table) {
    int& value = c.*k.field;
    e.GetTableIntegerAt(value, k.position, false, table);
    e.GetTableInteger(value, k.shortKey, false, table);
    e.GetTableInteger(value, k.longKey, false, table);
}

// Stores one component in the table on top under all three of its names.
void WriteComponent(CScriptEngine& e, const ColourComponents& c, const ComponentKeys& k) {
    e.PushInteger(k.position);
    e.PushInteger(c.*k.field);
    e.SetTable(-3);
    e.SetFieldInteger(k.shortKey, c.*k.field);
    e.SetFieldInteger(k.longKey, c.*k.field);
}

bool ReadColour(CScriptEngine& e, ColourComponents& c, int index, bool raise, bool withAlpha) {
    if (index < 1 || index > e.GetTop() || !e.IsTable(index)) {
        if (raise) e.ArgError(index, "expecting color");
        return false;
    }
    for (const ComponentKeys& k : kRgb) ReadComponent(e, c, k, index);
    if (withAlpha) ReadComponent(e, c, kAlpha, index);
    return true;
}

}  // namespace

bool CScriptEngine::GetColor(COLORREF& out, int index, bool raise) {
    ColourComponents c;
    if (!ReadColour(*this, c, index, raise, false)) return false;
    out = PackColour(c);
    return true;
}

bool CScriptEngine::GetColorAlpha(DWORD& out, int index, bool raise) {
    ColourComponents c;
    if (!ReadColour(*this, c, index, raise, true)) return false;
    out = PackColourAlpha(c);
    return true;
}

void CScriptEngine::PushColor(COLORREF packed) {
    ColourComponents c = UnpackColourAlpha(packed);
    NewTable();
    for (const ComponentKeys& k : kRgb) WriteComponent(*this, c, k);
}

void CScriptEngine::PushColorAlpha(DWORD packed) {
    PushColor(packed);
    WriteComponent(*this, UnpackColourAlpha(packed), kAlpha);
}
