// Telling UTF-8 from the bytes of a legacy code page.
#include <gtest/gtest.h>

#include "core/utf8_text.h"

// Runs IsUtf8 over well-formed texts of one to four bytes a character, texts in legacy code pages,
// and sequences that are cut short, overlong or out of range. Empty text and plain ASCII count as
// UTF-8, so a true answer does not prove that a text holds multi-byte characters.
TEST(Utf8Text, WellFormedOrNot) {
    struct Case {
        std::string bytes;
        bool utf8;
        const char* why;
    } cases[] = {
        {"", true, "nothing"},
        {"print('hi')\n", true, "ASCII"},
        {"\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", true, "Cyrillic, two bytes each"},
        {"\xE3\x81\x93\xE3\x82\x93", true, "Japanese, three bytes each"},
        {"\xF0\x9F\x8E\xAE", true, "an emoji, four bytes"},
        {"\xEF\xBB\xBFx", true, "a byte-order mark is UTF-8 too"},
        {"\xF4\x8F\xBF\xBF", true, "U+10FFFF, the last code point"},
        {"\xEF\xF0\xE8\xE2\xE5\xF2", false, "Cyrillic in code page 1251"},
        {"caf\xE9", false, "Latin in code page 1252, the lead byte at the end"},
        {"\x82\xB1\x82\xF1", false, "Japanese in code page 932"},
        {"\x80", false, "a continuation byte alone"},
        {"\xD0", false, "a sequence cut short by the end"},
        {"\xD0x", false, "a sequence cut short by ASCII"},
        {"\xC0\xAF", false, "an overlong '/'"},
        {"\xE0\x80\xAF", false, "an overlong three-byte form"},
        {"\xED\xA0\x80", false, "a UTF-16 surrogate"},
        {"\xF4\x90\x80\x80", false, "past U+10FFFF"},
        {"\xF5\x80\x80\x80", false, "a lead byte no code point uses"},
        {"\xFF", false, "never in UTF-8"},
    };
    // The limit lies between two neighbouring rows: F4 8F BF BF is U+10FFFF and passes, while F4
    // 90 80 80 would be 0x110000 and must fail.
    for (const Case& c : cases) EXPECT_EQ(c.utf8, IsUtf8(c.bytes)) << c.why;
}
