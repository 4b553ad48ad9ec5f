/*
 * Validates UTF-8 in one pass over the bytes without computing code points, and counts characters
 * by skipping continuation bytes. The count does no validation of its own, so it is meaningful for
 * well-formed text.
 */
#include "core/utf8_text.h"

bool IsUtf8(const std::string& text) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* end = p + text.size();
    while (p < end) {
        unsigned char lead = *p++;
        if (lead < 0x80) continue;
        // The range of the first continuation byte rules out overlong forms, surrogates
        // and code points past U+10FFFF; the others are any continuation byte.
        int more;
        unsigned char low = 0x80, high = 0xBF;
        // C0 and C1 are left out because they could only encode values below 0x80, which fit in
        // one byte.
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            // E0 80 80 fails here, as 0x80 is below 0xA0; likewise ED A0 80, the first surrogate,
            // exceeds the 0x9F limit set next.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // The remaining length is tested first, so neither `*p` nor the loop below reads past
        // `end`.
        if (end - p < more || *p < low || *p > high) return false;
        for (++p, --more; more > 0; ++p, --more)
            if ((*p & 0xC0) != 0x80) return false;
    }
    return true;
}

size_t CharacterCount(const std::string& text) {
    size_t count = 0;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
}
