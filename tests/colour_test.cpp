// Colour tables read into packed colours and written back.
#include <gtest/gtest.h>

#include "host/script_engine.h"
#include "tests/script_fixture.h"

namespace {

// readcolor(alpha, raise, index, ...): reads the colour at `index` (counted after the
// three leading control arguments); the packed value, or false.
int ReadColor(lua_State* L) {
    // The control arguments are read before they are removed, because the removal renumbers the
    // rest.
    CScriptEngine e(L);
    bool alpha = e.ToBoolean(1), raise = e.ToBoolean(2);
    int index = e.ToInteger(3);
    // Each removal shifts the others down, so slot 1 is removed three times. For readcolor(true,
    // true, 2, {}, 'x') this leaves {} at 1 and 'x' at 2, and a raised error counts arguments from
    // there.
    for (int i = 0; i < 3; ++i) e.Remove(1);
    int top = e.GetTop();
    DWORD packed = 0;
    bool ok = alpha ? e.GetColorAlpha(packed, index, raise) : e.GetColor(packed, index, raise);
    // The reader has to leave the stack as it found it, whether or not it found a colour. When it
    // raises, control does not come back here.
    if (e.GetTop() != top) return luaL_error(L, "stack changed");
    if (ok)
        e.PushNumber(packed);
    else
        e.PushBoolean(false);
    return 1;
}

// pushcolor(alpha, packed) -> the colour table
int PushColor(lua_State* L) {
    CScriptEngine e(L);
    // Read as a number because packed values use all 32 bits: 0xFFFFFFFF is exact in a double but
    // too large for an int.
    DWORD packed = static_cast<DWORD>(lua_tonumber(L, 2));
    if (e.ToBoolean(1))
        e.PushColorAlpha(packed);
    else
        e.PushColor(packed);
    return 1;
}

class ColourTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        engine.RegisterFunction("readcolor", ReadColor);
        engine.RegisterFunction("pushcolor", PushColor);
    }
};

// Red is the lowest byte, then green, blue and alpha. So {1, 2, 3} is 1 + 2 * 256 + 3 * 65536 =
// 197121, and an alpha of 128 adds 2147483648, giving 2147680769. Each channel is looked up by
// long key, then short key, then position.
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
    // Results are compared as text, so one table can hold numbers, false and error messages.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Eval(std::string("return ") + c.call)) << c.call << " (" << c.why << ")";
}

TEST_F(ColourTest, PushedTablesHoldEveryForm) {
    // 0x44, 0x33 and 0x22 are 68, 51 and 34, and the top byte 0x11 is dropped. The alpha fields go
    // through tostring because table.concat does not accept nil.
    EXPECT_EQ("68 51 34 68 51 34 68 51 34 nil nil nil",
              Eval("local t = pushcolor(false, 0x11223344) "
                   "return table.concat({t[1], t[2], t[3], t.r, t.g, t.b, t.red, t.green, t.blue, "
                   "tostring(t[4]), tostring(t.a), tostring(t.alpha)}, ' ')"));
    EXPECT_EQ("17 17 17", Eval("local t = pushcolor(true, 0x11223344) return t[4]..' '..t.a..' '..t.alpha"));
}

TEST_F(ColourTest, AlphaRoundTrips) {
    // 0x00FF00FF carries an alpha of 0, which must come back as 0 and not as the default of 255.
    for (DWORD packed : {0x00000000ul, 0xFFFFFFFFul, 0x80402010ul, 0x00FF00FFul, 0x7F000001ul}) {
        engine.PushColorAlpha(packed);
        DWORD back = 0;
        // The table just pushed is named by GetTop, not by -1, since the reader treats negative
        // indices as missing.
        EXPECT_TRUE(engine.GetColorAlpha(back, engine.GetTop(), false));
        EXPECT_EQ(packed, back);
        engine.PushColor(packed);
        COLORREF rgb = 0;
        EXPECT_TRUE(engine.GetColor(rgb, engine.GetTop(), false));
        EXPECT_EQ(packed & 0xFFFFFFu, rgb);
        // Takes off both tables, so every round starts from the same stack.
        engine.Pop(2);
    }
}

}  // namespace
