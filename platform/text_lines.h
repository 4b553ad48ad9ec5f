// Splitting text into lines for drawing and measuring. Only "\n" ends a line; every
// other byte, "\r" included, belongs to the line it is in.
#pragma once

#include <string>
#include <vector>

// The lines of `text`: an empty text is one empty line, and a trailing "\n" ends the
// last line without starting another.
inline std::vector<std::string> SplitTextLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    do {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    } while (start < text.size());
    return lines;
}
