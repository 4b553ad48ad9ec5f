// The texts a run writes to the output window, and the addresses the stack dump and the
// debugger show. Plain string work, no windows.
#pragma once

#include <string>

// "\n______________" plus one underscore per title character, then the line naming the
// script being executed.
std::string RunHeader(const std::string& title);

// The text shown for a failed run. An "ERROR: " text that carries a chunk-and-line
// prefix becomes "ERROR: line %d, %s"; `line` receives that number, or -1 when the text
// was left as it was (halts, errors without a position).
std::string ReportText(const std::string& resultText, int* line);

// How Lua names a chunk called `chunkName` in error positions and tracebacks, e.g.
// [string "a.lua"] (Lua shortens a long name).
std::string ChunkId(const std::string& chunkName);

// The script line an output line points at: N of a report "ERROR: line N, ..." or of a
// position "CHUNKID:N:" of chunk `chunkId` (an error or traceback line); -1 for any other
// line, a position in another chunk included.
int ScriptLineOf(const std::string& outputLine, const std::string& chunkId);

// An address as 0x and as many hex digits as a pointer has: 8 on 32-bit Windows, 16 on
// 64-bit, so no address is cut short, and the same on every platform.
std::string AddressText(const void* p);
