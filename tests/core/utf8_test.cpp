// Reading UTF-8: the length a first byte announces, and a text of one character.
#include <gtest/gtest.h>

#include <string>

#include "core/utf8.h"

namespace {

// Checks four UTF-8 helpers with tables of bytes and expected answers, from the loosest to the
// strictest. SequenceLength looks at one lead byte and its bit pattern only, so 0xF7 announces
// four bytes although no code point begins with it. CountCharacters takes a whole text, while
// DecodeOneCharacter and IsUtf8 must also refuse overlong forms, surrogates and values past
// U+10FFFF.
TEST(Utf8, SequenceLengthFromTheFirstByte) {
    struct {
        unsigned char lead;
        size_t length;
        const char* why;
    } cases[] = {
        {0x00, 1, "NUL is a character of its own"},      {0x7F, 1, "the last ASCII byte"},
        {0x80, 0, "a continuation byte begins nothing"}, {0xBF, 0, "the last continuation byte"},
        {0xC2, 2, "two bytes: Latin, Greek, Cyrillic"},  {0xDF, 2, "the last lead of two"},
        {0xE3, 3, "three bytes: kana"},                  {0xEF, 3, "the last lead of three"},
        {0xF0, 4, "four bytes: beyond the BMP"},         {0xF7, 4, "the last lead of four"},
        {0xF8, 0, "no sequence of five"},                {0xFF, 0, "never in UTF-8"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.length, Utf8SequenceLength(c.lead)) << c.why;
}

TEST(Utf8, CountCharacters) {
    struct {
        std::string text;
        size_t count;
        const char* why;
    } cases[] = {
        {"", 0, "no character"},
        {"abc", 3, "ASCII, a byte each"},
        {"мир", 3, "Cyrillic, two bytes each"},
        {"こんにちは", 5, "kana, three bytes each"},
        {"🎮!", 2, "an emoji of four bytes and one of one"},
        {"\xB6\xB6", 0, "continuation bytes alone start no character"},
    };
    // Characters are counted, not bytes: the three Cyrillic letters take six bytes and still count
    // as 3, and continuation bytes with no lead add nothing.
    for (const auto& c : cases) EXPECT_EQ(c.count, CountCharacters(c.text)) << c.why;
}

// Success needs the text to hold exactly one well-formed character. For D0 B6 the lead gives 0x10
// and the continuation 0x36, so the result is 0x10 * 64 + 0x36 = 0x436.
TEST(Utf8, DecodeOneCharacter) {
    struct {
        // The NUL row needs the count-and-character constructor, because a string built from a
        // plain literal would stop at the NUL and be empty.
        std::string text;
        bool one;
        char32_t character;
        const char* why;
    } cases[] = {
        {"a", true, U'a', "ASCII"},
        {std::string(1, '\0'), true, 0, "the NUL character"},
        {"\xD0\xB6", true, U'\u0436', "Cyrillic zhe"},
        {"\xCE\xB3", true, U'\u03B3', "Greek gamma"},
        {"\xE3\x81\x93", true, U'\u3053', "hiragana ko"},
        {"\xF0\x9F\x8E\xAE", true, U'\U0001F3AE', "an emoji beyond the BMP"},
        {"\xF4\x8F\xBF\xBF", true, U'\U0010FFFF', "the last code point"},
        {"", false, 0, "no character"},
        {"ab", false, 0, "two characters"},
        {"\xD0\xB6\xD0\xB6", false, 0, "two Cyrillic characters"},
        {"\xD0", false, 0, "a character cut short"},
        {"\xB6", false, 0, "a continuation byte alone"},
        {"\xD0\x41", false, 0, "a lead byte followed by ASCII"},
        {"\xC0\xAF", false, 0, "an overlong slash"},
        {"\xE0\x80\xAF", false, 0, "an overlong slash in three bytes"},
        {"\xED\xA0\x80", false, 0, "a surrogate half"},
        {"\xF4\x90\x80\x80", false, 0, "beyond U+10FFFF"},
        {"\xF8\x88\x80\x80\x80", false, 0, "five bytes"},
    };
    for (const auto& c : cases) {
        // This start value is no code point, so a call that reports success without storing a
        // character fails the comparison, even in the NUL row where 0 is expected.
        char32_t character = 0xFFFFFFFF;
        EXPECT_EQ(c.one, DecodeOneCharacter(c.text, character)) << c.why;
        // What the output holds after a refusal is left open; the 0 in those rows is not compared.
        if (c.one) EXPECT_EQ(c.character, character) << c.why;
    }
}

// The legacy code page rows fail by structure, not by language: in code page 1251 the first byte
// EF announces three bytes but F0 follows, which is no continuation, and the code page 932 text
// opens with 0x82, a continuation byte.
TEST(Utf8, WellFormedTextOrNot) {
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
    for (const Case& c : cases) EXPECT_EQ(c.utf8, IsUtf8(c.bytes)) << c.why;
}

}  // namespace
