// torvale-run --export: a script and its files written into a copy of the player, as a
// program of its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Whether the command line asks for an export.
bool IsExportCommand(const std::vector<std::string>& args);
// Exports as the arguments say; `say` gets every line for the user. The exit status: 0
// when the program was written, 1 when the export failed, 3 for a usage error.
int RunExport(const std::vector<std::string>& args, const std::function<void(const std::string&)>& say);
