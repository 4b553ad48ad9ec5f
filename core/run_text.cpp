#include "core/run_text.h"

#include <cctype>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/lua.hpp"

std::string RunHeader(const std::string& title) {
    return "\n______________" + std::string(title.size(), '_') + "\nExecuting " + title + "...\n\n";
}

namespace {

std::string Trim(const std::string& s) {
    const char* space = " \t\r\n\f\v";
    size_t first = s.find_first_not_of(space);
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

}  // namespace

std::string ReportText(const std::string& resultText, int* line) {
    *line = -1;
    if (resultText.compare(0, 7, "ERROR: ") != 0) return resultText;
    // Position 6 lies past the colon of "ERROR: " itself.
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

namespace {

// The number at `at` when one ends there with `end`; -1 otherwise.
int NumberAt(const std::string& text, size_t at, char end) {
    size_t digits = at;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
    if (digits == at || digits - at > 9) return -1;
    if (end != '\0' && (digits >= text.size() || text[digits] != end)) return -1;
    return std::atoi(text.substr(at, digits - at).c_str());
}

}  // namespace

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

std::string AddressText(const void* p) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%0*" PRIXPTR, static_cast<int>(sizeof(void*) * 2),
                  reinterpret_cast<uintptr_t>(p));
    return buffer;
}
