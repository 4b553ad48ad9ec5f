#include "host/random_library.h"

#include "host/random_numbers.h"
#include "host/script_engine.h"
#include "host/sfmt.h"

namespace {

// One generator for the program: seeded on the interface thread before a run starts,
// drawn from only by that run's worker.
CSfmt19937 g_generator;

// Every call draws first, so even a failing call moves the sequence on by one.
int ScriptRandom(lua_State* L) {
    CScriptEngine e(L);
    double r = UnitReal(g_generator.Next64());
    int lower = 1, upper = 0;
    switch (e.GetTop()) {
        case 0:
            e.PushNumber(r);
            return 1;
        case 1:
            e.GetInteger(upper, 1, true);
            break;
        case 2:
            e.GetInteger(lower, 1, true);
            e.GetInteger(upper, 2, true);
            break;
        default:
            e.RaiseError("wrong number of arguments");
    }
    e.PushNumber(ScaleToRange(r, lower, upper));
    return 1;
}

int ScriptRandomSeed(lua_State* L) {
    CScriptEngine e(L);
    SYSTEMTIME now;
    GetSystemTime(&now);
    uint32_t seed = ClockSeed(now.wDay, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds);
    int given = 0;
    if (e.GetInteger(given, 1, false)) seed = static_cast<uint32_t>(given);
    g_generator.Seed(seed);
    return 0;
}

}  // namespace

void SeedRandom(uint32_t seed) { g_generator.Seed(seed); }

void RegisterRandomFunctions(CScriptEngine& engine) {
    engine.RegisterFunction("math.random", ScriptRandom);
    engine.RegisterFunction("math.randomseed", ScriptRandomSeed);
}
