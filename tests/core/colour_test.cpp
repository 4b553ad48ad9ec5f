// Colour tables read into packed colours and written back.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/script_stack.h"
#include "tests/script_fixture.h"

namespace {

// readcolor(alpha, check, index, ...): reads the colour at `index` (counted after the
// three leading control arguments) with the Check reader, or with the Opt reader, whose
// fallback shows as false.
int ReadColor(lua_State* L) {
    CScriptStack e(L);
    bool alpha = e.ToBoolean(1), check = e.ToBoolean(2);
    int index = e.ToInteger(3);
    // Each removal shifts the rest down, so taking index 1 three times drops the control
    // arguments. The colour arguments then count from 1, which is the number the raised messages
    // name.
    for (int i = 0; i < 3; ++i) e.Remove(1);
    int top = e.GetTop();
    // The fallback is recognised by its value alone, so no case may read a colour that packs to
    // this number.
    const uint32_t kFallback = 0xDEADBEEF;
    uint32_t packed = check ? (alpha ? e.CheckColorAlpha(index) : e.CheckColor(index))
                            : (alpha ? e.OptColorAlpha(index, kFallback) : e.OptColor(index, kFallback));
    // The readers look fields up through the stack and must leave it as they found it. A value
    // left behind turns into an error text that no case expects.
    if (e.GetTop() != top) return luaL_error(L, "stack changed");
    if (packed != kFallback)
        e.PushNumber(packed);
    else
        e.PushBoolean(false);
    return 1;
}

// pushcolor(alpha, packed) -> the colour table
int PushColor(lua_State* L) {
    CScriptStack e(L);
    // A Lua number is a double, which holds every 32-bit integer exactly, so the top byte arrives
    // unharmed.
    uint32_t packed = static_cast<uint32_t>(lua_tonumber(L, 2));
    if (e.ToBoolean(1))
        e.PushColorAlpha(packed);
    else
        e.PushColor(packed);
    return 1;
}

class ColourTest : public ScriptFixture {
protected:
    void SetUp() override {
        // The fixture's own set-up comes first, because the functions are registered through its
        // Stack().
        ScriptFixture::SetUp();
        Stack().RegisterFunction("readcolor", ReadColor);
        Stack().RegisterFunction("pushcolor", PushColor);
    }
};

// Red is the lowest byte, then green, blue and alpha. {1, 2, 3} packs to 1 + 2 * 256 + 3 * 65536 =
// 197121, and an alpha of 128 adds 128 * 16777216, which gives 2147680769.
TEST_F(ColourTest, Reading) {
    struct Case {
        const char* call;
        const char* expected;
        const char* why;
    } cases[] = {
        {"readcolor(false, true, 1, {255, 0, 0})", "255", "by position"},
        {"readcolor(false, true, 1, {red = 255})", "255", "long key"},
        {"readcolor(false, true, 1, {r = 255})", "255", "short key"},
        {"readcolor(false, true, 1, {0, 0, 255})", "16711680", "blue in the third byte"},
        {"readcolor(false, true, 1, {1, r = 2, red = 3})", "3", "long key over short key and position"},
        {"readcolor(false, true, 1, {1, r = 2})", "2", "short key over position"},
        {"readcolor(false, true, 1, {g = 1, green = 'x'})", "256", "a non-numeric field is skipped"},
        {"readcolor(false, true, 1, {'7', b = '1'})", "65543", "numeric strings count"},
        {"readcolor(false, true, 1, {256, -1, 0})", "65280", "256 wraps to 0 and -1 to 255"},
        {"readcolor(false, true, 1, {1, 2, 3, 4})", "197121", "no alpha without the alpha reader"},
        {"readcolor(true, true, 1, {0, 0, 0})", "4278190080", "alpha defaults to 255"},
        {"readcolor(true, true, 1, {0, 0, 0, 0})", "0", "alpha 0 given"},
        {"readcolor(true, true, 1, {1, 2, 3, 4, a = 5, alpha = 128})", "2147680769", "long alpha key wins"},
        {"readcolor(true, true, 1, {a = -1})", "4278190080", "-1 alpha is 255"},
        {"readcolor(true, true, 1, {})", "4278190080", "an empty table is opaque black"},
        {"readcolor(false, false, 1, 5)", "false", "not a table"},
        {"readcolor(false, false, 2, {})", "false", "missing"},
        {"readcolor(false, false, -1, {})", "false", "negative indices are never present"},
        {"readcolor(false, true, 1, 5)", AT "bad argument #1 to 'readcolor' (expecting color)", "raising"},
        {"readcolor(true, true, 2, {}, 'x')", AT "bad argument #2 to 'readcolor' (expecting color)",
         "raising names the argument"},
    };
    // Eval gives results and raised errors alike as text, so one comparison serves the numbers,
    // `false` and the messages.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Eval(std::string("return ") + c.call)) << c.call << " (" << c.why << ")";
}

// 0x11223344 splits into alpha 0x11, blue 0x22, green 0x33 and red 0x44, which the tables show as
// 17, 34, 51 and 68.
TEST_F(ColourTest, PushedTablesHoldEveryForm) {
    EXPECT_EQ("68 51 34 68 51 34 68 51 34 nil nil nil",
              Eval("local t = pushcolor(false, 0x11223344) "
                   "return table.concat({t[1], t[2], t[3], t.r, t.g, t.b, t.red, t.green, t.blue, "
                   "tostring(t[4]), tostring(t.a), tostring(t.alpha)}, ' ')"));
    EXPECT_EQ("17 17 17", Eval("local t = pushcolor(true, 0x11223344) return t[4]..' '..t.a..' '..t.alpha"));
}

// A pushed colour is a plain table like one filled field by field from empty in the same
// order (position, short key, long key; red, green, blue, alpha): the same keys in the
// same traversal order, also after the script changes it.
TEST_F(ColourTest, PushedTablesAreTablesFilledFieldByField) {
    // `plain` builds the reference table, `keys` lists a table in the order pairs gives, with its
    // length and a mark for a metatable, and `same` makes one change to both tables. It returns
    // true or the two listings, so a failure shows where they part.
    const char* const kPrelude =
        "local function plain(alpha)\n"
        "  local t = {}\n"
        "  t[1] = 68 t.r = 68 t.red = 68 t[2] = 51 t.g = 51 t.green = 51 t[3] = 34 t.b = 34 t.blue = 34\n"
        "  if alpha then t[4] = 17 t.a = 17 t.alpha = 17 end\n"
        "  return t\n"
        "end\n"
        "local function keys(t)\n"
        "  local k = {} for key, value in pairs(t) do k[#k + 1] = tostring(key) .. '=' .. tostring(value) end\n"
        "  return table.concat(k, ' ') .. ' #' .. #t .. (getmetatable(t) and ' meta' or '')\n"
        "end\n"
        "local function same(change, alpha)\n"
        "  local ours, theirs = pushcolor(alpha, 0x11223344), plain(alpha)\n"
        "  change(ours) change(theirs)\n"
        "  return keys(ours) == keys(theirs) or keys(ours) .. ' | ' .. keys(theirs)\n"
        "end\n";
    // The listings are not sorted, because pairs follows the table's inner layout and that is part
    // of what is compared. Removing t[2] leaves a hole, where # may give more than one valid
    // length, so equal lengths there rest on equal layouts too.
    const struct {
        const char* change;
        const char* why;
    } cases[] = {
        {"function(t) end", "as made"},
        {"function(t) t.r = 1 end", "a field changed"},
        {"function(t) t.red = nil t[2] = nil end", "fields removed"},
        {"function(t) t[4] = 9 t[5] = 8 t.x = 7 end", "fields added past the colour's"},
        {"function(t) for i = 1, 20 do t['k' .. i] = i t[5 + i] = i end end", "grown well beyond"},
    };
    for (const auto& c : cases)
        for (const char* alpha : {"false", "true"})
            EXPECT_EQ("true", Eval(std::string(kPrelude) + "return same(" + c.change + ", " + alpha + ")"))
                << c.why << (alpha[0] == 't' ? ", with alpha" : ", without alpha");
}

TEST_F(ColourTest, AlphaRoundTrips) {
    CScriptStack s = Stack();
    // The zero colour matters here: its alpha is written as 0 and must not come back as the
    // default of 255.
    for (uint32_t packed : {0x00000000u, 0xFFFFFFFFu, 0x80402010u, 0x00FF00FFu, 0x7F000001u}) {
        s.PushColorAlpha(packed);
        EXPECT_EQ(packed, s.CheckColorAlpha(s.GetTop()));
        s.PushColor(packed);
        // Neither PushColor nor CheckColor carries alpha, so 0x80402010 comes back as 0x402010.
        EXPECT_EQ(packed & 0xFFFFFFu, s.CheckColor(s.GetTop()));
        // Each round leaves two tables on the stack, one from either push.
        s.Pop(2);
    }
}

}  // namespace
