// The IDE application: registers the controls it uses, creates the main frame and
// runs the message loop.
//
// Command line: torvale.exe [--run] [SCRIPT]. A script named there is opened as if
// chosen in the Open dialog; --run then runs it as the Run command does.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// The common controls and the editor's window classes; once per process.
bool RegisterIdeControls(HINSTANCE instance);

class CScriptApp {
public:
    int Run(HINSTANCE instance, const std::vector<std::string>& arguments);
};
