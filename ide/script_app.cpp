/*
 * Turns the command line into a CommandLine, carries it out on the main window and pumps messages
 * until WM_QUIT. Run registers the window classes before it creates the window, then applies the
 * parsed requests in a fixed order, because the later ones act on the document the earlier ones
 * opened. A problem found in parsing is shown in place of all the document steps, yet the window
 * stays and the message loop runs either way.
 */
#include "ide/script_app.h"

#include <Scintilla.h>
#include <commctrl.h>

#include "core/wide_text.h"
#include "ide/framework/window_guard.h"
#include "ide/main_window.h"
#include "ide/resource.h"

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--run") {
            line.run = true;
        } else if (argument == "--memory") {
            size_t bytes = 0;
            // The value is consumed even when it is refused, so in "--memory abc" the "abc" is not
            // taken for a script afterwards.
            if (i + 1 < arguments.size() && CScriptEngine::ParseMemoryLimit(arguments[++i], bytes))
                line.memoryLimit = bytes;
            else
                line.problem = "--memory needs a whole number of megabytes from 1 up.";
        } else if (argument == "--break") {
            std::string number = i + 1 < arguments.size() ? arguments[++i] : std::string();
            int breakpoint = 0;
            // Nine digits at most, 999999999, fit an int, so std::stoi cannot throw. "-5", "12x"
            // and a missing number leave breakpoint at 0, which is refused below like "0" itself.
            if (!number.empty() && number.size() <= 9 && number.find_first_not_of("0123456789") == std::string::npos)
                breakpoint = std::stoi(number);
            if (breakpoint > 0)
                line.breakpoints.push_back(breakpoint);
            else
                line.problem = "--break needs a line number from 1 up.";
        } else if (argument == "--type") {
            // The next argument is taken as it stands, even with a leading dash: "--type --run"
            // types "--run" and starts nothing.
            if (i + 1 >= arguments.size())
                line.problem = "--type needs the text to type.";
            else
                line.typed = arguments[++i];
        } else if (!argument.empty() && argument[0] != '-') {
            (line.script.empty() ? line.script : line.moreScripts.emplace_back()) = argument;
        } else {
            line.problem = "Unknown command line argument: " + argument;
        }
    }
    // Tested after the loop, since the script may follow the options, as in "--run a.lua".
    if (line.run && line.script.empty()) line.problem = "--run needs a script to run.";
    if (!line.breakpoints.empty() && line.script.empty()) line.problem = "--break needs a script to stop in.";
    return line;
}

bool PumpWaitingMessages(CMainWindow& frame, int* exitCode) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Returns at once, without the failure report and the idle work below.
        if (msg.message == WM_QUIT) {
            if (exitCode != nullptr) *exitCode = static_cast<int>(msg.wParam);
            return false;
        }
        // Tested for each message, as the one before may have destroyed the window while others
        // still wait.
        if (frame.GetSafeHwnd() == nullptr || !frame.PreTranslateMessage(msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Out of the procedures that failed, if any did, and of any call that sent them a message.
    ReportHandlerFailures(frame.Dialogs());
    if (frame.GetSafeHwnd() != nullptr) frame.OnIdle();
    return true;
}

void TypeIntoEditor(HWND editor, const std::string& text) {
    SetFocus(editor);
    SendMessageW(editor, SCI_DOCUMENTEND, 0, 0);
    // Each key is sent, not posted, so the editor has handled it before the next. A character
    // beyond the BMP goes as two WM_CHAR messages, one for each surrogate.
    for (wchar_t c : WideFromUtf8(text)) {
        if (c == L'\n')
            SendMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);
        else
            SendMessageW(editor, WM_CHAR, c, 0);
    }
}

bool RegisterIdeControls(HINSTANCE instance) {
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_BAR_CLASSES | ICC_COOL_CLASSES | ICC_WIN95_CLASSES};
    return InitCommonControlsEx(&controls) && Scintilla_RegisterClasses(instance) != 0;
}

int CScriptApp::Run(HINSTANCE instance, const std::vector<std::string>& arguments) {
    CSystemDialogs dialogs;
    if (!RegisterIdeControls(instance)) {
        dialogs.ShowMessage(nullptr, "The editor control could not be registered.", MB_OK | MB_ICONERROR);
        return 1;
    }
    CommandLine line = ParseCommandLine(arguments);
    // Stays 1 when the window cannot be created; otherwise WM_QUIT's code replaces it.
    int status = 1;
    {
        // The inner scope destroys the frame before Scintilla_ReleaseResources runs, while
        // Scintilla is still in use by its editor.
        CMainWindow frame(dialogs);
        if (frame.LoadWindow(IDR_MAIN_WINDOW, WS_OVERLAPPEDWINDOW) && frame.ShowAtStart()) {
            if (line.memoryLimit) frame.GetRunController().Engine().SetMemoryLimit(*line.memoryLimit);
            frame.SetQuitOnDestroy(true);
            HWND hwnd = frame.GetSafeHwnd();
            if (!line.problem.empty()) {
                dialogs.ShowMessage(hwnd, line.problem, MB_OK);
            } else {
                // The first tab takes in what a crash left of untitled scripts before the
                // tabs of the last session open beside it.
                if (line.script.empty()) frame.OfferRecovery();
                frame.ReopenFiles();
                // When the first script does not open, the other scripts, the typing, the
                // breakpoints and the run are all skipped.
                if (line.script.empty() || frame.OpenDocument(line.script)) {
                    // The first script stays the one shown, whichever of the others opens.
                    size_t first = frame.Documents().ActiveIndex();
                    for (const std::string& script : line.moreScripts) frame.OpenDocument(script);
                    frame.ActivateDocument(first);
                    if (!line.typed.empty()) TypeIntoEditor(frame.GetEditor(), line.typed);
                    if (!line.breakpoints.empty()) frame.BreakAt(line.breakpoints);
                    // Sent, so the command's handler has returned before the message loop starts.
                    if (line.run && !line.script.empty()) SendMessageW(hwnd, WM_COMMAND, ID_SCRIPT_RUN, 0);
                }
            }
            while (PumpWaitingMessages(frame, &status)) WaitMessage();
        } else {
            dialogs.ShowMessage(nullptr, "The main window could not be created.", MB_OK | MB_ICONERROR);
        }
    }
    Scintilla_ReleaseResources();
    return status;
}
