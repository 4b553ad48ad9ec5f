// Script files on disk: the text stored byte for byte, for the editor and the runner.
// No windows. Paths are UTF-8 (core/wide_text.h).
#pragma once

#include <string>

// Reads the whole file; false when it cannot be opened or read.
bool ReadScriptFile(const std::string& path, std::string& bytes);
// Writes exactly `bytes`: into a new file beside `path`, which then replaces the old one
// in one step. False when any of it fails; the file at `path` is then as it was.
bool WriteScriptFile(const std::string& path, const std::string& bytes);
// The file name part of a path, extension included.
std::string FileNamePart(const std::string& path);
