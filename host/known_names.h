// The names a run finds ready, dotted, for the linter and the hints: the catalogue's
// (Lua's library and Torvale's) and every key name of input.key.
#pragma once

#include <string>
#include <vector>

struct KnownNames {
    std::vector<std::string> names;   // "print", "window.create", "input.key.LEFT"
    std::vector<std::string> values;  // those of them that are values, not functions
};

const KnownNames& RunKnownNames();
