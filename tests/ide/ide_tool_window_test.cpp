// The Output and Variables windows floating or docked to a side of the main window: the
// editor gets what docked windows leave, the user docks them from their caption, and the
// choice is kept.
#include <Scintilla.h>

#include "ide/framework/tool_window.h"
#include "ide/framework/window_ids.h"
#include "ide/ide_settings.h"
#include "ide/resource.h"
#include "tests/ide/ide_fixture.h"
#include "tests/real_input.h"

namespace {

RECT Box(HWND window) {
    RECT box = {};
    GetWindowRect(window, &box);
    return box;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

bool Overlap(const RECT& a, const RECT& b) {
    RECT overlap;
    return IntersectRect(&overlap, &a, &b) != FALSE;
}

class IdeToolWindowTest : public IdeTest {
protected:
    HWND OutputWindow() { return frame->GetOutput().GetSafeHwnd(); }
    HWND VariablesWindow() { return frame->GetVariables().GetSafeHwnd(); }
    // What the docked windows leave: the tab strip and the editor below it.
    RECT EditorBox() {
        RECT tabs = Box(frame->GetTabs()), editor = Box(frame->GetEditor()), both;
        UnionRect(&both, &tabs, &editor);
        return both;
    }
    // A command of the window's caption menu, as the menu sends it.
    void Place(HWND window, UINT command) {
        SendMessageW(window, WM_COMMAND, command, 0);
        PumpFor(50);
    }
    bool IsDocked(HWND window) { return GetAncestor(window, GA_PARENT) == hwnd; }
    // A point on the caption of `window`, away from its buttons.
    POINT CaptionPoint(HWND window) {
        RECT outer = Box(window), inner;
        GetClientRect(window, &inner);
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&inner), 2);
        int frameSide = inner.left - outer.left;
        return POINT{inner.left + 30, (outer.top + frameSide + inner.top) / 2};
    }
    bool DoubleClickReally(POINT at) {
        return RealInput("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) +
                             " click --repeat 2 --delay 100 1",
                         [this] { PumpFor(0); });
    }
};

// Each side: the window lies along that edge of what the editor had, the editor keeps the
// rest, and the two share an edge.
TEST_F(IdeToolWindowTest, ADockedWindowTakesItsSideAndTheEditorTheRest) {
    const RECT before = EditorBox();
    const RECT floating = Box(OutputWindow());
    const struct {
        UINT command;
        const char* why;
    } cases[] = {
        {ID_TOOL_DOCK_BOTTOM, "below the editor, as tall as it floated"},
        {ID_TOOL_DOCK_LEFT, "left of the editor, as wide as it floated"},
        {ID_TOOL_DOCK_RIGHT, "right of the editor, as wide as it floated"},
    };
    for (const auto& c : cases) {
        Place(OutputWindow(), c.command);
        ASSERT_TRUE(IsDocked(OutputWindow())) << c.why;
        RECT editor = EditorBox(), docked = Box(OutputWindow());
        EXPECT_FALSE(Overlap(editor, docked)) << c.why;
        RECT both;
        UnionRect(&both, &editor, &docked);
        EXPECT_TRUE(EqualRect(&both, &before)) << c.why << ": together they fill what the editor had";
        switch (c.command) {
            case ID_TOOL_DOCK_BOTTOM:
                EXPECT_EQ(Height(floating), Height(docked)) << c.why;
                EXPECT_EQ(editor.bottom, docked.top) << c.why;
                break;
            case ID_TOOL_DOCK_LEFT:
                EXPECT_EQ(Width(floating), Width(docked)) << c.why;
                EXPECT_EQ(docked.right, editor.left) << c.why;
                break;
            case ID_TOOL_DOCK_RIGHT:
                EXPECT_EQ(Width(floating), Width(docked)) << c.why;
                EXPECT_EQ(editor.right, docked.left) << c.why;
                break;
        }
        EXPECT_TRUE(MenuItemChecked(ID_VIEW_OUTPUT)) << c.why;
    }

    // Floating again: where it floated, owned by the main window, and the editor whole.
    Place(OutputWindow(), ID_TOOL_FLOAT);
    EXPECT_FALSE(IsDocked(OutputWindow()));
    EXPECT_EQ(hwnd, GetWindow(OutputWindow(), GW_OWNER));
    RECT back = Box(OutputWindow()), editor = EditorBox();
    EXPECT_TRUE(EqualRect(&floating, &back));
    EXPECT_TRUE(EqualRect(&before, &editor));
}

TEST_F(IdeToolWindowTest, OutputAtTheBottomAndVariablesAtTheRightShareTheRoom) {
    const RECT before = EditorBox();
    Place(OutputWindow(), ID_TOOL_DOCK_BOTTOM);
    Command(ID_VIEW_VARIABLES);
    Place(VariablesWindow(), ID_TOOL_DOCK_RIGHT);
    RECT editor = EditorBox(), output = Box(OutputWindow()), variables = Box(VariablesWindow());
    EXPECT_EQ(before.bottom - Height(output), editor.bottom) << "the editor shrinks by the Output window's height";
    EXPECT_EQ(before.right - Width(variables), editor.right) << "and by the Variables window's width";
    EXPECT_EQ(before.left, output.left) << "the bottom one takes the whole width";
    EXPECT_EQ(before.right, output.right);
    EXPECT_EQ(editor.top, variables.top) << "the side one the height above it";
    EXPECT_EQ(output.top, variables.bottom);
    EXPECT_FALSE(Overlap(editor, output));
    EXPECT_FALSE(Overlap(editor, variables));
    EXPECT_FALSE(Overlap(output, variables));

    // Hidden, a docked window gives its room back; shown, it takes it again.
    Command(ID_VIEW_OUTPUT);
    EXPECT_FALSE(MenuItemChecked(ID_VIEW_OUTPUT));
    EXPECT_EQ(before.bottom, EditorBox().bottom);
    EXPECT_EQ(before.bottom, Box(VariablesWindow()).bottom);
    Command(ID_VIEW_OUTPUT);
    EXPECT_EQ(output.top, EditorBox().bottom);
    // Its close box hides it as the floating one's does.
    SendMessageW(VariablesWindow(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(MenuItemChecked(ID_VIEW_VARIABLES));
    EXPECT_EQ(before.right, EditorBox().right);
}

// A person docks with a double click on the caption and floats the same way; the caption's
// menu sends it to another side.
TEST_F(IdeToolWindowTest, TheCaptionDocksAndFloatsTheWindowUnderRealInput) {
    const RECT floating = Box(OutputWindow());
    ASSERT_TRUE(DoubleClickReally(CaptionPoint(OutputWindow())));
    ASSERT_TRUE(PumpUntil([&] { return IsDocked(OutputWindow()); }, 3000)) << "a double click docks it";
    EXPECT_EQ(EditorBox().bottom, Box(OutputWindow()).top) << "at the bottom first";

    POINT caption = CaptionPoint(OutputWindow());
    // The menu's own loop runs while xdotool goes on: R chooses Dock Right.
    ASSERT_TRUE(RealInput("mousemove " + std::to_string(caption.x) + " " + std::to_string(caption.y) +
                              " click 3 sleep 0.7 key r",
                          [this] { PumpFor(0); }));
    ASSERT_TRUE(PumpUntil([&] { return Box(OutputWindow()).left == EditorBox().right; }, 3000))
        << "the caption's menu docks it to the right";

    ASSERT_TRUE(DoubleClickReally(CaptionPoint(OutputWindow())));
    ASSERT_TRUE(PumpUntil([&] { return !IsDocked(OutputWindow()); }, 3000)) << "a double click floats it again";
    RECT back = Box(OutputWindow());
    EXPECT_TRUE(EqualRect(&floating, &back)) << "where it floated";
    // Floating, another double click docks it where it was docked last.
    ASSERT_TRUE(DoubleClickReally(CaptionPoint(OutputWindow())));
    ASSERT_TRUE(PumpUntil([&] { return IsDocked(OutputWindow()); }, 3000));
    EXPECT_EQ(EditorBox().right, Box(OutputWindow()).left);
}

// The edge towards the editor sizes a docked window, dragged as a person drags it; the
// other edges size nothing.
TEST_F(IdeToolWindowTest, TheInnerEdgeSizesADockedWindow) {
    Place(OutputWindow(), ID_TOOL_DOCK_BOTTOM);
    RECT output = Box(OutputWindow());
    int x = (output.left + output.right) / 2;
    ASSERT_TRUE(RealInput("mousemove " + std::to_string(x) + " " + std::to_string(output.top + 1) +
                              " mousedown 1 mousemove " + std::to_string(x) + " " + std::to_string(output.top - 60) +
                              " mouseup 1",
                          [this] { PumpFor(0); }));
    ASSERT_TRUE(PumpUntil([&] { return Box(OutputWindow()).top < output.top - 40; }, 3000)) << "taller by the drag";
    EXPECT_EQ(EditorBox().bottom, Box(OutputWindow()).top) << "the editor gives up what it grew by";
    EXPECT_EQ(output.bottom, Box(OutputWindow()).bottom) << "still along the bottom";

    output = Box(OutputWindow());
    const struct {
        POINT at;
        LRESULT hit;
        const char* why;
    } edges[] = {
        {{x, output.top}, HTTOP, "the top edge, towards the editor, sizes"},
        {{output.left, (output.top + output.bottom) / 2}, HTBORDER, "the left edge does not"},
        {{output.right - 1, (output.top + output.bottom) / 2}, HTBORDER, "nor the right"},
        {{x, output.bottom - 1}, HTBORDER, "nor the bottom"},
        {CaptionPoint(OutputWindow()), HTCAPTION, "the caption stays one"},
    };
    for (const auto& e : edges)
        EXPECT_EQ(e.hit, SendMessageW(OutputWindow(), WM_NCHITTEST, 0, MAKELPARAM(e.at.x, e.at.y))) << e.why;
}

TEST_F(IdeToolWindowTest, TheDockedChoiceComesBackAfterARestart) {
    Place(OutputWindow(), ID_TOOL_DOCK_BOTTOM);
    SetWindowPos(OutputWindow(), nullptr, 0, 0, Width(Box(OutputWindow())), 150, SWP_NOMOVE | SWP_NOZORDER);
    Command(ID_VIEW_VARIABLES);
    Place(VariablesWindow(), ID_TOOL_DOCK_LEFT);
    Command(ID_VIEW_VARIABLES);
    const RECT output = Box(OutputWindow());
    ASSERT_EQ(150, Height(output));
    Restart();
    EXPECT_TRUE(IsDocked(OutputWindow()));
    RECT again = Box(OutputWindow());
    EXPECT_TRUE(EqualRect(&output, &again)) << "at the bottom, 150 pixels tall";
    Command(ID_VIEW_VARIABLES);
    EXPECT_TRUE(IsDocked(VariablesWindow())) << "made when first shown, docked as it was";
    EXPECT_EQ(EditorBox().left, Box(VariablesWindow()).right);
    // Floating, it is kept floating where it was.
    Place(OutputWindow(), ID_TOOL_FLOAT);
    RECT floating = Box(OutputWindow());
    Restart();
    EXPECT_FALSE(IsDocked(OutputWindow()));
    again = Box(OutputWindow());
    EXPECT_TRUE(EqualRect(&floating, &again));
}

// The editor shrinks above a docked Output window, and the line of an error is scrolled
// into what is left.
TEST_F(IdeToolWindowTest, ADockedOutputNeverHidesTheErrorLine) {
    LRESULT rows = Editor(SCI_LINESONSCREEN);
    Place(OutputWindow(), ID_TOOL_DOCK_BOTTOM);
    SetWindowPos(OutputWindow(), nullptr, 0, 0, Width(Box(OutputWindow())), Height(EditorBox()) / 2,
                 SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_LT(Editor(SCI_LINESONSCREEN), rows - 4) << "fewer lines in sight";
    std::string script;
    for (LRESULT i = 1; i < rows - 2; ++i) script += "x = " + std::to_string(i) + "\n";
    script += "error('down here')\n";
    const int errorLine = static_cast<int>(rows - 2);
    for (int i = 0; i < 40; ++i) script += "y = 1\n";
    SetEditorText(script);
    Command(ID_SCRIPT_RUN);
    WaitUntilIdle();
    ASSERT_NE(std::string::npos, IdeTest::Output().find("ERROR: line " + std::to_string(errorLine)));
    // The middle of the line, on the screen: in the editor's view, and not on the Output window.
    LRESULT start = Editor(SCI_POSITIONFROMLINE, errorLine - 1);
    POINT point = {static_cast<LONG>(Editor(SCI_POINTXFROMPOSITION, 0, start)),
                   static_cast<LONG>(Editor(SCI_POINTYFROMPOSITION, 0, start) +
                                     Editor(SCI_TEXTHEIGHT, errorLine - 1) / 2)};
    RECT view;
    GetClientRect(frame->GetEditor(), &view);
    EXPECT_TRUE(PtInRect(&view, point)) << "the error line is in the editor's view";
    ClientToScreen(frame->GetEditor(), &point);
    RECT output = Box(OutputWindow());
    EXPECT_FALSE(PtInRect(&output, point));
}

// Made without a template, as the console and watch windows to come: the same window,
// floating and docking like the others.
class CPlainToolWindow : public CToolWindow {
public:
    CPlainToolWindow() : CToolWindow(L"Консоль コンソール", {160, 60}, ID_VIEW_OUTPUT) {}
};

TEST_F(IdeToolWindowTest, AToolWindowWithoutATemplateFloatsAndDocks) {
    CPlainToolWindow plain;
    ASSERT_TRUE(plain.Create(hwnd));
    HWND window = plain.GetSafeHwnd();
    EXPECT_FALSE(IsWindowVisible(window)) << "made hidden";
    wchar_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    EXPECT_EQ(std::wstring(L"Консоль コンソール"), caption);
    RECT units = {0, 0, 160, 60}, client;
    MapDialogRect(window, &units);
    GetClientRect(window, &client);
    EXPECT_EQ(units.right, client.right) << "160 dialog units wide";
    EXPECT_EQ(units.bottom, client.bottom);
    EXPECT_EQ(hwnd, GetWindow(window, GW_OWNER));

    const RECT before = EditorBox();
    plain.Show(true);
    plain.Dock(DockSide::kRight);
    EXPECT_TRUE(IsDocked(window));
    EXPECT_EQ(before.right - Width(Box(window)), EditorBox().right);
    EXPECT_EQ(EditorBox().right, Box(window).left);
    plain.Float();
    EXPECT_FALSE(IsDocked(window));
    EXPECT_EQ(before.right, EditorBox().right);
}

}  // namespace
