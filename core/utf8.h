// UTF-8, the encoding of every text a script handles: how long a character's bytes are,
// and reading a text that holds one character. No windows, so it builds natively.
#pragma once

#include <cstddef>
#include <string>

// The number of bytes of the character whose first byte is `lead`, 1 to 4; 0 for a byte
// that begins none (a continuation byte, or 0xF8 and above).
size_t Utf8SequenceLength(unsigned char lead);

// The number of characters of `text`: its bytes but the continuation bytes.
size_t CountCharacters(const std::string& text);

// The byte-order mark some editors put at the start of a UTF-8 file.
constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// Whether `text` is well-formed UTF-8, every character as DecodeOneCharacter takes it:
// what tells a script saved in UTF-8 from one in an older code page.
bool IsUtf8(const std::string& text);

// Whether `text` is exactly one well-formed character (in its shortest form, no surrogate,
// at most U+10FFFF); `character` is then its code point.
bool DecodeOneCharacter(const std::string& text, char32_t& character);
