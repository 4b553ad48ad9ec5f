// torvale-player: runs one script through the same run sequence as the IDE. An exported
// program carries its script and files as a resource (PLAYER_FILES_NAME) and runs in its
// own folder; the plain player runs the script file its command line names. Printed text
// goes to a small Output window, shown when the script first prints unless the export
// keeps it hidden. An error ends the run with a message box holding the report; Shift+F7
// halts; the program ends when the script ends (once its Output window, if it shows, is
// closed), and when its Output window is closed.
#include <windows.h>

#include <string>

#include "core/file_bundle.h"
#include "core/script_file.h"
#include "core/wide_text.h"
#include "host/run_controller.h"
#include "platform/gdi_text.h"
#include "export/player_resources.h"

namespace {

const wchar_t kOutputClass[] = L"TorvalePlayerOutput";
// The Output window keeps the last this many characters of what was printed.
constexpr int kKeptText = 1 << 20;

// What one run of the player shows: the Output window (which is also the run's view),
// and the message box of an error.
class CPlayerView : public IRunView {
public:
    CPlayerView(const std::string& scriptName, bool hideOutput) : m_scriptName(scriptName), m_hideOutput(hideOutput) {}

    void Attach(HWND window, HWND text) {
        m_window = window;
        m_text = text;
    }
    void AppendText(const std::string& text, Text kind) override {
        if (kind != Text::Printed || m_text == nullptr) return;
        std::wstring wide;
        for (wchar_t c : WideFromUtf8(text)) {
            if (c == L'\n') wide += L'\r';
            wide += c;
        }
        int length = GetWindowTextLengthW(m_text);
        if (length + static_cast<long long>(wide.size()) > kKeptText) {
            SendMessageW(m_text, EM_SETSEL, 0, length + static_cast<int>(wide.size()) - kKeptText);
            SendMessageW(m_text, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(L""));
            length = GetWindowTextLengthW(m_text);
        }
        SendMessageW(m_text, EM_SETSEL, length, length);
        SendMessageW(m_text, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(wide.c_str()));
        // Shown without taking the keyboard from the script's own window.
        if (!m_hideOutput && !IsWindowVisible(m_window)) ShowWindow(m_window, SW_SHOWNOACTIVATE);
    }
    void ClearText() override {
        if (m_text != nullptr) SetWindowTextW(m_text, L"");
    }
    void SetErrorMarker(int) override {}
    // The exit status is 0 when the script finished, 1 after an error and 2 after a halt.
    void OnRunEnded(bool finished, const std::string& report) override {
        bool halted = report.compare(0, 6, "HALT: ") == 0;
        if (!finished && !halted)
            MessageBoxW(m_window != nullptr && IsWindowVisible(m_window) ? m_window : nullptr,
                        WideFromUtf8(report).c_str(), WideFromUtf8(m_scriptName).c_str(), MB_OK | MB_ICONERROR);
        // What a finished script printed stays to be read: the program then ends when its
        // Output window is closed.
        if (!finished || !IsWindowVisible(m_window)) PostQuitMessage(finished ? 0 : halted ? 2 : 1);
    }
    // The Output window was closed on a script that does not stop when halted: it ends
    // with the program.
    bool EndProgramForStuckRun() override { return true; }

private:
    std::string m_scriptName;
    bool m_hideOutput;
    HWND m_window = nullptr;
    HWND m_text = nullptr;
};

CRunController* g_controller = nullptr;

bool IsHaltKey(const MSG& msg) {
    return msg.message == WM_KEYDOWN && msg.wParam == VK_F7 && (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

LRESULT CALLBACK OutputProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (g_controller != nullptr && g_controller->HandleMessage(message, wParam, lParam, &result)) return result;
    switch (message) {
        case WM_SIZE:
            MoveWindow(GetWindow(hwnd, GW_CHILD), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        case WM_CLOSE:
            // As closing a console ends its program: a run still going is halted as the
            // view detaches, and ends with the program should it not stop.
            ShowWindow(hwnd, SW_HIDE);
            PostQuitMessage(g_controller != nullptr && g_controller->IsBusy() ? 2 : 0);
            return 0;
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// The Output window, hidden, with its text control; null when it cannot be made.
HWND CreateOutputWindow(HINSTANCE instance, HICON icon, const std::string& title, HWND* text) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = OutputProc;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kOutputClass;
    if (!RegisterClassW(&wc)) return nullptr;
    HWND window = CreateWindowExW(0, kOutputClass, WideFromUtf8(title + " - Output").c_str(), WS_OVERLAPPEDWINDOW,
                                  CW_USEDEFAULT, CW_USEDEFAULT, 520, 300, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) return nullptr;
    RECT client;
    GetClientRect(window, &client);
    *text = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                            WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_READONLY |
                                ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                            0, 0, client.right, client.bottom, window, nullptr, instance, nullptr);
    if (*text == nullptr) return nullptr;
    SendMessageW(*text, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFont()), FALSE);
    SendMessageW(*text, EM_SETLIMITTEXT, 0, 0);
    return window;
}

// True when a file can be made in `folder`.
bool IsWritable(const std::wstring& folder) {
    wchar_t name[MAX_PATH + 1];
    if (folder.size() > MAX_PATH - 14 || GetTempFileNameW(folder.c_str(), L"tvl", 0, name) == 0) return false;
    DeleteFileW(name);
    return true;
}

// An exported program reads and writes the files beside it; where that folder may not be
// written (under Program Files), it works in a folder of its own under the user's local
// application data, "Torvale programs\NAME", and reads what that lacks from its own.
void EnterWorkingFolder(CFileBundle& bundle) {
    std::wstring path = ProgramPath();
    size_t separator = path.find_last_of(L'\\');
    std::wstring folder = path.substr(0, separator);
    if (!IsWritable(folder)) {
        wchar_t data[MAX_PATH + 1];
        DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", data, MAX_PATH + 1);
        if (length > 0 && length <= MAX_PATH) {
            std::wstring name = path.substr(separator + 1);
            folder = std::wstring(data) + L"\\Torvale programs";
            CreateDirectoryW(folder.c_str(), nullptr);
            folder += L"\\" + name.substr(0, name.find_last_of(L'.'));
            CreateDirectoryW(folder.c_str(), nullptr);
            bundle.SetReadFolder(Utf8FromWide(path.substr(0, separator + 1)));
        }
    }
    SetCurrentDirectoryW(folder.c_str());
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The files an exported program carries live as long as the program: the bundle reads
    // them in place.
    CFileBundle bundle;
    bool exported = false;
    if (HRSRC found = FindResourceW(nullptr, PLAYER_FILES_NAME, MAKEINTRESOURCEW(10))) {
        HGLOBAL loaded = LoadResource(nullptr, found);
        const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
        exported = data != nullptr && bundle.Open(static_cast<const char*>(data), SizeofResource(nullptr, found));
        if (!exported) {
            MessageBoxW(nullptr, L"This program's files are damaged.", L"Torvale", MB_OK | MB_ICONERROR);
            return 1;
        }
    }
    std::string scriptName, text;
    if (exported) {
        scriptName = bundle.ScriptName();
        const CFileBundle::Entry* script = bundle.Find(scriptName);
        text = ScriptTextFromFile(std::string(script->data, script->size)).text;
        EnterWorkingFolder(bundle);
    } else {
        std::vector<std::string> args = CommandLineArguments();
        std::string bytes;
        if (args.size() != 1 || !ReadScriptFile(args[0], bytes)) {
            std::string problem = args.size() != 1 ? "usage: torvale-player SCRIPT.lua" : "cannot read " + args[0];
            MessageBoxW(nullptr, WideFromUtf8(problem).c_str(), L"Torvale", MB_OK | MB_ICONERROR);
            return 3;
        }
        scriptName = FileNamePart(args[0]);
        text = ScriptTextFromFile(bytes).text;
    }

    CPlayerView view(scriptName, exported && bundle.HideOutput());
    HICON icon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_PLAYER));
    std::string title = ScriptTitle(text);
    HWND textControl = nullptr;
    HWND window = CreateOutputWindow(instance, icon, title.empty() ? scriptName : title, &textControl);
    if (window == nullptr) {
        MessageBoxW(nullptr, L"Cannot create the program's window.", L"Torvale", MB_OK | MB_ICONERROR);
        return 3;
    }
    view.Attach(window, textControl);
    CRunController controller(view);
    g_controller = &controller;
    controller.AttachView(window, icon);
    if (exported) controller.Engine().SetFileBundle(&bundle);
    int status = 1;
    if (controller.Run(text, scriptName) == CRunController::StartResult::Started) {
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (IsHaltKey(msg)) {
                controller.Halt("User abort.");
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        status = static_cast<int>(msg.wParam);
    }
    controller.DetachView();
    g_controller = nullptr;
    DestroyWindow(window);
    return status;
}
