/*
 * Serves math.random and math.randomseed from one generator kept in the engine's run state, so a
 * reseed affects the draws that follow. A draw turns one 64-bit output into a real and, when
 * bounds are given, scales it to them. Seeding takes the script's number or falls back to the UTC
 * clock.
 */
#include "run_library/random_library.h"

#include <chrono>
#include <ctime>

#include "run_library/random_numbers.h"
#include "core/script_engine.h"
#include "core/script_stack.h"
#include "core/sfmt.h"

namespace {

// Drawn from only by the run's worker.
struct RandomRunState : CRunState::Part {
    RandomRunState() { generator.Seed(0); }
    CSfmt19937 generator;
};

CSfmt19937& Generator(CScriptStack& s) { return s.Engine().RunState().Get<RandomRunState>().generator; }

uint32_t SeedFromClock() {
    using namespace std::chrono;
    system_clock::time_point now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    unsigned ms = static_cast<unsigned>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    // Only the worker reads the clock this way, so gmtime's shared result is safe.
    const std::tm* utc = std::gmtime(&seconds);
    // Without a calendar time the seed is just the milliseconds, 0 to 999.
    if (utc == nullptr) return ms;
    // Day 1 at 00:00:01 and 5 ms gives 86401005. Month and year play no part, and day 31 still
    // fits in 32 bits.
    return ClockSeed(static_cast<unsigned>(utc->tm_mday), static_cast<unsigned>(utc->tm_hour),
                     static_cast<unsigned>(utc->tm_min), static_cast<unsigned>(utc->tm_sec), ms);
}

// Every call draws first, so even a failing call moves the sequence on by one.
int ScriptRandom(lua_State* L) {
    CScriptStack s(L);
    double r = UnitReal(Generator(s).Next64());
    // With one argument the lower bound stays 1.
    int lower = 1, upper = 0;
    switch (s.GetTop()) {
        case 0:
            s.PushNumber(r);
            return 1;
        case 1:
            upper = s.CheckInteger(1);
            break;
        case 2:
            lower = s.CheckInteger(1);
            upper = s.CheckInteger(2);
            break;
        default:
            s.RaiseError("wrong number of arguments");
    }
    // For bounds 1 and 6, r = 0.5 gives floor(6 * 0.5) + 1 = 4.
    s.PushNumber(ScaleToRange(r, lower, upper));
    return 1;
}

int ScriptRandomSeed(lua_State* L) {
    CScriptStack s(L);
    // The cast wraps negative seeds: -1 becomes 4294967295.
    uint32_t seed = s.IsPresent(1) && s.IsNumber(1) ? static_cast<uint32_t>(s.ToInteger(1)) : SeedFromClock();
    Generator(s).Seed(seed);
    return 0;
}

const luaL_Reg kRandomFunctions[] = {
    {"math.random", ScriptRandom},
    {"math.randomseed", ScriptRandomSeed},
};

}  // namespace

void RegisterRandomFunctions(CScriptStack& s) {
    s.Engine().RunState().Get<RandomRunState>();
    s.RegisterFunctions(kRandomFunctions);
}
