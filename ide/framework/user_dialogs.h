// The questions the IDE puts to the user in system dialogs (message boxes and the file
// dialogs) and the pages it shows in the user's browser. Frames reach them through this
// interface, so tests can answer them and see what would open. Texts and
// paths are UTF-8, so a path in any language is shown and chosen whole.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>
#include <vector>

struct FileDialogRequest {
    bool save = false;             // a save dialog, else an open dialog
    std::string filter;            // "Name|pattern|Name|pattern||"
    std::string defaultExtension;  // appended when the user types none; empty for none
    std::string initialName;
    std::string initialFolder;     // empty for the dialog's own choice
    DWORD flags = 0;               // OFN_ flags
};

class IUserDialogs {
public:
    virtual ~IUserDialogs() = default;
    // A message box with the program's title; answers IDOK, IDYES, IDNO or IDCANCEL.
    virtual int ShowMessage(HWND owner, const std::string& text, UINT type) = 0;
    // One question about several scripts with unsaved changes, listed by `names`, with
    // the buttons Save All (IDYES), Discard (IDNO) and Cancel (IDCANCEL).
    virtual int AskToSaveAll(HWND owner, const std::vector<std::string>& names) = 0;
    // The system's file dialog; true with the full path when the user chose OK.
    virtual bool ChooseFile(HWND owner, const FileDialogRequest& request, std::string& path) = 0;
    // Shows the HTML file `path` in the user's browser, at the section `anchor` when that
    // is not empty; false when no program took it.
    virtual bool OpenPage(HWND owner, const std::string& path, const std::string& anchor) = 0;
    // Shows `folder` in the system's file explorer; false when it could not be started.
    virtual bool OpenFolder(HWND owner, const std::string& folder) = 0;
};

class CSystemDialogs : public IUserDialogs {
public:
    int ShowMessage(HWND owner, const std::string& text, UINT type) override;
    int AskToSaveAll(HWND owner, const std::vector<std::string>& names) override;
    bool ChooseFile(HWND owner, const FileDialogRequest& request, std::string& path) override;
    bool OpenPage(HWND owner, const std::string& path, const std::string& anchor) override;
    bool OpenFolder(HWND owner, const std::string& folder) override;
};

// The question AskToSaveAll asks, with the names one a line.
std::string SaveAllQuestion(const std::vector<std::string>& names);
