// The core globals: sleep and syncframe against a made-up clock whose Sleep only
// records and moves the clock, the run's timer period, and the colour constructors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/script_library.h"
#include "core_globals/core_globals.h"
#include "tests/library_names.h"
#include "tests/script_fixture.h"

namespace {

// Drives the core globals from Lua scripts while a fake clock stands in for the system's timer
// functions. The fakes share g_fake: they record each sleep and timer period, and a sleep moves
// the clock at once, so waits are checked exactly and without delay. The fixture resets that state
// and installs the fakes before registering the module, because registration already begins the
// timer period and starts the frame clock. Two further tests need no fake time and check which
// names a full library registration provides.
struct FakeTime {
    DWORD now = 1000;
    bool capsFail = false;
    std::vector<DWORD> sleeps;
    std::vector<UINT> begun, ended;
    // The engine is halted during this Sleep (counted from 1); 0 never.
    size_t haltAtSleep = 0;
    CScriptEngine* engine = nullptr;
} g_fake;

// The minimum of 3 is an unusual value on purpose of the check: finding 3 in the begun list shows
// that the period came from these capabilities and not from a constant.
MMRESULT WINAPI FakeDevCaps(LPTIMECAPS caps, UINT size) {
    if (g_fake.capsFail || size != sizeof(TIMECAPS)) return TIMERR_NOCANDO;
    caps->wPeriodMin = 3;
    caps->wPeriodMax = 1000;
    return TIMERR_NOERROR;
}

MMRESULT WINAPI FakeBegin(UINT period) {
    g_fake.begun.push_back(period);
    return TIMERR_NOERROR;
}

MMRESULT WINAPI FakeEnd(UINT period) {
    g_fake.ended.push_back(period);
    return TIMERR_NOERROR;
}

DWORD WINAPI FakeGetTime() { return g_fake.now; }

void WINAPI FakeSleep(DWORD ms) {
    g_fake.sleeps.push_back(ms);
    g_fake.now += ms;
    // The sleep is recorded before the count is compared, so 1 means the first sleep and the
    // default 0 can never match. The halt arrives after the clock has moved, as if the user had
    // aborted during the wait.
    if (g_fake.sleeps.size() == g_fake.haltAtSleep) g_fake.engine->Halt("User abort.");
}

// advance(ms): time passes in the script's body.
int Advance(lua_State* L) {
    // DWORD addition wraps modulo 2^32, which the clock-wrapping test relies on.
    g_fake.now += static_cast<DWORD>(luaL_checkinteger(L, 1));
    return 0;
}

class CoreGlobalsTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        g_fake = FakeTime();
        g_fake.engine = &engine;
        // This must come before Register, which begins the timer period through whichever
        // functions are installed at that moment.
        SetCoreTimeApi({FakeDevCaps, FakeBegin, FakeEnd, FakeGetTime, FakeSleep});
        Register(RegisterCoreModule);
        Stack().RegisterFunction("advance", Advance);
    }
    void TearDown() override {
        // The engine closes while the fakes are still installed, so the period begun through
        // FakeBegin is ended through FakeEnd and not through the system's function.
        engine.Close();
        SetCoreTimeApi(SystemTimeApi());
    }

    // Clears the log first, so the result holds only the waits of this script; haltAtSleep then
    // counts from this point too.
    std::vector<DWORD> SleepsOf(const std::string& script) {
        g_fake.sleeps.clear();
        EXPECT_TRUE(Run(script)) << script << ": " << Result();
        return g_fake.sleeps;
    }
};

using Sleeps = std::vector<DWORD>;

TEST_F(CoreGlobalsTest, SleepCutsLongWaitsIntoSlices) {
    struct {
        const char* script;
        Sleeps sleeps;
        const char* why;
    } cases[] = {
        {"sleep()", {0}, "no argument gives up the time slice"},
        {"sleep('x')", {0}, "not a number"},
        {"sleep(-1)", {0}, "negative"},
        {"sleep(0/0)", {0}, "NaN"},
        {"sleep(0.0015)", {1}, "milliseconds are truncated"},
        {"sleep(0.101)", {101}, "up to 101 ms is one wait"},
        {"sleep(0.15)", {100, 50}, "one slice and the rest"},
        {"sleep(0.25)", {100, 100, 50}, "two slices and the rest"},
        {"sleep('0.2')", {100, 100}, "a numeric string is a number"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.sleeps, SleepsOf(c.script)) << c.why;
    // select('#', ...) counts returned values, so this shows that sleep returns nothing at all,
    // not even nil.
    EXPECT_EQ("0", Eval("return select('#', sleep(0))"));
}

TEST_F(CoreGlobalsTest, AHaltEndsASleepAfterItsSlice) {
    g_fake.haltAtSleep = 1;
    EXPECT_FALSE(Run("sleep(0.25) print('not reached')"));
    EXPECT_EQ("HALT: User abort.", Result());
    // The remaining 150 ms are dropped: the halt is noticed between slices, so a long sleep
    // outlives an abort by at most the slice in progress.
    EXPECT_EQ(Sleeps({100}), g_fake.sleeps);
}

// With the clock at 1000, the first frame waits from 1010 to 1033 and the second finds 1083,
// already late. The late frame's end becomes the new base, so at 1093 a 50 ms frame waits 40, and
// the last one waits 600 in six slices. The result is true when the frame was in time, false when
// it was late or had no positive length.
TEST_F(CoreGlobalsTest, SyncFramePacesFromTheEndOfTheLastFrame) {
    g_fake.sleeps.clear();
    ASSERT_TRUE(Run("local r = {}\n"
                    "local function frame(s) r[#r + 1] = tostring(syncframe(s)) end\n"
                    "advance(10) frame(1/30)\n"  // 10 of 33 ms used: waits 23
                    "advance(50) frame(1/30)\n"  // late: no wait
                    "frame(0) frame(-5) frame(0/0) frame('0')\n"
                    "advance(10) frame(0.05)\n"  // measured from the late frame's end
                    "frame(0.6)\n"               // longer than 500 ms: in slices
                    "result = table.concat(r, ' ')"))
        << Result();
    EXPECT_EQ("true false false false false false true true", Global("result"));
    EXPECT_EQ(Sleeps({23, 40, 100, 100, 100, 100, 100, 100}), g_fake.sleeps);
    // Unlike sleep, syncframe raises an error for a missing or non-numeric argument. The name is
    // '?' because a function called directly by pcall has no name that Lua could report.
    EXPECT_EQ("bad argument #1 to '?' (expecting number)", Eval("return select(2, pcall(syncframe))"));
    EXPECT_EQ("bad argument #1 to '?' (expecting number)", Eval("return select(2, pcall(syncframe, 'x'))"));
}

TEST_F(CoreGlobalsTest, SyncFrameSurvivesTheClockWrapping) {
    // The frame clock starts at registration, so a new run is needed to start it just below the
    // wrap. Closing also discards the Lua state, hence "advance" is registered again.
    engine.Close();
    ASSERT_TRUE(engine.Create(true));
    g_fake.now = 0xFFFFFFF0;
    Register(RegisterCoreModule);
    Stack().RegisterFunction("advance", Advance);
    // The clock goes from 0xFFFFFFF0 through zero to 4; unsigned subtraction still gives 20 ms
    // used, leaving 30 of the 50.
    EXPECT_EQ(Sleeps({30}), SleepsOf("advance(20) result = tostring(syncframe(0.05))"));
    EXPECT_EQ("true", Global("result"));
}

TEST_F(CoreGlobalsTest, AHaltEndsOnlyLongFrameWaits) {
    g_fake.haltAtSleep = 1;
    // No time has passed since registration, so the first call waits its full 500 ms. The script
    // is stopped before the second call, which would have added slices to the log.
    EXPECT_FALSE(Run("syncframe(0.5) print(select('#', syncframe(2)))"));
    EXPECT_EQ("HALT: User abort.", Result());
    EXPECT_EQ(Sleeps({500}), g_fake.sleeps) << "a wait of at most 500 ms is one Sleep and ends with the hook";
}

TEST_F(CoreGlobalsTest, AHaltEndsALongFrameWaitAfterItsSlice) {
    g_fake.haltAtSleep = 1;
    EXPECT_FALSE(Run("syncframe(2)"));
    EXPECT_EQ("HALT: User abort.", Result());
    EXPECT_EQ(Sleeps({100}), g_fake.sleeps);
}

TEST_F(CoreGlobalsTest, TheTimerPeriodIsHeldWhileTheRunLasts) {
    EXPECT_EQ(std::vector<UINT>({3}), g_fake.begun);
    Register(RegisterCoreModule);
    EXPECT_TRUE(g_fake.ended.empty()) << "registering again in the same run begins nothing more";
    engine.Close();
    EXPECT_EQ(std::vector<UINT>({3}), g_fake.ended) << "the period is given back with the run";
    engine.Close();
    EXPECT_EQ(std::vector<UINT>({3}), g_fake.ended) << "and only once";

    ASSERT_TRUE(engine.Create(true));
    g_fake.capsFail = true;
    Register(RegisterCoreModule);
    engine.Close();
    // The list still holds the first run's single entry, so this count also confirms that the
    // repeated registration above began no second period.
    EXPECT_EQ(1u, g_fake.begun.size()) << "no device capabilities, no period";
    EXPECT_EQ(1u, g_fake.ended.size());
}

// Missing components become 0, and only rgba gives the colour an alpha, so rgb rows end in nil.
// Numbers are masked, not clamped: 300 - 256 = 44, -1 becomes 255, and an alpha of 256 becomes 0,
// fully transparent.
TEST_F(CoreGlobalsTest, ColourConstructors) {
    struct {
        const char* call;
        const char* rgba;
        const char* why;
    } cases[] = {
        {"rgb(255, 0, 0)", "255 0 0 nil", "three numbers"},
        {"rgb({255, 0, 0})", "255 0 0 nil", "a table by position"},
        {"rgb({r = 1, red = 2})", "2 0 0 nil", "the long key wins"},
        {"rgb({1, 3, 4, g = 7, green = 9})", "1 9 4 nil", "a key wins over the position"},
        {"rgb()", "0 0 0 nil", "black"},
        {"rgb(300, -1)", "44 255 0 nil", "components keep their low eight bits"},
        {"rgb('1', '2', '3')", "1 2 3 nil", "numeric strings"},
        {"rgb(5, {1, 2, 3})", "0 0 0 nil", "a last table means argument 1 must be it"},
        {"rgb({1, 2, 3}, {4, 5, 6})", "1 2 3 nil", "the table at argument 1"},
        {"rgb({red = 'x'})", "0 0 0 nil", "a field that is not a number is skipped"},
        {"rgba(0, 0, 255)", "0 0 255 255", "alpha defaults to opaque"},
        {"rgba({0, 0, 0, 128})", "0 0 0 128", "alpha by position"},
        {"rgba({alpha = 1, a = 2})", "0 0 0 1", "the long alpha key wins"},
        {"rgba(1, 2, 3, 256)", "1 2 3 0", "alpha keeps its low eight bits"},
        {"rgba(5, {1, 2, 3, 4})", "0 0 0 255", "nothing read"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rgba, Eval(std::string("local c = ") + c.call +
                               " return c.red .. ' ' .. c.green .. ' ' .. c.blue .. ' ' .. tostring(c.alpha)"))
            << c.why;
}

TEST(ScriptLibrary, EveryCoreGlobalAndInputFunctionExistsInARun) {
    CScriptEngine engine;
    ASSERT_TRUE(engine.Create(true));
    RegisterScriptLibrary(engine);
    // ipairs stops at the first nil, so a missing function cuts the list short at its place and
    // the comparison fails, with the length showing which one is absent.
    engine.SetScript(
        "local names = {}\n"
        "for _, f in ipairs({prompt, alert, confirm, rgb, rgba, sleep, syncframe, input.getjoystick,\n"
        "    input.getmouse, input.getkey, input.getkeyboard}) do names[#names + 1] = type(f) end\n"
        "result = table.concat(names, ' ') .. ' ' .. type(input.key)",
        "test.lua");
    EXPECT_TRUE(engine.Execute());
    CScriptStack s(engine.GetState());
    s.GetGlobal("result");
    EXPECT_STREQ("function function function function function function function function function function "
                 "function table",
                 s.ToString(-1));
    // Popped only after the comparison, since the pointer from ToString is valid only while the
    // string stays on the stack or is otherwise referenced.
    s.Pop(1);
}

// The editor colours, completes and explains the catalogue's names: a module that
// registers a name more or less shows up here.
TEST(ScriptLibrary, TheCatalogueNamesWhatARunRegisters) {
    CScriptEngine engine;
    // Without Lua's own libraries every global is the library's.
    ASSERT_TRUE(engine.Create(false, [](CScriptStack& s) { RegisterScriptLibrary(s.Engine()); }));
    EXPECT_EQ(GlobalNames(engine.GetState()), CatalogueNames(kFromTorvale));
}

}  // namespace
