// Whole runs in-process: a message-only window stands in for the main window, this thread for
// the user-interface thread, and the script runs on a worker as it does in the IDE.
// Scripts get a few extra functions to drive their windows as the platform would:
//   post(w, message, wParam, lParam) and send(...) deliver a message to the window or
//   control table w as Unicode messages, a WM_CHAR carrying one UTF-16 unit (send returns
//   the result); units(w) gives the text of w as the platform holds it, its UTF-16 units in
//   hexadecimal; windowdpi(w) the DPI the platform gives w; sendrect(w, message, wParam, l, t, r, b)
//   sends a message whose lParam points to a RECT and returns the RECT afterwards;
//   style(w) returns the window's style and extended style bits; keystate(vk, down) presses
//   or releases a key as the user would (SendInput); threadkey(vk, down) sets only the
//   script thread's own view of a key (GetKeyState), as an input message taken from its
//   queue would; metrics() returns the work area's right and bottom edges and
//   SM_CYSIZE + SM_CYFRAME; command(w, control, code) sends the
//   WM_COMMAND of a control's notification (control nil: a menu command); pixel(w, x, y)
//   reads a client pixel as "rrggbb"; gdicount() counts the process's GDI objects;
//   dcstate(p) describes a paint object's device context (state, current position, pen and brush);
//   cursor(x, y) moves the mouse pointer; refusewindows(on) makes the platform refuse
//   every window the script's thread creates while it is on;
//   lower(w) puts a window at the bottom of the Z order and above(a, b) tells whether a
//   lies above b; activate(w) makes w the active window with the focus;
//   sendpair(w, m1, w1, l1, m2, w2, l2) sends two messages in one platform call, as the
//   system does when one action makes several; sendfromthread(w, m, wParam, lParam) has
//   another thread send a message without waiting, so it arrives at the script's next
//   look at its queue.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "host/run_controller.h"

// The UTF-16 units of `text` in hexadecimal, separated by spaces, as units(w) gives them.
std::string HexUnits(const std::wstring& text);

// A script with the text it must print before the run finishes.
struct ScriptCase {
    const char* name;
    const char* script;
    const char* expected;
};

class ScriptRunFixture : public ::testing::Test, public IRunView {
protected:
    // Runs `prelude` followed by the case's script and expects its printed text and a
    // finished run.
    void ExpectPrinted(const std::string& prelude, const ScriptCase& c);
    void SetUp() override;
    void TearDown() override;

    // Runs `script` to its end (or until `timeoutMs` passes, then halts it) and returns
    // the output window's text after the run header.
    std::string RunScript(const std::string& script, DWORD timeoutMs = 10000);
    // Serves the view window's messages until the run has ended.
    void PumpUntilEnded(DWORD timeoutMs);

    // The clipboard's text, and whether a window of this thread (the view window's) owns it.
    static std::wstring ClipboardText(bool* ownedByThisThread);
    static void PutOnClipboard(HWND owner, const std::wstring& text);

    void AppendText(const std::string& text, Text kind) override;
    void ClearText() override { output.clear(); }
    void SetErrorMarker(int) override {}
    void OnRunEnded(bool finished, const std::string& report) override { lastReport = report; }

    // Called on this thread, again and again, while a run is being served: tests act on
    // the run's windows from here as a user would.
    std::function<void()> whilePumping;

    CRunController controller{*this};
    HWND messageWindow = nullptr;
    std::string output;
    std::string lastReport;
};
