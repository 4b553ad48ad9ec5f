// The hints' guards: each case fires on its own pattern only, and a report it cannot
// place gets none. (tests/runner holds every case on the real run path.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/error_hint.h"

namespace {

// Members are written with their module's path. `window.createbutton` is what lets the method
// `createButton` be recognised by case alone, without knowing what `o` is.
const std::vector<std::string> kKnown = {"print", "pairs", "window.create", "window.createbutton",
                                         "input.getkey", "input.key", "input.key.LEFT", "input.key.LSHIFT"};

TEST(ErrorHint, FiresOnlyOnItsPattern) {
    // A hint needs the report and the script to agree: the message gives the pattern and the line,
    // the script gives the text on that line. An empty `hint` means that none may be given.
    const struct {
        const char* report;
        const char* script;
        const char* hint;
        const char* why;
    } cases[] = {
        {"ERROR: line 1, attempt to call global 'prnt' (a nil value)", "prnt()",
         "`prnt` is not defined. Did you mean `print`?", "the plain case"},
        {"HALT: User abort.", "prnt()", "", "a halt is no error to explain"},
        {"ERROR: lib.lua:1: attempt to call global 'prnt' (a nil value)", "dofile('lib.lua')", "",
         "an error in another file: its text is not the script's"},
        {"ERROR: line 1, attempt to call field 'craete' (a nil value)", "t.craete()", "",
         "a field of the script's own table is no library name"},
        {"ERROR: line 1, attempt to call method 'createButton' (a nil value)", "o:createButton()",
         "the library's names are all lower case: `o:createbutton`.", "case alone, whatever the object"},
        {"ERROR: line 1, attempt to call method 'createbuton' (a nil value)", "o:createbuton()", "",
         "a slip in a method is not case: the object may be the script's"},
        {"ERROR: line 1, bad argument #1 to 'getkey' (expecting virtual key or character)",
         "print(input.getkey(nil))", "", "no key name on the line: nothing to correct"},
        {"ERROR: line 2, ')' expected near '<eof>'", "for i = 1, 2 do\nprint(i", "on line 2, this '(' needs a ')'.",
         "the innermost opener"},
        {"ERROR: line 2, 'end' expected near '<eof>'", "x = {\n", "",
         "Lua wants another closer than the open block's: no guess"},
        {"ERROR: line 1, unexpected symbol near '<eof>'", "for i = 1, 2 do x =", "",
         "an unfinished statement is not an unclosed block"},
        {"ERROR: line 1, attempt to index local 'pic' (a nil value)", "local pic = image.load('a.png')", "",
         "no failed load was noted"},
        {"ERROR: line 1, calling 'settitle' on bad self (expecting object of type \"window\")",
         "w:settitle('x')", "the window was closed before this call: check `w:isvalid()` before using it.",
         "a window table whose window is gone"},
        {"ERROR: line 1, calling 'settitle' on bad self (expecting object of type \"window\")",
         "window:settitle('x')", "", "the module is no window that was closed"},
    };
    // The empty RunFacts notes no failed load, so the nil `pic` stays unexplained although its
    // line plainly loads a picture.
    for (const auto& c : cases) EXPECT_EQ(c.hint, RunHint(c.report, c.script, RunFacts(), kKnown)) << c.why;
}

TEST(ErrorHint, ALoadNamesTheCallItsLineAndWhy) {
    RunFacts facts;
    facts.failedLoads.push_back({"image.load(\"hosue.png\")", 2, "failed to read from file resource", true, "C:\\art"});
    const char* script = "local x = 1\nlocal pic = image.load(\"hosue.png\")\nprint(pic.width, x)";
    // The hint quotes the noted call, its line and its folder, and says "no such file" where the
    // noted reason has other words.
    EXPECT_EQ("`image.load(\"hosue.png\")` on line 2 returned nil: no such file in C:\\art.",
              RunHint("ERROR: line 3, attempt to index local 'pic' (a nil value)", script, facts, kKnown));
    EXPECT_EQ("", RunHint("ERROR: line 3, attempt to index local 'x' (a nil value)", script, facts, kKnown))
        << "another nil than the load's";
    // A report that is no error gets no hint, even with a failed load noted.
    EXPECT_EQ("", RunHint("Script finished.", script, facts, kKnown)) << "a finished run with its windows pumped";
}

}  // namespace
