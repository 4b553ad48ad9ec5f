#include "ide/recovery_file.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <utility>

#include "core/script_file.h"
#include "core/wide_text.h"
#include "ide_logic/recovery_name.h"

namespace {

// What the names of a script's copies begin with, in the recovery folder.
std::string CopyStem(const std::string& scriptPath) {
    std::wstring folded = WideFromUtf8(scriptPath);
    if (!folded.empty()) CharUpperBuffW(&folded[0], static_cast<DWORD>(folded.size()));
    return RecoveryStem(scriptPath.empty() ? std::string() : FileNamePart(scriptPath), folded);
}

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
    return folder.empty() ? std::string() : folder + "\\" + RecoveryCopyName(CopyStem(scriptPath), 1);
}

std::vector<std::string> RecoveryFilesFor(const std::string& scriptPath) {
    std::vector<std::pair<int, std::string>> found;
    std::string folder = RecoveryFolder();
    if (folder.empty()) return {};
    std::string stem = CopyStem(scriptPath);
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(WideFromUtf8(folder + "\\" + stem + "*.lua").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = Utf8FromWide(entry.cFileName);
            if (int n = RecoveryCopyNumber(stem, name)) found.emplace_back(n, folder + "\\" + name);
        } while (FindNextFileW(search, &entry));
        FindClose(search);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> files;
    for (auto& f : found) files.push_back(std::move(f.second));
    return files;
}

CRecoveryLock::CRecoveryLock(CRecoveryLock&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}

CRecoveryLock& CRecoveryLock::operator=(CRecoveryLock&& other) noexcept {
    if (this != &other) {
        Release();
        m_handle = std::exchange(other.m_handle, nullptr);
    }
    return *this;
}

// The lock is a file beside the copy that its holder keeps open for itself alone; the
// system closes it, and so deletes it, when the holder ends.
bool CRecoveryLock::Take(const std::string& copyPath) {
    Release();
    HANDLE lock = CreateFileW(WideFromUtf8(copyPath + ".lock").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (lock == INVALID_HANDLE_VALUE) return false;
    m_handle = lock;
    return true;
}

void CRecoveryLock::Release() {
    if (m_handle != nullptr) CloseHandle(static_cast<HANDLE>(m_handle));
    m_handle = nullptr;
}

std::string ClaimRecoveryFile(const std::string& scriptPath, CRecoveryLock& lock) {
    std::string folder = RecoveryFolder();
    if (folder.empty()) return std::string();
    std::string stem = CopyStem(scriptPath);
    for (int n = 1; n <= kMaxRecoveryCopies; ++n) {
        std::string file = folder + "\\" + RecoveryCopyName(stem, n);
        if (!lock.Take(file)) continue;
        // A copy nobody holds is work left by an instance that ended: it waits to be offered.
        if (!PathExists(file)) return file;
        lock.Release();
    }
    return std::string();
}

bool WriteRecoveryFile(const std::string& recoveryPath, const std::string& text) {
    return !recoveryPath.empty() && WriteScriptFile(recoveryPath, text);
}

bool IsNewerFile(const std::string& path, const std::string& than) {
    ULONGLONG mine = 0, theirs = 0;
    if (!LastWriteTime(path, mine)) return false;
    return !LastWriteTime(than, theirs) || mine > theirs;
}

void DeleteFileAt(const std::string& path) {
    if (!path.empty()) DeleteFileW(WideFromUtf8(path).c_str());
}
