// A script exported as a program of its own: its text and the files it carries written into
// a copy of the player. One way for torvale-run's --export and the IDE's Export as Program.
// Paths are UTF-8.
#pragma once

#include <string>
#include <vector>

#include "export/export_plan.h"

struct ProgramExport {
    std::string folder;              // the script's folder (full), whose files it carries
    std::string script;              // the script's name in it
    std::string text;                // the script's text, as a run takes it
    std::vector<std::string> files;  // the other files it carries, named as OfferedFiles names them
    std::string out;                 // the program (full path)
    std::string icon;                // an .ico or .png file; empty for Torvale's
    std::string arch = sizeof(void*) == 8 ? "win64" : "win32";
    bool hideOutput = false;         // the player's Output window stays hidden when the script prints
};

// Every file under `folder`, named relative to it with '/' between folders.
std::vector<FolderFile> ListFolderFiles(const std::string& folder);

// The player that makes programs for `arch` ("win64" or "win32"): beside the program in
// `programFolder` as the package has it (torvale-player-ARCH.exe, or torvale-player.exe for
// the program's own), else, for the program's own, where a build puts it. Empty when there
// is none.
std::string FindPlayer(const std::string& arch, const std::string& programFolder);

// Writes the program; false with the sentence that says why (a syntax error in the script,
// an icon or a file that cannot be read, too many bytes, an output that is the script,
// Torvale's own program or a running one). The program is written beside `out`, checked
// and only then moved into place, so a failure leaves nothing there or beside it.
bool ExportProgram(const ProgramExport& request, const std::string& programFolder, std::string& problem);
