#include "ide/recovery_file.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdint>
#include <cstdio>

#include "core/script_file.h"
#include "core/wide_text.h"

namespace {

bool LastWriteTime(const std::string& path, ULONGLONG& time) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data)) return false;
    time = (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    return true;
}

}  // namespace

std::string RecoveryFolder() {
    wchar_t base[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, base)))
        return std::string();
    std::wstring folder = std::wstring(base) + L"\\Torvale";
    CreateDirectoryW(folder.c_str(), nullptr);
    folder += L"\\Recovery";
    CreateDirectoryW(folder.c_str(), nullptr);
    return Utf8FromWide(folder);
}

std::string RecoveryFileFor(const std::string& scriptPath) {
    std::string folder = RecoveryFolder();
    if (folder.empty()) return std::string();
    if (scriptPath.empty()) return folder + "\\untitled.lua";
    // Scripts of the same name in different folders get different copies: the name
    // carries a hash of the whole path, in the case the file system ignores.
    std::wstring wide = WideFromUtf8(scriptPath);
    CharUpperBuffW(&wide[0], static_cast<DWORD>(wide.size()));
    uint32_t hash = 2166136261u;
    for (wchar_t c : wide) hash = (hash ^ static_cast<uint32_t>(c)) * 16777619u;
    char tag[16];
    std::snprintf(tag, sizeof tag, "%08x", static_cast<unsigned>(hash));
    return folder + "\\" + FileNamePart(scriptPath) + "-" + tag + ".lua";
}

bool WriteRecoveryFile(const std::string& recoveryPath, const std::string& text) {
    return !recoveryPath.empty() && WriteScriptFile(recoveryPath, text);
}

bool IsNewerFile(const std::string& path, const std::string& than) {
    ULONGLONG mine = 0, theirs = 0;
    if (!LastWriteTime(path, mine)) return false;
    return !LastWriteTime(than, theirs) || mine > theirs;
}

bool FileExists(const std::string& path) {
    return GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void DeleteFileAt(const std::string& path) {
    if (!path.empty()) DeleteFileW(WideFromUtf8(path).c_str());
}
