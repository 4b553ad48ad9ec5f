// Text between the platform's wide strings, UTF-8 and the code pages of older files. All
// text travels through Torvale as UTF-8, paths and scripts alike, so a name or a line in
// any language survives; it becomes wide strings at calls into the platform that need them.
#pragma once

#include <string>
#include <vector>

std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);

// The ANSI code page the system's language gave programs before UTF-8 (1252 in Western
// Europe, 1251 for Russian, 932 for Japanese): what an older editor wrote a script in.
// Torvale's own code page is UTF-8 (the programs' manifest), so GetACP cannot tell it.
unsigned LegacyCodePage();

// A script file's bytes as the UTF-8 text an editor shows. Bytes that are not UTF-8 are
// read in the legacy code page.
struct ScriptFileText {
    std::string text;
    bool byteOrderMark = false;   // the file began with one; it is not in `text`
    unsigned legacyCodePage = 0;  // the code page the bytes were read in; 0 when UTF-8
    bool unreadable = false;      // some bytes were not text in that code page either
};
ScriptFileText ScriptTextFromFile(const std::string& bytes);

// This process's command line arguments after the program's name, in UTF-8.
std::vector<std::string> CommandLineArguments();

// Whether a file or folder of that name (UTF-8; a relative one from the current folder)
// exists, and the current folder, where a relative name is looked for.
bool PathExists(const std::string& path);
std::string WorkingFolder();

// The full form of a path, so that two names of one file compare equal; and whether two
// full paths name the same file, as the file system compares names (case aside).
std::wstring FullPath(const std::wstring& path);
bool SamePath(const std::wstring& a, const std::wstring& b);
// The file of the running program.
std::wstring ProgramPath();
