// The view side of a run driven in-process: a message-only window stands in for the
// main window and this thread for the user-interface thread.
#include <gtest/gtest.h>

#include <string>

#include "host/run_controller.h"

namespace {

class RecordingView : public IRunView {
public:
    void AppendText(const std::string& text, Text) override { output += text; }
    void ClearText() override { output.clear(); }
    void SetErrorMarker(int line) override { marker = line; }
    void OnRunEnded(bool finished, const std::string& report) override {
        ended = true;
        lastReport = report;
        (void)finished;
    }
    std::string output;
    std::string lastReport;
    int marker = -2;
    bool ended = false;
};

const char kViewClass[] = "TorvaleTestFrame";
CRunController* g_controller = nullptr;

LRESULT CALLBACK TestViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (g_controller != nullptr && g_controller->HandleMessage(message, wParam, lParam, &result))
        return result;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class RunControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        messageWindow = CreateMessageWindow(kViewClass, TestViewProc);
        ASSERT_NE(nullptr, messageWindow);
        g_controller = &controller;
        controller.AttachView(messageWindow, nullptr);
    }
    void TearDown() override {
        controller.DetachView();
        g_controller = nullptr;
        DestroyMessageWindow(messageWindow, kViewClass);
    }
    // Serves the view window's messages until the run has ended. The end message is sent, not
    // posted, so the wait must not block in GetMessage once it has been handled.
    void PumpUntilEnded() {
        MSG msg;
        while (controller.IsBusy()) {
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
            if (controller.IsBusy()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }

    RecordingView view;
    CRunController controller{view};
    HWND messageWindow = nullptr;
};

TEST_F(RunControllerTest, NewRunWaitsForTheEndMessage) {
    ASSERT_EQ(CRunController::StartResult::Started, controller.Run("x = 1", "a.lua"));
    // Without pumping, the worker finishes and blocks in its end message: the running
    // flag is off, but the previous state is still open.
    while (controller.Engine().IsRunning()) Sleep(1);
    Sleep(50);
    EXPECT_FALSE(controller.Engine().IsRunning());
    EXPECT_EQ(CRunController::StartResult::Busy, controller.Run("print('two')", "b.lua"));
    PumpUntilEnded();
    EXPECT_EQ(std::string::npos, view.output.find("two"));
    EXPECT_EQ(CRunController::StartResult::Started, controller.Run("print('two')", "b.lua"));
    PumpUntilEnded();
    EXPECT_NE(std::string::npos, view.output.find("two\n\nScript finished."));
}

TEST_F(RunControllerTest, ErrorMarkerFollowsTheFailingLine) {
    controller.Run("\n\n\n\n\n\nerror('bad')", "m.lua");
    EXPECT_EQ(-1, view.marker);
    PumpUntilEnded();
    EXPECT_EQ(7, view.marker);
    EXPECT_EQ("ERROR: line 7, bad", view.lastReport);
    controller.Run("error('no position', 0)", "m.lua");
    PumpUntilEnded();
    EXPECT_EQ(-1, view.marker);
}

TEST_F(RunControllerTest, ClosingTheFrameHaltsARunningScript) {
    ASSERT_EQ(CRunController::StartResult::Started, controller.Run("while true do end", "loop.lua"));
    while (!controller.Engine().IsRunning()) Sleep(1);
    controller.DetachView();
    EXPECT_FALSE(controller.IsBusy());
    EXPECT_EQ("HALT: User abort.", view.lastReport);
}

}  // namespace
