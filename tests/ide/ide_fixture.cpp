/*
 * Gives each test a main window running on the test's own thread, and lets the test act on it and
 * read back its state. Setup clears the stored settings and recovery files before the window is
 * created, because a new window may read them. Sent commands are handled before the call returns,
 * while anything that finishes later is awaited by PumpUntil, which serves messages until a
 * condition holds. Questions from the window go to the ScriptedDialogs member, whose answers and
 * records outlive the window and so carry over a restart.
 */
#include "tests/ide/ide_fixture.h"

#include <Scintilla.h>

#include <cstdio>

#include "core/wide_text.h"
#include "ide/ide_settings.h"
#include "ide/recovery_file.h"
#include "ide/resource.h"
#include "ide/script_app.h"
#include "tests/real_input.h"
#include "tests/test_files.h"

int ScriptedDialogs::ShowMessage(HWND, const std::string& text, UINT type) {
    messages.push_back(text);
    types.push_back(type);
    // The hook runs before the answers are looked at, so it can still queue the answer to this
    // very message.
    if (onMessage) onMessage(text);
    if (!answers.empty()) {
        int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // The mask drops the icon bits: MB_OK with MB_ICONERROR is 0x10, which masks to 0 and gives
    // IDOK, while MB_YESNOCANCEL masks to 3 and gives IDCANCEL.
    return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
}

int ScriptedDialogs::AskToSaveAll(HWND owner, const std::vector<std::string>& names) {
    return ShowMessage(owner, SaveAllQuestion(names), MB_YESNOCANCEL);
}

bool ScriptedDialogs::ChooseFile(HWND, const FileDialogRequest& request, std::string& path) {
    // The request is recorded even when the dialog is then cancelled, in which case `path` stays
    // untouched.
    requests.push_back(request);
    if (paths.empty()) return false;
    path = paths.front();
    paths.pop_front();
    return true;
}

bool ScriptedDialogs::OpenPage(HWND, const std::string& path, const std::string& anchor) {
    pages.push_back(anchor.empty() ? path : path + "#" + anchor);
    return true;
}

bool ScriptedDialogs::OpenFolder(HWND, const std::string& folder) {
    folders.push_back(folder);
    return true;
}

bool EndsWith(const std::string& text, const std::string& ending) {
    // The size test must come first, since the unsigned subtraction would wrap for a longer
    // ending. For "a.lua" and ".lua" the comparison starts at 5 - 4 = 1. An empty ending matches
    // any text.
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

std::string ClassOf(HWND hwnd) {
    char name[64] = {};
    GetClassNameA(hwnd, name, sizeof name);
    return name;
}

namespace {

// Carries the search through the callback's LPARAM. `wanted` is borrowed, which is enough because
// EnumWindows returns before the caller's function object goes away.
struct WindowSearch {
    DWORD pid;
    const std::function<bool(HWND)>* wanted;
    HWND found;
};

BOOL CALLBACK SearchWindow(HWND hwnd, LPARAM lParam) {
    WindowSearch& s = *reinterpret_cast<WindowSearch*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    // TRUE continues the enumeration and FALSE ends it. The predicate is evaluated last, so it
    // sees only visible windows of the right process.
    if (owner != s.pid || !IsWindowVisible(hwnd) || !(*s.wanted)(hwnd)) return TRUE;
    s.found = hwnd;
    return FALSE;
}

}  // namespace

HWND WaitForWindowOf(DWORD pid, const std::function<bool(HWND)>& wanted) {
    WindowSearch search = {pid, &wanted, nullptr};
    // 2000 rounds of 10 ms make up the 20 seconds. This thread's messages are not served
    // meanwhile.
    for (int i = 0; i < 2000 && search.found == nullptr; ++i) {
        EnumWindows(SearchWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found == nullptr) Sleep(10);
    }
    return search.found;
}

void IdeTest::SetUpTestSuite() {
    // The static makes registration happen once per process, even though this runs for each test
    // suite built on the fixture.
    static const bool registered = RegisterIdeControls(GetModuleHandleA(nullptr));
    ASSERT_TRUE(registered);
}

void IdeTest::SetUp() {
    RegDeleteTreeW(HKEY_CURRENT_USER, kSettingsKey);
    std::wstring recovery = WideFromUtf8(RecoveryFolder());
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((recovery + L"\\*.lua").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do DeleteFileW((recovery + L"\\" + found.cFileName).c_str());
        while (FindNextFileW(search, &found));
        FindClose(search);
    }
    OpenFrame();
}

void IdeTest::OpenFrame() {
    frame = std::make_unique<CMainWindow>(dialogs);
    // TempFile creates the parent folder but not "scripts" itself.
    frame->SetScriptsFolder(TempFile("scripts"));
    ASSERT_TRUE(frame->LoadWindow(IDR_MAIN_WINDOW, WS_OVERLAPPEDWINDOW));
    hwnd = frame->GetSafeHwnd();
    ASSERT_TRUE(frame->ShowAtStart());
    PumpFor(50);
}

void IdeTest::CloseFrame() {
    // A test may have closed the window itself; then only the object is left to release.
    if (frame != nullptr && IsWindow(hwnd)) {
        // Replaces any answers the test left over, so that save prompts get No instead of the
        // default Cancel. Unused ones are cleared below so they cannot answer a later window's
        // questions.
        dialogs.answers.assign(4, IDNO);
        SendMessageA(hwnd, WM_CLOSE, 0, 0);
        dialogs.answers.clear();
        EXPECT_FALSE(IsWindow(hwnd)) << "the frame did not close";
    }
    frame.reset();
}

void IdeTest::Restart(const std::function<void()>& meanwhile) {
    CloseFrame();
    if (meanwhile) meanwhile();
    OpenFrame();
}

namespace {

// Removes `folder` with everything in it.
void RemoveFolder(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            // Following these two entries would recurse without end or climb into the parent
            // folder.
            if (name == L"." || name == L"..") continue;
            std::wstring file = folder + L"\\" + name;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveFolder(file);
                continue;
            }
            // DeleteFileW refuses read-only files, and one remaining file would keep the folder
            // from being removed.
            SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(file.c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(folder.c_str());
}

}  // namespace

void IdeTest::TearDown() {
    CloseFrame();
    // A run leaves the current folder in the test's folders, which could not go then.
    SetCurrentDirectoryW(WideFromUtf8(TestDirectory()).c_str());
    // With an empty name the search pattern would become "\*", the root of the current drive.
    if (!m_tempDir.empty()) RemoveFolder(WideFromUtf8(m_tempDir));
}

bool IdeTest::PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        // Messages are served before the condition is checked, so even a timeout of 0 gives one
        // full round.
        PumpWaitingMessages(*frame);
        if (done()) return true;
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        if (GetTickCount() - start >= timeoutMs) return false;
        // Wakes early for new messages, and after 10 ms at the latest, so conditions that no
        // message announces are noticed too.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void IdeTest::PumpFor(DWORD ms) {
    DWORD start = GetTickCount();
    // PumpFor(0) serves one round and returns. PumpUntil's default timeout caps longer waits at 20
    // seconds.
    PumpUntil([&] { return GetTickCount() - start >= ms; });
}

void IdeTest::Command(UINT id) { SendMessageA(hwnd, WM_COMMAND, id, 0); }

LRESULT IdeTest::Editor(UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageA(frame->GetEditor(), message, wParam, lParam);
}

void IdeTest::FocusEditor() {
    SetForegroundWindow(hwnd);
    SetFocus(frame->GetEditor());
    PumpFor(50);
}

bool IdeTest::TypeReally(const std::string& text) {
    bool typed = RealTyping(text, [this] { PumpFor(0); });
    // The last keys are in the thread's queue once the X server has them.
    PumpFor(200);
    return typed;
}

bool IdeTest::PressReally(const std::string& keys) {
    bool pressed = RealInput("key --delay 30 " + keys, [this] { PumpFor(0); });
    PumpFor(200);
    return pressed;
}

bool IdeTest::ClickReally(POINT screen) {
    bool clicked = RealInput("mousemove " + std::to_string(screen.x) + " " + std::to_string(screen.y) + " click 1",
                             [this] { PumpFor(0); });
    PumpFor(200);
    return clicked;
}

bool IdeTest::ClickReally(HWND window) {
    RECT box;
    GetWindowRect(window, &box);
    return ClickReally(POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2});
}

void IdeTest::SetEditorText(const std::string& text) {
    Editor(SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::string IdeTest::EditorText() { return GetEditorText(frame->GetEditor()); }

std::string IdeTest::Title() {
    char text[512] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

std::string IdeTest::Output() { return frame->GetOutput().GetText(); }

void IdeTest::RunScript(const std::string& script) {
    SetEditorText(script);
    Command(ID_SCRIPT_RUN);
    // Relies on the controller being busy by the time Command returns; otherwise the wait would
    // end at once.
    WaitUntilIdle();
}

void IdeTest::WaitUntilRunning() {
    ASSERT_TRUE(PumpUntil([&] { return frame->GetRunController().Engine().IsRunning(); }))
        << "the script did not start";
}

void IdeTest::WaitUntilIdle() {
    ASSERT_TRUE(PumpUntil([&] { return !frame->GetRunController().IsBusy(); })) << "the run did not end";
}

UINT IdeTest::MenuState(UINT id) {
    HMENU bar = GetMenu(hwnd);
    for (int i = 0, n = GetMenuItemCount(bar); i < n; ++i) {
        HMENU popup = GetSubMenu(bar, i);
        // This first query only finds the popup that holds the item; -1 means it is not there.
        if (GetMenuState(popup, id, MF_BYCOMMAND) == static_cast<UINT>(-1)) continue;
        // Lets the frame update the items as if the popup were opening, so the state is read only
        // afterwards.
        SendMessageA(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(i, FALSE));
        return GetMenuState(popup, id, MF_BYCOMMAND);
    }
    ADD_FAILURE() << "no menu item " << id;
    // The failure is already recorded; 0 itself would read as enabled and unchecked.
    return 0;
}

bool IdeTest::MenuItemEnabled(UINT id) { return (MenuState(id) & (MF_GRAYED | MF_DISABLED)) == 0; }

bool IdeTest::MenuItemChecked(UINT id) { return (MenuState(id) & MF_CHECKED) != 0; }

std::string IdeTest::TempFile(const std::string& name) {
    // The first call picks and creates the folder, and later calls in the same test reuse it. The
    // file itself is not created.
    if (m_tempDir.empty()) {
        wchar_t base[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, base);
        m_tempDir = Utf8FromWide(base) + "torvale-ide-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                    std::to_string(GetTickCount());
        CreateDirectoryW(WideFromUtf8(m_tempDir).c_str(), nullptr);
    }
    return m_tempDir + "\\" + name;
}

void IdeTest::WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* file = _wfopen(WideFromUtf8(path).c_str(), L"wb");
    ASSERT_NE(nullptr, file) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

std::string IdeTest::ReadFile(const std::string& path) {
    std::string bytes;
    std::FILE* file = _wfopen(WideFromUtf8(path).c_str(), L"rb");
    // Lets a test tell a file that cannot be opened from an empty one.
    if (file == nullptr) return "<missing>";
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
    return bytes;
}

std::string IdeTest::ClipboardText() {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        // The text is copied before the unlock, as the memory belongs to the clipboard and must
        // not be used or freed after closing.
        text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}
