// The reader of a paused script, on a real state: a line hook pauses the chunk at a
// chosen line and looks there, the way the engine's debugger does.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/script_inspector.h"

namespace {

// The name RunPaused loads each script under. Hook compares it with the running function's source,
// and SetUp hands it to `places`, so the three have to agree.
const char kChunk[] = "paused.lua";

// Every call of the state's allocator is counted, so that a look is seen to allocate
// nothing (and so to start no collection).
void* CountingAllocate(void* ud, void* ptr, size_t, size_t size) {
    ++*static_cast<size_t*>(ud);
    if (size == 0) {
        std::free(ptr);
        return nullptr;
    }
    return std::realloc(ptr, size);
}

// Every metamethod of the guarded values in the tests: reading must never get here.
int g_metamethodCalls = 0;
// Counts before raising, because the error alone could be swallowed by a protected call, while the
// counter still reaches the check at the end of RunPaused.
int Touched(lua_State* L) {
    ++g_metamethodCalls;
    return luaL_error(L, "a metamethod ran");
}

// "name type text", for comparing lists of values at a glance.
std::string Line(const DebugValue& value) { return value.name + " " + value.type + " " + value.text; }

std::vector<std::string> Lines(const std::vector<DebugValue>& values) {
    std::vector<std::string> lines;
    for (const DebugValue& value : values) lines.push_back(Line(value));
    return lines;
}

// Whether `text` is `expected`, where "<address>" in `expected` stands for a pointer
// written as 0x and all its hex digits.
bool Matches(const std::string& expected, const std::string& text) {
    const std::string address = "<address>";
    size_t at = expected.find(address);
    if (at == std::string::npos) return text == expected;
    std::string after = expected.substr(at + address.size());
    size_t digits = sizeof(void*) * 2;
    // Checking the total length first keeps every index of the loop below inside `text` and makes
    // the final comparison cover exactly the tail.
    if (text.size() != at + 2 + digits + after.size()) return false;
    if (text.compare(0, at, expected, 0, at) != 0 || text.compare(at, 2, "0x") != 0) return false;
    for (size_t i = at + 2; i < at + 2 + digits; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    return text.compare(at + 2 + digits, std::string::npos, after) == 0;
}

// The entry named `name` among `entries`; an empty value when there is none.
DebugValue EntryNamed(const DebugEntries& entries, const std::string& name) {
    for (const DebugValue& value : entries.values)
        if (value.name == name) return value;
    return DebugValue();
}

// Owns one Lua state per test and connects three parties: RunPaused starts the script, Hook stops
// it at the wanted line and points the inspector at the live stacks, and the test's `look` reads
// them. Expectations are mostly checked after the script has ended, on values that `look` copied
// out.
class InspectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        L = lua_newstate(CountingAllocate, &m_allocations);
        luaL_openlibs(L);
        lua_register(L, "touched", Touched);
        // Has to follow both the opening of the libraries and the registration of `touched`:
        // globals that exist at this point are not the script's own, so Variables leaves them out.
        // Registered later, `touched` would appear in every expected list of globals.
        inspector.NoteLibraryGlobals(L);
        places.Prepare(kChunk, std::string());
        // The counter is shared by all tests of the process, so a count left by one test must not
        // fail the next.
        g_metamethodCalls = 0;
    }

    // Closing the state still calls CountingAllocate, which writes to m_allocations. That works
    // here because the fixture's members are destroyed only after TearDown.
    void TearDown() override { lua_close(L); }

    // Runs `script` as the chunk "paused.lua"; the first time it reaches `line`, the
    // inspector pauses there and `look` runs in the hook. A paused coroutine's chain is
    // its thread, then the threads the script listed in the global `resumers`
    // (innermost first), then the main thread. Looking must leave every stack of the
    // chain as it was, allocate nothing and call no metamethod.
    void RunPaused(const std::string& script, int line, std::function<void()> look) {
        m_line = line;
        m_look = std::move(look);
        m_paused = false;
        // A Lua hook is a plain function with no user pointer, so this static is how Hook finds
        // the fixture.
        s_running = this;
        // Set on the main thread before the script runs; coroutines created afterwards take over
        // the hook, so a line inside one can pause too.
        lua_sethook(L, &InspectorTest::Hook, LUA_MASKLINE, 0);
        // Both steps leave their error message on top of the stack, which the next line prints on
        // failure. If loading fails, the call is skipped.
        bool ran = luaL_loadbuffer(L, script.data(), script.size(), kChunk) == 0 && lua_pcall(L, 0, 0, 0) == 0;
        EXPECT_TRUE(ran) << (lua_isstring(L, -1) ? lua_tostring(L, -1) : "");
        lua_settop(L, 0);
        // Without this check a script that never reached the line would pass the three below,
        // because their values would still be at their defaults.
        EXPECT_TRUE(m_paused) << "line " << line << " was never reached";
        EXPECT_EQ(0u, m_lookAllocations);
        EXPECT_TRUE(m_stacksKept);
        EXPECT_EQ(0, g_metamethodCalls);
    }

    // Runs before each new line executes, so a local declared on the paused line does not exist
    // yet and the line's assignments have not happened. All later lines of the script pass through
    // here as well and leave at the first test.
    static void Hook(lua_State* thread, lua_Debug* ar) {
        InspectorTest& test = *s_running;
        if (test.m_paused || ar->currentline != test.m_line) return;
        // A line hook gets only the line number filled in; the source has to be asked for. It is
        // needed because a chunk loaded by the script itself can have a line with the same number.
        lua_getinfo(thread, "S", ar);
        if (std::strcmp(ar->source, kChunk) != 0) return;
        // Set before the look, so a line in a loop or in a function called repeatedly pauses on
        // its first run only.
        test.m_paused = true;
        std::vector<lua_State*> chain = {thread};
        lua_getglobal(thread, "resumers");
        // The global is nil in scripts that list no resumers, and then the loop body never runs.
        // In a list, the first slot that holds no thread ends it. The thread pointers stay valid
        // after the pop because the script's table still refers to them.
        for (int i = 1; lua_istable(thread, -1); ++i) {
            lua_rawgeti(thread, -1, i);
            lua_State* resumer = lua_tothread(thread, -1);
            lua_pop(thread, 1);
            if (resumer == nullptr) break;
            chain.push_back(resumer);
        }
        // Removes the global, table or nil, so that the tops recorded next are those the script
        // itself left.
        lua_pop(thread, 1);
        // When the main thread is the one paused, it already heads the chain and must not be
        // listed twice.
        if (thread != test.L) chain.push_back(test.L);
        std::vector<int> tops;
        for (lua_State* t : chain) tops.push_back(lua_gettop(t));
        // Taken after the reading of `resumers`, since looking up a global by name may itself
        // allocate a string in the state. Pause is inside the measured span, so it has to be free
        // of allocations too.
        size_t allocations = test.m_allocations;
        test.inspector.Pause(chain, test.places);
        test.m_look();
        test.m_lookAllocations = test.m_allocations - allocations;
        for (size_t i = 0; i < chain.size(); ++i)
            if (lua_gettop(chain[i]) != tops[i]) test.m_stacksKept = false;
    }

    lua_State* L = nullptr;
    CScriptInspector inspector;
    CChunkPlaces places;

private:
    // Set at the start of each RunPaused and read only by Hook, which runs while that call is
    // still on the stack.
    static InspectorTest* s_running;
    // Its address is given to lua_newstate as the allocator's user data, so it must outlive the
    // state.
    size_t m_allocations = 0;
    int m_line = 0;
    std::function<void()> m_look;
    bool m_paused = false;
    size_t m_lookAllocations = 0;
    // Only ever changed to false, and not reset by RunPaused. That suits the one run each test
    // makes, as gtest builds a new fixture for every test.
    bool m_stacksKept = true;
};

InspectorTest* InspectorTest::s_running = nullptr;

TEST_F(InspectorTest, VariablesAreLocalsThenUpvaluesThenTheScriptsGlobals) {
    const char script[] =
        "local up = 'captured'\n"
        "count = 3\n"
        "print = function() end\n"
        "_VERSION = 'mine'\n"
        "string = string\n"
        "local function work(a, b)\n"
        "  local sum = a + b\n"
        "  for i = 1, 2 do\n"
        "    local twice = sum * 2 + #up\n"
        "  end\n"
        "end\n"
        "work(1, 2)\n";
    // These follow the own variables of both levels. Replacing `print` and `_VERSION` makes them
    // the script's, while `string = string` stores the same library value and is not listed. The
    // order is that of the names' bytes, '_' before 'c', not that of the assignments.
    std::vector<std::string> globals = {"_VERSION string \"mine\"", "count number 3",
                                        "print function function <line 3>"};
    const struct {
        int level;
        std::vector<std::string> locals;
        const char* why;
    } cases[] = {
        {0, {"a number 1", "b number 2", "sum number 3", "i number 1", "up string \"captured\""},
         "the loop's control temporaries and the local not yet declared are left out; the upvalue follows"},
        {1, {"up string \"captured\"", "work function function <line 6>"}, "the main chunk"},
    };
    std::vector<std::vector<DebugValue>> read;
    std::vector<DebugFrame> frames;
    // Both start at 1 so that the expected 0 can come only from the look. The stack has levels 0
    // and 1, which makes 2 the first level beyond it.
    size_t beyond = 1, negative = 1;
    RunPaused(script, 9, [&] {
        for (const auto& c : cases) read.push_back(inspector.Variables(c.level));
        frames = inspector.CallStack();
        beyond = inspector.Variables(2).size();
        negative = inspector.Variables(-1).size();
    });
    ASSERT_EQ(2u, read.size());
    for (size_t i = 0; i < read.size(); ++i) {
        std::vector<std::string> expected = cases[i].locals;
        expected.insert(expected.end(), globals.begin(), globals.end());
        EXPECT_EQ(expected, Lines(read[i])) << cases[i].why;
    }
    ASSERT_EQ(2u, frames.size());
    EXPECT_EQ("work", frames[0].function);
    EXPECT_EQ(9, frames[0].line);
    EXPECT_EQ("main chunk", frames[1].function);
    // An outer frame reports the line of the call still in progress, here `work(1, 2)`.
    EXPECT_EQ(12, frames[1].line);
    EXPECT_EQ(0u, beyond);
    EXPECT_EQ(0u, negative);
}

TEST_F(InspectorTest, ValueTexts) {
    const char script[] =
        "local nothing = nil\n"
        "yes, no = true, false\n"
        "whole, half, third, huge, negative = 42, 2.5, 1/3, 1e100, -7\n"
        "plain, lines, quotes, control = 'plain', 'a\\nb\\tc\\r', 'say \"hi\" \\\\ back', '\\0\\1\\127' .. '9'\n"
        "long, fits, over = string.rep('x', 2000), string.rep('y', 998), string.rep('y', 999)\n"
        "escapes, wide = string.rep('\\n', 600), string.rep('\\195\\169', 600)\n"
        "empty, list, withmeta, both = {}, {10, 20, 30}, setmetatable({}, {}), setmetatable({1}, {})\n"
        "function named() end\n"
        "other = loadstring('return function() end', 'other')()\n"
        "otherMain = loadstring('return 1', 'other')\n"
        "proxy, bare = newproxy(true), newproxy()\n"
        "fresh, finished = coroutine.create(function() end), coroutine.create(function() end)\n"
        "coroutine.resume(finished)\n"
        "done = true\n";
    std::string e = "\xC3\xA9";
    // A cut falls between whole characters and escapes. Here 497 two-byte characters take 994
    // bytes, and with two quotes and the dots the text has 999. One more character would make
    // 1001, where `fits` shows 998 + 2 = 1000 to be the longest text kept whole.
    std::string wide = "\"";
    for (int i = 0; i < 497; ++i) wide += e;
    std::string escapes = "\"";
    for (int i = 0; i < 497; ++i) escapes += "\\n";
    // `over` needs 999 + 2 = 1001 bytes, so it is cut to 995 characters plus two quotes and three
    // dots, again 1000. Control bytes are written with three digits, so the '9' after \127 cannot
    // be read as part of the escape. `expands` means the value has a node to open: an empty table
    // gets one only through its metatable, and functions and threads get none.
    const struct {
        const char* name;
        const char* type;
        std::string text;
        bool expands;
    } cases[] = {
        {"nothing", "nil", "nil", false},
        {"yes", "boolean", "true", false},
        {"no", "boolean", "false", false},
        {"whole", "number", "42", false},
        {"half", "number", "2.5", false},
        {"third", "number", "0.33333333333333", false},
        {"huge", "number", "1e+100", false},
        {"negative", "number", "-7", false},
        {"plain", "string", "\"plain\"", false},
        {"lines", "string", "\"a\\nb\\tc\\r\"", false},
        {"quotes", "string", "\"say \\\"hi\\\" \\\\ back\"", false},
        {"control", "string", "\"\\000\\001\\1279\"", false},
        {"long", "string", "\"" + std::string(995, 'x') + "\"...", false},
        {"fits", "string", "\"" + std::string(998, 'y') + "\"", false},
        {"over", "string", "\"" + std::string(995, 'y') + "\"...", false},
        {"escapes", "string", escapes + "\"...", false},
        {"wide", "string", wide + "\"...", false},
        {"empty", "table", "{}", false},
        {"list", "table", "{10, 20, 30}", true},
        {"withmeta", "table", "{} (metatable)", true},
        {"both", "table", "{1} (metatable)", true},
        {"named", "function", "function <line 8>", false},
        {"print", "function", "function: builtin", false},
        {"other", "function", "function <[string \"other\"]:1>", false},
        {"otherMain", "function", "main chunk of [string \"other\"]", false},
        {"proxy", "userdata", "userdata: <address> (metatable)", true},
        {"bare", "userdata", "userdata: <address>", false},
        {"fresh", "thread", "thread: <address> (suspended)", false},
        {"finished", "thread", "thread: <address> (dead)", false},
    };
    std::vector<DebugValue> found;
    RunPaused(script, 14, [&] {
        for (const auto& c : cases) {
            DebugValue value;
            // Marks the value before the search, so that a name that is not found fails the
            // comparison of names below.
            value.name = "(missing)";
            inspector.Find(0, c.name, value);
            found.push_back(value);
        }
    });
    ASSERT_EQ(std::size(cases), found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(c.name, found[i].name);
        EXPECT_EQ(c.type, found[i].type) << c.name;
        EXPECT_TRUE(Matches(c.text, found[i].text)) << c.name << ": " << found[i].text;
        EXPECT_LE(found[i].text.size(), kDebugTextLimit) << c.name;
        EXPECT_EQ(c.expands, found[i].node != 0) << c.name;
    }
}

// A table's value is a preview of its entries as a constructor would write them, read raw
// and cut short, so that Variables shows what a table holds without opening it.
TEST_F(InspectorTest, TablesShowAShortPreviewOfTheirEntries) {
    const char script[] =
        "empty, array, ten, hundred = {}, {1, 2, 3}, {}, {}\n"
        "for i = 1, 10 do ten[i] = i end\n"
        "for i = 1, 100 do hundred[i] = i end\n"
        "point, mixed, gap, methods = {x = 3}, {10, 20, n = false}, {[2] = 'b'}, "
        "{print, coroutine.create(function() end)}\n"
        "spaced, reserved, flag, real, tablekey = {['two words'] = 1}, {['end'] = 1}, {[true] = 1}, {[2.5] = 1}, "
        "{[{}] = 1}\n"
        "words, longword = {'a\\nb', 'q\"'}, {string.rep('x', 100)}\n"
        "nested, deep = {{2}, pos = {x = 1}}, {a = {b = {c = {d = 1}}}}\n"
        "cyclic = {}; cyclic.self = cyclic\n"
        "local watched = {__index = touched, __tostring = touched, __pairs = touched, __len = touched}\n"
        "guarded, inner = setmetatable({1}, watched), {setmetatable({}, watched)}\n"
        "exact, over = {}, {}\n"
        "for i = 1, 100000 do exact[i] = i; over[i] = i end\n"
        "over.extra = true\n"
        "done = true\n";
    // Worked cut: in `hundred` the entries up to 13 take 44 characters and "... 100 items}" 14,
    // giving 58; a further "14, " would make 62. In `exact` the longer count pushes out the 13 as
    // well, since 40 + 17 is 57 but 44 + 17 is 61. `over` has 100001 entries, one past where
    // counting stops, hence the plus sign.
    const struct {
        const char* name;
        const char* text;
        const char* why;
    } cases[] = {
        {"empty", "{}", "no entries"},
        {"array", "{1, 2, 3}", "positions are written bare"},
        {"ten", "{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}", "a short array fits whole"},
        {"hundred", "{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, ... 100 items}",
         "a long one is cut after whole entries and counted"},
        {"point", "{x = 3}", "an identifier key is written as a name"},
        {"mixed", "{10, 20, n = false}", "positions, then keys"},
        {"methods", "{function, thread}", "code and other references by their kind alone"},
        {"gap", "{[2] = \"b\"}", "a number that is not the next position keeps its key"},
        {"spaced", "{[\"two words\"] = 1}", "a key that is not an identifier is quoted"},
        {"reserved", "{[\"end\"] = 1}", "a reserved word is no name"},
        {"flag", "{[true] = 1}", "a boolean key"},
        {"real", "{[2.5] = 1}", "a fraction is no position"},
        {"tablekey", "{[table: <address>] = 1}", "a table key by its address, which tells keys apart"},
        {"words", "{\"a\\nb\", \"q\\\"\"}", "strings quoted as values are"},
        {"longword", "{\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\"...}",
         "a long string is cut to the preview's room"},
        {"nested", "{{2}, pos = {x = 1}}", "tables inside are previewed too"},
        {"deep", "{a = {b = {c = {...}}}}", "three levels down no further"},
        {"cyclic", "{self = {...}}", "a table inside itself is not walked again"},
        {"guarded", "{1} (metatable)", "no __index, __tostring, __pairs or __len runs"},
        {"inner", "{{}}", "nor inside"},
        {"exact", "{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, ... 100000 items}", "counted to the last"},
        {"over", "{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, ... 100000+ items}",
         "counting stops at 100000 entries"},
    };
    std::vector<std::string> texts;
    RunPaused(script, 14, [&] {
        for (const auto& c : cases) {
            DebugValue value;
            texts.push_back(inspector.Find(0, c.name, value) ? value.text : "(missing)");
        }
    });
    ASSERT_EQ(std::size(cases), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_TRUE(Matches(cases[i].text, texts[i])) << cases[i].name << " (" << cases[i].why << "): " << texts[i];
        // The bound covers the nested and escaped previews too, with the suffix allowed for
        // separately.
        EXPECT_LE(texts[i].size(), 60u + std::strlen(" (metatable)")) << cases[i].name;
    }
}

// Each key holds a different number, so an entry can be recognised by its value whatever order the
// table is traversed in. The 1200-character key shows that brackets count towards the limit of a
// name: 2 + 993 + 5 = 1000.
TEST_F(InspectorTest, EntryNamesAreKeysAsWrittenInLua) {
    const char script[] =
        "keys = {name = 1, ['two words'] = 2, ['end'] = 3, [1] = 4, [2.5] = 5, [true] = 6, [false] = 7,\n"
        "        _under9 = 8, ['9lives'] = 9, ['a\\nb'] = 10, [''] = 11, [string.rep('k', 1200)] = 12}\n"
        "keys[{}] = 13\n"
        "done = true\n";
    const struct {
        const char* value;
        std::string name;
    } cases[] = {
        {"1", "name"},
        {"2", "[\"two words\"]"},
        {"3", "[\"end\"]"},
        {"4", "[1]"},
        {"5", "[2.5]"},
        {"6", "[true]"},
        {"7", "[false]"},
        {"8", "_under9"},
        {"9", "[\"9lives\"]"},
        {"10", "[\"a\\nb\"]"},
        {"11", "[\"\"]"},
        {"12", "[\"" + std::string(993, 'k') + "\"...]"},
        {"13", "[table: <address>]"},
    };
    DebugEntries entries;
    RunPaused(script, 4, [&] {
        DebugValue keys;
        if (inspector.Find(0, "keys", keys)) entries = inspector.Entries(keys.node, 0);
    });
    EXPECT_EQ(std::size(cases), entries.values.size());
    EXPECT_EQ(0u, entries.more);
    std::map<std::string, std::string> nameOf;
    for (const DebugValue& entry : entries.values) nameOf[entry.text] = entry.name;
    // An entry that was not listed looks up as an empty name, which matches none of the expected
    // ones.
    for (const auto& c : cases) EXPECT_TRUE(Matches(c.name, nameOf[c.value])) << c.value << ": " << nameOf[c.value];
}

// The table has 50000 positions and 50000 string keys and no metatable, so 100000 entries in all.
TEST_F(InspectorTest, EntriesComeAPageAtATimeAndTheRestIsCounted) {
    const char script[] =
        "big = {}\n"
        "for i = 1, 50000 do big[i] = i; big['k' .. i] = i end\n"
        "done = true\n";
    // `more` is what remains after the page: from 99950 a page of 10 leaves 40. A count of 0 lists
    // nothing but still reports the 99995 entries after the first five, and a start at or past the
    // end gives 0 for both and does not wrap around.
    const struct {
        size_t first;
        size_t count;
        size_t values;
        size_t more;
    } cases[] = {
        {0, kDebugEntriesPerRead, 200, 99800}, {99900, kDebugEntriesPerRead, 100, 0}, {99950, 10, 10, 40},
        {5, 0, 0, 99995},                      {100000, kDebugEntriesPerRead, 0, 0},  {250000, 1, 0, 0},
    };
    std::vector<DebugEntries> read;
    RunPaused(script, 3, [&] {
        DebugValue big;
        if (!inspector.Find(0, "big", big)) return;
        for (const auto& c : cases) read.push_back(inspector.Entries(big.node, c.first, c.count));
    });
    ASSERT_EQ(std::size(cases), read.size());
    for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(cases[i].values, read[i].values.size()) << "from " << cases[i].first;
        EXPECT_EQ(cases[i].more, read[i].more) << "from " << cases[i].first;
    }
}

// The metatable counts as an entry, so there are 1 + 500 + 500 = 1001, exactly 143 pages of 7.
TEST_F(InspectorTest, PagesTogetherListEveryEntryOnceWithTheMetatableFirst) {
    const char script[] =
        "paged = setmetatable({}, {})\n"
        "for i = 1, 500 do paged[i] = i; paged['k' .. i] = i end\n"
        "done = true\n";
    std::vector<DebugEntries> pages;
    RunPaused(script, 3, [&] {
        DebugValue paged;
        if (!inspector.Find(0, "paged", paged)) return;
        // Goes on until a page says nothing is left. The first test is needed because there is no
        // last page to ask before the first read.
        for (size_t first = 0; pages.empty() || pages.back().more > 0; first += 7)
            pages.push_back(inspector.Entries(paged.node, first, 7));
    });
    ASSERT_FALSE(pages.empty());
    ASSERT_FALSE(pages[0].values.empty());
    EXPECT_EQ("[metatable]", pages[0].values[0].name);
    std::set<std::string> names;
    size_t listed = 0;
    for (const DebugEntries& page : pages) {
        listed += page.values.size();
        EXPECT_EQ(1001 - listed, page.more);
        for (const DebugValue& value : page.values) names.insert(value.name);
    }
    // The two checks work together: 1001 entries listed rules out gaps, and 1001 different names
    // rules out an entry that comes twice while another is missed.
    EXPECT_EQ(1001u, listed);
    EXPECT_EQ(1001u, names.size());
}

// Follows nodes by name from one table to the next, starting from a global, a local and an
// upvalue. `return obj` is there so that `f` captures `obj`, which makes the same table an upvalue
// at level 0 and a local at level 1.
TEST_F(InspectorTest, NodesOpenLevelAfterLevelFromEveryKindOfVariable) {
    const char script[] =
        "nest = {inner = {deeper = {leaf = 'x'}}}\n"
        "local obj = setmetatable({}, {__index = {method = 'm'}})\n"
        "local function f()\n"
        "  local list = {{'first'}, {'second'}}\n"
        "  return obj\n"
        "end\n"
        "f()\n";
    const struct {
        int level;
        const char* variable;
        std::vector<std::string> path;
        const char* text;
        const char* why;
    } cases[] = {
        {0, "nest", {"inner", "deeper", "leaf"}, "\"x\"", "a global"},
        {0, "list", {"[2]", "[1]"}, "\"second\"", "a local"},
        {0, "obj", {"[metatable]", "__index", "method"}, "\"m\"", "an upvalue, through its metatable"},
        {1, "obj", {"[metatable]", "__index", "method"}, "\"m\"", "a local of the level below"},
    };
    std::vector<std::string> reached;
    std::vector<std::vector<std::string>> rootBefore, rootAfter;
    DebugEntries afterPause, none, unknown;
    RunPaused(script, 5, [&] {
        DebugNode last = 0;
        for (const auto& c : cases) {
            DebugValue value;
            inspector.Find(c.level, c.variable, value);
            DebugNode root = value.node;
            rootBefore.push_back(Lines(inspector.Entries(root, 0).values));
            for (const std::string& name : c.path) value = EntryNamed(inspector.Entries(value.node, 0), name);
            reached.push_back(value.text);
            // The root is read again after its children were opened: handing out new nodes must
            // not change what an earlier node lists.
            rootAfter.push_back(Lines(inspector.Entries(root, 0).values));
            last = root;
        }
        none = inspector.Entries(0, 0);
        // A node number this pause never handed out is answered with an empty list, as node 0 is.
        unknown = inspector.Entries(100000, 0);
        // A second pause on the same state, still inside the hook. `last` listed entries just
        // before, as rootBefore confirms, so an empty answer now is due to the pause alone.
        inspector.Pause({L}, places);
        afterPause = inspector.Entries(last, 0);
    });
    ASSERT_EQ(std::size(cases), reached.size());
    for (size_t i = 0; i < reached.size(); ++i) {
        EXPECT_EQ(cases[i].text, reached[i]) << cases[i].why;
        EXPECT_FALSE(rootBefore[i].empty()) << cases[i].why;
        EXPECT_EQ(rootBefore[i], rootAfter[i]) << cases[i].why;
    }
    EXPECT_TRUE(none.values.empty());
    EXPECT_TRUE(unknown.values.empty());
    EXPECT_TRUE(afterPause.values.empty()) << "a pause forgets the nodes read before";
}

// The script fetches the proxy's metatable before copying the fields into it, since once
// `__metatable` is set, getmetatable would return 'locked' instead of the table. The inspector is
// expected to show the real metatable all the same.
TEST_F(InspectorTest, MetamethodsAreNeverCalled) {
    const char script[] =
        "local mt = {__index = touched, __newindex = touched, __len = touched, __tostring = touched,\n"
        "            __call = touched, __eq = touched, __lt = touched, __le = touched, __concat = touched,\n"
        "            __unm = touched, __metatable = 'locked'}\n"
        "guarded = setmetatable({10, 20, name = 'n'}, mt)\n"
        "local proxy = newproxy(true)\n"
        "local proxyMeta = getmetatable(proxy)\n"
        "for k, v in pairs(mt) do proxyMeta[k] = v end\n"
        "done = true\n";
    std::vector<std::string> variables, guarded, proxy, metatable;
    RunPaused(script, 8, [&] {
        variables = Lines(inspector.Variables(0));
        DebugValue value;
        if (inspector.Find(0, "guarded", value)) guarded = Lines(inspector.Entries(value.node, 0).values);
        if (!inspector.Find(0, "proxy", value)) return;
        DebugEntries entries = inspector.Entries(value.node, 0);
        proxy = Lines(entries.values);
        metatable = Lines(inspector.Entries(EntryNamed(entries, "[metatable]").node, 0).values);
    });
    // Built after the run because it refers to the vectors the look has filled. The metatable has
    // 11 fields, and its preview begins with `__unm`, which the script writes near the end:
    // entries come in the table's own traversal order.
    const struct {
        const std::vector<std::string>& lines;
        const char* line;
    } cases[] = {
        {variables, "guarded table {10, 20, name = \"n\"} (metatable)"},
        {variables, "proxy userdata userdata: <address> (metatable)"},
        {guarded, "[metatable] table {__unm = function, __eq = function, ... 11 items}"},
        {guarded, "[1] number 10"},
        {guarded, "name string \"n\""},
        {proxy, "[metatable] table {__unm = function, __eq = function, ... 11 items}"},
        {metatable, "__index function function: builtin"},
        {metatable, "__metatable string \"locked\""},
    };
    for (const auto& c : cases) {
        bool seen = false;
        for (const std::string& line : c.lines) seen = seen || Matches(c.line, line);
        EXPECT_TRUE(seen) << c.line << " in " << ::testing::PrintToString(c.lines);
    }
    EXPECT_EQ(1u, proxy.size()) << "a userdata's only entry is its metatable";
    ASSERT_FALSE(guarded.empty());
    // Finding the text at position 0 means the first entry is the metatable, ahead of the array
    // part.
    EXPECT_EQ(0u, guarded[0].find("[metatable]"));
}

TEST_F(InspectorTest, LevelsRunAcrossTheChainOfCoroutines) {
    const char script[] =
        "function onTimer(x)\n"
        "  local inside = x + 1\n"
        "  return inside\n"
        "end\n"
        "local function relay(v)\n"
        "  local r = onTimer(v)\n"
        "  return r\n"
        "end\n"
        "local inner = coroutine.create(function(v)\n"
        "  return relay(v)\n"
        "end)\n"
        "local outer = coroutine.create(function()\n"
        "  resumers = {coroutine.running()}\n"
        "  local ok, r = coroutine.resume(inner, 41)\n"
        "  return r\n"
        "end)\n"
        "local ok, value = coroutine.resume(outer)\n";
    const struct {
        const char* function;
        int line;
        std::vector<std::string> locals;
    } levels[] = {
        {"onTimer", 3, {"x number 41", "inside number 42"}},
        {"function <line 5>", 6, {"v number 41"}},
        {"(tail call)", 0, {}},
        {"[C] resume", 0, {}},
        {"function <line 12>", 14, {"inner thread thread: <address> (running)"}},
        {"[C] resume", 0, {}},
        {"main chunk", 17,
         {"relay function function <line 5>", "inner thread thread: <address> (running)",
          "outer thread thread: <address> (normal)"}},
    };
    std::vector<DebugFrame> frames;
    std::vector<std::vector<std::string>> variables;
    RunPaused(script, 3, [&] {
        frames = inspector.CallStack();
        for (size_t level = 0; level < std::size(levels); ++level)
            variables.push_back(Lines(inspector.Variables(static_cast<int>(level))));
    });
    ASSERT_EQ(std::size(levels), frames.size());
    ASSERT_EQ(std::size(levels), variables.size());
    for (size_t level = 0; level < frames.size(); ++level) {
        const auto& expected = levels[level];
        EXPECT_EQ(expected.function, frames[level].function) << "level " << level;
        EXPECT_EQ(expected.line, frames[level].line) << "level " << level;
        // The script's globals follow the level's own variables.
        ASSERT_LE(expected.locals.size(), variables[level].size()) << "level " << level;
        for (size_t i = 0; i < expected.locals.size(); ++i)
            EXPECT_TRUE(Matches(expected.locals[i], variables[level][i])) << "level " << level << ": "
                                                                         << variables[level][i];
        // The two extra values are the script's globals, `onTimer` and `resumers`. Checking the
        // exact size shows that no further locals slipped in between.
        EXPECT_EQ(expected.locals.size() + 2, variables[level].size()) << "level " << level;
    }
}

TEST_F(InspectorTest, FindTakesTheInnermostLocalThenAnUpvalueThenAGlobal) {
    const char script[] =
        "local value = 'upvalue'\n"
        "shadow = 'global'\n"
        "local function f()\n"
        "  local shadow = 'outer local'\n"
        "  do\n"
        "    local shadow = 'inner local'\n"
        "    local x = value\n"
        "  end\n"
        "end\n"
        "f()\n";
    // A level outside the stack finds nothing, not even the global `shadow` that level 1 can see.
    const struct {
        int level;
        const char* name;
        bool found;
        const char* text;
    } cases[] = {
        {0, "shadow", true, "\"inner local\""}, {0, "value", true, "\"upvalue\""},
        {1, "shadow", true, "\"global\""},      {1, "value", true, "\"upvalue\""},
        {0, "print", true, "function: builtin"}, {0, "x", false, ""},
        {0, "absent", false, ""},               {2, "shadow", false, ""},
        {-1, "shadow", false, ""},
    };
    std::vector<bool> found;
    std::vector<std::string> texts;
    RunPaused(script, 7, [&] {
        for (const auto& c : cases) {
            DebugValue value;
            found.push_back(inspector.Find(c.level, c.name, value));
            texts.push_back(value.text);
        }
    });
    ASSERT_EQ(std::size(cases), found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(cases[i].found, found[i]) << cases[i].level << " " << cases[i].name;
        EXPECT_EQ(cases[i].text, texts[i]) << cases[i].level << " " << cases[i].name;
    }
}

}  // namespace
