// torvale.exe: the IDE.
#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ide/script_app.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    std::vector<std::string> arguments(__argv + 1, __argv + __argc);
    CScriptApp app;
    return app.Run(instance, arguments);
}
