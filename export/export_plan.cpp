/*
 * Works out what an export would carry and where its program would go, without touching the disk
 * itself. OfferedFiles builds the list, ChosenBytes totals what is still marked chosen, and that
 * total feeds the size texts and the limit check. ProgramPathFrom joins a folder and a name into a
 * path, which OutputPathProblem can then test through the caller's callbacks. Refusals come back
 * as sentences to show.
 */
#include "export/export_plan.h"

#include <algorithm>
#include <cstdio>

#include "export/export_files.h"

std::vector<OfferedFile> OfferedFiles(const std::string& script, uint64_t scriptSize,
                                      const std::vector<FolderFile>& folder,
                                      const std::vector<std::string>& includes) {
    std::vector<OfferedFile> offered;
    for (const FolderFile& file : folder) {
        bool named = std::any_of(includes.begin(), includes.end(),
                                 [&](const std::string& pattern) { return MatchesPattern(pattern, file.name); });
        // The script is skipped here because it is put in front after the sort, with the size the
        // caller gave.
        if (file.name != script && (IsEmbeddedKind(file.name) || named)) offered.push_back({file.name, file.size, true});
    }
    // Names compare byte by byte, so capitals sort before small letters.
    std::sort(offered.begin(), offered.end(), [](const OfferedFile& a, const OfferedFile& b) { return a.name < b.name; });
    offered.insert(offered.begin(), OfferedFile{script, scriptSize, true});
    return offered;
}

uint64_t ChosenBytes(const std::vector<OfferedFile>& files) {
    uint64_t total = 0;
    for (const OfferedFile& file : files)
        if (file.chosen) total += file.size;
    return total;
}

std::string SizeText(uint64_t bytes) {
    char text[64];
    // 1023 gives "1023 bytes" and 1024 gives "1.0 KB"; the cast loses nothing below that bound.
    if (bytes < 1024)
        std::snprintf(text, sizeof text, "%u bytes", static_cast<unsigned>(bytes));
    else if (bytes < (uint64_t(1) << 20))
        std::snprintf(text, sizeof text, "%.1f KB", static_cast<double>(bytes) / 1024);
    else
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1 << 20));
    return text;
}

std::string ChosenSizeText(uint64_t bytes) { return SizeText(bytes) + " of at most 100 MB"; }

std::string ExportSizeProblem(uint64_t bytes) {
    // A total of exactly the limit is still accepted.
    return bytes > kMaxExportBytes ? "The files to embed come to more than 100 MB; leave some out." : std::string();
}

std::string DefaultProgramName(const std::string& scriptName) {
    // With no separator, find_last_of gives npos and adding 1 wraps to 0, which keeps the whole
    // name. "a/b.tar.lua" becomes "b.tar.exe", and ".lua" becomes "Program.exe".
    std::string name = scriptName.substr(scriptName.find_last_of("\\/") + 1);
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot);
    return (name.empty() ? std::string("Program") : name) + ".exe";
}

std::string DefaultProgramFolder(const std::string& scriptFolder, bool exampleCopy, const std::string& scriptsFolder) {
    return exampleCopy || scriptFolder.empty() ? scriptsFolder : scriptFolder;
}

// `problem` is written only on a refusal, so the empty result is what tells a caller to read it.
std::string ProgramPathFrom(const std::string& folder, const std::string& name, std::string& problem) {
    // The system drops trailing spaces and dots from a file's name.
    std::string trimmed = name.substr(std::min(name.find_first_not_of(' '), name.size()));
    // A name of nothing but dots makes this npos + 1, which is 0, and so ends up empty and is
    // refused below.
    trimmed.resize(trimmed.find_last_not_of(" .") + 1);
    if (trimmed.empty()) return problem = "Give the program a name.", std::string();
    for (unsigned char c : trimmed)
        if (c < 32 || std::string("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string::npos)
            return problem = "A program's name cannot hold \\ / : * ? \" < > | : " + trimmed, std::string();
    if (folder.empty()) return problem = "Choose the folder the program goes in.", std::string();
    // "game" becomes "game.exe", while a name with a dot anywhere inside is kept as typed.
    if (trimmed.find('.') == std::string::npos) trimmed += ".exe";
    bool separated = folder.back() == '\\' || folder.back() == '/';
    return folder + (separated ? "" : "\\") + trimmed;
}

std::string OutputPathProblem(const std::string& out, const std::string& script,
                              const std::vector<std::string>& torvalePrograms, const OutputPathFacts& facts) {
    // Both callbacks must be set, as calling an empty std::function throws.
    if (facts.samePath(out, script)) return "The program cannot replace its own script.";
    for (const std::string& program : torvalePrograms)
        if (facts.samePath(out, program)) return "The program cannot replace Torvale's own " + out + ".";
    if (facts.running(out)) return out + " is running; close it first.";
    return std::string();
}
