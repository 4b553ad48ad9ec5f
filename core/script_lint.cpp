/*
 * Checks a Lua script by running luacheck inside a private Lua state and turns its findings into
 * sentences. The constructor builds that state once: SetUp makes the embedded modules loadable,
 * runs the driver chunk with the known names and keeps the function it returns in the registry.
 * Each Lint call fetches that function through RunLint, copies the findings out as LintEvents,
 * drops those about handler arguments and words the rest. Lua work goes through lua_cpcall, so a
 * Lua error comes back as a failure text. Calls on one linter share its state and must not
 * overlap.
 */
#include "core/script_lint.h"

#include <algorithm>
#include <cstring>

#include "core/lua.hpp"
#include "core/lua_modules.h"
#include "core/utf8.h"

namespace {

// Runs in the linter's state: takes the known names, the value names and the codes to
// report, and returns the function that lints one text. That function gives the
// findings, each a table of luacheck's fields, and the globals the script sets itself.
const char kDriver[] = R"lua(
local known, values, codes = ...
local luacheck = require "luacheck"

local read_globals = {}
local function node_of(dotted)
   local fields, node = read_globals
   for part in dotted:gmatch("[^.]+") do
      node = fields[part] or {fields = {}}
      fields[part] = node
      fields = node.fields
   end
   return node
end
for _, name in ipairs(known) do node_of(name) end
-- A value may hold anything the library does not list, and a script may change it
-- (package.path, _G.x).
for _, name in ipairs(values) do
   local node = node_of(name)
   if next(node.fields) == nil then
      node.other_fields = true
      node.read_only = false
   end
end

return function(text)
   local report = luacheck.get_report(text)
   -- The globals the script sets are its own, known wherever it reads them; a library
   -- name it sets stays the library's, so that the assignment is a finding.
   local set, seen = {}, {}
   for _, event in ipairs(report.warnings) do
      if event.code == "111" and not read_globals[event.name] and not seen[event.name] then
         seen[event.name] = true
         set[#set + 1] = event.name
      end
   end
   -- A handler's first argument is its object, used or not: an explicit `self` counts
   -- as the implicit one of a method.
   local options = {std = {read_globals = read_globals}, globals = set, self = false, only = codes,
                    ignore = {"212/self"}}
   return luacheck.process_reports({report}, options)[1], set
end
)lua";

// The searcher `require` finds the embedded modules with: their loader, or a message.
int FindEmbeddedModule(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    for (const EmbeddedLuaModule* module = kLuacheckModules; module->name != nullptr; ++module) {
        if (std::strcmp(module->name, name) != 0) continue;
        std::string chunkName = std::string("=") + name;
        // The "=" makes Lua show the module name as it stands in messages. A module that does not
        // compile raises its error here, which stops require at once instead of passing to another
        // searcher.
        if (luaL_loadbuffer(L, module->text, std::strlen(module->text), chunkName.c_str()) != 0) lua_error(L);
        return 1;
    }
    // A string returned by a searcher means "not found"; require joins it to its own error
    // message.
    lua_pushfstring(L, "\n\tno embedded module '%s'", name);
    return 1;
}

// Leaves one new array on top of the stack, numbered from 1 so that ipairs in the driver can walk
// it; an empty vector gives an empty table.
void PushStrings(lua_State* L, const std::vector<std::string>& strings) {
    lua_createtable(L, static_cast<int>(strings.size()), 0);
    for (size_t i = 0; i < strings.size(); ++i) {
        lua_pushlstring(L, strings[i].data(), strings[i].size());
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
}

// Borrowed pointers, needed only while SetUp runs: the strings are copied into Lua there.
struct Setup {
    const std::vector<std::string>* known;
    const std::vector<std::string>* values;
};

// Opens the libraries, puts the embedded modules first among require's searchers and
// leaves the lint function in the registry.
int SetUp(lua_State* L) {
    const Setup* setup = static_cast<const Setup*>(lua_touserdata(L, 1));
    luaL_openlibs(L);
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    lua_pushcfunction(L, FindEmbeddedModule);
    lua_rawseti(L, -2, 2);  // after the preload searcher, in place of the file searchers
    // Clears from the end so that the array never has a hole. With four searchers, entries 4 and 3
    // go, leaving preload and the embedded one, so require does not look on disk.
    for (int i = static_cast<int>(lua_objlen(L, -1)); i > 2; --i) {
        lua_pushnil(L);
        lua_rawseti(L, -2, i);
    }
    lua_pop(L, 2);
    // The size leaves out the literal's closing zero byte, which is not part of the Lua source.
    if (luaL_loadbuffer(L, kDriver, sizeof kDriver - 1, "=lint") != 0) lua_error(L);
    PushStrings(L, *setup->known);
    PushStrings(L, *setup->values);
    PushStrings(L, LintCodes());
    lua_call(L, 3, 1);
    // lua_cpcall discards what SetUp leaves on the stack, so the registry is what keeps the
    // function alive between calls.
    lua_setfield(L, LUA_REGISTRYINDEX, "lint");
    return 0;
}

// Gives an empty string for a field that is absent or not a string. The type is tested first
// because lua_tolstring would convert a number in place, and the text is copied before the pop,
// after which Lua may free it.
std::string StringField(lua_State* L, int index, const char* key) {
    lua_getfield(L, index, key);
    size_t length = 0;
    const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
    std::string value = text != nullptr ? std::string(text, length) : std::string();
    lua_pop(L, 1);
    return value;
}

// An absent or non-numeric field reads as 0.
int IntegerField(lua_State* L, int index, const char* key) {
    lua_getfield(L, index, key);
    int value = lua_isnumber(L, -1) ? static_cast<int>(lua_tointeger(L, -1)) : 0;
    lua_pop(L, 1);
    return value;
}

// Owned by Lint, so the copied results outlive the Lua stack they came from.
struct LintCall {
    const std::string* text;
    std::vector<LintEvent> events;
    std::vector<std::string> scriptGlobals;
};

// After the call the findings lie at -2 and the script's globals at -1. Each pass pops what it
// pushed, which keeps those indexes right for the next one.
int RunLint(lua_State* L) {
    LintCall* call = static_cast<LintCall*>(lua_touserdata(L, 1));
    lua_getfield(L, LUA_REGISTRYINDEX, "lint");
    lua_pushlstring(L, call->text->data(), call->text->size());
    lua_call(L, 1, 2);
    for (int i = 1, n = static_cast<int>(lua_objlen(L, -2)); i <= n; ++i) {
        lua_rawgeti(L, -2, i);
        LintEvent event;
        event.code = StringField(L, -1, "code");
        event.line = IntegerField(L, -1, "line");
        event.column = IntegerField(L, -1, "column");
        event.name = StringField(L, -1, "name");
        event.field = StringField(L, -1, "field");
        event.previousLine = IntegerField(L, -1, "prev_line");
        call->events.push_back(event);
        lua_pop(L, 1);
    }
    for (int i = 1, n = static_cast<int>(lua_objlen(L, -1)); i <= n; ++i) {
        lua_rawgeti(L, -1, i);
        call->scriptGlobals.push_back(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    return 0;
}

// Line `number` (from 1) of `text`.
std::string LineOf(const std::string& text, int number) {
    size_t start = 0;
    for (int line = 1; line < number && start != std::string::npos; ++line) {
        start = text.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    // A number past the last line gives an empty string. On the last line the search for a newline
    // finds nothing, and substr cuts the huge length to what is left.
    if (start == std::string::npos) return std::string();
    return text.substr(start, text.find('\n', start) - start);
}

// Whether the argument at `column` (in characters) belongs to a method, a table's field or
// a function without a name: a handler or a callback, whose arguments the library gives
// whether it uses them or not. Only the script's own named functions (`local function f`,
// `function f`) are held to use theirs.
bool IsHandlerArgument(const std::string& text, int line, int column) {
    std::string lineText = LineOf(text, line);
    size_t at = 0;
    // Turns the character column into a byte offset: in "é x", column 3 steps over two bytes, then
    // one, and gives offset 3. The minimum of 1 keeps the walk moving on a byte that starts no
    // valid sequence.
    for (int c = 1; c < column && at < lineText.size(); ++c) at += std::max<size_t>(1, Utf8SequenceLength(static_cast<unsigned char>(lineText[at])));
    size_t keyword = lineText.rfind("function", at);
    size_t open = keyword == std::string::npos ? std::string::npos : lineText.find('(', keyword);
    if (open == std::string::npos || open > at) return false;
    // For "local function f(a)" the text between keyword and parenthesis is " f", so the finding
    // stays; for "x = function(a)" it is empty and for "function t.f(a)" it has a dot, so both
    // count as handlers.
    std::string name = lineText.substr(keyword + 8, open - keyword - 8);
    return name.find_first_of(".:") != std::string::npos || name.find_first_not_of(" \t") == std::string::npos;
}

// Pops the message lua_cpcall left, so that failed runs do not pile up on a state that is used
// again. An error value that is neither string nor number has no text and gets the fixed one.
std::string ErrorText(lua_State* L) {
    const char* message = lua_tostring(L, -1);
    std::string text = message != nullptr ? message : "the linter failed";
    lua_pop(L, 1);
    return text;
}

}  // namespace

// Owns the Lua state. A null L means setup failed, and failure then says why.
struct CScriptLinter::State {
    lua_State* L = nullptr;
    std::string failure;  // why the state could not be made
    ~State() {
        if (L != nullptr) lua_close(L);
    }
};

// Does not report a failed setup itself; each later Lint returns it. The known names are also kept
// on the C++ side, for wording the findings.
CScriptLinter::CScriptLinter(const std::vector<std::string>& known, const std::vector<std::string>& values)
    : m_state(std::make_unique<State>()), m_known(known) {
    m_state->L = luaL_newstate();
    if (m_state->L == nullptr) {
        m_state->failure = "not enough memory";
        return;
    }
    Setup setup{&known, &values};
    if (lua_cpcall(m_state->L, SetUp, &setup) != 0) {
        m_state->failure = ErrorText(m_state->L);
        lua_close(m_state->L);
        // Cleared so that the destructor does not close the state again and Lint sees that there
        // is none.
        m_state->L = nullptr;
    }
}

CScriptLinter::~CScriptLinter() = default;

// False means the linter could not run, with the reason in failure; a script with findings still
// gives true. The warnings are emptied first, so a failed run leaves none from an earlier one.
bool CScriptLinter::Lint(const std::string& text, std::vector<LintWarning>* warnings, std::string* failure) {
    warnings->clear();
    if (m_state->L == nullptr) {
        *failure = m_state->failure;
        return false;
    }
    LintCall call{&text, {}, {}};
    if (lua_cpcall(m_state->L, RunLint, &call) != 0) {
        *failure = ErrorText(m_state->L);
        return false;
    }
    for (const LintEvent& event : call.events) {
        if (event.code == "212" && IsHandlerArgument(text, event.line, event.column)) continue;
        std::string sentence = LintSentence(event, m_known, call.scriptGlobals);
        // An empty sentence drops the finding.
        if (!sentence.empty()) warnings->push_back(LintWarning{event.line, event.column, sentence});
    }
    return true;
}
