// UTF-8, the text of every script: telling it from the bytes of a legacy code page.
// No windows.
#pragma once

#include <string>

// The byte-order mark some editors put at the start of a UTF-8 file.
constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

// True when `text` is well-formed UTF-8: no stray continuation byte, no sequence cut
// short, no overlong form, no surrogate and nothing beyond U+10FFFF.
bool IsUtf8(const std::string& text);

// The characters of UTF-8 `text`: its bytes less the continuation bytes.
size_t CharacterCount(const std::string& text);
