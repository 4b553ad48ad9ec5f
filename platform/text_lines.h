// Splitting text into lines for drawing and measuring. Only "\n" ends a line; every
// other character, "\r" included, belongs to the line it is in.
#pragma once

#include <string>
#include <vector>

// The lines of `text`: an empty text is one empty line, and a trailing "\n" ends the last
// line without starting another.
inline std::vector<std::wstring> SplitTextLines(const std::wstring& text) {
    std::vector<std::wstring> lines;
    size_t start = 0;
    do {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    } while (start < text.size());
    return lines;
}
