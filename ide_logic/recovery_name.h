// The names of recovery copies: each open document with unsaved changes has its own copy,
// named after its script's path ("NAME-HASH.lua"), or "untitled.lua" for a script never
// saved; further copies of one script (several untitled tabs, further instances) take
// "-2", "-3"... up to kMaxRecoveryCopies.
#pragma once

#include <string>

constexpr int kMaxRecoveryCopies = 100;

// What the names of the copies of one script begin with: "untitled" when `fileName` is
// empty; else the file name and a hash of the whole path in the case the file system
// ignores (`foldedPath`, upper case, as UTF-16 code units), so that scripts of one name
// in different folders get different copies.
std::string RecoveryStem(const std::string& fileName, const std::wstring& foldedPath);
// The name of copy `n` (from 1) of the script with that stem.
std::string RecoveryCopyName(const std::string& stem, int n);
// Which copy of the script with that stem the file `name` is; 0 when it is none of them.
int RecoveryCopyNumber(const std::string& stem, const std::string& name);
