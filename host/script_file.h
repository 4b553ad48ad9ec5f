// Script files on disk: the text stored byte for byte, for the editor and the runner.
// No windows.
#pragma once

#include <string>

// Reads the whole file; false when it cannot be opened or read.
bool ReadScriptFile(const std::string& path, std::string& bytes);
// Writes exactly `bytes`; false when the file cannot be created or not all of it was
// written.
bool WriteScriptFile(const std::string& path, const std::string& bytes);
// The file name part of a path, extension included.
std::string FileNamePart(const std::string& path);
