#include "ide/framework/user_dialogs.h"

#include <vector>

#include "ide/framework/frame_ids.h"
#include "ide/framework/resources.h"

int CSystemDialogs::ShowMessage(HWND owner, const std::string& text, UINT type) {
    // A box without an icon of its own gets the one its question calls for.
    if ((type & MB_ICONMASK) == 0) {
        UINT buttons = type & MB_TYPEMASK;
        type |= (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? MB_ICONQUESTION : MB_ICONEXCLAMATION;
    }
    return MessageBoxA(owner, text.c_str(), LoadResourceString(AFX_IDS_APP_TITLE).c_str(), type);
}

bool CSystemDialogs::ChooseFile(HWND owner, const FileDialogRequest& request, std::string& path) {
    // The dialog wants the filter's parts separated by zero bytes instead of bars.
    std::string filter = request.filter;
    for (char& c : filter)
        if (c == '|') c = '\0';
    filter.push_back('\0');
    std::vector<char> file(32768, '\0');
    request.initialName.copy(file.data(), file.size() - 1);

    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrDefExt = request.defaultExtension.empty() ? nullptr : request.defaultExtension.c_str();
    ofn.Flags = request.flags | OFN_EXPLORER;
    BOOL chosen = request.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    if (!chosen) return false;
    path = file.data();
    return true;
}
