// In-process tests of the IDE: the real main frame on the test's thread, driven through
// its window messages, with its message boxes and file dialogs answered by the test.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ide/framework/user_dialogs.h"
#include "ide/main_window.h"

// Answers the frame's questions from lists the test fills and records what was asked.
// With no answer left, a message box is answered with its first button's "no" (OK,
// or Cancel) and a file dialog is cancelled.
class ScriptedDialogs : public IUserDialogs {
public:
    int ShowMessage(HWND owner, const std::string& text, UINT type) override;
    // Recorded in `messages` as SaveAllQuestion words it, answered from `answers` too.
    int AskToSaveAll(HWND owner, const std::vector<std::string>& names) override;
    bool ChooseFile(HWND owner, const FileDialogRequest& request, std::string& path) override;
    // Opens nothing: records "PATH#ANCHOR" (or the path alone).
    bool OpenPage(HWND owner, const std::string& path, const std::string& anchor) override;
    // Opens nothing: records the folder.
    bool OpenFolder(HWND owner, const std::string& folder) override;

    std::deque<int> answers;
    std::deque<std::string> paths;
    std::vector<std::string> messages;
    std::vector<UINT> types;  // the buttons and icons of each message box
    std::vector<FileDialogRequest> requests;
    std::vector<std::string> pages;
    std::vector<std::string> folders;
    // Called with each message box's text as it is asked, before the answer is given.
    std::function<void(const std::string&)> onMessage;
};

bool EndsWith(const std::string& text, const std::string& ending);
// The class name of a window.
std::string ClassOf(HWND hwnd);
// Waits for a visible top-level window of process `pid` that is `wanted` (the real
// program's, say); null when none comes within 20 seconds.
HWND WaitForWindowOf(DWORD pid, const std::function<bool(HWND)>& wanted);

// Every test starts from no settings and no recovery copies, as on a fresh machine.
class IdeTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Closes the frame as the user would (answering No to a save prompt), which keeps its
    // settings, calls `meanwhile`, and makes a new frame, which reads them.
    void Restart(const std::function<void()>& meanwhile = nullptr);

    // Serves the thread's messages the way the IDE's message loop does (accelerators,
    // the output window's dialog keys, idle updates) until `done` holds; false when it
    // still does not after `timeoutMs`.
    bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 20000);
    void PumpFor(DWORD ms);
    void Command(UINT id);
    LRESULT Editor(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

    // Keys typed and pressed as a person would, through the X server, into the frame made
    // the foreground window with the keyboard focus in the editor (xdotool's key names:
    // "Return", "Tab", "ctrl+z").
    void FocusEditor();
    bool TypeReally(const std::string& text);
    bool PressReally(const std::string& keys);
    // A click of the left button at `screen`, or at the middle of `window`, through the X
    // server.
    bool ClickReally(POINT screen);
    bool ClickReally(HWND window);

    void SetEditorText(const std::string& text);
    std::string EditorText();
    std::string Title();
    std::string Output();
    // Runs the editor's text through the Run command and waits for the run's end.
    void RunScript(const std::string& script);
    void WaitUntilRunning();
    void WaitUntilIdle();
    // Whether the frame's menu shows `id` enabled, as it would when its menu opens.
    bool MenuItemEnabled(UINT id);
    bool MenuItemChecked(UINT id);

    // A file name in a fresh folder removed after the test; and file helpers. Paths are
    // UTF-8.
    std::string TempFile(const std::string& name);
    static void WriteFile(const std::string& path, const std::string& bytes);
    static std::string ReadFile(const std::string& path);
    // The clipboard's text, as the IDE's paste would take it.
    static std::string ClipboardText();

    ScriptedDialogs dialogs;
    std::unique_ptr<CMainWindow> frame;
    HWND hwnd = nullptr;

private:
    void OpenFrame();
    void CloseFrame();
    UINT MenuState(UINT id);
    std::string m_tempDir;
};
