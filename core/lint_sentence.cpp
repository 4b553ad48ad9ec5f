#include "core/lint_sentence.h"

#include <algorithm>

#include "core/name_suggestion.h"

namespace {

std::string Quoted(const std::string& name) { return "`" + name + "`"; }

std::string DidYouMean(const std::string& suggestion) {
    return suggestion.empty() ? std::string() : " Did you mean " + Quoted(suggestion) + "?";
}

// "`math.sine` is not defined. Did you mean `math.sin`?": the first key of the path that
// the library lacks, and its nearest sibling.
std::string UndefinedField(const std::string& path, const std::vector<std::string>& known) {
    std::string parent;
    size_t start = 0;
    while (start <= path.size()) {
        size_t dot = path.find('.', start);
        std::string key = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        std::vector<std::string> members = MembersOf(parent, known);
        std::string here = parent.empty() ? key : parent + "." + key;
        if (!std::binary_search(members.begin(), members.end(), key)) {
            std::string suggestion = SuggestedName(key, members);
            return Quoted(here) + " is not defined." + DidYouMean(suggestion.empty() ? "" : parent + "." + suggestion);
        }
        if (dot == std::string::npos) break;
        parent = here;
        start = dot + 1;
    }
    return Quoted(path) + " is not defined.";
}

std::string Kind(char digit) {
    return digit == '2' ? "argument" : digit == '3' ? "loop variable" : "local variable";
}

}  // namespace

const std::vector<std::string>& LintCodes() {
    static const std::vector<std::string> codes = {"113", "121", "122", "143", "211", "212", "213", "231", "232",
                                                   "233", "411", "412", "413", "421", "422", "423", "431", "432",
                                                   "433", "511", "512"};
    return codes;
}

std::string LintSentence(const LintEvent& event, const std::vector<std::string>& known,
                         const std::vector<std::string>& scriptGlobals) {
    const std::string& code = event.code;
    if (code == "113") {
        std::vector<std::string> globals = MembersOf("", known);
        globals.insert(globals.end(), scriptGlobals.begin(), scriptGlobals.end());
        return Quoted(event.name) + " is not defined." + DidYouMean(SuggestedName(event.name, globals));
    }
    if (code == "143") return UndefinedField(event.name + "." + event.field, known);
    if (code == "121" || code == "122") {
        std::string name = code == "121" ? event.name : event.name + "." + event.field;
        return Quoted(name) + " is a library name: assigning to it replaces the library's " + Quoted(name) +
               " for the rest of the run.";
    }
    if (code.size() != 3) return std::string();
    std::string line = std::to_string(event.previousLine);
    if (code == "212" && event.name == "...") return "The extra arguments `...` are never used.";
    if (code[0] == '2' && (code[1] == '1' || code[1] == '3')) {
        std::string what = "The " + Kind(code[2]) + " " + Quoted(event.name);
        if (code[1] == '3') return what + " is given a value that is never read.";
        // An argument or loop variable may have to be there: `_` is the name of one unused.
        return what + " is never used" + (code[2] == '1' ? "." : ": name it `_` if it must stay.");
    }
    if (code[0] == '4' && code[1] == '1')
        return Quoted(event.name) + " is defined again: the " + Kind(code[2]) + " of line " + line +
               " cannot be reached from here on.";
    if (code[0] == '4' && (code[1] == '2' || code[1] == '3'))
        return "This " + Quoted(event.name) + " hides the " + Kind(code[2]) + " of line " + line + " of the same name.";
    if (code == "511") return "This code can never run: what comes before it always leaves first.";
    if (code == "512") return "This loop runs at most once: it always leaves in its first round.";
    return std::string();
}
