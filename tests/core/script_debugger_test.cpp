// The debugger: stopping at breakpoints, stepping into, over and out of functions and
// coroutines, halting a paused run, and the hooks breakpoints need.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/script_engine.h"
#include "core/script_file.h"
#include "tests/test_files.h"

namespace {

namespace fs = std::filesystem;
using Step = CScriptDebugger::Step;

// onmain(f) calls f on the run's main thread, as the window procedure calls handlers even
// while a coroutine waits for messages.
int OnMain(lua_State* L) {
    // L may be a coroutine's state, so the main one is asked of the engine.
    lua_State* main = CScriptEngine::FromState(L)->GetState();
    // lua_xmove takes the value off L, so a copy is moved and the argument stays. When L is the
    // main state itself the move does nothing, and the copy already lies where lua_pcall wants it.
    lua_pushvalue(L, 1);
    lua_xmove(L, main, 1);
    // The protected call stops an error in f from unwinding the main thread, which may be in the
    // middle of resuming the very coroutine that called here. The message is dropped.
    if (lua_pcall(main, 0, 0, 0) != 0) lua_pop(main, 1);
    return 0;
}

// Breakpoints in loaded files, by full path.
using FileBreakpoints = std::vector<std::pair<std::string, std::vector<int>>>;

// A run on its own thread, as the front ends have it, with the lines it stopped at.
class DebuggedRun : public IPauseListener {
public:
    // Sets everything up on the test's thread and starts the run as its last act. `breakpoints`
    // are lines of the script itself, `files` those of files it loads, and `enabled` says whether
    // they are on from the start.
    DebuggedRun(const std::string& script, const std::vector<int>& breakpoints, bool enabled = true,
                const FileBreakpoints& files = {}) {
        EXPECT_TRUE(m_engine.Create(true));
        lua_register(m_engine.GetState(), "onmain", OnMain);
        m_engine.SetScript(script, "test.lua");
        m_engine.Debugger().SetListener(this);
        m_engine.Debugger().SetBreakpoints(breakpoints);
        for (const auto& file : files) m_engine.Debugger().SetFileBreakpoints(file.first, file.second);
        m_engine.EnableBreakpoints(enabled);
        m_worker = std::thread([this] {
            bool finished = m_engine.Execute();
            // Taken only after Execute has returned. Held during the run, it would block OnPaused,
            // which needs the same lock, and no stop would be recorded.
            std::lock_guard<std::mutex> lock(m_lock);
            m_finished = finished;
            m_ended = true;
            m_changed.notify_all();
        });
    }
    ~DebuggedRun() override {
        // A test may leave the run paused, for instance after a failed ASSERT. Without the halt,
        // join would then wait for ever.
        m_engine.Halt("User abort.");
        m_worker.join();
    }

    // Notes the stop and wakes the waiting test; it does not wait itself. The line and the file
    // are added under one lock, so the two lists match index for index.
    void OnPaused(const std::string& file, int line) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_pauses.push_back(line);
        m_files.push_back(file);
        m_changed.notify_all();
    }

    // The line of the next stop, or 0 when the run ended first.
    int NextPause() {
        // Stops are handed out in order from the list, so one that came before this call is not
        // lost, and those not yet handed out go before the end of the run. A wait that runs out
        // gives 0 as well.
        std::unique_lock<std::mutex> lock(m_lock);
        // A guard against a hang, not a measure: a stop takes microseconds.
        m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_pauses.size() > m_seen || m_ended; });
        return m_pauses.size() > m_seen ? m_pauses[m_seen++] : 0;
    }
    // The file of the last stop NextPause gave: empty for the script's own chunk.
    std::string File() {
        std::lock_guard<std::mutex> lock(m_lock);
        // NextPause has already counted the stop it returned, hence the - 1. Before the first stop
        // there is no file to name.
        return m_seen > 0 ? m_files[m_seen - 1] : std::string();
    }
    // Lets the stopped script go on, then waits for where it stops next.
    int Go(Step step) {
        // The next stop may be recorded before NextPause begins to wait. That does no harm,
        // because the wait checks the list first.
        m_engine.Debugger().Resume(step);
        return NextPause();
    }
    // Waits for the end of the run; true when the script finished without error.
    bool Finish() {
        std::unique_lock<std::mutex> lock(m_lock);
        // A stop does not end this wait, so a run that is still paused uses up the whole time and
        // gives false. Let it go on or halt it first.
        m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_ended; });
        return m_ended && m_finished;
    }
    // The tests read this after Finish, when the run has set its result.
    std::string Result() {
        std::string text;
        m_engine.GetResultText(text);
        return text;
    }
    CScriptEngine& Engine() { return m_engine; }

private:
    CScriptEngine m_engine;
    std::thread m_worker;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<int> m_pauses;
    std::vector<std::string> m_files;
    // How many stops NextPause has handed out, and so the index of the next one; m_pauses only
    // grows.
    size_t m_seen = 0;
    // Tells that the run is over, however it went; m_finished tells whether it went without error.
    // A halted run has ended but not finished.
    bool m_ended = false;
    bool m_finished = false;
};

const char kFunctions[] =
    "local function add(a, b)\n"  // 1
    "  local s = a + b\n"         // 2
    "  return s\n"                // 3
    "end\n"                       // 4
    "local x = add(1, 2)\n"       // 5
    "local y = add(x, 3)\n"       // 6
    "result = y\n";               // 7

const char kCoroutines[] =
    "local co = coroutine.create(function(a)\n"  // 1
    "  local b = a * 2\n"                        // 2
    "  coroutine.yield(b)\n"                     // 3
    "  return b + 1\n"                           // 4
    "end)\n"                                     // 5
    "coroutine.resume(co, 1)\n"                  // 6
    "coroutine.resume(co)\n"                     // 7
    "local done = true\n";                       // 8

// The same kind of switch without a resume in sight: each next() runs the loop up to its yield,
// which gives 1 and then 2.
const char kWrapped[] =
    "local next = coroutine.wrap(function()\n"  // 1
    "  for i = 1, 2 do\n"                       // 2
    "    coroutine.yield(i)\n"                  // 3
    "  end\n"                                   // 4
    "end)\n"                                    // 5
    "local first = next()\n"                    // 6
    "local second = next()\n"                   // 7
    "result = first + second\n";                // 8

TEST(Debugger, StepsFollowCallsAndCoroutines) {
    const struct {
        const char* script;
        int breakpoint;
        std::vector<Step> steps;
        std::vector<int> lines;  // where each step stops
        const char* why;
    } kCases[] = {
        {kFunctions, 5, {Step::Over, Step::Over}, {6, 7}, "over a call stays in the chunk"},
        {kFunctions, 5, {Step::Into, Step::Over, Step::Over}, {2, 3, 6}, "into the function, then out by its return"},
        {kFunctions, 2, {Step::Out, Step::Into}, {6, 2}, "out to the caller's next line, into the second call"},
        {kFunctions, 3, {Step::Over, Step::Into}, {6, 2}, "over the return lands in the caller"},
        {kCoroutines, 2, {Step::Over, Step::Over}, {3, 7}, "over a yield lands where the resume returned"},
        {kCoroutines, 7, {Step::Into, Step::Over}, {4, 8}, "into a resume, over the coroutine's end"},
        {kCoroutines, 6, {Step::Into, Step::Out}, {2, 7}, "out of a coroutine to its resumer"},
        {kWrapped, 6, {Step::Into, Step::Into, Step::Over}, {2, 3, 7}, "into a wrapped coroutine and over its yield"},
        {kWrapped, 3, {Step::Out}, {7}, "out of a wrapped coroutine"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        DebuggedRun run(c.script, {c.breakpoint});
        // An ASSERT, because the steps below make sense only from a stopped run. Leaving early is
        // fine: the destructor halts the run.
        ASSERT_EQ(c.breakpoint, run.NextPause());
        std::vector<int> lines;
        for (Step step : c.steps) lines.push_back(run.Go(step));
        EXPECT_EQ(c.lines, lines);
        while (run.Go(Step::None) != 0) {
        }
        EXPECT_TRUE(run.Finish()) << run.Result();
    }
}

TEST(Debugger, BreakpointsStopEveryTimeTheirLineRuns) {
    DebuggedRun run("local n = 0\nfor i = 1, 3 do\n  n = n + i\nend\nresult = n\n", {3, 5});
    EXPECT_EQ(3, run.NextPause());
    EXPECT_EQ(3, run.Go(Step::None));
    EXPECT_EQ(3, run.Go(Step::None));
    EXPECT_EQ(5, run.Go(Step::None));
    EXPECT_EQ(0, run.Go(Step::None));
    EXPECT_TRUE(run.Finish());
}

TEST(Debugger, OnlyTheScriptsOwnLinesStop) {
    // The loaded chunk's line 2 is no line of the script; a step from line 1 skips it too.
    DebuggedRun run("local f = loadstring('local a = 1\\nlocal b = 2\\nreturn a + b')\n"
                    "local n = f()\n"
                    "result = n\n",
                    {2});
    EXPECT_EQ(2, run.NextPause());
    // Into follows the call of `f`, but the chunk made from a string has no lines to show, so the
    // step comes out on the script's next line.
    EXPECT_EQ(3, run.Go(Step::Into));
    EXPECT_EQ(0, run.Go(Step::None));
    EXPECT_TRUE(run.Finish());
}

TEST(Debugger, DisabledBreakpointsAreKeptAndIgnored) {
    DebuggedRun run("local n = 0\nfor i = 1, 1000 do n = n + i end\nresult = n\n", {2, 3}, false);
    EXPECT_EQ(0, run.NextPause());
    EXPECT_TRUE(run.Finish());
    // Switching breakpoints off must not empty the list, or switching them on again would bring
    // back none.
    EXPECT_EQ((std::vector<int>{2, 3}), run.Engine().Debugger().Breakpoints());
}

TEST(Debugger, BreakpointsChangedDuringTheRunTakeEffect) {
    // A loop that runs until told: breakpoints enabled while it runs stop it, whichever
    // thread runs the line (the coroutine was made before they were on).
    DebuggedRun run("go = true\n"
                    "local co = coroutine.wrap(function()\n"
                    "  while go do\n"
                    "    coroutine.yield()\n"
                    "  end\n"
                    "end)\n"
                    "while go do co() end\n",
                    {4}, false);
    while (!run.Engine().IsRunning()) std::this_thread::yield();
    // The wait above makes sure the script is already under way, so this call has to reach a run
    // that started without breakpoints.
    run.Engine().EnableBreakpoints(true);
    EXPECT_EQ(4, run.NextPause());
    // Set while paused: the next stop is at the new line only.
    run.Engine().Debugger().SetBreakpoints({7});
    EXPECT_EQ(7, run.Go(Step::None));
    run.Engine().Debugger().SetBreakpoints({});
    // Nothing sets `go` to false, so the script cannot end by itself; the halt ends it from its
    // pause. Finish is then false and the result carries the given reason.
    run.Engine().Halt("User abort.");
    EXPECT_FALSE(run.Finish());
    EXPECT_EQ("HALT: User abort.", run.Result());
}

TEST(Debugger, BreakpointsEnabledDuringTheRunReachAThreadWithItsOwnHook) {
    // The script's count hook asks for no line events; breakpoints switched on must add
    // them all the same.
    DebuggedRun run("debug.sethook(function() end, '', 1000)\n"
                    "go = true\n"
                    "while go do\n"
                    "  local x = 1\n"
                    "end\n",
                    {4}, false);
    while (!run.Engine().IsRunning()) std::this_thread::yield();
    run.Engine().EnableBreakpoints(true);
    EXPECT_EQ(4, run.NextPause());
    run.Engine().Halt("User abort.");
    EXPECT_FALSE(run.Finish());
}

TEST(Debugger, HaltEndsAPausedRun) {
    DebuggedRun run("local a = 1\nlocal b = 2\n", {1});
    EXPECT_EQ(1, run.NextPause());
    EXPECT_TRUE(run.Engine().Debugger().IsPaused());
    // The halt has to wake the paused thread as well as end the script; otherwise Finish would
    // wait in vain.
    run.Engine().Halt("User abort.");
    EXPECT_FALSE(run.Finish());
    EXPECT_EQ("HALT: User abort.", run.Result());
    // Finish has waited for the end, so the pause must be over too, though nobody called Resume.
    EXPECT_FALSE(run.Engine().Debugger().IsPaused());
}

TEST(Debugger, LookingRunsOnlyWhilePaused) {
    DebuggedRun run("local a = 1\nlocal b = 2\n", {2});
    bool looked = false;
    // Does no more than note that it was called, which is enough to tell whether Inspect ran it.
    auto look = [&looked](CScriptInspector&) { looked = true; };
    EXPECT_EQ(2, run.NextPause());
    // `looked` is read straight after, with no further wait, so Inspect must have run the function
    // by the time it returns.
    EXPECT_TRUE(run.Engine().Debugger().Inspect(look));
    EXPECT_TRUE(looked);
    run.Engine().Debugger().Resume(Step::None);
    EXPECT_TRUE(run.Finish());
    // Cleared so that the check below speaks of the second look and not of the first.
    looked = false;
    // No script is paused after the run's end, so Inspect has to say false and leave the function
    // uncalled.
    EXPECT_FALSE(run.Engine().Debugger().Inspect(look));
    EXPECT_FALSE(looked);
}

TEST(Debugger, AHandlerOnTheMainThreadShowsTheMainThreadsLevels) {
    DebuggedRun run("local co = coroutine.create(function()\n"
                    "  onmain(function()\n"
                    "    local inside = true\n"
                    "  end)\n"
                    "end)\n"
                    "coroutine.resume(co)\n",
                    {3});
    // The stop is in the function given to onmain, which runs on the main thread while the
    // coroutine that called onmain is still unfinished.
    ASSERT_EQ(3, run.NextPause());
    std::vector<DebugFrame> frames;
    // The levels are copied out, so they can be checked after the look is over.
    EXPECT_TRUE(run.Engine().Debugger().Inspect([&](CScriptInspector& i) { frames = i.CallStack(); }));
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(3, frames.front().line);
    EXPECT_EQ("main chunk", frames.back().function);
    EXPECT_EQ(6, frames.back().line);
    // The waiting coroutine's levels (its call of onmain, on line 2) are not the handler's.
    for (const DebugFrame& frame : frames) EXPECT_NE(2, frame.line) << frame.function;
    run.Go(Step::None);
    EXPECT_TRUE(run.Finish()) << run.Result();
}

TEST(Debugger, CoroutinesBehaveAsBeforeWhileTracked) {
    // The tracked resume and wrap keep the library's answers and error texts.
    CScriptEngine engine;
    ASSERT_TRUE(engine.Create(true));
    engine.SetScript("local dead = coroutine.create(function() end)\n"
                     "coroutine.resume(dead)\n"
                     "local ok, message = coroutine.resume(dead)\n"
                     "assert(not ok and message == 'cannot resume dead coroutine', message)\n"
                     "local w = coroutine.wrap(function(a) local b = coroutine.yield(a + 1) error('boom ' .. b) end)\n"
                     "assert(w(1) == 2)\n"
                     "local ok2, e = pcall(w, 5)\n"
                     "assert(not ok2 and e == '[string \"test.lua\"]:5: boom 5', e)\n"
                     "assert(not pcall(coroutine.wrap, print))\n"
                     "assert(not pcall(coroutine.resume, 1))\n",
                     "test.lua");
    // The checks are asserts in the script, so one that fails makes Execute false. The result text
    // is fetched only then, as gtest builds the streamed message just for a failure.
    EXPECT_TRUE(engine.Execute()) << [&] {
        std::string text;
        engine.GetResultText(text);
        return text;
    }();
}

TEST(Debugger, BreakpointsCostOnlyTheLineHook) {
    CScriptEngine engine;
    ASSERT_TRUE(engine.Create(true));
    engine.SetScript("x = 1\n", "test.lua");
    engine.Debugger().SetBreakpoints({1});
    // No hook at all means that Lua calls nothing while the lines run, so breakpoints that are set
    // but off cost the run no time.
    EXPECT_EQ(nullptr, lua_gethook(engine.GetState())) << "breakpoints set but off";
    engine.EnableBreakpoints(true);
    // The mask must be exactly the line event: call, return or count events would slow a run that
    // has only breakpoints.
    EXPECT_EQ(LUA_MASKLINE, lua_gethookmask(engine.GetState()));
    engine.EnableBreakpoints(false);
    EXPECT_EQ(nullptr, lua_gethook(engine.GetState())) << "switched off again";
}

TEST(ChunkPlaces, ASourceNamesTheScriptAFileOrNeither) {
#ifdef _WIN32
    const std::string folder = "C:\\run";
#else
    const std::string folder = "/run";
#endif
    // Lua marks a source read from a file with '@' and a custom name with '='; anything else is
    // the text of a string chunk. The script is the exception: its plain chunk name is the one
    // handed to Prepare, so `test.lua` and `@test.lua` are two places.
    const struct {
        const char* source;
        bool script;
        const char* file;  // from the folder; "" for none
        const char* why;
    } kCases[] = {
        {"test.lua", true, "", "the script's chunk name"},
        {"@./enemies.lua", false, "enemies.lua", "a module as require names it"},
        {"@lib/helpers.lua", false, "lib/helpers.lua", "dofile of a subfolder's file"},
        {"@test.lua", false, "test.lua", "a file of the script's name is a file"},
        {"=stdin", false, "", "no file"},
        {"@", false, "", "an empty name"},
        {"local a = 1", false, "", "a string's chunk"},
    };
    CChunkPlaces places;
    places.Prepare("test.lua", folder);
    // The second round asks for each source again after all the others have been added, so an
    // answer must not be changed by later ones.
    for (int round = 0; round < 2; ++round) {
        for (const auto& c : kCases) {
            SCOPED_TRACE(c.why);
            const ChunkPlace& place = places.Of(c.source);
            EXPECT_EQ(c.script, place.script);
            EXPECT_EQ(*c.file != '\0' ? FullPathIn(folder, c.file) : std::string(), place.file);
            // The address is compared, not the content: a second question about a source has to
            // give the stored place.
            EXPECT_EQ(&place, &places.Of(c.source)) << "resolved once";
        }
    }
    // A missing source must be answered as a place that is not shown.
    EXPECT_FALSE(places.Of(nullptr).IsShown());
}

// A script's files in a fresh folder, which is the current one (the run's) while the
// test runs: the script's name for a file, and the full path the front end knows.
class LoadedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The current folder belongs to the whole process, so it is noted here and put back in
        // TearDown for the tests that follow.
        m_before = fs::current_path();
        m_folder = fs::path(TestDirectory()) / "debugger-files-scratch";
        // A run that was cut short may have left the folder behind with its old files.
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "lib");
        // Has to come before the writes: their names are relative and land in whatever folder is
        // current.
        fs::current_path(m_folder);
        Write("enemies.lua", kEnemies);
        Write("lib/helpers.lua", kHelpers);
    }
    void TearDown() override {
        // The folder is left before it is removed, since Windows does not remove a process's
        // current folder.
        fs::current_path(m_before);
        fs::remove_all(m_folder);
    }

    // Binary keeps the line ends as written. The stream is a temporary, closed at the end of the
    // statement, so the file is complete when this returns.
    static void Write(const std::string& name, const char* text) { std::ofstream(name, std::ios::binary) << text; }
    // The full path as the front end has it, with the platform's separators.
    std::string PathOf(const std::string& name) const {
        // For an empty name the result is the folder with a separator at its end, the form in
        // which the tests pass it to StopAt.
        return (fs::current_path() / fs::u8path(name).make_preferred()).u8string();
    }

    // `helpers` is a global that the other file sets, so the script has to load that file before
    // it calls spawn. spawn(1) asks for 10 and gets 10; spawn(5) asks for 50 and gets 25.
    static constexpr const char* kEnemies =
        "local M = {}\n"                        // 1
        "function M.spawn(n)\n"                 // 2
        "  local hp = helpers.clamp(n * 10)\n"  // 3
        "  return hp\n"                         // 4
        "end\n"                                 // 5
        "return M\n";                           // 6
    static constexpr const char* kHelpers =
        "helpers = {}\n"                      // 1
        "function helpers.clamp(v)\n"         // 2
        "  local limit = 25\n"                // 3
        "  if v > limit then v = limit end\n"  // 4
        "  return v\n"                        // 5
        "end\n";                              // 6
    // The script: a file by dofile from a subfolder, a module by require.
    static constexpr const char* kGame =
        "dofile('lib/helpers.lua')\n"          // 1
        "local enemies = require('enemies')\n"  // 2
        "local a = enemies.spawn(1)\n"         // 3
        "local b = enemies.spawn(5)\n"         // 4
        "result = a + b\n";                    // 5

private:
    fs::path m_before;
    fs::path m_folder;
};

// Where a run stopped: the file ("" for the script) and the line.
using Stop = std::pair<std::string, int>;

// The last stop of `run`, at `line`, its file named from `folder` with forward slashes.
Stop StopAt(DebuggedRun& run, int line, const std::string& folder) {
    // File speaks of the stop NextPause gave last, so this must be called before the run goes on.
    std::string file = run.File();
    // `folder` ends in a separator, so what is left is the bare relative name. A path outside the
    // folder is kept whole and shows as such in a failure.
    if (file.compare(0, folder.size(), folder) == 0) file = file.substr(folder.size());
    std::replace(file.begin(), file.end(), '\\', '/');
    return {file, line};
}

// Every stop of a run that goes on after each.
std::vector<Stop> StopsOf(DebuggedRun& run, const std::string& folder) {
    std::vector<Stop> stops;
    // The stop is named inside the loop, before Go moves on to the next one. 0 ends the loop.
    for (int line = run.NextPause(); line != 0; line = run.Go(Step::None)) stops.push_back(StopAt(run, line, folder));
    return stops;
}

TEST_F(LoadedFiles, BreakpointsStopInTheFilesTheScriptLoads) {
#ifdef _WIN32
    const bool caseBlind = true;
#else
    const bool caseBlind = false;
#endif
    const struct {
        const char* script;
        std::vector<int> scriptLines;
        const char* file;  // as the front end names it, from the run's folder
        std::vector<int> fileLines;
        std::vector<Stop> stops;
        const char* why;
    } kCases[] = {
        {kGame, {}, "enemies.lua", {3}, {{"enemies.lua", 3}, {"enemies.lua", 3}}, "a module require finds"},
        {kGame, {}, "lib/helpers.lua", {4}, {{"lib/helpers.lua", 4}, {"lib/helpers.lua", 4}}, "dofile from a subfolder"},
        {"dofile('./lib/helpers.lua')\nlocal v = helpers.clamp(30)\n", {}, "lib/helpers.lua", {3},
         {{"lib/helpers.lua", 3}}, "dofile of a name that begins with ./"},
        {"local M = loadfile('lib/../enemies.lua')()\n", {}, "enemies.lua", {6}, {{"enemies.lua", 6}},
         "loadfile through a parent folder"},
        {kGame, {3}, "enemies.lua", {3}, {{"", 3}, {"enemies.lua", 3}, {"enemies.lua", 3}},
         "one line number in the script and a file: each stops in its own"},
        {kGame, {}, "never.lua", {3, 4}, {}, "a file never loaded: its lines stop nothing"},
        {kGame, {}, "ENEMIES.LUA", {3},
         caseBlind ? std::vector<Stop>{{"enemies.lua", 3}, {"enemies.lua", 3}} : std::vector<Stop>{},
         "a name that differs in case: the same file where names ignore case"},
    };
    std::string folder = PathOf("");
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        // The breakpoints are handed over by full path while the script loads the file by a
        // relative name, so a stop shows that the two were matched.
        DebuggedRun run(c.script, c.scriptLines, true, {{PathOf(c.file), c.fileLines}});
        // A stop names the file as the script loaded it.
        EXPECT_EQ(c.stops, StopsOf(run, folder));
        EXPECT_TRUE(run.Finish()) << run.Result();
    }
}

TEST_F(LoadedFiles, StepsCrossIntoAndOutOfLoadedFiles) {
    const struct {
        std::vector<Step> steps;
        std::vector<Stop> stops;  // where each step stops
        const char* why;
    } kCases[] = {
        {{Step::Into, Step::Into, Step::Out, Step::Out, Step::Over},
         {{"enemies.lua", 3}, {"lib/helpers.lua", 3}, {"enemies.lua", 4}, {"", 4}, {"", 5}},
         "into a module, into the file it calls, and out of both"},
        {{Step::Over, Step::Over}, {{"", 4}, {"", 5}}, "over calls into files stays in the script"},
        {{Step::Into, Step::Over, Step::Over}, {{"enemies.lua", 3}, {"enemies.lua", 4}, {"", 4}},
         "over the module's lines, then out by its return"},
    };
    std::string folder = PathOf("");
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.why);
        DebuggedRun run(kGame, {3});
        ASSERT_EQ(3, run.NextPause());
        EXPECT_EQ("", run.File());
        std::vector<Stop> stops;
        for (Step step : c.steps) {
            int line = run.Go(step);
            // The file is read after each step, as the next Go would replace it.
            stops.push_back(StopAt(run, line, folder));
        }
        EXPECT_EQ(c.stops, stops);
        while (run.Go(Step::None) != 0) {
        }
        EXPECT_TRUE(run.Finish()) << run.Result();
    }
}

TEST_F(LoadedFiles, TheCallStackNamesEachLevelsFileAndLine) {
    DebuggedRun run(kGame, {}, true, {{PathOf("lib/helpers.lua"), {3}}});
    ASSERT_EQ(3, run.NextPause());
    std::vector<DebugFrame> frames;
    EXPECT_TRUE(run.Engine().Debugger().Inspect([&](CScriptInspector& i) { frames = i.CallStack(); }));
    const struct {
        const char* function;
        std::string file;
        int line;
    } kLevels[] = {
        {"clamp", PathOf("lib/helpers.lua"), 3},
        {"spawn", PathOf("enemies.lua"), 3},
        {"main chunk", "", 3},
    };
    // An ASSERT, because the loop below uses one index for both lists.
    ASSERT_EQ(std::size(kLevels), frames.size());
    for (size_t level = 0; level < frames.size(); ++level) {
        EXPECT_EQ(kLevels[level].function, frames[level].function) << "level " << level;
        // Compared as files and not as text, so another spelling of the same path passes.
        EXPECT_TRUE(SameFile(kLevels[level].file, frames[level].file)) << frames[level].file;
        EXPECT_EQ(kLevels[level].line, frames[level].line) << "level " << level;
    }
    run.Engine().Halt("User abort.");
    EXPECT_FALSE(run.Finish());
}

TEST_F(LoadedFiles, AFilesBreakpointsChangeWhilePaused) {
    // The front end hands a file's lines anew as its text is edited, as it does the script's.
    std::string enemies = PathOf("enemies.lua");
    DebuggedRun run(kGame, {}, true, {{enemies, {3}}});
    EXPECT_EQ(3, run.NextPause());
    run.Engine().Debugger().SetFileBreakpoints(enemies, {4});
    EXPECT_EQ(4, run.Go(Step::None));
    run.Engine().Debugger().SetFileBreakpoints(enemies, {});
    run.Engine().Debugger().SetBreakpoints({5});
    EXPECT_EQ(5, run.Go(Step::None));
    EXPECT_EQ("", run.File());
    EXPECT_EQ(0, run.Go(Step::None));
    EXPECT_TRUE(run.Finish()) << run.Result();
}

}  // namespace
