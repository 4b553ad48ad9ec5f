#include "library/core_globals.h"

#include <cmath>
#include <cstdint>

#include "host/colour.h"
#include "host/script_engine.h"
#include "library/question_windows.h"

namespace {

// Set by the registration on the interface thread, used by the worker, released by the
// end of the run on the interface thread; the three never overlap.
CoreTimeApi g_time = SystemTimeApi();
UINT g_timerPeriod = 0;
bool g_periodBegun = false;
DWORD g_frameMark = 0;

const unsigned kSlice = 100;
// Waits up to this long are one Sleep; longer ones are cut into slices.
const unsigned kLongestSingleWait = 101;
const unsigned kLongestUncheckedFrameWait = 500;

// Seconds to whole milliseconds, truncated; what is not a non-negative number is 0 and
// what does not fit is the longest count.
uint32_t ToMilliseconds(double seconds) {
    double ms = seconds * 1000.0;
    if (!(ms >= 0)) return 0;
    if (ms >= 4294967295.0) return UINT32_MAX;
    return static_cast<uint32_t>(ms);
}

// Sleeps `ms`, asking for a halt after every slice while more than a single wait is
// left; false when a halt cut the wait short.
bool SliceWait(CScriptEngine& e, uint32_t ms) {
    while (ms > kLongestSingleWait) {
        ms -= kSlice;
        g_time.sleep(kSlice);
        if (e.IsHaltRequested()) return false;
    }
    g_time.sleep(ms);
    return true;
}

int ScriptSleep(lua_State* L) {
    CScriptEngine e(L);
    double seconds = 0;
    e.GetNumber(seconds, 1, false);
    SliceWait(e, ToMilliseconds(seconds));
    return 0;
}

int ScriptSyncFrame(lua_State* L) {
    CScriptEngine e(L);
    double seconds = 0;
    e.GetNumber(seconds, 1, true);
    uint32_t target = ToMilliseconds(seconds);
    e.SetTop(0);
    uint32_t elapsed = g_time.getTime() - g_frameMark;
    bool waited = elapsed < target;
    if (waited) {
        uint32_t wait = target - elapsed;
        if (wait <= kLongestUncheckedFrameWait)
            g_time.sleep(wait);
        else if (!SliceWait(e, wait))
            return 0;
    }
    g_frameMark = g_time.getTime();
    e.PushBoolean(waited);
    return 1;
}

// The colour of rgb's and rgba's arguments, alpha included: (r, g, b, a) or one table.
// A table as the last argument means the colour is read from argument 1, which then has
// to be that table.
DWORD ReadColourArguments(CScriptEngine& e) {
    ColourComponents c;
    DWORD packed = PackColourAlpha(c);
    int top = e.GetTop();
    if (top > 0 && e.IsTable(top)) {
        e.GetColorAlpha(packed, 1, false);
        return packed;
    }
    e.GetInteger(c.red, 1, false);
    e.GetInteger(c.green, 2, false);
    e.GetInteger(c.blue, 3, false);
    e.GetInteger(c.alpha, 4, false);
    return PackColourAlpha(c);
}

int ScriptRgb(lua_State* L) {
    CScriptEngine e(L);
    e.PushColor(ReadColourArguments(e) & 0xFFFFFF);
    return 1;
}

int ScriptRgba(lua_State* L) {
    CScriptEngine e(L);
    e.PushColorAlpha(ReadColourArguments(e));
    return 1;
}

const luaL_Reg kCoreFunctions[] = {
    {"prompt", ScriptPrompt}, {"alert", ScriptAlert}, {"confirm", ScriptConfirm},
    {"rgb", ScriptRgb},       {"rgba", ScriptRgba},   {"sleep", ScriptSleep},
    {"syncframe", ScriptSyncFrame},
};

}  // namespace

CoreTimeApi SystemTimeApi() { return {timeGetDevCaps, timeBeginPeriod, timeEndPeriod, timeGetTime, Sleep}; }

void SetCoreTimeApi(const CoreTimeApi& api) { g_time = api; }

void RegisterCoreModule(CScriptEngine& engine) {
    for (const luaL_Reg& f : kCoreFunctions) engine.RegisterFunction(f.name, f.func);
    // A run that never reached its end left its period begun; give it back first so
    // that the calls stay paired.
    EndTimerPeriod();
    TIMECAPS caps = {};
    if (g_time.getDevCaps(&caps, sizeof caps) == TIMERR_NOERROR) {
        g_timerPeriod = caps.wPeriodMin;
        g_periodBegun = g_time.beginPeriod(g_timerPeriod) == TIMERR_NOERROR;
    }
    g_frameMark = g_time.getTime();
}

void EndTimerPeriod() {
    if (!g_periodBegun) return;
    g_time.endPeriod(g_timerPeriod);
    g_periodBegun = false;
}
