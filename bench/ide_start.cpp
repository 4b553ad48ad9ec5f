// ide-start-bench PLAIN.exe IDE.exe: how soon each program's main window shows, from
// the launch of its process to a visible top-level window of that process that no other
// window owns, with the
// same launcher for both: a plain Win32 window's program and the IDE take turns, and
// each figure is the median of its runs. Each program is closed through its window and
// waited for before the next launch.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kRounds = 9;
// A program whose window has not shown by then counts as failed.
const DWORD kLimitMs = 20000;

struct Search {
    DWORD process;
    HWND found;
};

BOOL CALLBACK FindShown(HWND hwnd, LPARAM lParam) {
    Search& search = *reinterpret_cast<Search*>(lParam);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    // The main window is the one no other window owns (the IDE's Output window floats
    // owned by it).
    if (process != search.process || !IsWindowVisible(hwnd) || GetWindow(hwnd, GW_OWNER) != nullptr) return TRUE;
    search.found = hwnd;
    return FALSE;
}

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return (to.QuadPart - from.QuadPart) * 1000.0 / frequency.QuadPart;
}

// Milliseconds from CreateProcess to the program's first shown window, or -1.
double TimeStart(const wchar_t* program) {
    std::wstring command = L"\"" + std::wstring(program) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    LARGE_INTEGER start, now;
    QueryPerformanceCounter(&start);
    if (!CreateProcessW(program, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return -1;
    Search search = {info.dwProcessId, nullptr};
    double ms = -1;
    for (;;) {
        EnumWindows(FindShown, reinterpret_cast<LPARAM>(&search));
        QueryPerformanceCounter(&now);
        if (search.found != nullptr) {
            ms = Milliseconds(start, now);
            break;
        }
        if (Milliseconds(start, now) > kLimitMs || WaitForSingleObject(info.hProcess, 0) == WAIT_OBJECT_0) break;
        Sleep(1);
    }
    if (search.found != nullptr) PostMessageW(search.found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(info.hProcess, kLimitMs) != WAIT_OBJECT_0) {
        TerminateProcess(info.hProcess, 1);
        WaitForSingleObject(info.hProcess, INFINITE);
        ms = -1;
    }
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return ms;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: ide-start-bench PLAIN.exe IDE.exe\n");
        return 3;
    }
    std::vector<double> plain, ide;
    // One launch of each first, unmeasured: the first start of a program reads its files
    // from the disk, later ones from memory, as a user's second start does.
    TimeStart(argv[1]);
    TimeStart(argv[2]);
    for (int round = 0; round < kRounds; ++round) {
        double p = TimeStart(argv[1]), i = TimeStart(argv[2]);
        if (p < 0 || i < 0) {
            std::printf("IDE start: a program's window did not show\n");
            return 1;
        }
        plain.push_back(p);
        ide.push_back(i);
    }
    double p = Median(plain), i = Median(ide);
    std::printf("IDE start: main window shown after %.0f ms, a plain window after %.0f ms: %.2f times "
                "(target: at most 1.5)\n", i, p, i / p);
    return 0;
}
