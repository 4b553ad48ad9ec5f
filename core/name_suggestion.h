// The known names close to a misspelt one, for "Did you mean ...?": the same name in
// other case, or one a typing slip or two away. Plain string work, no windows, no Lua.
#pragma once

#include <string>
#include <vector>

// The names of `known` close to `word`, nearest first (same but for case, then by edit
// distance: a letter left out, added, changed or two swapped, each one step), alphabetical
// among equals; `word` itself is never one. Close means: equal but for case, or within
// one step for words of three to five letters and two steps for longer ones.
std::vector<std::string> CloseNames(const std::string& word, const std::vector<std::string>& known);

// The one name to offer for `word`: the nearest close name when no other is as near;
// empty otherwise, since a guess between two would as likely mislead.
std::string SuggestedName(const std::string& word, const std::vector<std::string>& known);

// The names one level below `parent` among the dotted names of `known`, sorted, each
// once: for "" the globals ("print", "window"), for "math" its members ("pi", "sin").
std::vector<std::string> MembersOf(const std::string& parent, const std::vector<std::string>& known);
