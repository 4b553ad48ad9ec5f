// The linter: luacheck in a state of its own, its findings as sentences, and the nearest
// known name offered for a misspelt one.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/lint_sentence.h"
#include "core/name_suggestion.h"
#include "core/script_lint.h"

namespace {

// A small library of the shape a run has: globals, modules with members, a value that
// holds anything (package.loaded) and one whose fields are listed (input.key).
const std::vector<std::string> kKnown = {
    "print",        "pairs",         "ipairs",          "tostring",     "math.sin",  "math.sqrt",
    "math.pi",      "string.format", "window.create",   "window.createbutton", "window.pumpmessages",
    "window.getcount", "input.getkey", "input.key",     "input.key.LEFT", "input.key.RIGHT",
    "input.key.LSHIFT", "package.loaded", "_G",
};
// Those of the known names that are plain values. Where kKnown lists members, as for `input.key`,
// an unlisted one such as `input.key.Left` is a finding; where it lists none, as for
// `package.loaded` and `_G`, any field passes.
const std::vector<std::string> kValues = {"math.pi", "input.key", "package.loaded", "_G"};

TEST(NameSuggestion, OffersOnlyCloseNames) {
    const struct {
        const char* word;
        const char* suggestion;
        const char* why;
    } cases[] = {
        {"prnt", "print", "a letter left out"},
        {"pirnt", "print", "two letters swapped count one step"},
        {"Print", "print", "case alone is nearest of all"},
        {"PRINT", "print", "case alone, however much of it"},
        {"tostrnig", "tostring", "two steps are allowed in a longer word"},
        {"prt", "", "two steps are too many in a short word"},
        {"pi", "", "a name of two letters is too short to guess from"},
        {"xyzzy", "", "nothing is close"},
        {"print", "", "the name itself is not a suggestion"},
    };
    // An empty answer means no suggestion. `prt` lacks two letters of `print`, one more than so
    // short a word may.
    for (const auto& c : cases) EXPECT_EQ(c.suggestion, SuggestedName(c.word, kKnown)) << c.why;
}

TEST(NameSuggestion, OffersNoneBetweenEquallyNearNames) {
    // "LSHIFT" and "RSHIFT" are both one step from "SHIFT": either would be a guess.
    EXPECT_EQ("", SuggestedName("SHIFT", {"LSHIFT", "RSHIFT"}));
    // The answer is ordered whatever the order of the candidates: RSHIFT is given first and comes
    // second. TAB is too far off to be listed.
    EXPECT_EQ((std::vector<std::string>{"LSHIFT", "RSHIFT"}), CloseNames("SHIFT", {"RSHIFT", "LSHIFT", "TAB"}));
    EXPECT_EQ((std::vector<std::string>{"LEFT", "LEFTX"}), CloseNames("Left", {"LEFTX", "LEFT", "RIGHT"}))
        << "same but for case comes before a slip";
}

TEST(LintSentence, SaysEachFindingPlainly) {
    const struct {
        LintEvent event;
        const char* sentence;
        const char* why;
    } cases[] = {
        {{"113", 1, 1, "prnt", "", 0}, "`prnt` is not defined. Did you mean `print`?", "a misspelt library global"},
        {{"113", 1, 1, "scroe", "", 0}, "`scroe` is not defined. Did you mean `score`?", "the script's own global"},
        {{"113", 1, 1, "frobnicate", "", 0}, "`frobnicate` is not defined.", "nothing close: no guess"},
        {{"143", 1, 1, "math", "sine", 0}, "`math.sine` is not defined. Did you mean `math.sin`?", "a module's member"},
        {{"143", 1, 1, "input", "key.Left", 0}, "`input.key.Left` is not defined. Did you mean `input.key.LEFT`?",
         "a key name in the wrong case"},
        {{"143", 1, 1, "window", "craete.x", 0}, "`window.craete` is not defined. Did you mean `window.create`?",
         "the first key the library lacks is the one named"},
        {{"121", 1, 1, "print", "", 0},
         "`print` is a library name: assigning to it replaces the library's `print` for the rest of the run.",
         "a library global assigned to"},
        {{"122", 1, 1, "math", "sin", 0},
         "`math.sin` is a library name: assigning to it replaces the library's `math.sin` for the rest of the run.",
         "a library field assigned to"},
        {{"211", 1, 1, "x", "", 0}, "The local variable `x` is never used.", "an unused local"},
        {{"212", 1, 1, "y", "", 0}, "The argument `y` is never used: name it `_` if it must stay.",
         "an unused argument"},
        {{"212", 1, 1, "...", "", 0}, "The extra arguments `...` are never used.", "an unused vararg"},
        {{"213", 1, 1, "i", "", 0}, "The loop variable `i` is never used: name it `_` if it must stay.",
         "an unused loop variable"},
        {{"231", 1, 1, "x", "", 0}, "The local variable `x` is given a value that is never read.", "set, never read"},
        {{"421", 3, 1, "x", "", 1}, "This `x` hides the local variable of line 1 of the same name.", "shadowing"},
        {{"432", 3, 1, "x", "", 1}, "This `x` hides the argument of line 1 of the same name.", "an upvalue argument"},
        {{"411", 2, 1, "x", "", 1}, "`x` is defined again: the local variable of line 1 cannot be reached from here on.",
         "the same scope"},
        {{"511", 3, 1, "", "", 0}, "This code can never run: what comes before it always leaves first.",
         "unreachable code"},
        {{"611", 3, 1, "", "", 0}, "", "white space is none of the linter's business here"},
    };
    // The last argument lists the script's own globals. `score` is not in kKnown, so `scroe` can
    // be matched only through it.
    for (const auto& c : cases) EXPECT_EQ(c.sentence, LintSentence(c.event, kKnown, {"score"})) << c.why;
}

// A warning cut down to what the tests compare: where it points and what it says.
struct Found {
    int line;
    int column;
    std::string text;
    // Comparing whole vectors of findings needs this, so an extra or missing warning fails a case
    // as a wrong one does.
    bool operator==(const Found& o) const { return line == o.line && column == o.column && text == o.text; }
};

// Lints one text and returns its findings in the linter's order.
std::vector<Found> LintOf(CScriptLinter& linter, const std::string& script) {
    std::vector<LintWarning> warnings;
    std::string failure;
    // An EXPECT rather than an ASSERT, because gtest's ASSERT macros return without a value and
    // this function has one to return. After a failure it goes on with whatever warnings were
    // given.
    EXPECT_TRUE(linter.Lint(script, &warnings, &failure)) << failure;
    std::vector<Found> found;
    for (const LintWarning& w : warnings) found.push_back({w.line, w.column, w.text});
    return found;
}

// Lets gtest print a finding as `2:7: text` when two lists differ, instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Found& f) {
    return out << f.line << ":" << f.column << ": " << f.text;
}

TEST(ScriptLinter, WarnsOfLikelyMistakesOnly) {
    // One linter serves all the cases, so anything it carried over from one script could upset the
    // next.
    CScriptLinter linter(kKnown, kValues);
    // Lines and columns count from 1: in `print(scroe)` the call and its bracket take six columns,
    // so `scroe` stands at 7. An empty list means the script must pass without a finding; for the
    // syntax error Lint still has to succeed.
    const struct {
        const char* script;
        std::vector<Found> warnings;
        const char* why;
    } cases[] = {
        {"prnt(\"Done\")", {{1, 1, "`prnt` is not defined. Did you mean `print`?"}}, "the learner's typo"},
        {"score = 0\nprint(scroe)", {{2, 7, "`scroe` is not defined. Did you mean `score`?"}},
         "the script's own globals are known, and offered"},
        {"function update() end\nupdate()\nprint(math.pi, input.key.LEFT, package.loaded.x, _G.y)",
         {},
         "library names, values and the script's own functions are fine"},
        {"print = 1", {{1, 1, "`print` is a library name: assigning to it replaces the library's `print` for the rest of the run."}},
         "a library name assigned to"},
        {"print(input.key.Left)", {{1, 7, "`input.key.Left` is not defined. Did you mean `input.key.LEFT`?"}},
         "a key name the library lacks"},
        {"local x = 1", {{1, 7, "The local variable `x` is never used."}}, "an unused local"},
        {"local function f(a, b) return a end\nprint(f(1))",
         {{1, 21, "The argument `b` is never used: name it `_` if it must stay."}}, "an unused argument"},
        {"local w = {}\nfunction w:onpaint(p) print(p) end\nlocal function paint(self, p) print(p) end\n"
         "paint(w, 1)\nlocal _ = function(_) end",
         {}, "a method's self, implicit or written out, and `_` are no findings"},
        {"local w = {}\nfunction w:onclick(mouse) end\nw.ontimer = function(self, timer) end\n"
         "print(function(t, key) return 1 end)",
         {}, "a handler's or callback's arguments are the library's to give: unused, they are no findings"},
        {"local x = 1\nif x then\n  local x = 2\n  print(x)\nend",
         {{3, 9, "This `x` hides the local variable of line 1 of the same name."}}, "shadowing"},
        {"local function f()\n  return 1\nend\nprint(f())\ndo return end\nprint(2)",
         {{6, 1, "This code can never run: what comes before it always leaves first."}}, "unreachable code"},
        {"x = = 1", {}, "a syntax error is the syntax check's to report"},
        {"print(\"\xd0\x9f\xd1\x80\xd0\xb8\") print(prnt)", {{1, 20, "`prnt` is not defined. Did you mean `print`?"}},
         "columns count characters: the text holds three two-byte ones"},
    };
    // In the last case the first print takes columns 1 to 12, a space the 13th and `print(` 14 to
    // 19, so `prnt` stands at 20. Counted in bytes it would be at 23.
    for (const auto& c : cases) EXPECT_EQ(c.warnings, LintOf(linter, c.script)) << c.why;
}

TEST(ScriptLinter, KeepsNothingOfOneTextForTheNext) {
    CScriptLinter linter(kKnown, kValues);
    // The first text defines `score`, so its one finding is the misspelt `scroe`.
    EXPECT_EQ(1u, LintOf(linter, "score = 1\nprint(scroe)").size());
    // Had the first text's global stayed, `score` would count as defined here and the list would
    // be empty. No suggestion follows, since nothing in kKnown is close to it.
    EXPECT_EQ((std::vector<Found>{{1, 7, "`score` is not defined."}}), LintOf(linter, "print(score)"))
        << "the global the first text set is not the second's";
}

}  // namespace
