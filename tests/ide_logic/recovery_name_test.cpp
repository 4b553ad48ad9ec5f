// The names of recovery copies.
#include <gtest/gtest.h>

#include "ide_logic/recovery_name.h"

namespace {

TEST(RecoveryName, EachScriptAndCopyHasItsName) {
    // The stem is the name, a hyphen and eight digits derived from the path, so equal names in
    // different folders stay apart.
    std::string stem = RecoveryStem("main.lua", L"C:\\GAMES\\MAIN.LUA");
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for the prefix.
    EXPECT_EQ(0u, stem.rfind("main.lua-", 0)) << stem;
    EXPECT_EQ(stem.size(), std::string("main.lua-").size() + 8) << "eight hex digits of the path";
    EXPECT_NE(stem, RecoveryStem("main.lua", L"C:\\OTHER\\MAIN.LUA")) << "one name in two folders";
    EXPECT_EQ(stem, RecoveryStem("main.lua", L"C:\\GAMES\\MAIN.LUA")) << "the same path, the same stem";
    EXPECT_EQ("untitled", RecoveryStem("", L"")) << "untitled tabs share a stem and differ by number";

    struct Case {
        const char* name;
        // 0 means the name is not a copy of this stem. Valid numbers run from 1 to 100, and 1 is
        // the name without a number.
        int number;
        const char* why;
    } cases[] = {
        {"untitled.lua", 1, "the first copy"},
        {"untitled-2.lua", 2, "the second untitled tab's"},
        {"untitled-100.lua", 100, "the last there may be"},
        {"untitled-101.lua", 0, "beyond the last"},
        {"untitled-02.lua", 0, "no leading zero"},
        {"untitled-1.lua", 0, "the first has no number"},
        {"untitled-x.lua", 0, "no number"},
        {"untitled.lua.lock", 0, "a lock is no copy"},
        {"main.lua", 0, "another script's"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.number, RecoveryCopyNumber("untitled", c.name)) << c.why;
    // Writing and reading must agree. The name made for 1 cannot be untitled-1.lua, as the table
    // above reads that as 0.
    for (int n : {1, 2, 57}) EXPECT_EQ(n, RecoveryCopyNumber("untitled", RecoveryCopyName("untitled", n)));
}

}  // namespace
