#include "ide/framework/user_dialogs.h"

#include <vector>

#include "core/wide_text.h"
#include "ide/framework/frame_ids.h"
#include "ide/framework/resources.h"

int CSystemDialogs::ShowMessage(HWND owner, const std::string& text, UINT type) {
    // A box without an icon of its own gets the one its question calls for.
    if ((type & MB_ICONMASK) == 0) {
        UINT buttons = type & MB_TYPEMASK;
        type |= (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? MB_ICONQUESTION : MB_ICONEXCLAMATION;
    }
    return MessageBoxW(owner, WideFromUtf8(text).c_str(), WideFromUtf8(LoadResourceString(AFX_IDS_APP_TITLE)).c_str(),
                       type);
}

bool CSystemDialogs::ChooseFile(HWND owner, const FileDialogRequest& request, std::string& path) {
    // The dialog wants the filter's parts separated by zero bytes instead of bars.
    std::wstring filter = WideFromUtf8(request.filter);
    for (wchar_t& c : filter)
        if (c == L'|') c = L'\0';
    filter.push_back(L'\0');
    std::vector<wchar_t> file(32768, L'\0');
    WideFromUtf8(request.initialName).copy(file.data(), file.size() - 1);
    std::wstring extension = WideFromUtf8(request.defaultExtension);
    std::wstring folder = WideFromUtf8(request.initialFolder);

    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    ofn.Flags = request.flags | OFN_EXPLORER;
    BOOL chosen = request.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!chosen) return false;
    path = Utf8FromWide(file.data());
    return true;
}
