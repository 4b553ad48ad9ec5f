#include "tests/real_input.h"

#include <windows.h>

#include <fstream>

bool RunUnixCommand(const std::string& command, const std::function<void()>& serve) {
    // Wine starts a Unix program but gives no handle to wait on: the shell leaves its
    // status in a file of its own, and the file's appearance ends the wait.
    // Named for the X display too: test passes side by side, each with a Wine of its own,
    // may give their programs the same process ids.
    static int count = 0;
    char display[32] = {};
    GetEnvironmentVariableA("DISPLAY", display, sizeof display);
    std::string screen;
    for (const char* c = display; *c != '\0'; ++c)
        if (*c >= '0' && *c <= '9') screen += *c;
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    std::string done = "/tmp/torvale-input-" + screen + "-" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(now.QuadPart) + "-" + std::to_string(++count);
    std::string windowsDone = "Z:" + done;
    for (char& c : windowsDone)
        if (c == '/') c = '\\';
    DeleteFileA(windowsDone.c_str());
    std::string script = command + "; echo $? >" + done + ".part && mv " + done + ".part " + done;
    // Wine splits the command line into the program's arguments by Windows' rules.
    std::string quoted = "/bin/sh -c \"";
    size_t backslashes = 0;
    for (char c : script) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        quoted += c;
        backslashes = 0;
    }
    quoted.append(2 * backslashes, '\\');
    quoted += "\"";
    std::wstring line(quoted.size() + 1, L'\0');
    line.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, quoted.c_str(), -1, &line[0],
                                                        static_cast<int>(line.size()))));
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    if (process.hProcess != nullptr) CloseHandle(process.hProcess);
    if (process.hThread != nullptr) CloseHandle(process.hThread);
    DWORD start = GetTickCount();
    while (GetFileAttributesA(windowsDone.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount() - start > 20000) return false;
        serve();
        Sleep(10);
    }
    int status = -1;
    std::ifstream(windowsDone) >> status;
    DeleteFileA(windowsDone.c_str());
    return status == 0;
}

bool RealInput(const std::string& arguments, const std::function<void()>& serve) {
    return RunUnixCommand("xdotool " + arguments, serve);
}

bool RealTyping(const std::string& text, const std::function<void()>& serve) {
    // xdotool types a line feed as a key of its own, not the Return key a person presses.
    std::string command;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!part.empty()) {
            std::string quoted = "'";
            for (char c : part) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
            command += (command.empty() ? "" : " && ") + std::string("xdotool type --delay 30 -- ") + quoted + "'";
        }
        if (end == std::string::npos) break;
        command += (command.empty() ? "" : " && ") + std::string("xdotool key Return");
        start = end + 1;
    }
    return command.empty() || RunUnixCommand(command, serve);
}
