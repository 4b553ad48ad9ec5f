// Whole runs in-process: a message-only window stands in for the frame, this thread for
// the user-interface thread, and the script runs on a worker as it does in the IDE.
// Scripts get a few extra functions to drive their windows as the platform would:
//   post(w, message, wParam, lParam) and send(...) deliver a message to the window or
//   control table w (send returns the result); sendrect(w, message, wParam, l, t, r, b)
//   sends a message whose lParam points to a RECT and returns the RECT afterwards;
//   style(w) returns the window's style bits; keystate(vk, down) presses or releases a
//   key for GetAsyncKeyState; metrics() returns the desktop's right edge, the top of a bottom taskbar
//   and SM_CYSIZE + SM_CYFRAME; windowpixel(w, x, y) returns the red, green and blue of a
//   client pixel of w as drawn.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "host/run_controller.h"

// A script and what it prints before the closing report.
struct ScriptCase {
    const char* name;
    const char* script;
    const char* expected;
};

class ScriptRunFixture : public ::testing::Test, public IRunView {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `script` to its end (or until `timeoutMs` passes, then halts it) and returns
    // the output window's text after the run header.
    std::string RunScript(const std::string& script, DWORD timeoutMs = 10000);
    // Runs `prelude` followed by the case's script and expects its printed text and then
    // "Script finished.".
    void ExpectPrints(const std::string& prelude, const ScriptCase& c);
    // Serves the frame's messages until the run has ended.
    void PumpUntilEnded(DWORD timeoutMs);

    void AppendText(const std::string& text, Text kind) override;
    void ClearText() override { output.clear(); }
    void SetErrorMarker(int) override {}
    void OnRunEnded(bool finished, const std::string& report) override { lastReport = report; }

    CRunController controller{*this};
    HWND frame = nullptr;
    std::string output;
    std::string lastReport;
};
