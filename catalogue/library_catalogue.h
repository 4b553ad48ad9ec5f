// The one list of the names a script finds ready in a run: Lua 5.1's standard library and
// Torvale's own library, each with the ways to call it and a line that says what it does.
// The editor colours, completes and explains names from it; the tests hold it to what a
// run registers and to docs/reference.md. It knows neither windows nor Lua.
#pragma once

#include <string>
#include <vector>

// Where a name comes from; Torvale replaces a few of Lua's (print, math.random...).
enum LibraryOrigin : unsigned { kFromLua = 1, kFromTorvale = 2 };

struct LibraryName {
    const char* name;         // "print", "window.create", "math.pi"
    const char* calls;        // the ways to call it, one a line, as the reference writes them;
                              // empty for a value
    const char* description;  // one line
    unsigned origin;          // kFromLua, kFromTorvale or both
};

// Every entry, sorted by name.
const std::vector<LibraryName>& LibraryCatalogue();
// The entry of `name`, or null.
const LibraryName* FindLibraryName(const std::string& name);

// Lua 5.1's 21 keywords, separated by spaces, and whether `word` is one of them.
const char* LuaKeywords();
bool IsLuaKeyword(const std::string& word);

// The names of the editor's keyword lists, separated by spaces: Lua's names (Torvale's
// versions of them included), or the names only Torvale has.
std::string LuaLibraryKeywords();
std::string TorvaleLibraryKeywords();

// The names that complete `word`, a name typed so far, sorted: after "window." the
// members of window, otherwise the globals and module names that begin with the word. A
// word without a dot needs two characters; a name typed out in full offers nothing more,
// nor does a keyword ("do", though "dofile" begins with it).
std::vector<std::string> LibraryCompletions(const std::string& word);

// The calls of `name` and its description, one a line; empty when it is no function.
std::string LibraryCallTip(const std::string& name);

// The events a window, a control or an object fires, which the reference documents beside
// the names above ("onpaint"), sorted.
const std::vector<std::string>& LibraryEvents();

// The anchor of the library reference's section on `name`, a catalogue name or an event,
// as its HTML page has it: Torvale's names and events have a section each
// ("window.create": "windowcreate"), Lua's own names lead to the part on their Lua library
// ("string.format": "lua-string"). Empty for any other name.
std::string ReferenceAnchor(const std::string& name);
// The anchor a heading of the reference gets: lower case, punctuation dropped, spaces as
// hyphens.
std::string HeadingAnchor(const std::string& heading);
