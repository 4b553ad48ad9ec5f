// The IDE application: registers the controls it uses, creates the main window and
// runs the message loop.
//
// Command line (UTF-8): torvale.exe [--run] [--break LINE]... [--memory MB] [--type TEXT]
// [SCRIPT]... The scripts open in tabs when Torvale last closed open again; then each
// script named there is opened in its tab as if chosen in the Open dialog, and the first
// one is shown; each --break sets a breakpoint on that line of the first and enables
// breakpoints; --run then runs it as the Run command does. Without a script, a recovery
// copy left of an untitled script is offered.
// --memory sets the memory limit of every run of the session instead of the one kept in the
// settings (1024 MB unless changed there); the run controller's engine keeps it. --type types TEXT at the end of the
// script, key by key, so that what the editor shows while the user types (completions,
// call tips) can be shown without a user, in pictures of the IDE.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "core/script_engine.h"

class CMainWindow;

struct CommandLine {
    std::string script;                    // the first script
    std::vector<std::string> moreScripts;  // the others, in their order
    bool run = false;
    std::vector<int> breakpoints;
    std::optional<size_t> memoryLimit;  // bytes; else the settings' limit
    std::string typed;
    // What is wrong with the command line, or empty.
    std::string problem;
};
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// Types `text` at the end of the editor's text as the keyboard would, a line end as Enter.
void TypeIntoEditor(HWND editor, const std::string& text);

// The common controls and the editor's window classes; once per process.
bool RegisterIdeControls(HINSTANCE instance);

// One turn of the IDE's message loop: handles the messages waiting for this thread (the
// main window's accelerators and the output window's dialog keys first), then brings the
// main window's bars up to date. False when WM_QUIT came, with its code in `exitCode`.
bool PumpWaitingMessages(CMainWindow& frame, int* exitCode = nullptr);

class CScriptApp {
public:
    int Run(HINSTANCE instance, const std::vector<std::string>& arguments);
};
