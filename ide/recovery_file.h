// Recovery copies of scripts with unsaved changes, so a crash or a killed process loses
// at most the last minute of work: one file per script and running instance in the user's
// local application data folder (%LOCALAPPDATA%\Torvale\Recovery), named after the
// script's path, or "untitled" for a script never saved, with "-2", "-3"... for the copies
// of further instances. While an instance runs it holds a lock beside each copy it keeps;
// a copy whose lock nobody holds was left by an instance that ended without removing it.
// Paths are UTF-8.
#pragma once

#include <string>
#include <vector>

// The folder, created when missing; empty when there is no such folder.
std::string RecoveryFolder();
// The first name a copy of the script at `scriptPath` (empty for an untitled one) takes.
std::string RecoveryFileFor(const std::string& scriptPath);
// Every copy of that script there is, live or left behind, the first name first.
std::vector<std::string> RecoveryFilesFor(const std::string& scriptPath);

// The lock by which an instance keeps a copy as its own. The system lets it go when the
// instance ends, however it ends, so a killed instance leaves its copy free to offer.
class CRecoveryLock {
public:
    CRecoveryLock() = default;
    ~CRecoveryLock() { Release(); }
    CRecoveryLock(CRecoveryLock&& other) noexcept;
    CRecoveryLock& operator=(CRecoveryLock&& other) noexcept;
    CRecoveryLock(const CRecoveryLock&) = delete;
    CRecoveryLock& operator=(const CRecoveryLock&) = delete;

    // False when an instance, this one included, holds the lock of the copy at `copyPath`.
    bool Take(const std::string& copyPath);
    void Release();

private:
    void* m_handle = nullptr;
};

// A name for a new copy of the script, locked in `lock`: the first one that no running
// instance holds and where no copy waits to be offered. Empty when there is none.
std::string ClaimRecoveryFile(const std::string& scriptPath, CRecoveryLock& lock);
// Writes the copy through a new file, as a save does.
bool WriteRecoveryFile(const std::string& recoveryPath, const std::string& text);
// True when the file at `path` was written later than the one at `than`, or `than` is gone.
bool IsNewerFile(const std::string& path, const std::string& than);
void DeleteFileAt(const std::string& path);
