// Text on its way into the output window. Plain string work, no windows.
#pragma once

#include <string>

// The edit control breaks lines only at "\r\n": every "\r" is dropped and every "\n"
// becomes "\r\n", so "\n" and "\r\n" line ends both show as one line break.
std::string ToOutputLineEnds(const std::string& text);
