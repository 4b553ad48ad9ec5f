// The IDE application: registers the controls it uses, creates the main frame and
// runs the message loop.
//
// Command line: torvale.exe [--run] [SCRIPT]. A script named there is opened as if
// chosen in the Open dialog; --run then runs it as the Run command does.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class CMainFrame;

// The common controls and the editor's window classes; once per process.
bool RegisterIdeControls(HINSTANCE instance);

// One turn of the IDE's message loop: handles the messages waiting for this thread (the
// frame's accelerators and the output window's dialog keys first), then brings the
// frame's bars up to date. False when WM_QUIT came, with its code in `exitCode`.
bool PumpWaitingMessages(CMainFrame& frame, int* exitCode = nullptr);

class CScriptApp {
public:
    int Run(HINSTANCE instance, const std::vector<std::string>& arguments);
};
