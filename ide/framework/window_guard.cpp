#include "ide/framework/window_guard.h"

#include <string>

#include "ide/framework/window_ids.h"
#include "ide/framework/resources.h"

void ReportHandlerFailure(HWND window, const char* what) {
    std::string text = "The command could not be completed";
    text += what != nullptr ? std::string(": ") + what : std::string(".");
    MessageBoxA(IsWindow(window) ? window : nullptr, text.c_str(), LoadResourceString(IDS_APP_TITLE).c_str(),
                MB_OK | MB_ICONERROR);
}
