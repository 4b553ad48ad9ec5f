// Recovery copies of scripts with unsaved changes, so a crash or a killed process loses
// at most the last minute of work: one file per script in the user's local application
// data folder (%LOCALAPPDATA%\Torvale\Recovery), named after the script's path, or
// "untitled.lua" for a script never saved. Paths are UTF-8.
#pragma once

#include <string>

// The folder, created when missing; empty when there is no such folder.
std::string RecoveryFolder();
// Where the copy of the script at `scriptPath` (empty for an untitled one) is kept.
std::string RecoveryFileFor(const std::string& scriptPath);
// Writes the copy through a new file, as a save does.
bool WriteRecoveryFile(const std::string& recoveryPath, const std::string& text);
// True when the file at `path` was written later than the one at `than`, or `than` is gone.
bool IsNewerFile(const std::string& path, const std::string& than);
bool FileExists(const std::string& path);
void DeleteFileAt(const std::string& path);
