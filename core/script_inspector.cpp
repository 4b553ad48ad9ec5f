// Reading a paused script: the levels of its chain of threads, their variables and the
// entries of its tables, with only the Lua calls that neither run script code nor
// allocate (see script_inspector.h).
#include "core/script_inspector.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <utility>

#include "core/run_text.h"

namespace {

// The step that takes a value's metatable rather than one of its table's entries.
constexpr size_t kMetatableStep = SIZE_MAX;

const char* const kReservedWords[] = {"and", "break", "do", "else", "elseif", "end", "false", "for", "function", "if",
                                      "in", "local", "nil", "not", "or", "repeat", "return", "then", "true", "until",
                                      "while"};

bool IsNameStart(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

// A key written as a bare name: an identifier that is no reserved word, and no longer
// than a text may be (a longer one is shown quoted, and cut).
bool IsName(const char* text, size_t length) {
    if (length == 0 || length > kDebugTextLimit || !IsNameStart(text[0])) return false;
    for (size_t i = 1; i < length; ++i)
        if (!IsNameStart(text[i]) && !(text[i] >= '0' && text[i] <= '9')) return false;
    for (const char* word : kReservedWords)
        if (std::strlen(word) == length && std::memcmp(word, text, length) == 0) return false;
    return true;
}

// `text` quoted on one line as Lua would read it back, in at most `limit` characters:
// a longer one is cut and ends in "..." after its closing quote. Only what is shown
// is escaped, so a long string costs no more than the limit.
std::string Quoted(const char* text, size_t length, size_t limit) {
    std::string quoted = "\"";
    // Where a cut ends the text: after a whole escape and, as the IDE reads the text as
    // UTF-8, not inside a character (unless the bytes form none).
    size_t cut = quoted.size();
    int trailing = 0;
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        bool continuation = (c & 0xC0) == 0x80;
        if ((!continuation || trailing >= 3) && quoted.size() + 4 <= limit) cut = quoted.size();
        trailing = continuation ? trailing + 1 : 0;
        char piece[8] = {static_cast<char>(c), '\0'};
        switch (c) {
            case '"': std::strcpy(piece, "\\\""); break;
            case '\\': std::strcpy(piece, "\\\\"); break;
            case '\n': std::strcpy(piece, "\\n"); break;
            case '\r': std::strcpy(piece, "\\r"); break;
            case '\t': std::strcpy(piece, "\\t"); break;
            default:
                // Three digits always, so that a digit after it cannot join the escape.
                if (c < 0x20 || c == 0x7F) std::snprintf(piece, sizeof piece, "\\%03d", c);
        }
        if (quoted.size() + std::strlen(piece) + 1 > limit) {
            quoted.resize(cut);
            return quoted + "\"...";
        }
        quoted += piece;
    }
    return quoted + "\"";
}

std::string NumberText(lua_Number number) {
    char text[64];
    std::snprintf(text, sizeof text, LUA_NUMBER_FMT, number);
    return text;
}

// A table's preview: at most this many characters, tables inside it shown this many
// levels down (deeper ones, and one that holds itself, as "{...}"), and its entries
// counted up to this many.
constexpr size_t kPreviewLimit = 60;
constexpr int kPreviewDepth = 2;
constexpr size_t kPreviewCountLimit = 100000;

// The end of a preview cut short: "... 10 items}".
std::string CountSuffix(size_t items, bool counted) {
    return "... " + std::to_string(items) + (counted ? "" : "+") + (items == 1 ? " item}" : " items}");
}

// "{" with as many of `items` as fit in `limit` characters together with the end, which
// counts the table's entries when some are left out.
std::string JoinPreview(const std::vector<std::string>& items, size_t entries, bool counted, size_t limit) {
    size_t whole = 2;
    for (const std::string& item : items) whole += item.size() + 2;
    bool complete = counted && items.size() == entries;
    if (complete && whole - (items.empty() ? 0 : 2) <= limit) {
        std::string text = "{";
        for (size_t i = 0; i < items.size(); ++i) text += (i > 0 ? ", " : "") + items[i];
        return text + "}";
    }
    std::string suffix = CountSuffix(entries, counted);
    std::string text = "{";
    for (const std::string& item : items) {
        if (text.size() + item.size() + 2 + suffix.size() > limit) break;
        text += item + ", ";
    }
    text += suffix;
    return text.size() <= limit ? text : "{...}";
}

// As coroutine.status tells it; `running` is the thread the script paused on.
const char* ThreadStatus(lua_State* thread, lua_State* running) {
    if (thread == running) return "running";
    if (lua_status(thread) == LUA_YIELD) return "suspended";
    if (lua_status(thread) != 0) return "dead";
    lua_Debug ar;
    if (lua_getstack(thread, 0, &ar)) return "normal";
    // A coroutine not yet started holds its function.
    return lua_gettop(thread) == 0 ? "dead" : "suspended";
}

bool HasMetatable(lua_State* L, int index) {
    if (!lua_getmetatable(L, index)) return false;
    lua_pop(L, 1);
    return true;
}

// Tables that are not empty, and tables and userdata with a metatable.
bool HasEntries(lua_State* L, int index) {
    int type = lua_type(L, index);
    if (type != LUA_TTABLE && type != LUA_TUSERDATA) return false;
    if (HasMetatable(L, index)) return true;
    if (type != LUA_TTABLE) return false;
    lua_pushnil(L);
    if (lua_next(L, index) == 0) return false;
    lua_pop(L, 2);
    return true;
}

// Pushes the key and the value of the entry at `position` of the raw walk of the table
// at the absolute index `table`; false, with nothing pushed, when the walk is shorter.
bool PushWalkEntry(lua_State* L, int table, size_t position) {
    lua_pushnil(L);
    for (size_t i = 0;; ++i) {
        if (lua_next(L, table) == 0) return false;
        if (i == position) return true;
        lua_pop(L, 1);
    }
}

// Calls visit(name, position) with each global whose key is a string, its value on top
// of L's stack; `position` counts every entry of the raw walk of the globals table.
template <class Visit>
void ForEachGlobal(lua_State* L, Visit visit) {
    lua_pushnil(L);
    for (size_t position = 0; lua_next(L, LUA_GLOBALSINDEX) != 0; ++position) {
        if (lua_type(L, -2) == LUA_TSTRING) {
            size_t length = 0;
            const char* name = lua_tolstring(L, -2, &length);
            visit(std::string(name, length), position);
        }
        lua_pop(L, 1);
    }
}

}  // namespace

bool CScriptInspector::Place::operator<(const Place& other) const {
    return std::tie(root, level, index, steps) < std::tie(other.root, other.level, other.index, other.steps);
}

bool CScriptInspector::Identity::operator==(const Identity& other) const {
    return type == other.type && pointer == other.pointer && number == other.number && text == other.text;
}

CScriptInspector::Identity CScriptInspector::IdentityOf(lua_State* L, int index) {
    Identity identity{lua_type(L, index), lua_topointer(L, index), 0, std::string()};
    if (identity.type == LUA_TNUMBER) identity.number = lua_tonumber(L, index);
    if (identity.type == LUA_TBOOLEAN) identity.number = lua_toboolean(L, index);
    if (identity.type == LUA_TSTRING) {
        size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        identity.text.assign(text, length);
    }
    return identity;
}

void CScriptInspector::NoteLibraryGlobals(lua_State* L) {
    m_libraryGlobals.clear();
    ForEachGlobal(L, [&](const std::string& name, size_t) { m_libraryGlobals[name] = IdentityOf(L, -1); });
}

void CScriptInspector::Pause(const std::vector<lua_State*>& chain, CChunkPlaces& places) {
    m_chain = chain;
    m_chunks = &places;
    m_places.clear();
    m_nodes.clear();
    m_depths.clear();
    lua_Debug ar;
    for (lua_State* thread : m_chain) {
        int depth = 0;
        while (lua_getstack(thread, depth, &ar)) ++depth;
        m_depths.push_back(depth);
    }
}

lua_State* CScriptInspector::Paused() const { return m_chain.empty() ? nullptr : m_chain.front(); }

bool CScriptInspector::FindLevel(int level, lua_State*& thread, lua_Debug& ar) const {
    if (level < 0) return false;
    for (size_t i = 0; i < m_chain.size(); ++i) {
        if (level < m_depths[i]) {
            thread = m_chain[i];
            return lua_getstack(thread, level, &ar) != 0;
        }
        level -= m_depths[i];
    }
    return false;
}

bool CScriptInspector::IsScript(const lua_Debug& ar) const { return m_chunks->Of(ar.source).script; }

// A Lua function by where it is written; one of another chunk names that chunk.
std::string CScriptInspector::FunctionPlace(const lua_Debug& ar) const {
    if (std::strcmp(ar.what, "main") == 0)
        return IsScript(ar) ? "main chunk" : std::string("main chunk of ") + ar.short_src;
    std::string line = std::to_string(ar.linedefined);
    return IsScript(ar) ? "function <line " + line + ">" : "function <" + std::string(ar.short_src) + ":" + line + ">";
}

DebugFrame CScriptInspector::FrameOf(const lua_Debug& ar) const {
    DebugFrame frame;
    if (std::strcmp(ar.what, "tail") == 0) {
        frame.function = "(tail call)";
    } else if (std::strcmp(ar.what, "C") == 0) {
        frame.function = std::string("[C] ") + (ar.name != nullptr ? ar.name : "function");
    } else {
        frame.function = ar.name != nullptr ? ar.name : FunctionPlace(ar);
        const ChunkPlace& place = m_chunks->Of(ar.source);
        if (place.IsShown()) {
            frame.line = ar.currentline;
            frame.file = place.file;
        }
    }
    return frame;
}

std::vector<DebugFrame> CScriptInspector::CallStack() {
    std::vector<DebugFrame> frames;
    lua_Debug ar;
    for (lua_State* thread : m_chain) {
        for (int level = 0; lua_getstack(thread, level, &ar); ++level) {
            lua_getinfo(thread, "nSl", &ar);
            frames.push_back(FrameOf(ar));
        }
    }
    return frames;
}

// Calls visit(name, place) with each local of `level` in the order Lua declares them,
// its temporaries left out, then with each upvalue of its function, the value on top of
// the paused thread's stack. Another thread's values are moved over to it. False when
// there is no such level.
template <class Visit>
bool CScriptInspector::ForEachVariable(int level, Visit visit) {
    lua_State* L = Paused();
    lua_State* thread = nullptr;
    lua_Debug ar;
    if (!FindLevel(level, thread, ar)) return false;
    for (int n = 1;; ++n) {
        const char* name = lua_getlocal(thread, &ar, n);
        if (name == nullptr) break;
        lua_xmove(thread, L, 1);
        if (name[0] != '(') visit(name, Place{Place::kLocal, level, static_cast<size_t>(n), {}});
        lua_pop(L, 1);
    }
    lua_getinfo(thread, "f", &ar);
    lua_xmove(thread, L, 1);
    int function = lua_gettop(L);
    for (int n = 1;; ++n) {
        const char* name = lua_getupvalue(L, function, n);
        if (name == nullptr) break;
        // A C function's upvalues have no names: they are its own state, not the script's.
        if (name[0] != '\0') visit(name, Place{Place::kUpvalue, level, static_cast<size_t>(n), {}});
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return true;
}

bool CScriptInspector::PushRoot(const Place& place) {
    lua_State* L = Paused();
    if (place.root == Place::kGlobal) {
        if (!PushWalkEntry(L, LUA_GLOBALSINDEX, place.index)) return false;
        lua_replace(L, -2);
        return true;
    }
    lua_State* thread = nullptr;
    lua_Debug ar;
    if (!FindLevel(place.level, thread, ar)) return false;
    int n = static_cast<int>(place.index);
    if (place.root == Place::kLocal) {
        if (lua_getlocal(thread, &ar, n) == nullptr) return false;
        lua_xmove(thread, L, 1);
        return true;
    }
    lua_getinfo(thread, "f", &ar);
    lua_xmove(thread, L, 1);
    if (lua_getupvalue(L, -1, n) == nullptr) {
        lua_pop(L, 1);
        return false;
    }
    lua_replace(L, -2);
    return true;
}

// Pushes the value `place` names onto the paused thread's stack; false, with nothing
// pushed, when it cannot be reached.
bool CScriptInspector::PushPlace(const Place& place) {
    lua_State* L = Paused();
    if (!PushRoot(place)) return false;
    for (size_t step : place.steps) {
        int value = lua_gettop(L);
        bool found = step == kMetatableStep ? lua_getmetatable(L, value) != 0
                                            : lua_istable(L, value) && PushWalkEntry(L, value, step);
        if (!found) {
            lua_pop(L, 1);
            return false;
        }
        // The entry takes the place of the value it came from; a walked table's key goes.
        lua_replace(L, value);
        lua_settop(L, value);
    }
    return true;
}

// The value at the absolute `index` as the debugger shows it, without tostring.
std::string CScriptInspector::ValueText(int index) {
    lua_State* L = Paused();
    switch (lua_type(L, index)) {
        case LUA_TNIL: return "nil";
        case LUA_TBOOLEAN: return lua_toboolean(L, index) ? "true" : "false";
        case LUA_TNUMBER: return NumberText(lua_tonumber(L, index));
        case LUA_TSTRING: {
            size_t length = 0;
            const char* text = lua_tolstring(L, index, &length);
            return Quoted(text, length, kDebugTextLimit);
        }
        case LUA_TTABLE: {
            const char* const kMetatable = " (metatable)";
            bool meta = HasMetatable(L, index);
            std::vector<const void*> outer;
            std::string text = TablePreview(index, kPreviewLimit - (meta ? std::strlen(kMetatable) : 0), 0, outer);
            return meta ? text + kMetatable : text;
        }
        case LUA_TFUNCTION: {
            if (lua_iscfunction(L, index)) return "function: builtin";
            // ">S" takes the function from the stack, so it is given a copy.
            lua_Debug ar;
            lua_pushvalue(L, index);
            lua_getinfo(L, ">S", &ar);
            return FunctionPlace(ar);
        }
        case LUA_TUSERDATA: {
            std::string text = "userdata: " + AddressText(lua_topointer(L, index));
            return HasMetatable(L, index) ? text + " (metatable)" : text;
        }
        case LUA_TLIGHTUSERDATA: return "userdata: " + AddressText(lua_topointer(L, index));
        case LUA_TTHREAD:
            return "thread: " + AddressText(lua_topointer(L, index)) + " (" +
                   ThreadStatus(lua_tothread(L, index), L) + ")";
    }
    return lua_typename(L, lua_type(L, index));
}

// The table at the absolute `index` as a constructor would write it, walked raw, in at
// most `limit` characters: "{x = 3, y = 4}", "{1, 2, 3, ... 10 items}". `outer` holds the
// tables it lies in.
std::string CScriptInspector::TablePreview(int index, size_t limit, int depth, std::vector<const void*>& outer) {
    lua_State* L = Paused();
    const void* table = lua_topointer(L, index);
    if (depth > kPreviewDepth || std::find(outer.begin(), outer.end(), table) != outer.end()) return "{...}";
    outer.push_back(table);
    std::vector<std::string> items;
    // Entries are described while some room is left, and only counted after that.
    size_t used = 1, entries = 0;
    bool counted = true;
    lua_Number position = 1;
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        if (entries == kPreviewCountLimit) {
            lua_pop(L, 2);
            counted = false;
            break;
        }
        ++entries;
        int value = lua_gettop(L);
        if (used < limit) {
            // A value at the next position is written bare, as a constructor numbers it.
            bool positional = lua_type(L, value - 1) == LUA_TNUMBER && lua_tonumber(L, value - 1) == position;
            std::string item = positional ? std::string() : KeyName(value - 1) + " = ";
            // What the item may take, leaving room for the closing brace.
            size_t room = limit > used + item.size() + 1 ? limit - used - item.size() - 1 : 0;
            int type = lua_type(L, value);
            if (type == LUA_TTABLE) {
                item += TablePreview(value, room, depth + 1, outer);
            } else if (type == LUA_TSTRING) {
                size_t length = 0;
                const char* text = lua_tolstring(L, value, &length);
                item += Quoted(text, length, std::max<size_t>(room, 5));
            } else if (type == LUA_TNUMBER || type == LUA_TBOOLEAN) {
                item += ValueText(value);
            } else {
                // A function, userdata or thread by its kind alone: a preview is for data.
                item += lua_typename(L, lua_type(L, value));
            }
            if (positional) position += 1;
            used += item.size() + 2;
            items.push_back(std::move(item));
        }
        lua_pop(L, 1);
    }
    outer.pop_back();
    // Past the count, the raw length is the better lower bound of a long array.
    if (!counted) entries = std::max(entries, lua_objlen(L, index));
    return JoinPreview(items, entries, counted, limit);
}

// The key at the absolute `index` as written in Lua: name, ["two words"], [1], [true],
// [table: 0x...] (a table by its address, which tells two keys apart).
std::string CScriptInspector::KeyName(int index) {
    lua_State* L = Paused();
    if (lua_type(L, index) == LUA_TTABLE) return "[table: " + AddressText(lua_topointer(L, index)) + "]";
    if (lua_type(L, index) != LUA_TSTRING) return "[" + ValueText(index) + "]";
    size_t length = 0;
    const char* key = lua_tolstring(L, index, &length);
    if (IsName(key, length)) return std::string(key, length);
    return "[" + Quoted(key, length, kDebugTextLimit - 2) + "]";
}

// The value on top of the paused thread's stack, which `place` names.
DebugValue CScriptInspector::Describe(std::string name, Place place) {
    lua_State* L = Paused();
    int value = lua_gettop(L);
    DebugValue described;
    described.name = std::move(name);
    described.type = lua_typename(L, lua_type(L, value));
    described.text = ValueText(value);
    if (HasEntries(L, value)) described.node = NodeOf(std::move(place));
    return described;
}

DebugNode CScriptInspector::NodeOf(Place place) {
    auto known = m_nodes.find(place);
    if (known != m_nodes.end()) return known->second;
    m_places.push_back(place);
    DebugNode node = static_cast<DebugNode>(m_places.size());
    m_nodes.emplace(std::move(place), node);
    return node;
}

std::vector<DebugValue> CScriptInspector::Variables(int level) {
    std::vector<DebugValue> variables;
    bool found = ForEachVariable(level, [&](const char* name, Place place) {
        variables.push_back(Describe(name, std::move(place)));
    });
    if (!found) return variables;
    lua_State* L = Paused();
    std::vector<DebugValue> globals;
    ForEachGlobal(L, [&](const std::string& name, size_t position) {
        auto library = m_libraryGlobals.find(name);
        if (library == m_libraryGlobals.end() || !(library->second == IdentityOf(L, -1)))
            globals.push_back(Describe(name, Place{Place::kGlobal, 0, position, {}}));
    });
    std::sort(globals.begin(), globals.end(),
              [](const DebugValue& a, const DebugValue& b) { return a.name < b.name; });
    variables.insert(variables.end(), globals.begin(), globals.end());
    return variables;
}

DebugEntries CScriptInspector::Entries(DebugNode node, size_t first, size_t count) {
    DebugEntries entries;
    if (node == 0 || node > m_places.size()) return entries;
    // A copy: describing the entries adds nodes, which may move m_places.
    const Place place = m_places[node - 1];
    lua_State* L = Paused();
    int top = lua_gettop(L);
    if (!PushPlace(place)) return entries;
    int value = top + 1;
    // Entries before `first` are passed over and those after the page only counted:
    // nothing is built for them.
    size_t index = 0;
    auto onPage = [&]() {
        if (index++ < first) return false;
        if (entries.values.size() < count) return true;
        ++entries.more;
        return false;
    };
    auto child = [&](size_t step) {
        Place entry = place;
        entry.steps.push_back(step);
        return entry;
    };
    if (lua_getmetatable(L, value)) {
        if (onPage()) entries.values.push_back(Describe("[metatable]", child(kMetatableStep)));
        lua_pop(L, 1);
    }
    if (lua_istable(L, value)) {
        lua_pushnil(L);
        for (size_t position = 0; lua_next(L, value) != 0; ++position) {
            if (onPage()) entries.values.push_back(Describe(KeyName(value + 1), child(position)));
            lua_pop(L, 1);
        }
    }
    lua_settop(L, top);
    return entries;
}

bool CScriptInspector::Find(int level, const std::string& name, DebugValue& value) {
    Place match{Place::kLocal, level, 0, {}};
    bool found = false;
    bool exists = ForEachVariable(level, [&](const char* variable, Place place) {
        // A later local is declared inside the earlier ones; upvalues come after them all.
        if (name != variable || (found && place.root == Place::kUpvalue)) return;
        match = std::move(place);
        found = true;
    });
    if (!exists) return false;
    lua_State* L = Paused();
    if (!found) {
        ForEachGlobal(L, [&](const std::string& global, size_t position) {
            if (found || global != name) return;
            match = Place{Place::kGlobal, 0, position, {}};
            found = true;
        });
    }
    if (!found || !PushPlace(match)) return false;
    value = Describe(name, match);
    lua_pop(L, 1);
    return true;
}
