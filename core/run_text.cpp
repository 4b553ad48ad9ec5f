#include "core/run_text.h"

#include <cctype>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/lua.hpp"
#include "core/utf8.h"

// The rule is as long as the line under it, in characters.
std::string RunHeader(const std::string& title) {
    return "\n______________" + std::string(CountCharacters(title), '_') + "\nExecuting " + title + "...\n\n";
}

namespace {

std::string Trim(const std::string& s) {
    const char* space = " \t\r\n\f\v";
    size_t first = s.find_first_not_of(space);
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// The number at `at` when one ends there with `end`; -1 otherwise.
int NumberAt(const std::string& text, size_t at, char end) {
    size_t digits = at;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    if (digits == at || digits - at > 9) return -1;
    if (end != '\0' && (digits >= text.size() || text[digits] != end)) return -1;
    return std::atoi(text.substr(at, digits - at).c_str());
}

const char kStringChunk[] = "[string \"";

bool IsStringChunk(const std::string& source) { return source.compare(0, sizeof kStringChunk - 1, kStringChunk) == 0; }

// A position "SOURCE:LINE:" as Lua writes it in front of a message.
struct Position {
    std::string source;
    int line = -1;
    size_t rest = 0;  // where the message behind it begins
};

// The position that begins at `at`, if one does. The script's own chunk is taken whole,
// whatever its name holds; a string's chunk ends with its closing bracket; any other
// source, a file's path, which may hold a drive's colon, ends at the first colon that a
// line number and a colon follow.
bool PositionAt(const std::string& text, size_t at, const std::string& chunkId, Position* position) {
    auto positionEndingAt = [&](size_t colon) {
        if (colon >= text.size() || text[colon] != ':') return false;
        int line = NumberAt(text, colon + 1, ':');
        if (line < 0) return false;
        position->source = text.substr(at, colon - at);
        position->line = line;
        position->rest = text.find(':', colon + 1) + 1;
        return true;
    };
    if (!chunkId.empty() && text.compare(at, chunkId.size(), chunkId) == 0 && positionEndingAt(at + chunkId.size()))
        return true;
    bool isString = text.compare(at, sizeof kStringChunk - 1, kStringChunk) == 0;
    for (size_t colon = text.find(':', at + 1); colon != std::string::npos; colon = text.find(':', colon + 1)) {
        if (isString && text.compare(colon - 2, 2, "\"]") != 0) continue;
        if (positionEndingAt(colon)) return true;
    }
    return false;
}

}  // namespace

std::string ReportText(const std::string& resultText, const std::string& chunkId, int* line) {
    *line = -1;
    if (resultText.compare(0, 7, "ERROR: ") != 0) return resultText;
    Position position;
    if (PositionAt(resultText, 7, chunkId, &position)) {
        if (position.source != chunkId) return "ERROR: " + Trim(resultText.substr(7));
        *line = position.line;
        return "ERROR: line " + std::to_string(*line) + ", " + Trim(resultText.substr(position.rest));
    }
    // A text without a position is read by its first two colons all the same. Position 6
    // lies past the colon of "ERROR: " itself.
    size_t first = resultText.find(':', 6);
    if (first == std::string::npos) return resultText;
    size_t second = resultText.find(':', first + 1);
    if (second == std::string::npos) return resultText;
    *line = std::atoi(resultText.substr(first + 1, second - first - 1).c_str());
    return "ERROR: line " + std::to_string(*line) + ", " + Trim(resultText.substr(second + 1));
}

std::string ChunkId(const std::string& chunkName) {
    // Lua's own naming, asked of a chunk that does nothing: its rules for long names and
    // line breaks stay Lua's.
    lua_State* L = luaL_newstate();
    if (L == nullptr) return std::string();
    std::string id;
    lua_Debug ar;
    if (luaL_loadbuffer(L, "", 0, chunkName.c_str()) == 0 && lua_getinfo(L, ">S", &ar) != 0) id = ar.short_src;
    lua_close(L);
    return id;
}

int ScriptLineOf(const std::string& outputLine, const std::string& chunkId) {
    static const char kReport[] = "ERROR: line ";
    if (outputLine.compare(0, sizeof kReport - 1, kReport) == 0) return NumberAt(outputLine, sizeof kReport - 1, ',');
    if (chunkId.empty()) return -1;
    std::string position = chunkId + ":";
    for (size_t at = outputLine.find(position); at != std::string::npos;
         at = outputLine.find(position, at + 1)) {
        int line = NumberAt(outputLine, at + position.size(), ':');
        if (line >= 0) return line;
    }
    return -1;
}

int FileLineOf(const std::string& outputLine, const std::string& chunkId, std::string* file) {
    static const char kError[] = "ERROR: ";
    size_t at = outputLine.compare(0, sizeof kError - 1, kError) == 0 ? sizeof kError - 1
                                                                      : outputLine.find_first_not_of('\t');
    if (at == 0 || at == std::string::npos) return -1;
    Position position;
    if (!PositionAt(outputLine, at, chunkId, &position) || position.source == chunkId ||
        IsStringChunk(position.source))
        return -1;
    *file = position.source;
    return position.line;
}

std::string AddressText(const void* p) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%0*" PRIXPTR, static_cast<int>(sizeof(void*) * 2),
                  reinterpret_cast<uintptr_t>(p));
    return buffer;
}
