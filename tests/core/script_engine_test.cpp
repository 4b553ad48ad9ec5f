// The engine: runs, errors and halts, registration, the owning-engine link, the
// argument and table readers, handles and the stack dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/script_engine.h"
#include "core/script_stack.h"
#include "tests/script_fixture.h"
#include "tests/test_files.h"

namespace {

// A reader asked twice, with two fallbacks: when both answers agree, the value was read;
// otherwise the reader fell back. `text` receives what was read.
template <class T, class Read>
bool ReadOptional(Read read, T first, T second, std::string& text, std::string (*show)(T)) {
    // The two fallbacks must differ, or a fallback could not be told from a value. With '12a' as
    // an integer the calls answer 1 and then 2, so nothing was read. With the argument 1 both
    // calls answer 1, although 1 is also a fallback, and the value counts as read.
    T a = read(first), b = read(second);
    // On a fallback `text` is left as it was; the callers print it only when this returns true.
    if (!(a == b)) return false;
    text = show(a);
    return true;
}

// The Show functions are plain functions with exactly the signature string(T), because
// ReadOptional takes a function pointer for its T. That is also why ShowText exists and takes its
// string by value.
std::string ShowInt(int v) { return std::to_string(v); }
// std::to_string writes six decimals, so 2.5 is expected as "2.500000" in the reader table.
std::string ShowDouble(double v) { return std::to_string(v); }
std::string ShowBool(bool v) { return v ? "true" : "false"; }
std::string ShowText(std::string v) { return v; }

// Reads the argument at `index` (counted after the three leading control arguments)
// with the Check reader of `kind`, or with its Opt reader; returns whether it read,
// and what.
// readarg(kind, check, index, ...)
int ReadArg(lua_State* L) {
    CScriptStack e(L);
    // The control arguments are copied into C++ values before they are removed below. A pointer
    // from lua_tostring may only be used while its value is on the stack.
    std::string kind = lua_tostring(L, 1);
    bool check = lua_toboolean(L, 2) != 0;
    int index = static_cast<int>(lua_tointeger(L, 3));
    // Removing index 1 shifts the rest down, so the same index is removed three times. After that
    // the caller's fourth argument is argument 1, both for the readers and in the "bad argument
    // #1" texts the table below expects.
    for (int i = 0; i < 3; ++i) e.Remove(1);
    bool ok = true;
    std::string text;
    if (kind == "string") {
        // A Check reader that refuses its argument raises a script error and does not come back
        // here, so `ok` can stay true on this path. The same holds for the other kinds and for
        // ReadField.
        if (check)
            text = e.CheckString(index);
        else
            ok = ReadOptional<std::string>([&](std::string f) { return e.OptString(index, f); }, "a", "b", text, ShowText);
    } else if (kind == "integer") {
        if (check)
            text = ShowInt(e.CheckInteger(index));
        else
            ok = ReadOptional<int>([&](int f) { return e.OptInteger(index, f); }, 1, 2, text, ShowInt);
    } else if (kind == "number") {
        if (check)
            text = ShowDouble(e.CheckNumber(index));
        else
            ok = ReadOptional<double>([&](double f) { return e.OptNumber(index, f); }, 1.5, 2.5, text, ShowDouble);
    } else if (kind == "boolean") {
        // The check flag has no effect for this kind: the boolean argument is read through its Opt
        // reader either way.
        ok = ReadOptional<bool>([&](bool f) { return e.OptBoolean(index, f); }, true, false, text, ShowBool);
    }
    // The answer is one string, which lets a case compare presence and value together. An empty
    // text that was read gives "true " with its trailing blank, which differs from "false".
    e.PushString(ok ? "true " + text : "false");
    return 1;
}

// readfield(kind, check, key, tableIndex, ...): a table reader on the table at
// tableIndex (counted after the four leading control arguments).
int ReadField(lua_State* L) {
    CScriptStack e(L);
    std::string kind = lua_tostring(L, 1);
    bool check = lua_toboolean(L, 2) != 0;
    std::string key = lua_tostring(L, 3);
    int table = static_cast<int>(lua_tointeger(L, 4));
    // Four control arguments go, so tableIndex counts from what is left. In readfield('integer',
    // true, 'x', 3, 1, 2, {}) the values 1, 2 and {} remain and the table is at 3.
    for (int i = 0; i < 4; ++i) e.Remove(1);
    int top = e.GetTop();
    bool ok = true;
    std::string text;
    if (kind == "string") {
        if (check)
            text = e.CheckTableString(table, key);
        else
            ok = ReadOptional<std::string>([&](std::string f) { return e.OptTableString(table, key, f); }, "a", "b",
                                           text, ShowText);
    } else if (kind == "integer") {
        if (check)
            text = ShowInt(e.CheckTableInteger(table, key));
        else
            ok = ReadOptional<int>([&](int f) { return e.OptTableInteger(table, key, f); }, 1, 2, text, ShowInt);
    } else if (kind == "at") {
        // The key arrives as text for every kind; here it must be a decimal number, such as '2'
        // for the second element, since std::stoi throws on anything else.
        int i = std::stoi(key);
        if (check)
            text = ShowInt(e.CheckTableIntegerAt(table, i));
        else
            ok = ReadOptional<int>([&](int f) { return e.OptTableIntegerAt(table, i, f); }, 1, 2, text, ShowInt);
    } else if (kind == "boolean") {
        if (check)
            text = ShowBool(e.CheckTableBoolean(table, key));
        else
            ok = ReadOptional<bool>([&](bool f) { return e.OptTableBoolean(table, key, f); }, true, false, text,
                                    ShowBool);
    }
    // A table reader has to push the field to look at it. One that forgot to pop it would still
    // give the right value, so the height is compared as well and a difference becomes a script
    // error, which no expected text matches.
    if (e.GetTop() != top) return luaL_error(L, "stack changed");
    e.PushString(ok ? "true " + text : "false");
    return 1;
}

// The fixture for tests that run scripts on the engine its base class owns. It adds the two reader
// functions to that engine's state and a way to halt a script from another thread.
class EngineTest : public ScriptFixture {
protected:
    void SetUp() override {
        // The base goes first: the functions below are registered in a state that must already
        // exist.
        ScriptFixture::SetUp();
        Stack().RegisterFunction("readarg", ReadArg);
        Stack().RegisterFunction("readfield", ReadField);
    }

    // Starts `script` on a worker thread, waits until it is running, halts it and
    // returns the result text.
    std::string RunAndHalt(const std::string& script) {
        // The script must not end by itself. If it finished before the loop below saw IsRunning,
        // that loop would wait for good, and a halt that came after the end would be ignored.
        engine.SetScript(script, "test.lua");
        bool ok = true;
        // `ok` is written by the worker and read here only after join, which orders the two
        // accesses; it needs no lock or atomic.
        std::thread worker([&] { ok = engine.Execute(); });
        while (!engine.IsRunning()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // IsRunning may already be true before the script's own code has started. The pause gives
        // it time to get into its loop, so that the halt meets running Lua code.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        engine.Halt("User abort.");
        // join returns only once Execute has come back. A halt that did not work would show as a
        // test that hangs, not as a failed comparison.
        worker.join();
        EXPECT_FALSE(ok);
        return Result();
    }
};

TEST_F(EngineTest, HaltStopsEndlessLoops) {
    // An empty loop makes no call: only the instruction-count hook can stop it.
    EXPECT_EQ("HALT: User abort.", RunAndHalt("while true do end"));
    // The second script gets a new state, so nothing the first halt left in the old one can help
    // to stop it.
    engine.Close();
    ASSERT_TRUE(engine.Create(true));
    // pcall catches the first raise; the hook raises again at the next call.
    EXPECT_EQ("HALT: User abort.",
              RunAndHalt("while true do pcall(function() while true do end end) end"));
}

// Requests the halt from inside the run, on the thread that executes the script. The function then
// returns normally; raising the error is left to the engine. The registration test also uses it as
// an ordinary C function to register, without calling it.
int HaltNow(lua_State* L) {
    CScriptStack(L).Engine().Halt("User abort.");
    return 0;
}

TEST_F(EngineTest, HaltRaisesAtTheNextReturn) {
    Stack().RegisterFunction("haltnow", HaltNow);
    // The halt is requested inside haltnow, and the error comes as that call returns, before the
    // assignment that follows on the same line. `after` staying nil shows that no further
    // statement ran.
    EXPECT_FALSE(Run("haltnow() after = true"));
    EXPECT_EQ("HALT: User abort.", Result());
    Stack().GetGlobal("after");
    EXPECT_TRUE(Stack().IsNil(-1));
}

// coroutine.resume turns an error in the coroutine into a false result, so the main chunk goes on
// into its endless loop. The test ends only if the halt is still pending there and is raised a
// second time.
TEST_F(EngineTest, HaltInsideACoroutineEndsTheRun) {
    Stack().RegisterFunction("haltnow", HaltNow);
    // The halt is raised on the coroutine's own thread; resume hands it back to the
    // main chunk, where the hook raises it again.
    EXPECT_FALSE(Run("coroutine.resume(coroutine.create(function() haltnow() end))\n"
                     "while true do end"));
    EXPECT_EQ("HALT: User abort.", Result());
}

// With no run in progress the request must not be remembered. Otherwise the next script, here x =
// 1, would be stopped by a halt meant for nothing.
TEST_F(EngineTest, HaltOutsideARunIsIgnored) {
    engine.Halt("User abort.");
    EXPECT_FALSE(engine.IsHaltRequested());
    EXPECT_TRUE(Run("x = 1"));
    EXPECT_EQ("", Result());
}

// Both compile errors and run-time errors come out of Run as false, with the reason in the result
// text. A text that begins with "HALT: " is passed on as it is, and other texts get "ERROR: " in
// front.
TEST_F(EngineTest, OutcomeTexts) {
    struct Case {
        const char* script;
        const char* expected;
        const char* why;
    } cases[] = {
        {"x = 1\ny = 2\nz = = 3", "ERROR: [string \"test.lua\"]:3:", "syntax error names its line"},
        {"\n\nerror('boom')", "ERROR: [string \"test.lua\"]:3: boom", "run-time error with position"},
        {"error({})", "ERROR: Unknown error.", "error value that is not a string"},
        {"error('HALT: stopped', 0)", "HALT: stopped", "a HALT text is reported as a halt"},
        {"error('HALT:x', 0)", "ERROR: HALT:x", "the blank after HALT: is part of the prefix"},
        {"error(42, 0)", "ERROR: 42", "numbers convert to text"},
    };
    // Each case runs in a state of its own, so the globals and the result of one cannot show in
    // the next.
    for (const Case& c : cases) {
        engine.Close();
        ASSERT_TRUE(engine.Create(true));
        EXPECT_FALSE(Run(c.script)) << c.why;
        // The text only has to start with the expected one: find returns 0 for a match at the
        // beginning. The syntax error goes on with Lua's own wording after "3:", which the case
        // leaves open.
        EXPECT_EQ(0u, Result().find(c.expected)) << c.why << ": " << Result();
    }
}

// Names with dots are paths: the tables on the way are made when missing, and the last part
// becomes the field. The test uses an engine without the fixture, because it reads the results
// through the plain Lua API and no script runs.
TEST(EngineRegistration, DottedNames) {
    CScriptEngine engine;
    ASSERT_TRUE(engine.Create(false));
    CScriptStack s(engine.GetState());
    s.RegisterFunction("window.create", HaltNow);
    s.SetGlobalNumber("a.b.c", 7);
    s.SetGlobalString("plain", "text");
    // An intermediate value that is not a table is replaced by one.
    s.SetGlobalNumber("n", 1);
    // `n` holds the number 1 at this point. Setting n.x has to put a table in its place, so the
    // old value of `n` is lost.
    s.SetGlobalNumber("n.x", 2);
    lua_State* L = engine.GetState();
    // Registration may use the stack for its intermediate tables but has to leave it as it found
    // it, here empty.
    EXPECT_EQ(0, s.GetTop());
    lua_getglobal(L, "window");
    // Each lua_getfield with -1 looks into the value pushed just before it. The values pile up
    // until lua_settop clears them further down.
    lua_getfield(L, -1, "create");
    EXPECT_TRUE(lua_iscfunction(L, -1));
    lua_getglobal(L, "a");
    lua_getfield(L, -1, "b");
    lua_getfield(L, -1, "c");
    EXPECT_EQ(7, lua_tointeger(L, -1));
    lua_getglobal(L, "plain");
    EXPECT_STREQ("text", lua_tostring(L, -1));
    lua_getglobal(L, "n");
    lua_getfield(L, -1, "x");
    EXPECT_EQ(2, lua_tointeger(L, -1));
    lua_settop(L, 0);
    // A plain global keeps its dot.
    s.PushInteger(5);
    // SetPlainGlobal and GetGlobal both take the name whole. If either split it at the dot, the
    // read would look somewhere else and not find the 5.
    s.SetPlainGlobal("d.e");
    s.GetGlobal("d.e");
    EXPECT_EQ(5, s.ToInteger(-1));
}

// A Lua C function receives nothing but its state, so the test hands it the expected engine
// through this global, set before the script runs.
CScriptEngine* g_expectedOwner = nullptr;

// Answers whether the engine reached from this call, on whatever thread of the state,
// is the owning one with the run's bookkeeping.
int CheckOwner(lua_State* L) {
    CScriptStack s(L);
    // The engine is compared by address. The window value 0x1234 is only a marker that is stored
    // and compared, not a real window; finding it shows that the engine reached is the one the
    // test prepared, not a fresh one.
    bool same = &s.Engine() == g_expectedOwner && s.Engine().GetOwnerWindow() == reinterpret_cast<void*>(0x1234) &&
                s.Engine().IsRunning();
    s.PushBoolean(same);
    return 1;
}

TEST_F(EngineTest, CoroutinesReachTheOwningEngine) {
    g_expectedOwner = &engine;
    engine.SetOwnerWindow(reinterpret_cast<void*>(0x1234));
    Stack().RegisterFunction("checkowner", CheckOwner);
    // Inside the coroutine CheckOwner receives that thread's lua_State, a different pointer from
    // the main one. The way back to the engine therefore may not depend on which thread makes the
    // call.
    ASSERT_TRUE(Run("main = tostring(checkowner())\n"
                    "co = tostring(coroutine.wrap(function() return checkowner() end)())"));
    EXPECT_EQ("true", Global("main"));
    EXPECT_EQ("true", Global("co"));
    // A state that no engine made must give a null engine, so code called from such a state has an
    // answer it can test for.
    lua_State* foreign = luaL_newstate();
    EXPECT_EQ(nullptr, CScriptEngine::FromState(foreign));
    lua_close(foreign);
}

// Each row is a call and its exact answer. Optional reads show which values count as present, and
// checked reads show the error text. For '12' the reader gives 12 with both fallbacks and the row
// expects "true 12"; for {} it gives 1 and then 2, hence "false".
TEST_F(EngineTest, ArgumentAndTableReaders) {
    struct Case {
        const char* call;
        const char* expected;
        const char* why;
    } cases[] = {
        {"readarg('string', false, 2, 1)", "false", "argument 2 missing"},
        {"readarg('string', false, 2, 1, nil)", "true nil", "a present nil reads as \"nil\""},
        {"readarg('string', false, 1, 12)", "true 12", "numbers through tostring"},
        {"readarg('string', false, 0, 1)", "false", "index 0 is never present"},
        {"readarg('integer', false, 1, '12')", "true 12", "numeric string"},
        {"readarg('integer', false, 1, '12a')", "false", "not numeric"},
        {"readarg('integer', false, 1, {})", "false", "table"},
        {"readarg('integer', false, 1, 7.9)", "true 7", "truncated like lua_tointeger"},
        {"readarg('number', false, 1, '2.5')", "true 2.500000", "numeric string"},
        {"readarg('boolean', false, 1, 0)", "true true", "only nil and false are false"},
        {"readarg('integer', true, 1, {})", AT "bad argument #1 to 'readarg' (expecting number)", "raising"},
        {"readarg('string', true, 2, 1)", AT "bad argument #2 to 'readarg' (expecting string)", "raising"},
        {"readfield('integer', false, 'x', 1, {x = '3'})", "true 3", "numeric string field"},
        {"readfield('integer', false, 'x', 1, {})", "false", "missing field"},
        {"readfield('integer', true, 'x', 3, 1, 2, {})",
         AT "bad argument #1 to 'readfield' (expecting number in table at key \"x\")",
         "table errors name argument 1 wherever the table is"},
        {"readfield('integer', true, 'x', 1, 5)", AT "bad argument #1 to 'readfield' (expecting table)", "not a table"},
        {"readfield('at', false, '2', 1, {10, 20})", "true 20", "by position"},
        {"readfield('at', true, '3', 1, {10, 20})",
         AT "bad argument #1 to 'readfield' (expecting number in table at index 3)", "missing position"},
        {"readfield('boolean', false, 'b', 1, {b = 0})", "true true", "0 is true"},
        {"readfield('boolean', false, 'b', 1, {b = false})", "true false", "false is present"},
        {"readfield('boolean', true, 'b', 1, {})",
         AT "bad argument #1 to 'readfield' (expecting boolean in table at key \"b\")", "missing"},
        {"readfield('string', false, 's', 1, {s = 42})", "true 42", "tostring of a number"},
        {"readfield('string', false, 's', 1, {s = setmetatable({}, {__tostring = function() return {} end})})",
         "true ", "a tostring result that is not a string gives an empty text"},
        {"readfield('string', true, 's', 1, {})",
         AT "bad argument #1 to 'readfield' (expecting string in table at key \"s\")", "missing"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Eval(std::string("return ") + c.call)) << c.call << " (" << c.why << ")";
}

// Shared by the two C functions below, which get no argument of ours. The test sets it before
// either of them can be called; -1 stands for no type yet.
int g_windowType = -1;

int CheckWindow(lua_State* L) {
    CScriptStack e(L);
    // The call names only the argument and the type. The field to read, "hwnd", comes from what
    // was given when the type was registered, and the error text names the type.
    void* native = e.CheckTableHandle(1, g_windowType);
    e.PushBoolean(native == reinterpret_cast<void*>(0x10));
    return 1;
}

int RemoveWindow(lua_State* L) {
    // A handle is identified by native pointer and type together, so this revokes the window
    // handle of 0x10 and not the image handle that has the same pointer.
    CScriptStack(L).Engine().RemoveHandle(reinterpret_cast<void*>(0x10), g_windowType);
    return 0;
}

// Type numbers are handed out one after the other. Registering the same name and field again
// returns the old number, so handles keep their meaning over repeated registration, while a new
// name on the same field is a new type.
TEST_F(EngineTest, HandlesAreCheckedByType) {
    g_windowType = engine.RegisterHandleType("window", "hwnd");
    int imageType = engine.RegisterHandleType("image", "himg");
    EXPECT_EQ(g_windowType + 1, imageType);
    EXPECT_EQ(g_windowType, engine.RegisterHandleType("window", "hwnd")) << "registered again, as each run does";
    EXPECT_NE(g_windowType, engine.RegisterHandleType("control", "hwnd")) << "another type of the same field";
    engine.AddHandle(reinterpret_cast<void*>(0x10), g_windowType);
    // The same pointer is registered under both types on purpose. When `img` is refused later, the
    // reason can only be its type, since the native value itself is the one a window has.
    engine.AddHandle(reinterpret_cast<void*>(0x10), imageType);
    Stack().RegisterFunction("checkwindow", CheckWindow);
    Stack().RegisterFunction("removewindow", RemoveWindow);
    Stack().NewTable();
    // The field goes into the table just pushed; SetGlobal then stores that table, so a script
    // sees an ordinary table with a handle in it.
    Stack().SetFieldHandle("hwnd", reinterpret_cast<void*>(0x10), g_windowType);
    Stack().SetGlobal("win");
    Stack().NewTable();
    Stack().SetFieldHandle("hwnd", reinterpret_cast<void*>(0x10), imageType);
    Stack().SetGlobal("img");
    const char* expected = "[string \"test.lua\"]:2: bad argument #1 to 'checkwindow' (expecting userdata of type \"window\")";
    // `try` returns pcall's second result, which is the error text for a refused table. The number
    // 16 equals 0x10, so it shows that a script cannot make up a handle from a number.
    // removewindow comes late because `win` must have worked before.
    ASSERT_TRUE(Run(
        "good = tostring(checkwindow(win))\n"
        "local function try(t) local ok, e = pcall(function() return checkwindow(t) end) return e end\n"
        "wrongtype = try(img)\n"
        "number = try({hwnd = 16})\n"
        "missing = try({})\n"
        "removewindow()\n"
        "removed = try(win)\n"))
        << Result();
    EXPECT_EQ("true", Global("good"));
    EXPECT_EQ(expected, Global("wrongtype"));
    EXPECT_EQ(expected, Global("number"));
    EXPECT_EQ(expected, Global("missing"));
    EXPECT_EQ(expected, Global("removed"));
}

TEST_F(EngineTest, HandleValuesAreNeverReused) {
    // One native object, added and removed again and again: every value a script was
    // ever given must stay dead once its handle is gone.
    int type = engine.RegisterHandleType("image", "himg");
    void* native = reinterpret_cast<void*>(0x40);
    // Holds the values given out earlier, to be compared and looked up only. They no longer stand
    // for anything and are not dereferenced.
    std::vector<const void*> removed;
    for (int round = 0; round < 5000; ++round) {
        engine.AddHandle(native, type);
        // FindHandle gives the value a script would hold for the native object; LookupHandle goes
        // the other way, from that value and a type to the native pointer.
        const void* value = engine.FindHandle(native, type);
        ASSERT_NE(nullptr, value);
        void* found = nullptr;
        ASSERT_TRUE(engine.LookupHandle(value, type, found));
        ASSERT_EQ(native, found);
        // Looking up all old values in every round would take about 12.5 million lookups. Doing it
        // in each 500th round takes 0 + 500 + ... + 4500 = 22500, and a value that came back to
        // life would still be found by the final comparison.
        if (round % 500 == 0) {
            for (const void* old : removed) ASSERT_FALSE(engine.LookupHandle(old, type, found)) << round;
        }
        engine.RemoveHandle(native, type);
        ASSERT_FALSE(engine.LookupHandle(value, type, found));
        removed.push_back(value);
    }
    // Sorting brings equal values next to each other, so adjacent_find reports any value that was
    // handed out twice in the 5000 rounds.
    std::sort(removed.begin(), removed.end());
    EXPECT_EQ(removed.end(), std::adjacent_find(removed.begin(), removed.end()));
}

TEST_F(EngineTest, TheNewestHandleOfANativeObjectGoesFirst) {
    // A device context handed out again while its first paint object still lives:
    // removing revokes the newer one and leaves the older working.
    int type = engine.RegisterHandleType("paint", "hdc");
    void* dc = reinterpret_cast<void*>(0x80);
    engine.AddHandle(dc, type);
    const void* outer = engine.FindHandle(dc, type);
    engine.AddHandle(dc, type);
    const void* inner = engine.FindHandle(dc, type);
    // Adding the same pointer and type again makes a second handle with a value of its own; it is
    // not merged with the first.
    EXPECT_NE(outer, inner);
    engine.RemoveHandle(dc, type);
    void* found = nullptr;
    EXPECT_FALSE(engine.LookupHandle(inner, type, found));
    EXPECT_TRUE(engine.LookupHandle(outer, type, found));
    // Once the newer handle is gone, FindHandle falls back to the older one. Additions and
    // removals of one object thus pair up like nested begin and end calls.
    EXPECT_EQ(outer, engine.FindHandle(dc, type));
}

// Written by the script's thread and read by the test's thread, hence atomic.
std::atomic<bool> g_ready{false};

int Ready(lua_State*) {
    g_ready = true;
    return 0;
}

// unhook(): takes every hook off the calling thread, as native code may.
int Unhook(lua_State* L) {
    // This goes through the C API and so passes by debug.sethook. The engine gets no notice of it
    // and can only find out when it looks at the thread again.
    lua_sethook(L, nullptr, 0, 0);
    return 0;
}

// Runs a script on a worker until it calls ready(), halts it from this thread and
// returns the result text.
std::string HaltOnceReady(CScriptEngine& engine, const std::string& script) {
    // The flag is still true from the case before. Without the reset the halt could arrive before
    // the run had begun, be ignored, and leave the worker in its endless loop.
    g_ready = false;
    // Registered for each call, because each case comes with a new engine and state.
    CScriptStack(engine.GetState()).RegisterFunction("ready", Ready);
    CScriptStack(engine.GetState()).RegisterFunction("unhook", Unhook);
    engine.SetScript(script, "test.lua");
    std::thread worker([&] { engine.Execute(); });
    while (!g_ready) std::this_thread::yield();
    // ready() is called by the script itself, so a run is certainly in progress here and no pause
    // is needed, unlike in RunAndHalt.
    engine.Halt("User abort.");
    worker.join();
    std::string text;
    engine.GetResultText(text);
    return text;
}

// Each script changes hooks first and calls ready() afterwards, so the halt meets the hooks as the
// script has left them. In the script that loops on resume, the coroutine dies of the halt; resume
// then answers false each time, and the main thread keeps looping until it is halted too.
TEST(EngineHooks, ScriptHooksCannotKeepTheHaltOut) {
    const struct {
        const char* script;
        const char* why;
    } cases[] = {
        {"debug.sethook() ready() while true do end", "every hook removed"},
        {"unhook() ready() while true do end", "native code took the main thread's hook: Halt sets it again"},
        {"debug.sethook(function() end, 'l') ready() while true do end", "a line hook of the script's own"},
        {"debug.sethook(function() end, '', 1e9) ready() while true do end", "a count hook that never comes"},
        {"debug.sethook(function() debug.sethook() end, 'c') ready() while true do end",
         "a hook that removes every hook"},
        {"coroutine.wrap(function() debug.sethook() ready() while true do end end)()", "inside a coroutine"},
        {"local co = coroutine.create(function() ready() while true do end end) debug.sethook(co) "
         "coroutine.resume(co) while true do end",
         "another thread's hook removed"},
        {"local co = coroutine.create(function() ready() while true do end end) debug.sethook(co, print, '', 1e9) "
         "debug.sethook() while not coroutine.resume(co) do end",
         "both threads' hooks changed and every halt swallowed by resume"},
        {"debug.sethook(function() ready() while true do end end, 'l')\nlocal x = 1",
         "the script's hook function never returns (Lua runs it with hooks off)"},
        {"debug.sethook(function() ready() while true do end end, '', 1) local x = 1", "the same from a count"},
        {"coroutine.wrap(function() debug.sethook(function() ready() while true do end end, 'c') print() end)()",
         "the same inside a coroutine"},
    };
    // A new engine for each case keeps hooks and coroutines of one script away from the next. If
    // the halt did not get through, the join in HaltOnceReady would not return.
    for (const auto& c : cases) {
        CScriptEngine engine;
        ASSERT_TRUE(engine.Create(true));
        EXPECT_EQ("HALT: User abort.", HaltOnceReady(engine, c.script)) << c.why;
    }
}

// The scripts place the running code in different spots: the main thread, C calls, deep frames,
// nested coroutines and under pcall. In the recursion, "+ 1" after the call prevents a tail call,
// so 10000 frames really are alive at the deepest point.
TEST(EngineHooks, HaltReachesEveryThreadThatCanRun) {
    // None of these threads has a hook when the halt comes.
    const struct {
        const char* script;
        const char* why;
    } cases[] = {
        {"ready() while true do end", "an empty loop on the main thread"},
        {"ready() while true do string.rep('x', 10) end", "a loop of C calls"},
        {"local function f(n) if n == 0 then return 0 end return f(n - 1) + 1 end\n"
         "ready() while true do f(10000) end",
         "a deep recursion"},
        {"coroutine.wrap(function() ready() while true do end end)()", "a loop in a coroutine"},
        {"local co = coroutine.create(function()\n"
         "  coroutine.wrap(function() ready() while true do end end)()\n"
         "end)\n"
         "coroutine.resume(co)",
         "a loop in a coroutine resumed by another"},
        {"local co = coroutine.wrap(function() while true do coroutine.yield() end end)\n"
         "ready() while true do co() end",
         "a loop that resumes a coroutine again and again"},
        {"while true do pcall(function() ready() while true do end end) end", "the halt caught by pcall"},
    };
    for (const auto& c : cases) {
        CScriptEngine engine;
        ASSERT_TRUE(engine.Create(true));
        EXPECT_EQ("HALT: User abort.", HaltOnceReady(engine, c.script)) << c.why;
    }
}

// haltandspawn(f): halts the run, then runs f on a new thread resumed from here, not
// through coroutine.resume; result is what f's thread ended with.
int HaltAndSpawn(lua_State* L) {
    // The halt has to come before lua_newthread; the test is about a thread that did not exist
    // when the engine reacted to the halt.
    CScriptStack(L).Engine().Halt("User abort.");
    // The new thread stays on this stack until the function returns, which keeps the garbage
    // collector from freeing it while it runs.
    lua_State* thread = lua_newthread(L);
    lua_pushvalue(L, 1);
    // lua_xmove pops the copy of f from this stack and pushes it on the thread's, where lua_resume
    // expects the function to start.
    lua_xmove(L, thread, 1);
    int status = lua_resume(thread, 0);
    // An error status leaves its message on top of the thread's stack. The text is pushed on the
    // calling state, since setting the global takes its value from there.
    lua_pushstring(L, status == 0 ? "finished" : lua_tostring(thread, -1));
    lua_setglobal(L, "result");
    return 0;
}

TEST_F(EngineTest, AThreadMadeAfterTheHaltIsHaltedToo) {
    // Lua gives a new thread its maker's hook: the halt's, from the moment of the halt.
    Stack().RegisterFunction("haltandspawn", HaltAndSpawn);
    // The loop has an end, unlike those in the other tests. If the new thread were not halted,
    // `result` would become "finished" and the test would fail instead of hanging. Run is false
    // because the main thread is halted as well.
    EXPECT_FALSE(Run("haltandspawn(function() for i = 1, 1e8 do end end)"));
    EXPECT_EQ("HALT: User abort.", Global("result"));
}

// What a script's hook records, as plain Lua 5.1 runs it and as a run does.
const char kHookTrace[] =
    "local trace = {}\n"
    "local function record(event, line) trace[#trace + 1] = event .. (line and ':' .. line or '') end\n"
    "local function f(x) return x + 1 end\n"
    "debug.sethook(record, MASK, COUNT)\n"
    "local sum = 0\n"
    "for i = 1, 30 do sum = sum + f(i) end\n"
    "local hook, mask, count = debug.gethook()\n"
    "debug.sethook()\n"
    "local after, none, zero = debug.gethook()\n"
    "result = table.concat(trace, ' ') .. ' | ' .. tostring(hook == record) .. ' ' .. mask .. ' ' .. count ..\n"
    "  ' | ' .. tostring(after) .. ' [' .. none .. '] ' .. zero\n";

// Runs a script in a state that no engine has touched and returns its global `result`, the
// reference that an engine's run is compared with.
std::string PlainLuaTrace(const std::string& script) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    std::string text = luaL_dostring(L, script.c_str()) == 0 ? "" : "failed: ";
    // After a failure the global fetched is _G, a table, which is not a string. Nothing is
    // appended then and the text stays "failed: ", which the callers look for.
    lua_getglobal(L, text.empty() ? "result" : "_G");
    if (lua_isstring(L, -1)) text += lua_tostring(L, -1);
    lua_close(L);
    return text;
}

// One script runs in plain Lua and in an engine, and the two recorded traces must be equal, with
// the lines, the order of events and what gethook reports. With mask '' and count 0 the trace is
// empty and the text is " | true  0 | nil [] 0".
TEST_F(EngineTest, AScriptsHookSeesWhatPlainLuaShowsIt) {
    const struct {
        const char* mask;
        int count;
        const char* why;
    } cases[] = {
        {"c", 0, "calls"},           {"r", 0, "returns"},         {"l", 0, "lines"},
        {"", 7, "a count below the engine's"}, {"", 250, "a count above it"},
        {"", 101, "a prime count above it"},   {"crl", 13, "everything at once"},
        {"", 0, "no events: Lua sets no hook but gethook still names the function"},
    };
    for (const auto& c : cases) {
        // Mask and count are put in as a first line of the script itself. Both runs therefore
        // execute the same text, and line numbers in the trace agree.
        std::string script = std::string("local MASK, COUNT = '") + c.mask + "', " + std::to_string(c.count) + "\n" +
                             kHookTrace;
        std::string expected = PlainLuaTrace(script);
        ASSERT_EQ(std::string::npos, expected.find("failed")) << expected;
        // A new state matches the new one PlainLuaTrace makes, so the hook and the globals of an
        // earlier case do not take part.
        engine.Close();
        ASSERT_TRUE(engine.Create(true));
        ASSERT_TRUE(Run(script)) << Result();
        EXPECT_EQ(expected, Global("result")) << c.why;
    }
}

// hookshape(): the calling thread's hook as "MASK COUNT", "none" when it has none.
int HookShape(lua_State* L) {
    // Asks for the hook of the thread that calls, so a script learns about a coroutine's hook by
    // calling this inside it.
    if (lua_gethook(L) == nullptr)
        lua_pushliteral(L, "none");
    else
        lua_pushfstring(L, "%d %d", lua_gethookmask(L), lua_gethookcount(L));
    return 1;
}

TEST_F(EngineTest, ARunThatNothingWatchesHasNoHook) {
    // The engine hooks a thread only for a halt, the memory limit, the debugger or the
    // script's own hook; a run without them runs at the plain interpreter's speed.
    const struct {
        const char* script;
        const char* why;
    } cases[] = {
        {"result = hookshape()", "the main chunk"},
        {"result = select(2, coroutine.resume(coroutine.create(function() return hookshape() end)))",
         "a coroutine"},
        {"result = coroutine.wrap(function() return hookshape() end)()", "a wrapped coroutine"},
        {"debug.sethook(function() end, 'c') debug.sethook() result = hookshape()", "the script's own hook removed"},
        {"debug.sethook(function() end, 'l', 5)\n"
         "local co = coroutine.create(function() return hookshape() end)\n"
         "debug.sethook() result = select(2, coroutine.resume(co))",
         "a coroutine made while the script's hook was on, whose hook Lua copied"},
        {"local co = coroutine.wrap(function() debug.sethook(function() end, 'r') coroutine.yield() end) co()\n"
         "result = hookshape()",
         "the script's hook on a coroutine alone"},
    };
    Stack().RegisterFunction("hookshape", HookShape);
    EXPECT_EQ(nullptr, lua_gethook(engine.GetState())) << "before the run";
    // All cases run one after the other in the same state, which still has hookshape registered. A
    // hook left behind by one script would therefore also show in the next. In the scripts,
    // select(2, ...) drops the leading true of coroutine.resume.
    for (const auto& c : cases) {
        ASSERT_TRUE(Run(c.script)) << Result();
        EXPECT_EQ("none", Global("result")) << c.why;
    }
}

TEST_F(EngineTest, AScriptsHookIsLuasOwnShape) {
    // The engine's hook on a thread with the script's asks for the script's events only:
    // a count is not cut to a period of the engine's, nor are calls added to it.
    const struct {
        // The second text is Lua's mask as a number followed by the count: 1 for calls, 2 for
        // returns, 4 for lines, 8 for counts. 'lr' with 30 is 2 + 4 + 8 = 14, hence "14 30".
        const char* hook;
        const char* shape;
        const char* why;
    } cases[] = {
        {"'', 101", "8 101", "a long count"},
        {"'', 7", "8 7", "a short count"},
        {"'c'", "1 0", "calls alone"},
        {"'lr', 30", "14 30", "lines, returns and a count"},
    };
    Stack().RegisterFunction("hookshape", HookShape);
    // The script collects each different shape once, so the joined text is a single shape only if
    // it stayed the same over 500 calls. "true" at the end says that the script's hook really was
    // called, not just set.
    for (const auto& c : cases) {
        // Every shape the loop sees, between the script's count events and after them.
        ASSERT_TRUE(Run(std::string("local calls, shapes, seen = 0, {}, {}\n"
                                    "debug.sethook(function() calls = calls + 1 end, ") +
                        c.hook +
                        ")\n"
                        "for i = 1, 500 do local s = hookshape() if not seen[s] then seen[s] = true "
                        "shapes[#shapes + 1] = s end end\n"
                        "debug.sethook()\n"
                        "result = table.concat(shapes, ',') .. ' ' .. tostring(calls > 0)"))
            << Result();
        EXPECT_EQ(std::string(c.shape) + " true", Global("result")) << c.why;
    }
}

TEST_F(EngineTest, AHookRecordGoesWithItsThread) {
    // A coroutine made where a collected one lay must not inherit its hook. The address
    // comes back only if the allocator gives it again, which the native build's
    // sanitizer, holding freed memory back, does not.
    ASSERT_TRUE(Run("called = false\n"
                    "local co = coroutine.create(function() end)\n"
                    "local address = tostring(co)\n"
                    "debug.sethook(co, function() called = true end, 'c')\n"
                    "co = nil collectgarbage() collectgarbage()\n"
                    "result = 'no address came back'\n"
                    "for i = 1, 1000 do\n"
                    "  local c = coroutine.create(function() local x = 1 end)\n"
                    "  if tostring(c) == address then\n"
                    "    local hook, mask = debug.gethook(c)\n"
                    "    coroutine.resume(c)\n"
                    "    result = tostring(hook) .. ' [' .. mask .. '] ' .. tostring(called)\n"
                    "    break\n"
                    "  end\n"
                    "end"))
        << Result();
    // The test has nothing to judge when no new coroutine got the old address, so it is skipped
    // rather than passed. The script keeps the address as text, which does not hold the old
    // coroutine in memory.
    if (Global("result") == "no address came back") GTEST_SKIP() << "the allocator gave no address twice";
    // The three parts say that gethook finds no function, that the mask is empty, and that
    // resuming the new coroutine did not call the old one's hook.
    EXPECT_EQ("nil [] false", Global("result"));
}

TEST(EngineMemory, GarbageIsCollectedBeforeTheLimitIsMet) {
    // Lua collects only once its heap has doubled; the limit must trip on live data, not
    // on garbage that a collection would free.
    const struct {
        const char* script;
        bool finishes;
        const char* why;
    } cases[] = {
        {"local keep = {} for i = 1, 150000 do keep[i] = {i} end for i = 1, 2e6 do local t = {i, i} end", true,
         "about half the limit alive, the rest garbage"},
        {"local s = '' for i = 1, 300 do s = string.rep('x', 100000) .. i end", true, "large strings dropped at once"},
        {"local keep = {} for i = 1, 1e6 do keep[i] = {i} end", false, "live data beyond the limit"},
    };
    for (const auto& c : cases) {
        CScriptEngine engine;
        // The limit is 32 MiB and is given before Create, so the memory of the state itself counts
        // towards it.
        engine.SetMemoryLimit(32 << 20);
        ASSERT_TRUE(engine.Create(true));
        engine.SetScript(c.script, "test.lua");
        EXPECT_EQ(c.finishes, engine.Execute()) << c.why;
        std::string text;
        engine.GetResultText(text);
        // Lua's memory error is a fixed message without a position, so the whole text can be
        // compared. A run that finishes has an empty one.
        EXPECT_EQ(c.finishes ? "" : "ERROR: not enough memory", text) << c.why;
    }
}

// The two loops of 60000 tables make several times 1 MiB of garbage, so the run can finish only if
// something collects on the way. The first loop runs with the script's count hook on, the second
// without it, and the hook's shape is read after that.
TEST(EngineMemory, CollectionsNearTheLimitNeedNoStandingHook) {
    // Lua's own collector is set to wait for ten times the live data, beyond the limit:
    // only the collections the allocator arms keep the garbage below it. They leave no
    // hook behind, and a count of the script's runs through them as plain Lua runs it.
    const char script[] =
        "local keep = {} for i = 1, 4000 do keep[i] = {i} end\n"
        "collectgarbage('setpause', 1000) collectgarbage()\n"
        "local events = 0\n"
        "debug.sethook(function() events = events + 1 end, '', 7)\n"
        "for i = 1, 60000 do local t = {i, i, i} end\n"
        "debug.sethook()\n"
        "for i = 1, 60000 do local t = {i, i, i} end\n"
        "result = tostring(events)\n"
        "shape = hookshape and hookshape()\n";
    // The plain state knows no hookshape, so the script's "hookshape and" skips the call there.
    // The number of count events is what the two runs have in common.
    std::string plain = PlainLuaTrace(script);
    ASSERT_EQ(std::string::npos, plain.find("failed")) << plain;
    CScriptEngine engine;
    engine.SetMemoryLimit(1 << 20);
    ASSERT_TRUE(engine.Create(true));
    CScriptStack s(engine.GetState());
    s.RegisterFunction("hookshape", HookShape);
    engine.SetScript(script, "test.lua");
    // The function that fetches the engine's error text is evaluated only if the assertion fails,
    // since gtest builds the message on that path alone.
    ASSERT_TRUE(engine.Execute()) << [&] {
        std::string text;
        engine.GetResultText(text);
        return text;
    }();
    // The globals are pushed in this order, which leaves `result` at -2 and `shape` at -1 for the
    // comparisons.
    for (const char* name : {"result", "shape"}) s.GetGlobal(name);
    EXPECT_EQ(plain, s.ToString(-2)) << "the script's count events";
    EXPECT_STREQ("none", s.ToString(-1));
}

// The script keeps what it allocates, so no collection can help and the run has to end with an
// error the host can read. The engine stays usable: after Close it is created again with other
// settings.
TEST(EngineMemory, ARunEndsWithLuasErrorAtItsLimit) {
    CScriptEngine engine;
    engine.SetMemoryLimit(8 << 20);
    ASSERT_TRUE(engine.Create(true));
    engine.SetScript("local t = {} while true do t[#t + 1] = {} end", "test.lua");
    EXPECT_FALSE(engine.Execute());
    std::string text;
    engine.GetResultText(text);
    EXPECT_EQ("ERROR: not enough memory", text);
    engine.Close();
    // The next run starts from nothing, and the limit can be lifted.
    engine.SetMemoryLimit(0);
    ASSERT_TRUE(engine.Create(true));
    engine.SetScript("local t = {} for i = 1, 300000 do t[i] = {} end", "test.lua");
    // 300000 live tables need more than the 8 MiB of the first run, so finishing shows that a
    // limit of 0 means no limit.
    EXPECT_TRUE(engine.Execute());
}

TEST(EngineMemory, TheDefaultLimitIsOneGibibyte) {
    // A new engine has the limit from its construction on; neither Create nor a setter is needed.
    EXPECT_EQ(size_t(1) << 30, CScriptEngine().GetMemoryLimit());
}

// The text must be a whole number above zero with nothing after it, and the result is in bytes:
// "16" gives 16 * 1048576. A number too large to express is still accepted and becomes 0, the
// value that SetMemoryLimit takes as no limit.
TEST(EngineMemory, LimitsAreGivenInWholeMegabytes) {
    const struct {
        const char* text;
        bool accepted;
        size_t bytes;
        const char* why;
    } cases[] = {
        {"16", true, size_t(16) << 20, "a plain number"},
        {"1", true, size_t(1) << 20, "the smallest"},
        {"0", false, 0, "no memory at all cannot run"},
        {"", false, 0, "nothing"},
        {"-5", false, 0, "negative"},
        {"1.5", false, 0, "a fraction"},
        {"12MB", false, 0, "a unit"},
        {"99999999999999999999999", true, 0, "beyond any address space: no limit"},
    };
    for (const auto& c : cases) {
        // 12345 is not the result of any case, so finding it afterwards proves that a refused text
        // left the variable alone.
        size_t bytes = 12345;
        EXPECT_EQ(c.accepted, CScriptEngine::ParseMemoryLimit(c.text, bytes)) << c.why;
        EXPECT_EQ(c.accepted ? c.bytes : size_t(12345), bytes) << c.why << ": a refused text changes nothing";
    }
}

// Passed to Create, which calls it while the state is being made. The string of 4000 characters
// and the nested tables allocate on purpose, so that memory can also run out in the middle of
// registration.
void RegisterSomething(CScriptStack& s) {
    s.SetGlobalString("registered", std::string(4000, 'x'));
    s.RegisterFunction("a.b.c", Ready);
}

TEST(EngineMemory, ALimitTooSmallToStartIsAFailedRun) {
    // Every step of making a state can run out: each must end in a failure with its
    // reason, never in Lua's panic (which ends the program).
    int started = 0;
    // The step is about an eighth of the limit: 64, 73, 83 and so on. Small limits are tried
    // closely, where each step of the start may be the one that fails, and large ones more
    // coarsely.
    for (size_t limit = 64; limit < 60000; limit += limit / 8 + 1) {
        CScriptEngine engine;
        engine.SetMemoryLimit(limit);
        if (engine.Create(true, RegisterSomething)) {
            ++started;
            EXPECT_NE(nullptr, engine.GetState());
            continue;
        }
        // A failed Create leaves no state behind, yet the engine still holds the reason, so
        // GetResultText has to work without one.
        EXPECT_EQ(nullptr, engine.GetState()) << limit;
        std::string text;
        engine.GetResultText(text);
        // Two texts are allowed because the failure can happen at different stages of the start;
        // which one appears depends on the limit.
        EXPECT_TRUE(text == "could not start the script: not enough memory" ||
                    text.find("Out of memory") == 0)
            << limit << ": " << text;
    }
    EXPECT_GT(started, 0) << "no limit was large enough: the loop tested nothing";
}

// Closing a Lua state normally calls the __gc of whatever userdata is left, which here would be a
// script function that does not return, with no run left to halt. Each script plants such a
// function in another place, so a case that goes wrong shows as a test that hangs.
TEST(EngineClose, NoScriptFinaliserRunsOnceTheScriptHasEnded) {
    const struct {
        const char* script;
        const char* why;
    } cases[] = {
        {"local p = newproxy(true) getmetatable(p).__gc = function() while true do end end", "a proxy's finaliser"},
        {"local p = newproxy(true) rawset(getmetatable(p), '__gc', function() while true do end end) "
         "local q = newproxy(p) p = nil",
         "a proxy sharing another's metatable"},
        {"local p = newproxy(true) getmetatable(p).__gc = function() while true do end end p = nil "
         "newproxy = nil",
         "the garbage of a proxy, with newproxy gone"},
        {"local f = io.tmpfile() debug.setmetatable(f, {__gc = function() while true do end end})",
         "a table given to a file"},
        {"getmetatable(io.stdout).__gc = function() while true do end end", "the files' own metatable"},
        {"getmetatable(io.stdout).__call = function() while true do end end debug.getfenv(io.stdout).__close = pcall",
         "the standard files' closer made a call back into the script"},
        {"local f = io.tmpfile() getmetatable(f).__call = function() while true do end end "
         "debug.getfenv(f).__close = pcall",
         "io.open's closer made a call back into the script"},
        {"local f = io.tmpfile() getmetatable(f).__call = function() while true do end end "
         "debug.setfenv(f, {__close = pcall})",
         "a file given an environment of the script's own"},
        {"local f = io.tmpfile() "
         "debug.setfenv(f, setmetatable({}, {__index = function() while true do end end}))",
         "an environment whose missing closer would be looked up in the script"},
        {"getmetatable(io.stdout).__call = function() while true do end end "
         "for _, record in pairs(debug.getregistry()) do\n"
         "  if type(record) == 'table' then\n"
         "    for k, v in pairs(record) do if type(k) == 'table' and type(v) == 'function' then record[k] = pcall end end\n"
         "  end\n"
         "end",
         "the records of the libraries' finalisers, which the registry shows, made calls back into the script"},
    };
    for (const auto& c : cases) {
        CScriptEngine engine;
        ASSERT_TRUE(engine.Create(true));
        engine.SetScript(c.script, "test.lua");
        ASSERT_TRUE(engine.Execute()) << c.why;
        // Only CloseState is under test here; the script has already ended successfully and its
        // finalisers are still waiting.
        engine.CloseState();
        EXPECT_EQ(nullptr, engine.GetState()) << c.why;
    }
}

// Refusing the script's closers must not cost data. The written text sits in the C library's
// buffer until the file is closed or flushed, so reading "kept" back shows that the engine closed
// the file properly in spite of what the script did.
TEST(EngineClose, FilesTheScriptLeftOpenAreStillWritten) {
    // Each script opens PATH, writes "kept" and leaves it open, having changed what the io
    // library would close it with.
    const struct {
        const char* script;
        const char* why;
    } cases[] = {
        {"local f = io.open(PATH, 'w') f:write('kept') getmetatable(f).__gc = function() while true do end end",
         "the files' finaliser is put back"},
        {"local f = io.open(PATH, 'w') f:write('kept') debug.getfenv(f).__close = pcall",
         "the closer the script put in is not called"},
        {"local f = io.open(PATH, 'w') f:write('kept') debug.setfenv(f, {})",
         "a file with an environment of the script's own"},
        {"local f = io.open(PATH, 'w') f:write('kept') debug.getfenv(f).__close = debug.getfenv(io.stdout).__close",
         "io.open's closer replaced by the standard files', which closes nothing"},
        {"local f = io.open(PATH, 'w') f:write('kept') debug.setfenv(f, debug.getfenv(io.stdout))",
         "a file given the standard files' environment"},
        {"debug.getregistry()['FILE*'] = {} local f = io.open(PATH, 'w') io.output(f) io.write('kept')",
         "a file opened after the registry's metatable of files was replaced: it has no finaliser"},
        {"io.output(PATH) io.write('kept') debug.setfenv(io.output(), debug.getfenv(io.stdout))",
         "a file io.output opened"},
        {"local f = io.open(PATH, 'w') f:write('kept') debug.setfenv(f, debug.getfenv(io.stdout)) "
         "f = nil collectgarbage() collectgarbage()",
         "a file collected during the run without being closed"},
    };
    std::string path = TestDirectory() + "left-open.txt";
    for (const auto& c : cases) {
        // The file of the case before also contains "kept". It is removed so that an open that
        // failed cannot pass on old content.
        std::remove(path.c_str());
        std::string script = c.script;
        // Each script contains PATH once, and those 4 letters are replaced. The long brackets make
        // the path a Lua string without escapes, so backslashes in it stay as they are.
        script.replace(script.find("PATH"), 4, "[[" + path + "]]");
        CScriptEngine engine;
        ASSERT_TRUE(engine.Create(true));
        engine.SetScript(script, "test.lua");
        ASSERT_TRUE(engine.Execute()) << c.why;
        engine.CloseState();
        // Read only after CloseState; before that the text might still be in the buffer of the
        // open stream.
        EXPECT_EQ("kept", ReadAll(path)) << c.why;
    }
    std::remove(path.c_str());
}

TEST(EngineClose, ARunLeavesNoFileOpenWhateverItDid) {
    // Far more runs than the C library has streams: a file each run leaves open would use
    // them up, and then nothing could be opened.
    std::string path = TestDirectory() + "many-runs.txt";
    for (int run = 0; run < 600; ++run) {
        CScriptEngine engine;
        ASSERT_TRUE(engine.Create(true));
        // The script gives its file the environment of the standard files, whose closer closes
        // nothing. Left to the io library alone, the stream would stay open after the state is
        // gone.
        engine.SetScript("local f = io.open([[" + path + "]], 'w') debug.setfenv(f, debug.getfenv(io.stdout))",
                         "test.lua");
        // If streams did leak, io.open would at some point return nil and the script would fail on
        // it, so the run number in the message tells how many were used up.
        ASSERT_TRUE(engine.Execute()) << run;
        engine.CloseState();
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(nullptr, file) << "a file opened after the runs";
    if (file != nullptr) std::fclose(file);
    std::remove(path.c_str());
}

// A refusal has to be an ordinary result or an error the script can catch. That is why every one
// of these runs must succeed, and the refusal is read from the value the script returns.
TEST(EngineFiles, AFileWithoutACloserIsRefusedNotCalled) {
    // The io library calls whatever its files' environments name as their closer; a value
    // that is no C function would be called as one.
    const struct {
        const char* script;
        const char* expected;
        const char* why;
    } cases[] = {
        {"local f = io.tmpfile() debug.setfenv(f, {}) return tostring(select(2, f:close()))",
         "the file has no closer", "a closer that is missing"},
        {"local f = io.tmpfile() debug.getfenv(f).__close = function() end return tostring(select(2, io.close(f)))",
         "the file has no closer", "a closer that is a Lua function"},
        {"local f = io.tmpfile() debug.setfenv(f, {}) f = nil collectgarbage() collectgarbage() return 'collected'",
         "collected", "a file without a closer collected"},
        {"io.output(io.tmpfile()) debug.setfenv(io.output(), {}) return tostring(pcall(io.close))",
         "false", "the default output without a closer"},
        {"local f = io.tmpfile() local close = debug.getfenv(f).__close close(f) return tostring((pcall(close, f)))",
         "false", "the closer called again on a file it closed"},
        {"return tostring(select(2, debug.getfenv(io.open).__close(io.stdout)))", "cannot close standard file",
         "io.open's closer handed the program's own output"},
    };
    for (const auto& c : cases) {
        CScriptEngine engine;
        ASSERT_TRUE(engine.Create(true));
        // The case is wrapped in a function so that it can use return; its value becomes the
        // global `result`. select(2, ...) picks the message behind the first result of a refused
        // close.
        engine.SetScript(std::string("result = (function() ") + c.script + " end)()", "test.lua");
        ASSERT_TRUE(engine.Execute()) << c.why;
        lua_State* L = engine.GetState();
        lua_getglobal(L, "result");
        EXPECT_STREQ(c.expected, lua_tostring(L, -1)) << c.why;
        lua_pop(L, 1);
        engine.CloseState();
    }
}

TEST(EngineClose, EnablingBreakpointsWhileARunEndsLeavesTheStateAlone) {
    // The front end may switch breakpoints at any moment; a run ending meanwhile is being
    // closed on the worker (the sanitizer of the native build sees any touch of it).
    for (int i = 0; i < 200; ++i) {
        CScriptEngine engine;
        ASSERT_TRUE(engine.Create(true));
        engine.SetScript("local t = {} for i = 1, 100 do t[i] = {} end", "test.lua");
        std::atomic<bool> done{false};
        std::thread worker([&] {
            engine.Execute();
            engine.CloseState();
            // Set last, after CloseState, so that the switching below covers the run and the whole
            // of the closing.
            done = true;
        });
        for (bool on = true; !done; on = !on) engine.EnableBreakpoints(on);
        // The engine is destroyed at the end of this round and the worker refers to it, so the
        // worker must have ended first.
        worker.join();
    }
}

// Takes the place of print and appends its first argument and a line break to the global `lines`.
// That global must already be a string, since joining nil would raise an error, so the test sets
// it to "" before each dump.
int CollectPrint(lua_State* L) {
    lua_getglobal(L, "lines");
    lua_pushvalue(L, 1);
    // lua_concat replaces the two top values, the text so far and the argument, by the joined
    // string, and the second one below adds the line break to it.
    lua_concat(L, 2);
    lua_pushliteral(L, "\n");
    lua_concat(L, 2);
    lua_setglobal(L, "lines");
    return 0;
}

TEST_F(EngineTest, DumpStackListsEveryValue) {
    Stack().RegisterFunction("print", CollectPrint);
    Stack().SetGlobalString("lines", "");
    Stack().DumpStack();
    EXPECT_EQ("Printing Stack (0 entries):\nEnd Stack\n", Global("lines"));

    Stack().SetGlobalString("lines", "");
    // The mask keeps as many bits as a pointer has. A 32-bit build gets 0x90ABCDEF, the lower
    // half, which is the shorter text expected below.
    void* pointer = reinterpret_cast<void*>(static_cast<uintptr_t>(0x1234567890ABCDEFull & UINTPTR_MAX));
    Stack().PushNil();
    Stack().PushBoolean(true);
    Stack().PushNumber(2.5);
    // Holds a quote, a backslash, a line break and a tab, which the dump has to write as escapes
    // so that a value stays on one line.
    Stack().PushString("a\"b\\c\n\t");
    lua_pushlightuserdata(engine.GetState(), pointer);
    Stack().DumpStack();
    // The dump calls print, which uses the stack, but the five values must still be there
    // afterwards and nothing may be added.
    EXPECT_EQ(5, Stack().GetTop());
    std::string expectedPointer = sizeof(void*) == 8 ? "0x1234567890ABCDEF" : "0x90ABCDEF";
    EXPECT_EQ("Printing Stack (5 entries):\n"
              "\t[ 1] NIL\n"
              "\t[ 2] BOOLEAN true\n"
              "\t[ 3] NUMBER 2.5\n"
              "\t[ 4] STRING \"a\\\"b\\\\c\\n\\t\"\n"
              "\t[ 5] LIGHTUD " + expectedPointer + "\n"
              "End Stack\n",
              Global("lines"));
}

}  // namespace
