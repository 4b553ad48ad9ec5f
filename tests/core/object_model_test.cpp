// Script objects: hooks, labels, firing order, consumption, the catch-all event,
// re-entrant walks, and the native FireEvent and HasHandler.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/script_stack.h"
#include "core/object_model.h"
#include "tests/script_fixture.h"

namespace {

// nativefire(obj, name, n [, args]): fires as the system does (userfire false) and
// checks that the two tables became n values, or one error value that it raises.
int NativeFire(lua_State* L) {
    // On entry the object is at 1, the event's name at 2, the result count at 3 and perhaps an
    // event table at 4. They stay there to the end, so the heights checked below are measured from
    // above them.
    CScriptStack e(L);
    std::string name = e.ToString(2);
    int n = e.ToInteger(3);
    // FireEvent takes the object with the event table above it, so copies are pushed in that order
    // and the arguments stay where they are.
    e.PushValue(1);
    // Anything but a table in the fourth place, or nothing there, gives the event a fresh table.
    if (e.IsTable(4))
        e.PushValue(4);
    else
        e.NewTable();
    // Height of the stack without the two pushed tables. In nativefire(o, 'onx', 2) three
    // arguments and two tables make 5, so base is 3: success has to end at 5, with two results,
    // and failure at 4, with one error value.
    int base = e.GetTop() - 2;
    if (!FireEvent(L, name, n, false)) {
        // The height is checked before the error is raised, because afterwards a missing or extra
        // value could no longer be told from a proper failure.
        if (e.GetTop() != base + 1) return luaL_error(L, "a failure left %d values", e.GetTop() - base);
        e.Error();
    }
    // A negative count has to leave no values, so it is compared as 0: with n = -1 the top must be
    // back at base.
    int results = std::max(n, 0);
    if (e.GetTop() != base + results) return luaL_error(L, "%d values instead of %d", e.GetTop() - base, results);
    // Lua takes this many values from the top of the stack as the results and drops the arguments
    // beneath them.
    return results;
}

// hashandler(t, name): HasHandler by positive and by negative index, which must agree
// and leave the stack as it was.
int HasHandlerBoth(lua_State* L) {
    CScriptStack e(L);
    int top = e.GetTop();
    std::string name = e.ToString(2);
    bool byPosition = HasHandler(L, name, 1);
    // With two arguments top is 2, so -2 names the same slot as 1. A negative index counts from
    // the top and points elsewhere as soon as something is pushed, so HasHandler has to resolve it
    // before its own pushes.
    bool fromTop = HasHandler(L, name, -top);
    // This comes before the answer is pushed, while the height must still equal the one at entry.
    // A failed check raises an error, so its text shows up in place of true or false.
    if (e.GetTop() != top || byPosition != fromTop) return luaL_error(L, "stack changed or answers differ");
    e.PushBoolean(byPosition);
    return 1;
}

// badfire(): FireEvent with a number on top instead of the event table.
int BadFire(lua_State* L) {
    CScriptStack e(L);
    e.NewTable();
    // Two values are on top, as FireEvent needs, but the upper one is no table, so counting the
    // values is not enough to notice the misuse.
    e.PushInteger(5);
    // The misuse has to be raised from inside this call. A plain return, whatever its value, would
    // let badfire end without a result, and the expected message would be missing.
    FireEvent(L, "onx", 0, false);
    return 0;
}

// newobject(): the engine's NewObject, as native code makes windows and images.
int NewObject(lua_State* L) {
    // The wrapper is a temporary, but what it pushes stays on the Lua stack, so the new object is
    // on top for the return.
    CScriptStack(L).NewObject();
    return 1;
}

// Runs small scripts against the object module and compares the texts they give. The cases of one
// test share a Lua state: globals survive from case to case and the label counter goes on. Bodies
// therefore keep their objects in locals, and they use the labels that addhook gives them, or the
// difference of two, but do not expect a certain number.
class ObjectTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        Register(RegisterObjectModule);
        // The helpers are globals of this run. A test that creates the engine anew loses them, and
        // h too, unless it sets them up again.
        Stack().RegisterFunction("nativefire", NativeFire);
        Stack().RegisterFunction("hashandler", HasHandlerBoth);
        Stack().RegisterFunction("badfire", BadFire);
        Stack().RegisterFunction("newobject", NewObject);
        // h(tag, ...) makes a handler that appends tag to the trace and returns the values.
        ASSERT_TRUE(Run("function h(tag, ...)\n"
                        "  local results, n = {...}, select('#', ...)\n"
                        "  return function() trace = trace .. tag return unpack(results, 1, n) end\n"
                        "end"));
    }

    struct Case {
        // Runs as one chunk. In a return such as o:fireevent('onx', nil, 1) .. trace the left side
        // is evaluated first, so trace already holds the marks of the handlers. Nil and booleans
        // cannot be joined with .., hence the tostring calls.
        const char* body;
        // The text of the result, or the error's message when the body is meant to raise; such a
        // case needs no pcall of its own.
        const char* expected;
        const char* why;
    };

    // Taking the array by reference lets N be deduced, so a case can be added to a table without a
    // count to keep in step.
    template <size_t N>
    void Check(const Case (&cases)[N]) {
        // trace is emptied before each body because h appends to a global that outlives the case;
        // otherwise a body would begin with the marks of the one before. The assignment shares the
        // body's first line, so line numbers in error texts do not shift. A mismatch is reported
        // with the body and its reason, and the remaining cases still run.
        for (const Case& c : cases)
            EXPECT_EQ(c.expected, Eval(std::string("trace = '' ") + c.body)) << c.body << "\n(" << c.why << ")";
    }
};

// Without arguments object.create makes one new object. With arguments it turns the tables among
// them into objects and returns the whole list in its order: for (t, 5, u) the 5 passes through,
// which gives true5true. Nils count as arguments, so (nil, {}, nil) returns three values and does
// not stop at the first nil.
TEST_F(ObjectTest, Creation) {
    // In the case that makes an object twice, hooks is replaced by an empty table, so next gives
    // nil, while onx is an ordinary field that object.create leaves alone.
    const Case cases[] = {
        {"local o = object.create() "
         "return type(o.hooks) .. tostring(next(o.hooks)) .. type(o.addhook) .. type(o.removehook) .. type(o.fireevent)",
         "tablenilfunctionfunctionfunction", "a new object"},
        {"local t, u = {}, {} local a, b, c = object.create(t, 5, u) "
         "return tostring(a == t) .. b .. tostring(c == u) .. type(t.hooks) .. type(u.fireevent)",
         "true5truetablefunction", "tables made objects in place, everything returned"},
        {"return select('#', object.create(nil, {}, nil))", "3", "nils are returned too"},
        {"local o = newobject() o:addhook('onx', h'a') o:fireevent('onx') return type(o.hooks) .. trace", "tablea",
         "objects made natively"},
        {"local o = object.create() o:addhook('onx', print) o.onx = print object.create(o) "
         "return tostring(next(o.hooks)) .. tostring(o.onx == print)",
         "niltrue", "making an object again drops its hooks but keeps its handlers"},
        {"local o = object.create() object.addhook(o, 'onx', h'a') o:fireevent('onx') object.fireevent(o, 'onx') return trace",
         "aa", "methods and object functions are the same calls"},
    };
    Check(cases);
}

// One counter serves the whole run, whatever table or event a hook is added to.
TEST_F(ObjectTest, LabelsCountPerRun) {
    // Traced: a takes 1, b takes 2, a takes 3 and the plain table takes 4. Hook 3 is then removed,
    // and b's next hook gets 5. With reused labels the text would end in 3, and with a counter for
    // each object the second label would already be 1.
    ASSERT_TRUE(Run("local a, b = object.create(), object.create()\n"
                    "labels = a:addhook('onx', print) .. b:addhook('ony', print) .. a:addhook('onx', print) ..\n"
                    "  object.addhook({}, 'z', print)\n"
                    "a:removehook('onx', 3)\n"
                    "labels = labels .. b:addhook('onx', print)"));
    EXPECT_EQ("12345", Global("labels")) << "labels are unique across objects and events, never given back";
    // The new Lua state knows neither the object module nor the helpers. The module is registered
    // again before the script runs, and the script makes do with object and print.
    engine.Close();
    ASSERT_TRUE(engine.Create(true));
    Register(RegisterObjectModule);
    ASSERT_TRUE(Run("labels = object.create():addhook('onx', print)"));
    EXPECT_EQ("1", Global("labels")) << "a new run starts at 1 again";
}

// Removal has to close the gap it makes, because a walk ends at the first hole. With hooks a, b
// and c, removing b moves c to place 2 and leaves place 3 nil; if c stayed at 3, it would no
// longer be reached.
TEST_F(ObjectTest, AddingAndRemovingHooks) {
    // An event name passed as nil is the name 'nil', but an absent one is an error, so it matters
    // how many arguments were given. The argument checks also name the function and the position,
    // and they differ for argument 3: addhook wants a function there, removehook a number.
    const Case cases[] = {
        {"local o = object.create() o.hooks = 5 local l = o:addhook('onx', h'a') o:fireevent('onx') "
         "return type(o.hooks) .. #o.hooks.onx .. trace",
         "table1a", "hooks that is not a table is replaced"},
        {"local t = {} object.addhook(t, 'onx', h'a') object.addhook(t, 'onx', h'b') "
         "return #t.hooks.onx .. t.hooks.onx[2].label - t.hooks.onx[1].label",
         "21", "any table takes hooks"},
        {"local o = object.create() o:addhook(5, h'a') o:fireevent(5) o:addhook(nil, h'b') o:fireevent('nil') return trace",
         "ab", "event names go through tostring"},
        {"local o = object.create() o:addhook('onx', h'a') local b = o:addhook('onx', h'b') o:addhook('onx', h'c') "
         "local r = o:removehook('onx', b) o:fireevent('onx') "
         "return tostring(r) .. trace .. #o.hooks.onx .. tostring(o.hooks.onx[3])",
         "trueac2nil", "removing the middle hook moves the last one down"},
        {"local o = object.create() local l = o:addhook('onx', h'a') "
         "return tostring(o:removehook('onx', l)) .. tostring(o:removehook('onx', l))",
         "truefalse", "a label is removed once"},
        {"local o = object.create() local l = o:addhook('onx', h'a') "
         "return tostring(o:removehook('onx', l + 1)) .. tostring(o:removehook('ony', l)) .. "
         "tostring(object.removehook({}, 'onx', l)) .. tostring(object.removehook({hooks = 5}, 'onx', l))",
         "falsefalsefalsefalse", "unknown label, event without hooks, no hooks table"},
        {"local o = object.create() o.hooks.onx = {{label = 7, hookfunc = h'a'}, {label = 7, hookfunc = h'b'}} "
         "o:removehook('onx', 7) o:fireevent('onx') return trace",
         "b", "only the first entry with the label goes"},
        {"local o = object.create() o.hooks.onx = {{label = 1, hookfunc = h'a'}, 5, {label = 2, hookfunc = h'b'}} "
         "return tostring(o:removehook('onx', 2))",
         "false", "the search ends at an entry that is not a table"},
        {"return object.addhook(5, 'onx', print)", AT "bad argument #1 to 'addhook' (expecting table)", "addhook"},
        {"return object.addhook({})", AT "bad argument #2 to 'addhook' (expecting string)", "addhook"},
        {"return object.addhook({}, 'onx', 5)", AT "bad argument #3 to 'addhook' (expecting function)", "addhook"},
        {"return object.removehook(1, 'onx', 1)", AT "bad argument #1 to 'removehook' (expecting table)", "removehook"},
        {"return object.removehook({})", AT "bad argument #2 to 'removehook' (expecting string)", "removehook"},
        {"return object.removehook({}, 'onx', 'a')", AT "bad argument #3 to 'removehook' (expecting number)",
         "removehook"},
    };
    Check(cases);
}

// A hook consumes the event when its first result is false. h('1', false, 7) with a count of 1
// gives 7, the result after the false, and trace stays at 1 because neither the second hook nor
// the own handler ran. If no hook consumes, the hooks' results are dropped and the own handler's
// are cut or filled with nil to the count, so h('o', 'r') gives r after the marks of the hooks and
// its own.
TEST_F(ObjectTest, FiringOrderAndResults) {
    // select('#') is used for counts because it includes trailing nils, which the length of a
    // table need not. A count from a script may be no number, which means 0, but a negative one is
    // an error. The error value in the pcall case is a table compared by identity, so it must
    // arrive as the same value and not as text; the trace of 1 shows that the third hook and the
    // own handler were not called.
    const Case cases[] = {
        {"local o = object.create() return select('#', o:fireevent('onx'))", "0", "nothing to call, no count"},
        {"local o = object.create() local a, b = o:fireevent('onx', nil, 2) "
         "return select('#', o:fireevent('onx', nil, 2)) .. tostring(a) .. tostring(b)",
         "2nilnil", "nothing to call gives the count in nils"},
        {"local o = object.create() o:addhook('onx', h'1') o:addhook('onx', h'2') o.onx = h('o', 'r') "
         "return o:fireevent('onx', nil, 1) .. trace",
         "r12o", "hooks in order, then the own handler, whose results are the event's"},
        {"local o = object.create() o:addhook('onx', h('1', false, 7)) o:addhook('onx', h'2') o.onx = h('o', 'r') "
         "return o:fireevent('onx', nil, 1) .. trace",
         "71", "false consumes with the hook's other results"},
        {"local o = object.create() o:addhook('onx', h('1', true)) o:addhook('onx', h('2', nil, 5)) "
         "o:addhook('onx', h'3') o:addhook('onx', h('4', 0)) o.onx = h('o', 'r') "
         "return o:fireevent('onx', nil, 1) .. trace",
         "r1234o", "true, nil, nothing and 0 do not consume"},
        {"local o = object.create() o.onx = h('o', false, 3) local a, b = o:fireevent('onx', nil, 2) "
         "return tostring(a) .. b",
         "false3", "the own handler's false is just a result"},
        {"local o = object.create() local args = {n = 1} "
         "o:addhook('onx', function(self, e) e.n = e.n + 1 trace = tostring(self == o) .. tostring(e == args) end) "
         "o.onx = function(self, e) return e.n end return o:fireevent('onx', args, 1) .. trace",
         "2truetrue", "every handler gets the object and the same event table"},
        {"local o = object.create() o.onx = function(self, e) return type(e) end return o:fireevent('onx', 5, 1)",
         "table", "an event table that is not a table is replaced"},
        {"local o = object.create() o.onx = h('o', 1) return select('#', o:fireevent('onx', nil, 'a')) .. trace",
         "0o", "a count that is not a number is 0"},
        {"local o = object.create() o:addhook('onx', h'1') o.onx = h('o', 'r') local t = {o:fireevent('onx', nil, 5000)} "
         "return select('#', o:fireevent('onx', nil, 5000)) .. t[1] .. tostring(t[5000])",
         "5000rnil", "large counts"},
        {"local o = object.create() o:addhook('onx', h('1', false, 'c')) "
         "return select('#', o:fireevent('onx', nil, 5000)) .. (o:fireevent('onx', nil, 5000))",
         "5000c", "large counts when consumed"},
        {"return object.create():fireevent('onx', nil, 100000)", "too many results to fire an event",
         "counts beyond the stack fail cleanly"},
        {"return object.fireevent({}, 'onx', nil, -1)",
         AT "bad argument #4 to 'fireevent' (expecting non-negative number)", "negative counts"},
        {"return object.fireevent(5, 'onx')", AT "bad argument #1 to 'fireevent' (expecting table)", "fireevent"},
        {"return object.fireevent({})", AT "bad argument #2 to 'fireevent' (expecting string)", "fireevent"},
        {"return object.fireevent({}, 'onevent')",
         AT "bad argument #2 to 'fireevent' (cannot fire \"onevent\" directly)", "the catch-all"},
        {"local o = object.create() local err = {} o:addhook('onx', h'1') "
         "o:addhook('onx', function() error(err) end) o:addhook('onx', h'3') o.onx = h'o' "
         "local ok, e = pcall(o.fireevent, o, 'onx') return tostring(ok) .. tostring(e == err) .. trace",
         "falsetrue1", "a handler's error ends the firing and comes out unchanged"},
        {"local o = object.create() o.onx = function() error('boom') end return o:fireevent('onx')", AT "boom",
         "the error keeps the handler's position"},
        {"local class = {onx = h'c'} local o = setmetatable(object.create(), {__index = class}) "
         "o:fireevent('onx') return trace .. tostring(hashandler(o, 'onx'))",
         "ctrue", "handlers are looked up like any field"},
    };
    Check(cases);
}

// The handlers of one firing share the event table, so what one writes into userfire would reach
// the next. Writing it again before each call prevents that: the first hook sets it to false, and
// the own handler still reads true. A value given by the script, here 'given', is replaced as
// well.
TEST_F(ObjectTest, UserfireIsWrittenBeforeEveryHandler) {
    // In the nested case the inner handler runs first and reads false, then both outer hooks read
    // true. The origin must therefore be kept for each firing and not in one place shared by all,
    // or the second outer hook would read false after the inner event.
    const Case cases[] = {
        {"local o = object.create() "
         "o:addhook('onx', function(self, e) trace = trace .. tostring(e.userfire) e.userfire = false end) "
         "o.onx = function(self, e) trace = trace .. tostring(e.userfire) end "
         "o:fireevent('onx', {userfire = 'given'}) return trace",
         "truetrue", "fired by a script"},
        {"local o = object.create() "
         "o.onevent = function(self, name, e) trace = trace .. tostring(e.userfire) e.userfire = 1 end "
         "o:addhook('onx', function(self, e) trace = trace .. tostring(e.userfire) e.userfire = true end) "
         "o.onx = function(self, e) trace = trace .. tostring(e.userfire) end "
         "nativefire(o, 'onx', 0) return trace",
         "falsefalsefalse", "fired by the system"},
        {"local o = object.create() "
         "o:addhook('onx', function(self, e) nativefire(o, 'ony', 0) trace = trace .. tostring(e.userfire) end) "
         "o:addhook('onx', function(self, e) trace = trace .. tostring(e.userfire) end) "
         "o.ony = function(self, e) trace = trace .. tostring(e.userfire) end "
         "o:fireevent('onx') return trace",
         "falsetruetrue", "a nested system event does not change the outer one"},
    };
    Check(cases);
}

// The full order is the hooks on onevent, the own onevent, the event's hooks and then the own
// handler. Catch-all handlers get the event's name between the object and the event table, which
// other handlers do not.
TEST_F(ObjectTest, TheCatchAllComesFirst) {
    // A false from the own onevent consumes the event, unlike a false from the event's own
    // handler, which is handed on as a result. So h('E', false, 9) gives 9 and the trace E, with h
    // and o missing. OnEvent differs from onevent in case, so it may be fired directly, and it
    // passes through the catch-all like other events.
    const Case cases[] = {
        {"local o = object.create() "
         "o.onevent = function(self, name, e) trace = trace .. 'E' .. name .. tostring(self == o) .. type(e) end "
         "o:addhook('onx', h'h') o.onx = h'o' o:fireevent('onx') return trace",
         "Eonxtruetableho", "the own catch-all sees the event name"},
        {"local o = object.create() o.onevent = h('E', false, 9) o:addhook('onx', h'h') o.onx = h'o' "
         "return o:fireevent('onx', nil, 1) .. trace",
         "9E", "the catch-all consumes before the event's own hooks"},
        {"local o = object.create() o:addhook('onevent', function(self, name) trace = trace .. 'H' .. name end) "
         "o.onevent = h'E' o.onx = h'o' o:fireevent('onx') return trace",
         "HonxEo", "catch-all hooks before the own catch-all"},
        {"local o = object.create() o:addhook('onevent', h('H', false, 1, 2)) o.onevent = h'E' o.onx = h'o' "
         "local a, b = o:fireevent('onx', nil, 2) return a .. b .. trace",
         "12H", "a catch-all hook consumes"},
        {"local o = object.create() o.onevent = h('E', 'z') o.onx = h('o', 'r') return o:fireevent('onx', nil, 1) .. trace",
         "rEo", "the catch-all's other results are dropped"},
        {"local o = object.create() o.onevent = function(self, name) trace = trace .. name end o.OnEvent = h'!' "
         "o:fireevent('OnEvent') return trace",
         "OnEvent!", "names are compared exactly"},
    };
    Check(cases);
}

// Scripts can write to hooks directly, so a walk has to cope with whatever it finds. It stops at
// the first entry it cannot call and raises nothing, and the own handler still runs.
TEST_F(ObjectTest, MalformedHookListsEndWalksSilently) {
    // In {a, 5, b} the walk calls a, stops at 5 and goes on to the own handler, which gives ao; b
    // is not reached although it is a proper entry. The entries have no labels, since firing needs
    // just hookfunc.
    const Case cases[] = {
        {"local o = object.create() o.hooks.onx = {{hookfunc = h'a'}, 5, {hookfunc = h'b'}} o.onx = h'o' "
         "o:fireevent('onx') return trace",
         "ao", "an entry that is not a table"},
        {"local o = object.create() o.hooks.onx = {{hookfunc = h'a'}, {label = 3}, {hookfunc = h'b'}} o.onx = h'o' "
         "o:fireevent('onx') return trace",
         "ao", "an entry without a function"},
        {"local o = object.create() o.hooks.onx = {[2] = {hookfunc = h'b'}} o.onx = h'o' o:fireevent('onx') return trace",
         "o", "a hole at the start"},
        {"local o = object.create() o.hooks.onx = 5 o.onx = h'o' o:fireevent('onx') return trace", "o",
         "a list that is not a table"},
        {"local o = object.create() o.hooks = 5 o.onx = h'o' o:fireevent('onx') return trace", "o",
         "hooks that is not a table"},
    };
    Check(cases);
}

// A walk goes by position in the live list and not over a copy, so changes made by a handler take
// effect at once.
TEST_F(ObjectTest, HandlersMayChangeHooksAndFireDuringAWalk) {
    // In the first case a is at 1, b at 2 and c at 3. When a removes itself, b moves to 1 and c to
    // 2, and the walk goes on at 2 with c, so b is passed over: aco, then bco in the second
    // firing. In the nested case each firing starts its own walk at the first hook, so depth has
    // to end the recursion; the innermost firing ends first, and each of the three calls the own
    // handler, which gives 123ooo.
    const Case cases[] = {
        {"local o = object.create() local l "
         "l = o:addhook('onx', function() trace = trace .. 'a' o:removehook('onx', l) end) "
         "o:addhook('onx', h'b') o:addhook('onx', h'c') o.onx = h'o' o:fireevent('onx') o:fireevent('onx') return trace",
         "acobco", "a hook removing itself makes the walk skip the next one"},
        {"local o = object.create() local c "
         "o:addhook('onx', function() trace = trace .. 'a' o:removehook('onx', c) end) "
         "o:addhook('onx', h'b') c = o:addhook('onx', h'c') o.onx = h'o' o:fireevent('onx') return trace",
         "abo", "a hook removed before its turn does not run"},
        {"local o = object.create() o:addhook('onx', function() trace = trace .. 'a' o:addhook('onx', h'd') end) "
         "o:addhook('onx', h'b') o:fireevent('onx') return trace",
         "abd", "a hook added during the walk runs in it"},
        {"local o = object.create() o:addhook('onx', function() trace = trace .. '1' o:fireevent('ony') end) "
         "o:addhook('onx', h'2') o:addhook('ony', h'y') o.onx = h'o' o.ony = h'Y' o:fireevent('onx') return trace",
         "1yY2o", "another event fired from a hook"},
        {"local o = object.create() local depth = 0 "
         "o:addhook('onx', function() depth = depth + 1 trace = trace .. depth "
         "if depth < 3 then o:fireevent('onx') end end) o.onx = h'o' o:fireevent('onx') return trace",
         "123ooo", "the same event fired from its own hook"},
        {"local o = object.create() o:addhook('onx', function() o.onx = h'n' end) o.onx = h'o' o:fireevent('onx') "
         "return trace",
         "n", "the own handler is looked up after the hooks"},
    };
    Check(cases);
}

// Native callers get a negative count treated as 0, where the script's fireevent raises an error
// for it. A failure in a handler comes back to them as a value on the stack, which nativefire then
// raises.
TEST_F(ObjectTest, NativeFiring) {
    // The counts near 2^31 go through the script's fireevent. The largest int plus 1 wraps to a
    // negative number, which would slip under an upper limit; 2^31 - 8 does the same once 8 is
    // added. The limit therefore has to be tested without such a sum. In the last case no field
    // onevent is the message, and not onx, because the own catch-all is looked up before the
    // event's handler.
    const Case cases[] = {
        {"local o = object.create() o.onx = h('o', 1, 2, 3) local a, b = nativefire(o, 'onx', 2) "
         "return a .. b .. select('#', nativefire(o, 'onx', 2))",
         "122", "exactly the count of results"},
        {"local o = object.create() o.onx = function() error('bad', 0) end return nativefire(o, 'onx', 1)", "bad",
         "a failure leaves the error value alone"},
        {"local o = object.create() o.onx = h('o', 1) return select('#', nativefire(o, 'onx', -1)) .. trace", "0o",
         "a negative count counts as 0"},
        {"return nativefire(object.create(), 'onx', 100000)", "too many results to fire an event",
         "counts beyond the stack fail"},
        {"return select(2, pcall(object.fireevent, {}, 'onx', nil, 2^31 - 1))", "too many results to fire an event",
         "the largest count: adding the call's own slots to it must not wrap"},
        {"return select(2, pcall(object.fireevent, {}, 'onx', nil, 2^31 - 8))", "too many results to fire an event",
         "a count that wraps once the walk's slots are added"},
        {"return select('#', object.fireevent({}, 'onx', nil, 7000))", "7000", "a large count the stack can take"},
        {"return badfire()", AT "Fatal Error: FireEvent expecting two tables on top of stack", "no event table"},
        {"local o = object.create() "
         "setmetatable(o, {__index = function(t, k) error('no field ' .. k, 0) end}) "
         "return tostring(hashandler(o, 'onx')) .. ' ' .. select(2, pcall(nativefire, o, 'onx', 0))",
         "true no field onevent", "a look-up that raises counts as a handler, and firing reports it"},
    };
    Check(cases);
}

// The answer has to match what firing would call: an own function, a first hook entry that holds a
// function, or either of these for the catch-all, which counts for whatever event is asked about.
TEST_F(ObjectTest, HasHandler) {
    // One look at the first entry is enough, because a walk ends at an entry it cannot call: in
    // {5, {hookfunc = print}} print would not be reached, so the answer is false. After the last
    // hook is removed there is no first entry, even if the list itself remains.
    const Case cases[] = {
        {"return hashandler(5, 'onx')", "false", "not a table"},
        {"return hashandler({}, 'onx')", "false", "a plain table"},
        {"return hashandler(object.create(), 'onx')", "false", "an object without handlers"},
        {"return hashandler({onx = print}, 'onx')", "true", "an own handler on a plain table"},
        {"local o = object.create() o.onx = 5 return hashandler(o, 'onx')", "false", "a field that is no function"},
        {"local o = object.create() o:addhook('onx', print) return hashandler(o, 'onx')", "true", "a hook"},
        {"local o = object.create() local l = o:addhook('onx', print) o:removehook('onx', l) "
         "return hashandler(o, 'onx')",
         "false", "every hook removed"},
        {"local o = object.create() o.onevent = print return hashandler(o, 'onx')", "true", "an own catch-all"},
        {"local o = object.create() o:addhook('onevent', print) return hashandler(o, 'onany')", "true",
         "a catch-all hook"},
        {"local o = object.create() o.hooks.onx = {5, {hookfunc = print}} return hashandler(o, 'onx')", "false",
         "only the first entry counts"},
        {"local o = object.create() o.hooks.onx = {{hookfunc = 5}} return hashandler(o, 'onx')", "false",
         "a first entry without a function"},
        {"local o = object.create() o.hooks.onx = {{hookfunc = print}} return hashandler(o, 'onx')", "true",
         "an entry made by hand"},
        {"local o = object.create() o.hooks.onevent = {{}} o.onevent = 5 return hashandler(o, 'onx')", "false",
         "a malformed catch-all"},
    };
    Check(cases);
}

}  // namespace
