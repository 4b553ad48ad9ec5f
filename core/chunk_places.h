// Where the code of a paused or stepping script was written, told by the source Lua gives
// each function's chunk: the script's own chunk (loaded under the run's chunk name), a
// file the script loaded with require, dofile or loadfile ("@" and the name it was opened
// by: "@./enemies.lua", "@lib/helpers.lua", a full path), or neither (a string's chunk).
// The debugger and its reader of the paused script ask on the worker, at a stop or a
// possible one; each distinct source is resolved once a run.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>

struct ChunkPlace {
    bool script = false;
    // A loaded file's full path; empty for the script's chunk and a chunk of no file.
    std::string file;
    // The debugger's: which of its breakpoint files this is (-1 for none), as matched
    // against the first `filesMatched` of them.
    int breakpointFile = -1;
    std::size_t filesMatched = 0;

    // Lines of the script or of a file: places the debugger can stop and show.
    bool IsShown() const { return script || !file.empty(); }
};

class CChunkPlaces {
public:
    // Before a run: the script's chunk name, and the folder relative file names are
    // found from (the current one when empty).
    void Prepare(const std::string& chunkName, const std::string& folder);
    // The place of the chunk whose source is `source` (null for none); it stays valid
    // until the next Prepare.
    ChunkPlace& Of(const char* source);

private:
    std::string m_chunkName;
    std::string m_folder;
    std::unordered_map<std::string, ChunkPlace> m_places;
    std::unordered_map<std::string, ChunkPlace>::iterator m_last = m_places.end();
    ChunkPlace m_nowhere;
};
