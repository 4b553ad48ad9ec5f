#include "ide/framework/user_dialogs.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/script_file.h"
#include "core/wide_text.h"
#include "ide/framework/window_ids.h"
#include "ide/framework/resources.h"

int CSystemDialogs::ShowMessage(HWND owner, const std::string& text, UINT type) {
    // A box without an icon of its own gets the one its question calls for.
    if ((type & MB_ICONMASK) == 0) {
        UINT buttons = type & MB_TYPEMASK;
        type |= (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? MB_ICONQUESTION : MB_ICONEXCLAMATION;
    }
    return MessageBoxW(owner, WideFromUtf8(text).c_str(), WideFromUtf8(LoadResourceString(IDS_APP_TITLE)).c_str(),
                       type);
}

std::string SaveAllQuestion(const std::vector<std::string>& names) {
    std::string text = "Save changes to these scripts?\n";
    for (const std::string& name : names) text += "\n" + name;
    return text;
}

// A task dialog, whose buttons say what they do.
int CSystemDialogs::AskToSaveAll(HWND owner, const std::vector<std::string>& names) {
    std::wstring title = WideFromUtf8(LoadResourceString(IDS_APP_TITLE));
    std::wstring text = WideFromUtf8(SaveAllQuestion(names));
    const TASKDIALOG_BUTTON buttons[] = {{IDYES, L"&Save All"}, {IDNO, L"&Discard"}};
    TASKDIALOGCONFIG config = {};
    config.cbSize = sizeof config;
    config.hwndParent = owner;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.dwCommonButtons = TDCBF_CANCEL_BUTTON;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = TD_WARNING_ICON;
    config.pszContent = text.c_str();
    config.cButtons = sizeof buttons / sizeof buttons[0];
    config.pButtons = buttons;
    config.nDefaultButton = IDYES;
    int answer = IDCANCEL;
    if (FAILED(TaskDialogIndirect(&config, &answer, nullptr, nullptr))) return IDCANCEL;
    return answer;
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
    // The current folder is the running script's, where it finds its files: a dialog
    // never moves it.
    ofn.Flags = request.flags | OFN_EXPLORER | OFN_NOCHANGEDIR;
    BOOL chosen = request.save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
    if (!chosen) return false;
    path = Utf8FromWide(file.data());
    return true;
}

namespace {

// A file: URL of a full path, its bytes beyond plain letters and digits escaped.
std::string FileUrl(const std::string& path) {
    std::string url = "file:///";
    for (unsigned char c : path) {
        if (c == '\\') {
            url += '/';
        } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                   std::strchr("/:._-~", c) != nullptr) {
            url += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            url += escaped;
        }
    }
    return url;
}

}  // namespace

// The shell opens a file's program with the file's path, which has no place for a section:
// a section is reached through a page of our own that sends the browser on to it.
bool CSystemDialogs::OpenPage(HWND owner, const std::string& path, const std::string& anchor) {
    std::string shown = path;
    if (!anchor.empty()) {
        wchar_t folder[MAX_PATH + 1] = {};
        if (GetTempPathW(MAX_PATH + 1, folder) == 0) return false;
        shown = Utf8FromWide(folder) + "torvale-help.html";
        std::string target = FileUrl(path) + "#" + anchor;
        std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                           "<meta http-equiv=\"refresh\" content=\"0; url=" + target + "\"></head>"
                           "<body><a href=\"" + target + "\">" + anchor + "</a></body></html>\n";
        if (!WriteScriptFile(shown, page)) return false;
    }
    HINSTANCE result = ShellExecuteW(owner, L"open", WideFromUtf8(shown).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool CSystemDialogs::OpenFolder(HWND owner, const std::string& folder) {
    std::wstring argument = L"\"" + WideFromUtf8(folder) + L"\"";
    HINSTANCE result = ShellExecuteW(owner, L"open", L"explorer.exe", argument.c_str(), nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32;
}
