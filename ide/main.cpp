// torvale.exe: the IDE.
#include <windows.h>

#include "core/wide_text.h"
#include "ide/script_app.h"

// Runs the application object on the command line's arguments, returning its exit code.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    CScriptApp app;
    return app.Run(instance, CommandLineArguments());
}
