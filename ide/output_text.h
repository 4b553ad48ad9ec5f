// Text on its way into the output window. Plain string work, no windows.
#pragma once

#include <string>

// A line of the output window ends with "\r\n", the platform's line end: every "\r" is
// dropped and every "\n" becomes "\r\n", so "\n" and "\r\n" line ends both show as one
// line break and a lone "\r" shows as none.
std::string ToOutputLineEnds(const std::string& text);
