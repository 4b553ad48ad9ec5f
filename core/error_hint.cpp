/*
 * Turns the report a run ended with into a short hint for the script's author, or an empty string
 * when there is nothing useful to add. RunHint takes the line number and Lua's message out of an
 * error report and hands them to CHints, whose rules are tried in a fixed order until one answers.
 * Each rule recognises a message by its exact wording, so a reworded message gets no hint. What
 * the message leaves out, such as the owner of a method or the key name written, is read from the
 * script's source line and compared with the known library names.
 */
#include "core/error_hint.h"

#include <algorithm>
#include <cctype>

#include "core/name_suggestion.h"
#include "core/syntax_check.h"

namespace {

// An array rather than a pointer, so that RunHint can take its length with sizeof, less one for
// the terminating null.
const char kErrorAtLine[] = "ERROR: line ";

std::string Quoted(const std::string& text) { return "`" + text + "`"; }

// The cast matters: isalnum is undefined for negative values, which bytes beyond ASCII have where
// char is signed.
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool Begins(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// The size is compared first, because the subtraction would wrap round for a text shorter than the
// ending.
bool Ends(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The text between `before` and `after` at the start of `message` ("attempt to call
// global '" ... "' (a nil value)"), or empty when the message is not of that shape.
std::string Between(const std::string& message, const std::string& before, const std::string& after) {
    // The size test refuses an empty middle and also a message so short that the two fixed parts
    // would overlap, which would make the length below wrap round.
    if (!Begins(message, before) || !Ends(message, after) || message.size() <= before.size() + after.size())
        return std::string();
    return message.substr(before.size(), message.size() - before.size() - after.size());
}

// Line `number` (from 1) of the script, without its line break.
std::string ScriptLine(const std::string& script, int number) {
    // Walks past number - 1 line breaks. A number past the last line gives an empty string, and
    // one below 1 gives the first line.
    size_t start = 0;
    for (int line = 1; line < number; ++line) {
        start = script.find('\n', start);
        if (start == std::string::npos) return std::string();
        ++start;
    }
    // Stopping at '\r' as well keeps a carriage return out of the text when the script has Windows
    // line endings.
    size_t end = script.find_first_of("\r\n", start);
    return script.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The name written just before `separator` + `member` on the line ("w" of "w:invalidate"),
// where the member stands as a whole word; empty when the line has none.
std::string OwnerOf(const std::string& line, char separator, const std::string& member) {
    std::string written = std::string(1, separator) + member;
    // A hit that is only the start of a longer name is passed over: for "close" in "w:closeall()
    // w:close()" the first hit is followed by 'a', so the second one gives "w".
    for (size_t at = line.find(written); at != std::string::npos; at = line.find(written, at + 1)) {
        size_t end = at + written.size();
        if (end < line.size() && IsNameChar(line[end])) continue;
        // Dots count as part of the owner, so "self.win:close" gives "self.win". A hit with no
        // name before it, as in "f():close()", leaves start at `at` and the search goes on.
        size_t start = at;
        while (start > 0 && (IsNameChar(line[start - 1]) || line[start - 1] == '.')) --start;
        if (start < at) return line.substr(start, at - start);
    }
    return std::string();
}

// The rules that explain one error. A rule returns an empty string when the message is not its own
// or the script doesn't bear the hint out, so a new rule must do the same to let later ones have
// their turn.
class CHints {
public:
    // Keeps references only, so the script, the facts and the names must outlive the object;
    // RunHint uses it within a single expression.
    CHints(const std::string& script, const RunFacts& facts, const std::vector<std::string>& known)
        : m_script(script), m_facts(facts), m_known(known) {}

    std::string ForError(int line, const std::string& message) const {
        std::string hint;
        // The order is the priority: the first rule with an answer ends the search.
        for (auto rule : {&CHints::UnclosedAtEnd, &CHints::LettersOutsideAscii, &CHints::UndefinedCall,
                          &CHints::MethodCase, &CHints::KeyName, &CHints::ClosedWindow, &CHints::FailedLoadUsed}) {
            hint = (this->*rule)(line, message);
            if (!hint.empty()) break;
        }
        return hint;
    }

private:
    // "'end' expected (to close 'for' at line 2) near '<eof>'": the opener Lua meant.
    std::string UnclosedAtEnd(int, const std::string& message) const {
        if (!Ends(message, "near '<eof>'") || !Begins(message, "'")) return std::string();
        // The word between the first two quotes, "end" in the example above.
        std::string closer = message.substr(1, message.find('\'', 1) - 1);
        OpenBlock block;
        // The block found must need the same closer that Lua asked for; when the two disagree
        // there is no hint, rather than one that points at the wrong line.
        if (!Begins(message, "'" + closer + "' expected") || !FindOpenBlock(m_script, &block) ||
            block.closer != closer)
            return std::string();
        return "on line " + std::to_string(block.line) + ", " + OpenBlockSentence(block) + ".";
    }

    // "'<name>' expected near '\xD0'": Lua reads a letter beyond ASCII as a stray byte.
    std::string LettersOutsideAscii(int line, const std::string& message) const {
        // The last "near '" is taken, and near + 6 is the character just after its quote. Only a
        // byte of 0x80 or more there belongs to this rule.
        size_t near = message.rfind("near '");
        if (near == std::string::npos || near + 6 >= message.size() ||
            static_cast<unsigned char>(message[near + 6]) < 0x80)
            return std::string();
        std::string text = ScriptLine(m_script, line);
        size_t at = 0;
        while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
        if (at == text.size()) return std::string();
        // Grows from the first byte beyond ASCII in both directions over name characters and other
        // high bytes, so the hint quotes the whole word and doesn't cut a multi-byte letter in
        // two.
        size_t start = at, end = at;
        auto inWord = [&](size_t i) { return IsNameChar(text[i]) || static_cast<unsigned char>(text[i]) >= 0x80; };
        while (start > 0 && inWord(start - 1)) --start;
        while (end < text.size() && inWord(end)) ++end;
        return Quoted(text.substr(start, end - start)) +
               " is not a name: names may use only Latin letters, digits and `_`.";
    }

    // "attempt to call global 'prnt' (a nil value)", or a field of a library module.
    std::string UndefinedCall(int line, const std::string& message) const {
        std::string global = Between(message, "attempt to call global '", "' (a nil value)");
        if (!global.empty()) return NotDefined("", global);
        std::string field = Between(message, "attempt to call field '", "' (a nil value)");
        if (field.empty()) return std::string();
        // Lua's message names the field but not its table, so the table is read from the line: for
        // "window.crate()" the field is "crate" and the module "window". A table without known
        // members is the script's own and gets no hint.
        std::string module = OwnerOf(ScriptLine(m_script, line), '.', field);
        if (module.empty() || MembersOf(module, m_known).empty()) return std::string();
        return NotDefined(module, field);
    }

    // An empty parent stands for the globals. Without a near enough name there is no hint, since
    // Lua's message already says that the value is nil.
    std::string NotDefined(const std::string& parent, const std::string& name) const {
        std::string suggestion = SuggestedName(name, MembersOf(parent, m_known));
        if (suggestion.empty()) return std::string();
        std::string prefix = parent.empty() ? std::string() : parent + ".";
        return Quoted(prefix + name) + " is not defined. Did you mean " + Quoted(prefix + suggestion) + "?";
    }

    // "attempt to call method 'createButton' (a nil value)": the library's names are
    // all lower case.
    std::string MethodCase(int line, const std::string& message) const {
        std::string method = Between(message, "attempt to call method '", "' (a nil value)");
        if (method.empty()) return std::string();
        // The type of the object isn't known from the message, so the members of every known
        // module are gathered as candidates.
        std::vector<std::string> members;
        for (const std::string& module : MembersOf("", m_known))
            for (const std::string& member : MembersOf(module, m_known)) members.push_back(member);
        std::vector<std::string> close = CloseNames(method, members);
        std::string lower = method;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Speaks up only if the nearest known name is the method itself in lower case; other
        // misspellings get no hint from this rule.
        if (close.empty() || close[0] != lower) return std::string();
        std::string owner = OwnerOf(ScriptLine(m_script, line), ':', method);
        return "the library's names are all lower case: " + Quoted((owner.empty() ? "" : owner + ":") + lower) + ".";
    }

    // "bad argument #1 to 'getkey' (...)" where the line reads a key name input.key lacks.
    std::string KeyName(int line, const std::string& message) const {
        if (!Begins(message, "bad argument #1 to 'getkey'")) return std::string();
        std::string text = ScriptLine(m_script, line);
        // The binary search below relies on MembersOf giving these names in sorted order.
        std::vector<std::string> keys = MembersOf("input.key", m_known);
        // Checks each "key." on the line in turn. Names that exist are skipped, and the first one
        // that doesn't decides the hint.
        for (size_t at = text.find("key."); at != std::string::npos; at = text.find("key.", at + 1)) {
            size_t start = at + 4, end = start;
            while (end < text.size() && IsNameChar(text[end])) ++end;
            std::string name = text.substr(start, end - start);
            if (name.empty() || std::binary_search(keys.begin(), keys.end(), name)) continue;
            std::vector<std::string> close = CloseNames(name, keys);
            std::string upper = name;
            for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // A name that is wrong only in its case gets the direct correction; otherwise up to
            // five near names are listed.
            if (!close.empty() && close[0] == upper) return "key names are upper case: `input.key." + upper + "`.";
            std::string hint = Quoted("input.key." + name) + " is no key name";
            if (close.empty()) return hint + ".";
            hint += "; near ones: ";
            for (size_t i = 0; i < close.size() && i < 5; ++i) hint += (i > 0 ? ", " : "") + Quoted("input.key." + close[i]);
            return hint + ".";
        }
        return std::string();
    }

    // "calling 'invalidate' on bad self (expecting object of type "window")": a method
    // of the library's called on a window or control that is gone.
    std::string ClosedWindow(int line, const std::string& message) const {
        // When the phrase is absent, find gives npos and substr copies the whole message, which
        // the size comparison on the next line detects.
        std::string method = message.substr(0, message.find("' on bad self (expecting object of type \""));
        if (!Begins(method, "calling '") || method.size() == message.size()) return std::string();
        // Drops the nine characters of "calling '", leaving the bare method name, from which the
        // full wording is rebuilt to cut out the type.
        method = method.substr(9);
        std::string type = Between(message, "calling '" + method + "' on bad self (expecting object of type \"", "\")");
        if (type != "window" && type != "button" && type != "edit" && type != "static") return std::string();
        std::string owner = OwnerOf(ScriptLine(m_script, line), ':', method);
        // `window:settitle(...)` calls the method on the module, which never was a window.
        if (!MembersOf(owner, m_known).empty()) return std::string();
        if (owner.empty()) owner = "w";
        return "the " + std::string(type == "window" ? "window" : "control") +
               " was closed before this call: check " + Quoted(owner + ":isvalid()") + " before using it.";
    }

    // A nil from a failed load, used: on the load's own line (assert, a method called on
    // it) or through the name the load's line gave it.
    std::string FailedLoadUsed(int line, const std::string& message) const {
        std::string name;
        // Lua words the message by the kind of variable. If no kind fits, the name stays empty and
        // only a load on the failing line itself can match.
        for (const char* kind : {"local", "global", "upvalue", "field"}) {
            name = Between(message, std::string("attempt to index ") + kind + " '", "' (a nil value)");
            if (!name.empty()) break;
        }
        for (const FailedLoad& load : m_facts.failedLoads) {
            if (load.line <= 0) continue;
            // On the load's own line, a message equal to the load's is one that assert passed on;
            // the other two are the nil result being indexed or called at once.
            bool sameLine = load.line == line && (message == load.message || Begins(message, "attempt to index") ||
                                                  Begins(message, "attempt to call method"));
            if (!sameLine && (name.empty() || !Assigns(ScriptLine(m_script, load.line), name))) continue;
            std::string why = load.missing ? "no such file in " + load.folder : load.message;
            return Quoted(load.call) + " on line " + std::to_string(load.line) + " returned nil: " + why + ".";
        }
        return std::string();
    }

    // Whether `line` gives `name` a value: the name stands as a word before an `=`.
    static bool Assigns(const std::string& line, const std::string& name) {
        // Looks at the first '=' alone, and a line where that begins "==" counts as no assignment.
        size_t equals = line.find('=');
        if (equals == std::string::npos || (equals + 1 < line.size() && line[equals + 1] == '=')) return false;
        for (size_t at = line.find(name); at != std::string::npos && at < equals; at = line.find(name, at + 1)) {
            // Both neighbours are checked so that "img" isn't found in "img2" or "bigimg". A dot
            // is no name character, so "self.img = ..." does match the field "img".
            bool before = at == 0 || !IsNameChar(line[at - 1]);
            bool after = at + name.size() >= line.size() || !IsNameChar(line[at + name.size()]);
            if (before && after) return true;
        }
        return false;
    }

    const std::string& m_script;
    const RunFacts& m_facts;
    const std::vector<std::string>& m_known;
};

}  // namespace

// Handles two kinds of report: a finished script, which gets a hint only if it left windows open
// without pumping messages, and "ERROR: line N, message". Any other text gives an empty string.
std::string RunHint(const std::string& report, const std::string& script, const RunFacts& facts,
                    const std::vector<std::string>& known) {
    if (report == "Script finished.") {
        if (!facts.windowsLeftUnpumped) return std::string();
        return "the script ended with its windows open, so they closed with it; to keep them open, end it with "
               "`while window.getcount() > 0 do window.pumpmessages() end`.";
    }
    if (!Begins(report, kErrorAtLine)) return std::string();
    size_t at = sizeof kErrorAtLine - 1, digits = at;
    while (digits < report.size() && std::isdigit(static_cast<unsigned char>(report[digits]))) ++digits;
    // At most nine digits are accepted, because 999999999 still fits a 32-bit int while a longer
    // number could make stoi throw.
    if (digits == at || digits - at > 9 || report.compare(digits, 2, ", ") != 0) return std::string();
    int line = std::stoi(report.substr(at, digits - at));
    return CHints(script, facts, known).ForError(line, report.substr(digits + 2));
}
