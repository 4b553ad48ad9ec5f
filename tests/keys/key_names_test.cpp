// The key-name table both ways, the character table, and input.key as scripts see it.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "keys/key_names.h"
#include "tests/script_fixture.h"

namespace {

// Checks the code-to-name direction over all 256 codes, then spot-checks names and gaps. The total
// of 168 catches an entry added or lost anywhere; the table test further down counts twice that,
// so both change together.
TEST(KeyNames, NamedCodes) {
    int named = 0;
    for (int code = 0; code < 256; ++code) {
        const char* name = KeyName(code);
        if (name == nullptr) continue;
        ++named;
        // The cast matters because islower is undefined for negative char values.
        for (const char* c = name; *c != '\0'; ++c) EXPECT_FALSE(std::islower(static_cast<unsigned char>(*c))) << name;
    }
    EXPECT_EQ(168, named);
    struct {
        int code;
        const char* name;
    } cases[] = {
        {0x01, "LBUTTON"}, {0x0D, "RETURN"}, {0x11, "CTRL"},    {0x12, "ALT"},       {0x1B, "ESCAPE"},
        {0x30, "NUM0"},    {0x39, "NUM9"},   {0x41, "A"},       {0x5A, "Z"},         {0x5D, "APPS"},
        {0x5F, "SLEEP"},   {0x60, "NUMPAD0"}, {0x87, "F24"},    {0x91, "SCROLL"},    {0xA4, "LALT"},
        {0xB7, "LAUNCH_APP2"}, {0xBA, "COLON"}, {0xC0, "TILDE"}, {0xDE, "QUOTE"},    {0xDF, "OEM_8"},
        {0xE2, "OEM_102"}, {0xE5, "PROCESSKEY"}, {0xE7, "PACKET"}, {0xF6, "ATTN"},   {0xFE, "OEM_CLEAR"},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.name, KeyName(c.code)) << c.code;
    // -1 and 256 lie just outside the table and must give null like the gaps within it.
    for (int code : {-1, 0x00, 0x05, 0x07, 0x0A, 0x16, 0x1A, 0x3A, 0x40, 0x5E, 0x88, 0x92, 0xB8, 0xC1, 0xDA, 0xE0,
                     0xE6, 0xE8, 0xF5, 0xFF, 256})
        EXPECT_EQ(nullptr, KeyName(code)) << code;
}

// Shifted and unshifted characters lead to the same key, and -1 means no key. The whole code point
// has to be compared: 0x141 cut to a byte would be 0x41, the A key. NUL must not match the
// terminator of a key's character string.
TEST(KeyNames, CharactersToCodes) {
    struct {
        char32_t character;
        int code;
        const char* why;
    } cases[] = {
        {U'a', 0x41, "unshifted letter"},
        {U'A', 0x41, "shifted letter names the same key"},
        {U'!', 0x31, "the key that types 1 and !"},
        {U'1', 0x31, "a digit character"},
        {U')', 0x30, "shifted 0"},
        {U' ', 0x20, "the space bar"},
        {U'|', 0xDC, "backslash key, shifted"},
        {U'"', 0xDE, "apostrophe key, shifted"},
        {U'~', 0xC0, "grave key, shifted"},
        {U'?', 0xBF, "slash key, shifted"},
        {U'\u00E9', -1, "an accented letter has no key"},
        {U'\u0416', -1, "nor a Cyrillic one"},
        {U'\U0001F3AE', -1, "nor a character beyond the Basic Multilingual Plane"},
        {U'\t', -1, "tab types no character here"},
        {0, -1, "no key types the NUL character"},
        {0x141, -1, "a code point whose low byte is A is not A"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.code, KeyCodeForCharacter(c.character)) << c.why;
    // The unshifted character stands first, the shifted one second; the space bar has just one.
    EXPECT_STREQ("1!", KeyCharacters(0x31));
    EXPECT_STREQ(" ", KeyCharacters(0x20));
    EXPECT_EQ(nullptr, KeyCharacters(0x60)) << "keypad digits are not in the table";
}

// input.key is the table BuildKeyTable fills; the input module only stores it.
class KeyTableTest : public ScriptFixture {
protected:
    // The first table becomes input and the second its key field. BuildKeyTable fills the table on
    // top of the stack and must leave it there, since lua_setfield then takes it off and stores it
    // in the one below.
    void SetUp() override {
        ScriptFixture::SetUp();
        lua_State* L = engine.GetState();
        lua_newtable(L);
        lua_newtable(L);
        BuildKeyTable(L);
        lua_setfield(L, -2, "key");
        lua_setglobal(L, "input");
    }
};

TEST_F(KeyTableTest, AnswersBothWays) {
    // 336 is 168 names plus 168 codes in one table. Looking up each value must lead back to its
    // key, so no two codes may share a name.
    EXPECT_EQ("336 0 0", Eval("local n, lower, mismatched = 0, 0, 0\n"
                              "for k, v in pairs(input.key) do\n"
                              "  n = n + 1\n"
                              "  if type(k) == 'string' and k ~= k:upper() then lower = lower + 1 end\n"
                              "  if input.key[v] ~= k then mismatched = mismatched + 1 end\n"
                              "end\n"
                              "return n .. ' ' .. lower .. ' ' .. mismatched"));
    // Code 5 has no name, and lookups are case-sensitive: k.A is 65 but k.a is nil.
    EXPECT_EQ("65 48 96 17 164 254 ESCAPE nil nil nil",
              Eval("local k = input.key\n"
                   "return table.concat({k.A, k.NUM0, k.NUMPAD0, k.CTRL, k.LALT, k.OEM_CLEAR, k[27],\n"
                   "  tostring(k[5]), tostring(k.a), tostring(k.escape)}, ' ')"));
}

}  // namespace
