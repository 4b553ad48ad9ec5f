// What the export offers before it writes anything, with no window: the files of the
// script's folder and which are chosen, their total against the limit, the program's
// default name and folder, and what is wrong with an output path. The IDE's Export dialog
// shows these and torvale-run follows them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A file of the script's folder: its name relative to the folder ('/' between folders)
// and its size.
struct FolderFile {
    std::string name;
    uint64_t size = 0;
};

struct OfferedFile {
    std::string name;
    uint64_t size = 0;
    bool chosen = true;
};

// The script first (always carried), then, by name, the pictures, sounds and Lua files of
// its folder and those an --include pattern names, all chosen. `folder` lists the folder;
// the script is offered once even when it is not in the list (a copy of an example
// exported from its text).
std::vector<OfferedFile> OfferedFiles(const std::string& script, uint64_t scriptSize,
                                      const std::vector<FolderFile>& folder,
                                      const std::vector<std::string>& includes);

// The bytes of the chosen files.
uint64_t ChosenBytes(const std::vector<OfferedFile>& files);
// "120 bytes", "2.9 KB", "4.2 MB"; and "4.2 MB of at most 100 MB" for a total.
std::string SizeText(uint64_t bytes);
std::string ChosenSizeText(uint64_t bytes);
// Empty within kMaxExportBytes, else the sentence that refuses the export.
std::string ExportSizeProblem(uint64_t bytes);

// The program's name proposed for a script ("game.lua" -> "game.exe"): its file name
// without the extension, or "Program" when nothing is left.
std::string DefaultProgramName(const std::string& scriptName);
// The folder proposed for the program: the script's own, or the user's scripts folder for
// a copy of an example, whose folder is the installed program's.
std::string DefaultProgramFolder(const std::string& scriptFolder, bool exampleCopy, const std::string& scriptsFolder);

// The full path of the program from the dialog's name and folder, adding ".exe" when the
// name has no extension of its own; empty with `problem` set when the name cannot be a
// file's (empty, or with a character names cannot hold) or the folder is empty.
std::string ProgramPathFrom(const std::string& folder, const std::string& name, std::string& problem);

// How the output path relates to what it must not replace, asked of the system.
struct OutputPathFacts {
    std::function<bool(const std::string&, const std::string&)> samePath;  // full paths, as the system compares
    std::function<bool(const std::string&)> running;                        // a process runs from the file
};
// Empty when the program may be written at `out` (all full paths), else why not: it is the
// script itself, one of Torvale's own programs, or a program that is running.
std::string OutputPathProblem(const std::string& out, const std::string& script,
                              const std::vector<std::string>& torvalePrograms, const OutputPathFacts& facts);
