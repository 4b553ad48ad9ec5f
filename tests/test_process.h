// Starting the programs under test. Wine under load now and then fails to start a process
// at all; the program is not to blame for that, so a start is tried again.
#pragma once

#include <windows.h>

#include <string>

// CreateProcessW of `command` with inherited handles, in `folder` (null: this one), tried
// three times; false with the last error when none started.
inline bool StartTestProcess(std::wstring command, const wchar_t* folder, STARTUPINFOW& startup,
                             PROCESS_INFORMATION& process, DWORD* error = nullptr) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0) Sleep(250);
        if (CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, folder, &startup, &process))
            return true;
    }
    if (error != nullptr) *error = GetLastError();
    return false;
}
