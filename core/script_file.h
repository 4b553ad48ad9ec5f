// Files on disk stored byte for byte: scripts for the editor and the runner, pictures
// for image.save.
// No windows. Paths are UTF-8 (core/wide_text.h).
#pragma once

#include <cstdio>
#include <string>

// Why `path` names no file to read or write: it holds a zero byte (the system would see
// only the part before it), its last part is a name the system keeps for a device (CON,
// NUL, COM1... with any extension, in any folder) or it is a folder. Empty when it may
// name a file; a script's name is checked once, before the file system sees it.
std::string PathProblem(const std::string& path);
// Whether the file can be opened for reading.
bool CanOpenFile(const std::string& path);
// Reads the whole file; false when it cannot be opened or read, or names no file.
bool ReadScriptFile(const std::string& path, std::string& bytes);
// Writes exactly `bytes`: into a new file beside `path`, forced to the disk, which then
// replaces the old one in one step that is itself on the disk when this returns. False when
// any of it fails; the file at `path` is then as it was, and nothing is left beside it.
bool WriteScriptFile(const std::string& path, const std::string& bytes);

// A file open for reading that holds `size` bytes from `data` (a copy in the system's
// temporary folder, gone when the file is closed or the program ends); `text` reads it as
// a file opened in text mode reads. Null when no such file can be made.
std::FILE* OpenCopyOfBytes(const char* data, size_t size, bool text);

// The calls that make a save durable, replaceable so that a test can watch their order or
// make one fail. `flush` forces a written file's bytes to the disk; `replace` puts the file
// `written` in the place of `path` in one step and returns once that step is on the disk.
struct ScriptFileApi {
    bool (*flush)(std::FILE* file);
    bool (*replace)(const std::string& path, const std::string& written);
};
ScriptFileApi SystemScriptFileApi();
void SetScriptFileApi(const ScriptFileApi& api);
// The file name part of a path, extension included; and the folder part, without its last
// separator (empty for a bare name).
std::string FileNamePart(const std::string& path);
std::string FolderPart(const std::string& path);
// The full path of the file `name` names from the folder `folder` (the current one when
// empty; a full name stays as it is), its "." and ".." parts resolved: one text for two
// names of one file, as far as names tell (links aside). SameFile compares two of them
// as the file system compares names: case aside on Windows.
std::string FullPathIn(const std::string& folder, const std::string& name);
bool SameFile(const std::string& a, const std::string& b);
// A script's title: its first comment line up to the first colon or full stop ("Clock"
// of "-- Clock: an analogue clock..."), the whole line when it has neither; empty when no
// line before the first line of code is a comment. A long comment's brackets are no part of it.
std::string ScriptTitle(const std::string& text);
