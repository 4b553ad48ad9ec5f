/*
 * Copies byte by byte, so UTF-8 passes unharmed and "a\r\r\nb" becomes "a\r\nb".
 */
#include "ide/output_text.h"

std::string ToOutputLineEnds(const std::string& text) {
    std::string result;
    result.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        if (c == '\r') continue;
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}
