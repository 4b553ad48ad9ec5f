// The texts a run writes to the output window. Plain string work, no windows.
#pragma once

#include <string>

// "\n______________" plus one underscore per title character, then the line naming the
// script being executed.
std::string RunHeader(const std::string& title);

// The text shown for a failed run. An "ERROR: " text that carries a chunk-and-line
// prefix becomes "ERROR: line %d, %s"; `line` receives that number, or -1 when the text
// was left as it was (halts, errors without a position).
std::string ReportText(const std::string& resultText, int* line);
