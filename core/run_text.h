// The texts a run writes to the output window, and the addresses the stack dump and the
// debugger show. Plain string work, no windows.
#pragma once

#include <string>

// "\n______________" plus one underscore per character of the (UTF-8) title, then the line
// naming the script being executed.
std::string RunHeader(const std::string& title);

// The text shown for a failed run. An "ERROR: " text whose position lies in the script's
// own chunk (`chunkId`, as ChunkId names it) becomes "ERROR: line %d, %s", and `line`
// receives that number. A position in another chunk (a file the script loaded, say) keeps
// that chunk's name, "ERROR: lib.lua:11: message", since the script has no such line;
// `line` is then -1, as for a text left as it was (halts, errors without a position).
std::string ReportText(const std::string& resultText, const std::string& chunkId, int* line);

// How Lua names a chunk called `chunkName` in error positions and tracebacks, e.g.
// [string "a.lua"] (Lua shortens a long name).
std::string ChunkId(const std::string& chunkName);

// The script line an output line points at: N of a report "ERROR: line N, ..." or of a
// position "CHUNKID:N:" of chunk `chunkId` (an error or traceback line); -1 for any other
// line, a position in another chunk included.
int ScriptLineOf(const std::string& outputLine, const std::string& chunkId);

// The line of another file an output line points at: a report "ERROR: FILE:N: ..." or a
// traceback line "\tFILE:N: ..." whose chunk is not `chunkId` nor a string's. `file`
// receives the name as Lua shows it (short_src: the path, or its end after "..." when
// long). -1 for any other line.
int FileLineOf(const std::string& outputLine, const std::string& chunkId, std::string* file);

// An address as 0x and as many hex digits as a pointer has: 8 on 32-bit Windows, 16 on
// 64-bit, so no address is cut short, and the same on every platform.
std::string AddressText(const void* p);
