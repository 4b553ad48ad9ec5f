#include "core_globals/core_globals.h"

#include <cmath>
#include <cstdint>

#include "core/colour.h"
#include "core/script_engine.h"
#include "core/script_stack.h"

namespace {

// The clock and timer calls of the whole program; tests replace them.
CoreTimeApi g_time = SystemTimeApi();

// The fine timer period a run keeps while it lasts, and syncframe's last mark. Begun by
// the registration, given back when the run state goes.
struct ClockRunState : CRunState::Part {
    ClockRunState() {
        TIMECAPS caps = {};
        if (g_time.getDevCaps(&caps, sizeof caps) == TIMERR_NOERROR) {
            timerPeriod = caps.wPeriodMin;
            periodBegun = g_time.beginPeriod(timerPeriod) == TIMERR_NOERROR;
        }
        frameMark = g_time.getTime();
    }
    ~ClockRunState() override {
        if (periodBegun) g_time.endPeriod(timerPeriod);
    }
    UINT timerPeriod = 0;
    bool periodBegun = false;
    DWORD frameMark = 0;
};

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
bool SliceWait(CScriptStack& s, uint32_t ms) {
    while (ms > kLongestSingleWait) {
        ms -= kSlice;
        g_time.sleep(kSlice);
        if (s.Engine().IsHaltRequested()) return false;
    }
    g_time.sleep(ms);
    return true;
}

int ScriptSleep(lua_State* L) {
    CScriptStack s(L);
    double seconds = s.OptNumber(1, 0);
    SliceWait(s, ToMilliseconds(seconds));
    return 0;
}

int ScriptSyncFrame(lua_State* L) {
    CScriptStack s(L);
    double seconds = s.CheckNumber(1);
    uint32_t target = ToMilliseconds(seconds);
    s.SetTop(0);
    DWORD& frameMark = s.Engine().RunState().Get<ClockRunState>().frameMark;
    uint32_t elapsed = g_time.getTime() - frameMark;
    bool waited = elapsed < target;
    if (waited) {
        uint32_t wait = target - elapsed;
        if (wait <= kLongestUncheckedFrameWait)
            g_time.sleep(wait);
        else if (!SliceWait(s, wait))
            return 0;
    }
    frameMark = g_time.getTime();
    s.PushBoolean(waited);
    return 1;
}

// The colour of rgb's and rgba's arguments, alpha included: (r, g, b, a) or one table.
// A table as the last argument means the colour is read from argument 1, which then has
// to be that table.
DWORD ReadColourArguments(CScriptStack& s) {
    ColourComponents c;
    DWORD packed = PackColourAlpha(c);
    int top = s.GetTop();
    if (top > 0 && s.IsTable(top)) {
        return s.OptColorAlpha(1, packed);
    }
    c.red = s.OptInteger(1, c.red);
    c.green = s.OptInteger(2, c.green);
    c.blue = s.OptInteger(3, c.blue);
    c.alpha = s.OptInteger(4, c.alpha);
    return PackColourAlpha(c);
}

int ScriptRgb(lua_State* L) {
    CScriptStack s(L);
    s.PushColor(ReadColourArguments(s) & 0xFFFFFF);
    return 1;
}

int ScriptRgba(lua_State* L) {
    CScriptStack s(L);
    s.PushColorAlpha(ReadColourArguments(s));
    return 1;
}

const luaL_Reg kCoreFunctions[] = {
    {"rgb", ScriptRgb},
    {"rgba", ScriptRgba},
    {"sleep", ScriptSleep},
    {"syncframe", ScriptSyncFrame},
};

}  // namespace

CoreTimeApi SystemTimeApi() { return {timeGetDevCaps, timeBeginPeriod, timeEndPeriod, timeGetTime, Sleep}; }

void SetCoreTimeApi(const CoreTimeApi& api) { g_time = api; }

void RegisterCoreModule(CScriptStack& s) {
    s.RegisterFunctions(kCoreFunctions);
    s.Engine().RunState().Get<ClockRunState>();
}
