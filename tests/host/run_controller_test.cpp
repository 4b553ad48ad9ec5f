// The view side of a run driven in-process: a message-only window stands in for the
// main window and this thread for the user-interface thread.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/script_file.h"
#include "host/run_controller.h"
#include "tests/test_files.h"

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
    void OnPaused(const std::string& file, int line) override { pauses.push_back({file, line}); }
    std::string output;
    std::vector<std::pair<std::string, int>> pauses;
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
    // Serves the view window's messages until the run has ended or, with `pauses`, until
    // the view has been told of that many pauses. The end message is sent, not
    // posted, so the wait must not block in GetMessage once it has been handled.
    void PumpUntilEnded(size_t pauses = SIZE_MAX) {
        MSG msg;
        while (controller.IsBusy() && view.pauses.size() < pauses) {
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

TEST_F(RunControllerTest, APauseInALoadedFileNamesTheFile) {
    // The run's folder holds the module; the view knows it by its full path.
    namespace fs = std::filesystem;
    fs::path before = fs::current_path();
    fs::path folder = fs::path(TestDirectory()) / "controller-files-scratch";
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::current_path(folder);
    std::ofstream(folder / "enemies.lua") << "local M = {}\nfunction M.spawn(n)\n  return n * 10\nend\nreturn M\n";
    std::string enemies = (fs::current_path() / "enemies.lua").u8string();

    controller.SetFileBreakpoints(enemies, {3});
    controller.SetBreakpoints({3}, true);
    ASSERT_EQ(CRunController::StartResult::Started,
              controller.Run("local enemies = require('enemies')\nlocal a = enemies.spawn(1)\nprint(a)\n", "game.lua"));
    PumpUntilEnded(1);
    // Handed while paused, as the view does when the file's text is edited.
    controller.SetFileBreakpoints(enemies, {});
    std::vector<DebugFrame> frames;
    controller.Engine().Debugger().Inspect([&](CScriptInspector& i) { frames = i.CallStack(); });
    controller.Engine().Debugger().Resume(CScriptDebugger::Step::None);
    PumpUntilEnded(2);
    controller.Engine().Debugger().Resume(CScriptDebugger::Step::None);
    PumpUntilEnded();
    fs::current_path(before);
    fs::remove_all(folder);

    ASSERT_EQ(2u, view.pauses.size());
    EXPECT_TRUE(SameFile(enemies, view.pauses[0].first)) << view.pauses[0].first;
    EXPECT_EQ(3, view.pauses[0].second);
    EXPECT_EQ((std::pair<std::string, int>{"", 3}), view.pauses[1]) << "the script's own line 3";
    ASSERT_EQ(2u, frames.size());
    EXPECT_EQ(3, frames[0].line);
    EXPECT_TRUE(SameFile(enemies, frames[0].file)) << frames[0].file;
    EXPECT_EQ((std::pair<std::string, int>{"", 2}), (std::pair<std::string, int>{frames[1].file, frames[1].line}));
    EXPECT_EQ("Script finished.", view.lastReport);
    controller.SetBreakpoints({}, false);
}

}  // namespace
