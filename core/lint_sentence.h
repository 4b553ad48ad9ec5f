// The plain sentence for one of the linter's findings, with the nearest known name
// offered for a misspelt one. Plain string work, no windows, no Lua.
#pragma once

#include <string>
#include <vector>

// One finding as luacheck reports it, in the fields the sentences use.
struct LintEvent {
    std::string code;   // luacheck's code: "113" an unknown global read...
    int line = 0;
    int column = 0;
    std::string name;   // the local's or the global's name
    std::string field;  // for a field of a global: the keys after the name, dotted ("key.Left")
    int previousLine = 0;  // of a local hidden or defined again: the other one's line
};

// The codes that become warnings, for luacheck's `only`: unknown globals and fields read
// (113, 143), library names assigned to (121, 122), unused locals, arguments and loop
// variables (21x, 23x), locals defined again or hiding others (4xx), code that cannot
// run and loops that end in their first round (511, 512).
const std::vector<std::string>& LintCodes();

// The sentence for `event`: "`prnt` is not defined. Did you mean `print`?". `known` holds
// the library's names, dotted; `scriptGlobals` the globals the script sets itself, which
// a misspelt global may have meant too. Empty for a code outside LintCodes.
std::string LintSentence(const LintEvent& event, const std::vector<std::string>& known,
                         const std::vector<std::string>& scriptGlobals);
