// desktop-run NAME PROGRAM [ARGS...]: runs a program on the named desktop and returns its
// exit code. Under Wine a named desktop is a virtual desktop: one X window holding all
// of the program's windows, so nothing waits for a window manager that Xvfb lacks.
#include <windows.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: desktop-run NAME PROGRAM [ARGS...]\n");
        return 125;
    }
    std::string command;
    for (int i = 2; i < argc; ++i) {
        if (i > 2) command += ' ';
        command += '"';
        command += argv[i];
        command += '"';
    }
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.lpDesktop = argv[1];
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        std::fprintf(stderr, "desktop-run: cannot start %s (error %lu)\n", argv[2], GetLastError());
        return 125;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
}
