// The reading functions of Lua's library in an exported program: dofile, loadfile,
// require, io.open for reading and io.lines find the files the program carries (the
// engine's file bundle) before they look on the disk.
#pragma once

class CScriptStack;

// Does nothing for a run without a bundle.
void RegisterBundleFunctions(CScriptStack& s);
