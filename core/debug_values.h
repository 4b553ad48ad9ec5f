// What the debugger shows of a paused script, as plain text: the levels of its call
// stack and its variables. The worker reads these from the paused state; the IDE shows
// them without touching Lua.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A value whose entries can be shown names them by this number, which stays valid while
// the script stays paused where it was read. 0: nothing to expand.
using DebugNode = std::uint32_t;

// One level of the call stack, innermost first.
struct DebugFrame {
    // "main chunk", the function's name ("onTimer", "window.create"), or
    // "function <line 12>" for one without a name; C functions are "[C] name".
    std::string function;
    // The line the level is at, of the script or of the file `file`; 0 when it is in
    // neither (a C function, a string the script loaded).
    int line = 0;
    // The full path of the loaded file the level is in; empty for the script's own chunk.
    std::string file;
};

// A variable or a table entry.
struct DebugValue {
    // A variable's name, or an entry's key as written in Lua: count, [1], ["two words"],
    // [true], [table: 0x...]; "[metatable]" for a value's metatable.
    std::string name;
    // Lua's name of the type: "number", "table", ...
    std::string type;
    // The value as shown, at most kDebugTextLimit characters; a table as a short preview
    // of its entries, "{x = 3, y = 4}".
    std::string text;
    DebugNode node = 0;
};

// A table's entries from a given one on.
struct DebugEntries {
    std::vector<DebugValue> values;
    // How many entries follow these; the window shows them on demand.
    std::size_t more = 0;
};

// The most characters of a value's text, and of entries read at a time.
constexpr std::size_t kDebugTextLimit = 1000;
constexpr std::size_t kDebugEntriesPerRead = 200;
