// Sources of chunks as the places they were written.
#include "core/chunk_places.h"

#include "core/script_file.h"

void CChunkPlaces::Prepare(const std::string& chunkName, const std::string& folder) {
    m_chunkName = chunkName;
    m_folder = folder;
    m_places.clear();
    m_last = m_places.end();
}

ChunkPlace& CChunkPlaces::Of(const char* source) {
    if (source == nullptr) return m_nowhere = ChunkPlace();
    // A loop that stops or steps asks of one chunk again and again: that is found
    // without building a key.
    if (m_last != m_places.end() && m_last->first == source) return m_last->second;
    m_last = m_places.find(source);
    if (m_last != m_places.end()) return m_last->second;
    m_last = m_places.emplace(source, ChunkPlace()).first;
    ChunkPlace& place = m_last->second;
    if (m_chunkName == source)
        place.script = true;
    else if (source[0] == '@' && source[1] != '\0')
        place.file = FullPathIn(m_folder, source + 1);
    return place;
}
