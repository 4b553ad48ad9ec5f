// The IDE benchmarks' answers to the frame's questions: No to every message box, no file
// chosen and no page or folder opened, so that nothing waits for a user.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ide/framework/user_dialogs.h"

class CNoDialogs : public IUserDialogs {
public:
    int ShowMessage(HWND, const std::string&, UINT) override { return IDNO; }
    int AskToSaveAll(HWND, const std::vector<std::string>&) override { return IDNO; }
    bool ChooseFile(HWND, const FileDialogRequest&, std::string&) override { return false; }
    bool OpenPage(HWND, const std::string&, const std::string&) override { return false; }
    bool OpenFolder(HWND, const std::string&) override { return false; }
};
