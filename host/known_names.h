// The names a script may use, dotted, for the linter and the hints: the catalogue's (Lua's
// library and Torvale's), every key name of input.key, and window.openwindows.
#pragma once

#include <string>
#include <vector>

struct KnownNames {
    std::vector<std::string> names;   // "print", "window.create", "input.key.LEFT"
    std::vector<std::string> values;  // those of them that are values, not functions
};

const KnownNames& RunKnownNames();
