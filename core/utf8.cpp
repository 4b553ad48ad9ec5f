/*
 * Classifies lead bytes by range and builds on that to decode one character strictly. Validation
 * of a whole text walks it character by character through the same decoder, so both accept the
 * same sequences.
 */
#include "core/utf8.h"

// Judges by the lead byte alone: 0xC0 and 0xF5 still get a length here, and DecodeOneCharacter
// refuses them by value.
size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xC0) return 0;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return lead < 0xF8 ? 4 : 0;
}

size_t CountCharacters(const std::string& text) {
    size_t count = 0;
    for (char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

bool DecodeOneCharacter(const std::string& text, char32_t& character) {
    if (text.empty()) return false;
    size_t length = Utf8SequenceLength(static_cast<unsigned char>(text[0]));
    if (length == 0 || text.size() != length) return false;
    // The lead byte's bits after its length marker, then six from each continuation byte.
    const unsigned char leadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t value = static_cast<unsigned char>(text[0]) & leadBits[length];
    for (size_t i = 1; i < length; ++i) {
        unsigned char byte = static_cast<unsigned char>(text[i]);
        if ((byte & 0xC0) != 0x80) return false;
        // For the bytes C3 A9 the lead leaves 3, and 3 << 6 | 0x29 gives 0xE9.
        value = value << 6 | (byte & 0x3F);
    }
    const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    // Indexed by length: C0 80 decodes to 0, below the two-byte minimum of 0x80, and is refused.
    if (value < shortest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) return false;
    character = value;
    return true;
}

bool IsUtf8(const std::string& text) {
    char32_t character;
    for (size_t at = 0; at < text.size();) {
        size_t length = Utf8SequenceLength(static_cast<unsigned char>(text[at]));
        // A sequence cut off by the end of the text makes substr return fewer bytes than `length`,
        // which the decoder rejects. Length 0 must fail here, or `at` would never advance.
        if (length == 0 || !DecodeOneCharacter(text.substr(at, length), character)) return false;
        at += length;
    }
    return true;
}
