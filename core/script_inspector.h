// Reads what a paused script holds, on the thread the script runs on and while it is
// stopped in the engine's hook: the levels of its call stack across the coroutines that
// resumed one another, the variables of a level, and a table's entries a page at a time.
//
// Reading never calls the script: no metamethod (__index, __tostring, __len, __pairs...)
// runs, tables are walked raw, and values are described without tostring. Nothing it
// does allocates Lua memory or starts a collection, so looking can neither fail nor run
// a finaliser. It uses a few slots of the paused thread's stack, which the hook leaves
// free, and gives them back.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/chunk_places.h"
#include "core/debug_values.h"
#include "core/lua.hpp"

class CScriptInspector {
public:
    // Before the script runs, on its state: the globals the library defined, so that
    // Variables shows only the script's own. A global the script redefines shows again.
    void NoteLibraryGlobals(lua_State* L);

    // The script paused on `chain.front()`; each later thread resumed the one before it,
    // and the last is the main thread. Nodes read before are forgotten. `places` tells
    // the script's own chunk and the files it loaded from other chunks.
    void Pause(const std::vector<lua_State*>& chain, CChunkPlaces& places);

    // Every level of every thread of the chain, innermost first.
    std::vector<DebugFrame> CallStack();
    // The locals of `level` (in the order Lua declares them, Lua's temporaries such as
    // "(for index)" left out), then its function's upvalues, then the script's globals
    // sorted by name. Empty for a level that does not exist.
    std::vector<DebugValue> Variables(int level);
    // Up to `count` entries of the value `node` names, from its `first` entry on, in the
    // order the table walk gives them; a value with a metatable lists it first as
    // "[metatable]".
    DebugEntries Entries(DebugNode node, size_t first, size_t count = kDebugEntriesPerRead);
    // The local, upvalue or script global `name` as seen from `level` (innermost wins),
    // as Variables would show it; false when there is none of that name.
    bool Find(int level, const std::string& name, DebugValue& value);

private:
    // Where a value with entries lives, so that it is found again without being anchored
    // in Lua: a local or upvalue of a level, or a global by its position in the raw walk
    // of the globals table; then each entry taken from it in turn, by its position in
    // the raw walk of its table, or the step that takes its metatable.
    struct Place {
        enum Root { kLocal, kUpvalue, kGlobal };
        Root root;
        // Across the chain, as Variables counts; 0 for a global.
        int level;
        size_t index;
        std::vector<size_t> steps;
        bool operator<(const Place& other) const;
    };
    // A library global as NoteLibraryGlobals found it: the same table, function,
    // userdata or thread, or the same number, boolean or string, is still the library's.
    struct Identity {
        int type;
        const void* pointer;
        lua_Number number;
        std::string text;
        bool operator==(const Identity& other) const;
    };

    static Identity IdentityOf(lua_State* L, int index);
    lua_State* Paused() const;
    bool FindLevel(int level, lua_State*& thread, lua_Debug& ar) const;
    bool IsScript(const lua_Debug& ar) const;
    std::string FunctionPlace(const lua_Debug& ar) const;
    DebugFrame FrameOf(const lua_Debug& ar) const;
    template <class Visit>
    bool ForEachVariable(int level, Visit visit);
    bool PushRoot(const Place& place);
    bool PushPlace(const Place& place);
    std::string ValueText(int index);
    std::string TablePreview(int index, size_t limit, int depth, std::vector<const void*>& outer);
    std::string KeyName(int index);
    DebugValue Describe(std::string name, Place place);
    DebugNode NodeOf(Place place);

    std::map<std::string, Identity> m_libraryGlobals;
    // The paused thread first, then the threads that resumed it; and the levels of each.
    std::vector<lua_State*> m_chain;
    std::vector<int> m_depths;
    CChunkPlaces* m_chunks = nullptr;
    // Node n is m_places[n - 1]; a place read again keeps its node.
    std::vector<Place> m_places;
    std::map<Place, DebugNode> m_nodes;
};
