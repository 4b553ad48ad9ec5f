// The Variables window on its own, owned by a plain window that stands for the frame, showing
// a made-up paused script: three levels, and a table of 100,000 entries of which every
// tenth is a table of three. It is driven through its lists' messages, with keys and
// clicks going through the window's own keyboard handling as in the IDE's message loop.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/wide_text.h"
#include "ide/framework/dpi.h"
#include "ide/framework/window_ids.h"
#include "ide/resource.h"
#include "ide/variables_window.h"
#include "tests/ide/ide_fixture.h"
#include "tests/real_input.h"

namespace {

// A value whose node is 0 has nothing to open. Nodes 1 and 2 stay clear of the nested ones, the
// lowest of which is 1000 + 10 = 1010.
constexpr DebugNode kBig = 1;
constexpr DebugNode kSmall = 2;
constexpr size_t kBigEntries = 100000;
// Entry [i] of the big table is a table when i is a multiple of ten, named by this plus i.
constexpr DebugNode kNestedNodes = 1000;

// Every character of the value differs from its neighbours', so a cut or a shift shows.
std::string LongText() {
    std::string text;
    // The letters run from a to z and begin again: position 25 is z, position 26 is a.
    for (size_t i = 0; i < kDebugTextLimit; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

// Answers from fixed data, so reading the same node and offset twice gives the same entries. It
// also records what the window asked for and which levels it reported; the tests compare these
// records exactly, so a superfluous call fails them too.
class FakeSource : public IDebugSource {
public:
    std::vector<DebugFrame> CallStack() override { return {{"onTimer", 5}, {"[C] pcall", 0}, {"main chunk", 12}}; }

    std::vector<DebugValue> Variables(int level) override {
        switch (level) {
            case 0:
                return {{"count", "number", "3", 0},
                        {"big", "table", "table: 0x1", kBig},
                        {"name", "string", "\"x\"", 0}};
            case 1: return {{"message", "string", "\"hi\"", 0}};
            case 2: return {{"small", "table", "table: 0x2", kSmall}, {"long", "string", LongText(), 0}};
        }
        // A level outside 0 to 2 has no variables.
        return {};
    }

    // `first` counts the entries to skip, while keys start at 1. With first = 200 and pages of
    // 200, end is 400: the loop gives [201] to [400], and more = 100000 - 400 = 99600.
    DebugEntries Entries(DebugNode node, size_t first) override {
        reads.emplace_back(node, first);
        // A node that is neither the big nor the small table is taken for a nested one, with three
        // entries.
        size_t count = node == kBig ? kBigEntries : node == kSmall ? 2 : 3;
        size_t end = std::min(count, first + kDebugEntriesPerRead);
        DebugEntries entries;
        for (size_t i = first + 1; i <= end; ++i) {
            std::string key = "[" + std::to_string(i) + "]";
            // Entry [10] gets node 1010. A plain entry's value names its node and index, so
            // "1010.3" can only be the third entry of that nested table, and an entry put under
            // the wrong table shows.
            if (node == kBig && i % 10 == 0)
                entries.values.push_back(
                    {key, "table", "table: " + std::to_string(i), kNestedNodes + static_cast<DebugNode>(i)});
            else
                entries.values.push_back({key, "number", std::to_string(node) + "." + std::to_string(i), 0});
        }
        // Zero once the last entry is read, as for the small and nested tables at their first
        // read; no "more" line is expected then.
        entries.more = count - end;
        return entries;
    }

    void OnLevelChosen(int level, const DebugFrame&) override { chosen.push_back(level); }

    std::vector<int> chosen;
    std::vector<std::pair<DebugNode, size_t>> reads;
};

// The commands the owner received; like the frame's View Variables, it shows the window
// when hidden and hides it when shown.
std::vector<UINT> g_commands;
// The window procedure is a plain function that can't reach the fixture, so SetUp leaves the
// window's handle here for each test.
HWND g_bar = nullptr;

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) {
        g_commands.push_back(LOWORD(wParam));
        // The command toggles, so sending it twice for one key press would leave the window
        // visible again. SW_SHOWNA shows it without activating it.
        if (LOWORD(wParam) == ID_VIEW_VARIABLES) ShowWindow(g_bar, IsWindowVisible(g_bar) ? SW_HIDE : SW_SHOWNA);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class IdeVariablesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Only the list view: the IDE's registration, which the other IDE tests make, is once per process.
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
        ASSERT_TRUE(InitCommonControlsEx(&controls));
        WNDCLASSA owner = {};
        owner.lpfnWndProc = OwnerProc;
        owner.hInstance = GetModuleHandleA(nullptr);
        owner.lpszClassName = "TorvaleVariablesTestOwner";
        // The result isn't checked here: without the class, CreateWindowA in SetUp returns null
        // and the assertion there stops the test.
        RegisterClassA(&owner);
    }

    void SetUp() override {
        // Created without WS_VISIBLE and never shown; it only has to own the window and receive
        // its commands.
        owner = CreateWindowA("TorvaleVariablesTestOwner", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(nullptr, owner);
        ASSERT_TRUE(bar.Create(owner, source));
        g_bar = bar.GetSafeHwnd();
        g_commands.clear();
        ASSERT_FALSE(IsWindowVisible(g_bar)) << "the window starts hidden";
        // Comes after the check above, since SWP_SHOWWINDOW makes the window visible. The row
        // clicks need a list with a real size to aim into.
        SetWindowPos(g_bar, nullptr, 0, 0, 600, 500, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        bar.ShowPause();
        Pump();
    }

    void TearDown() override {
        // The owned window goes with its owner.
        DestroyWindow(owner);
        g_bar = nullptr;
    }

    // Handles what waits for this thread as the IDE's message loop does.
    void Pump() {
        MSG msg;
        // A null window takes messages for all of this thread's windows, the lists included. The
        // loop ends when the queue is empty, so input that arrives later needs another Pump.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // A message the window has handled itself goes no further; dispatching it as well
            // would let the list act on the same key a second time.
            if (!bar.PreTranslateMessage(msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        }
    }

    HWND Stack() { return bar.GetDlgItem(IDC_CALL_STACK); }
    HWND Variables() { return bar.GetDlgItem(IDC_VARIABLES); }
    static int Count(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); }
    static int Width(HWND list, int column) {
        return static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, column, 0));
    }

    static std::string Text(HWND list, int row, int column) {
        // Twice the limit leaves room for a full-length value and its terminating zero, and a
        // value that ran past the limit would still show as too long.
        char text[2 * kDebugTextLimit] = {};
        LVITEMA item = {};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        // The row travels in wParam, so only the column is set in the item.
        SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
        return text;
    }

    std::vector<std::string> StackLines() {
        std::vector<std::string> lines;
        for (int row = 0; row < Count(Stack()); ++row)
            lines.push_back(Text(Stack(), row, 0) + " | " + Text(Stack(), row, 1));
        return lines;
    }

    // A Variables line as "  + name | type | value": two spaces for each level of depth,
    // "+ " or "- " for a closed or open value (the list's first and second glyph), and only
    // the name where type and value are empty, as on a "more" line.
    std::string Line(int row) {
        LVITEMA item = {};
        item.mask = LVIF_IMAGE | LVIF_INDENT;
        item.iItem = row;
        SendMessageA(Variables(), LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
        // A nested table's entry has indent 2 and so begins with four spaces, as in "    [1] |
        // number | 1010.1".
        std::string line(static_cast<size_t>(item.iIndent) * 2, ' ');
        // Any other image index adds no sign, so a value that can't open has its name straight
        // after the indentation.
        line += item.iImage == 1 ? "+ " : item.iImage == 2 ? "- " : "";
        line += Text(Variables(), row, 0);
        std::string type = Text(Variables(), row, 1), value = Text(Variables(), row, 2);
        if (!type.empty() || !value.empty()) line += " | " + type + " | " + value;
        return line;
    }

    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (int row = 0; row < Count(Variables()); ++row) lines.push_back(Line(row));
        return lines;
    }

    // Starting at -1 searches from the first row on. The result is -1 when no row is chosen.
    int ChosenRow(HWND list) { return static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, -1, LVNI_SELECTED)); }

    void Key(HWND list, WPARAM key) {
        // Keys act on the focused list, so the focus moves first. The messages are posted, not
        // sent: a sent one would go straight to the list and pass by PreTranslateMessage in Pump.
        SetFocus(list);
        PostMessageA(list, WM_KEYDOWN, key, 1);
        // Bits 30 and 31 mark a key that was down and is now being released, as in a genuine
        // WM_KEYUP.
        PostMessageA(list, WM_KEYUP, key, 1 | (3u << 30));
        Pump();
    }

    // The middle of a row's name, or of its glyph, scrolled into sight as the user would.
    static LPARAM PointOf(HWND list, int row, int part) {
        // Scrolling comes before measuring, because the rectangle is in the list's current client
        // coordinates. FALSE asks for the whole row to be visible, not just a part.
        SendMessageA(list, LVM_ENSUREVISIBLE, row, FALSE);
        RECT box = {};
        // LVM_GETITEMRECT reads from `left` which part of the row is wanted, then overwrites the
        // rectangle with the answer.
        box.left = part;
        SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&box));
        return MAKELPARAM((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }

    void Click(HWND list, int row, int part = LVIR_LABEL) {
        LPARAM at = PointOf(list, row, part);
        // Press and release are both queued before Pump, since a list view can wait for the
        // release while still handling the press.
        PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(list, WM_LBUTTONUP, 0, at);
        Pump();
    }

    void DoubleClick(HWND list, int row) {
        LPARAM at = PointOf(list, row, LVIR_LABEL);
        // Posted clicks aren't combined into a double click by Windows, so the whole sequence is
        // spelled out: press, release, double click in place of the second press, release. The
        // first click also chooses the row.
        PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(list, WM_LBUTTONUP, 0, at);
        PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        PostMessageA(list, WM_LBUTTONUP, 0, at);
        Pump();
    }

    // The row whose line starts so (after its indentation); -1 when none does.
    int RowOf(const std::string& start) {
        std::vector<std::string> lines = Lines();
        for (size_t row = 0; row < lines.size(); ++row) {
            // Skips the indentation and the "+ " or "- " sign, so "big" finds its line whether the
            // table is open or closed. The first match from the top wins.
            size_t text = lines[row].find_first_not_of(" +-");
            if (lines[row].compare(text, start.size(), start) == 0) return static_cast<int>(row);
        }
        return -1;
    }

    // The ways a value opens and closes, each the user's: acting on `row`, chosen by a click
    // on its name first where the way acts on the chosen row.
    struct Way {
        const char* name;
        // Both take the fixture as a parameter, which lets the static Ways build them without an
        // instance.
        std::function<void(IdeVariablesTest&, int row)> open, close;
    };
    static std::vector<Way> Ways() {
        auto key = [](WPARAM which) {
            // The key is captured by value, as the returned function outlives the call that made
            // it.
            return [which](IdeVariablesTest& t, int row) {
                t.Click(t.Variables(), row);
                t.Key(t.Variables(), which);
            };
        };
        // A double click, like Enter and a click on the glyph, toggles, so one function serves for
        // both opening and closing.
        auto doubleClick = [](IdeVariablesTest& t, int row) { t.DoubleClick(t.Variables(), row); };
        auto glyph = [](IdeVariablesTest& t, int row) { t.Click(t.Variables(), row, LVIR_ICON); };
        return {{"Right and Left", key(VK_RIGHT), key(VK_LEFT)},
                {"Enter", key(VK_RETURN), key(VK_RETURN)},
                {"a double click", doubleClick, doubleClick},
                {"a click on the glyph", glyph, glyph}};
    }

    // Declared before the window that is given it in SetUp: members are destroyed in reverse
    // order, so the source outlives the window object.
    FakeSource source;
    CVariablesWindow bar;
    HWND owner = nullptr;
};

// Level 0 with "big" closed, the state a first pause shows and to which closing "big" returns.
const std::vector<std::string> kLevel0 = {"count | number | 3", "+ big | table | table: 0x1", "name | string | \"x\""};

TEST_F(IdeVariablesTest, CallStackShowsEveryLevelAndChoosingOneShowsItsVariables) {
    EXPECT_EQ((std::vector<std::string>{"onTimer | line 5", "[C] pcall | ", "main chunk | line 12"}), StackLines());
    EXPECT_EQ(0, ChosenRow(Stack()));
    EXPECT_EQ(0, bar.SelectedLevel());
    EXPECT_EQ(kLevel0, Lines());
    EXPECT_TRUE(source.chosen.empty()) << "showing the pause is no choice of the user's";

    // The cases build on each other: the click goes to level 2, Up from there to 1, Home to 0 and
    // the last click to 1. Reordering them changes what Up reaches.
    const struct {
        const char* how;
        std::function<void()> choose;
        int level;
        std::vector<std::string> lines;
    } cases[] = {
        {"a click on the outermost level", [this] { Click(Stack(), 2); }, 2,
         {"+ small | table | table: 0x2", "long | string | " + LongText()}},
        {"Up", [this] { Key(Stack(), VK_UP); }, 1, {"message | string | \"hi\""}},
        {"Home", [this] { Key(Stack(), VK_HOME); }, 0, kLevel0},
        {"a click on the middle level", [this] { Click(Stack(), 1); }, 1,
         {"message | string | \"hi\""}},
    };
    // Grows with each case to 2, 1, 0, 1 and is compared whole, so a choice reported twice or a
    // missing report fails at the case that caused it.
    std::vector<int> chosen;
    for (const auto& c : cases) {
        c.choose();
        chosen.push_back(c.level);
        EXPECT_EQ(c.level, ChosenRow(Stack())) << c.how;
        EXPECT_EQ(c.level, bar.SelectedLevel()) << c.how;
        EXPECT_EQ(c.lines, Lines()) << c.how;
        EXPECT_EQ(chosen, source.chosen) << c.how;
    }
    Click(Stack(), 1);
    EXPECT_EQ(chosen, source.chosen) << "the level already chosen, chosen again";
}

TEST_F(IdeVariablesTest, ValuesOpenOneLevelDeeperAPageAtATimeAndCloseAgain) {
    for (const Way& way : Ways()) {
        // Each way starts from a closed "big", which the previous one left so, and with an empty
        // record of reads.
        bar.ShowPause();
        source.reads.clear();
        way.open(*this, 1);
        // Three variables, a page of 200 entries and the "more" line make 204 rows. "big" is row
        // 1, so entry [i] is at row 1 + i: [10] at 11 and [200] at 201, with the "more" line at
        // 202 and "name" pushed down to 203.
        ASSERT_EQ(3 + 200 + 1, Count(Variables())) << way.name;
        EXPECT_EQ("- big | table | table: 0x1", Line(1)) << way.name;
        EXPECT_EQ("  [1] | number | 1.1", Line(2)) << way.name;
        EXPECT_EQ("  + [10] | table | table: 10", Line(11)) << way.name;
        EXPECT_EQ("  + [200] | table | table: 200", Line(201)) << way.name;
        EXPECT_EQ("  (99800 more)", Line(202)) << way.name;
        EXPECT_EQ("name | string | \"x\"", Line(203)) << way.name;
        EXPECT_EQ(1, ChosenRow(Variables())) << way.name << ": the opened value stays chosen";
        // A single read from the start: opening a table fetches one page and doesn't read the
        // nested tables in it.
        EXPECT_EQ((std::vector<std::pair<DebugNode, size_t>>{{kBig, 0}}), source.reads) << way.name;

        // The nested entries take rows 12 to 14 and move [11] from row 12 to 15, hence the five
        // lines compared from row 11.
        way.open(*this, 11);
        std::vector<std::string> lines = Lines();
        EXPECT_EQ((std::vector<std::string>{"  - [10] | table | table: 10", "    [1] | number | 1010.1",
                                            "    [2] | number | 1010.2", "    [3] | number | 1010.3",
                                            "  [11] | number | 1.11"}),
                  std::vector<std::string>(lines.begin() + 11, lines.begin() + 16))
            << way.name << ": three entries and no \"more\" line";

        // Closes the outer table while [10] inside it is still open, so both depths must go.
        way.close(*this, 1);
        EXPECT_EQ(kLevel0, Lines()) << way.name << ": closing drops every line below";
        EXPECT_EQ(1, ChosenRow(Variables())) << way.name;
    }
}

TEST_F(IdeVariablesTest, MoreLineLoadsTheNextPageInItsPlace) {
    Click(Variables(), 1);
    Key(Variables(), VK_RIGHT);
    const struct {
        const char* how;
        std::function<void(int row)> activate;
    } cases[] = {
        {"Enter",
         [this](int row) {
             Click(Variables(), row);
             Key(Variables(), VK_RETURN);
         }},
        {"a double click", [this](int row) { DoubleClick(Variables(), row); }},
        {"Right",
         [this](int row) {
             Click(Variables(), row);
             Key(Variables(), VK_RIGHT);
         }},
    };
    // Entries loaded so far. They start at row 2, so the "more" line is at row 2 + shown, first
    // 202.
    size_t shown = 200;
    for (const auto& c : cases) {
        int more = 2 + static_cast<int>(shown);
        c.activate(more);
        // In the first case the read starts at 200, and row 202, where the "more" line was,
        // becomes [201] with value 1.201. Then shown is 400, row 402 says "(99600 more)" and there
        // are 404 rows. The entries checked here, [201], [401] and [601], are plain numbers as
        // none is a multiple of ten.
        EXPECT_EQ((std::pair<DebugNode, size_t>{kBig, shown}), source.reads.back()) << c.how;
        EXPECT_EQ("  [" + std::to_string(shown + 1) + "] | number | 1." + std::to_string(shown + 1), Line(more))
            << c.how;
        shown += 200;
        EXPECT_EQ("  (" + std::to_string(kBigEntries - shown) + " more)", Line(2 + static_cast<int>(shown))) << c.how;
        EXPECT_EQ(3 + static_cast<int>(shown) + 1, Count(Variables())) << c.how;
    }
    // The row last activated is now the ordinary entry [601], and Left on it only moves the choice
    // up to "big". It takes the second Left to close the table.
    Key(Variables(), VK_LEFT);
    EXPECT_EQ(1, ChosenRow(Variables())) << "Left on an entry goes to its table";
    Key(Variables(), VK_LEFT);
    EXPECT_EQ(kLevel0, Lines());
    Key(Variables(), VK_RIGHT);
    EXPECT_EQ("  (99800 more)", Line(202)) << "the table opens again at its first page";
}

TEST_F(IdeVariablesTest, ClearEmptiesBothListsAndTheNextPauseStartsAfresh) {
    Click(Stack(), 2);
    Click(Variables(), RowOf("small"));
    Key(Variables(), VK_RIGHT);
    // "small", its two entries and "long"; there is no "more" line.
    ASSERT_EQ(4, Count(Variables()));
    bar.Clear();
    EXPECT_EQ(0, Count(Stack()));
    EXPECT_EQ(0, Count(Variables()));
    // Level 2 was chosen before, so the selection has to go back to 0 and not merely lose its row.
    EXPECT_EQ(0, bar.SelectedLevel());
    bar.ShowPause();
    EXPECT_EQ(3, Count(Stack()));
    EXPECT_EQ(0, ChosenRow(Stack()));
    EXPECT_EQ(kLevel0, Lines());
    // ShowPause chooses row 0 by itself, and neither that nor Clear may reach the source as a
    // choice.
    EXPECT_EQ(std::vector<int>{2}, source.chosen) << "only the user's choice";
}

TEST_F(IdeVariablesTest, ValuesOpenAtOneStopOpenAgainAtTheNext) {
    // "big" and its entry [10] open, as stepping through a loop would want them.
    Click(Variables(), RowOf("big"));
    Key(Variables(), VK_RIGHT);
    Click(Variables(), RowOf("[10] | table"));
    Key(Variables(), VK_RIGHT);
    std::vector<std::string> open = Lines();
    // 3 variables, 200 entries with their "more" line, and the 3 entries of [10]: 207 lines.
    ASSERT_EQ(kLevel0.size() + 201 + 3, open.size());
    // The frame clears at a step and again at the stop.
    bar.Clear();
    // This call finds the lists already empty; what was open before the first one has to survive
    // it.
    bar.Clear();
    bar.ShowPause();
    EXPECT_EQ(open, Lines());
    // Closed again, it stays closed.
    Click(Variables(), RowOf("big"));
    // "big" is closed with [10] still open inside it, and the next pause must show neither open.
    Key(Variables(), VK_LEFT);
    bar.Clear();
    bar.ShowPause();
    EXPECT_EQ(kLevel0, Lines());
}

TEST_F(IdeVariablesTest, EscapeAndTheCloseBoxAskTheFrameToHideTheWindow) {
    const struct {
        const char* how;
        std::function<void()> act;
        bool hides;
    } cases[] = {
        {"Escape in the variables", [this] { Key(Variables(), VK_ESCAPE); }, true},
        {"Escape in the call stack", [this] { Key(Stack(), VK_ESCAPE); }, true},
        {"the close box",
         [this] {
             // The system command that a click on the close box produces, posted so that it too
             // passes through Pump.
             PostMessageA(bar.GetSafeHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
             Pump();
         },
         true},
        {"Enter in the call stack", [this] { Key(Stack(), VK_RETURN); }, false},
    };
    for (const auto& c : cases) {
        // The preceding case may have left the window hidden, and the owner's toggle would then
        // show it instead of hiding it.
        ShowWindow(bar.GetSafeHwnd(), SW_SHOWNA);
        g_commands.clear();
        c.act();
        // Exactly one command, or none for Enter, which the call stack must not turn into a
        // request to hide.
        EXPECT_EQ(c.hides ? std::vector<UINT>{ID_VIEW_VARIABLES} : std::vector<UINT>{}, g_commands) << c.how;
        // The two sides must differ: a case that hides has to end invisible, one that doesn't has
        // to end visible. Comparing with FALSE turns the BOOL into a bool first.
        EXPECT_NE(c.hides, IsWindowVisible(bar.GetSafeHwnd()) != FALSE)
            << c.how << ": hidden by the frame's command alone";
    }
}

// The columns fill each list's width, so that no column lies out of sight: Value takes what
// Name and Type leave and at least half; in a narrow window all three shrink.
TEST_F(IdeVariablesTest, ListsShareTheWindowAndTheirColumnsFitItsWidth) {
    UINT dpi = WindowDpi(bar.GetSafeHwnd());
    // Takes sizes at 96 DPI, so the cases mean the same on any display: at 144 DPI a width of 600
    // becomes 900 pixels.
    auto size = [&](SIZE at96) {
        SetWindowPos(bar.GetSafeHwnd(), nullptr, 0, 0, ScaleForDpi(at96.cx, dpi), ScaleForDpi(at96.cy, dpi),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    };
    // The widths Name, Type and Line have where there is room.
    size({900, 300});
    // Measured at the widest size used here; the roomy cases must give exactly these widths again,
    // also after the window has been narrow.
    const std::vector<int> roomy = {Width(Variables(), 0), Width(Variables(), 1)};
    const int line = Width(Stack(), 1);
    const struct {
        SIZE size;  // at 96 DPI, scaled to the window's as its columns are
        bool room;  // for Name and Type as they were
        const char* why;
    } cases[] = {
        {{600, 500}, true, "as it started"},
        {{320, 240}, false, "narrower than Name and Type and half again"},
        {{900, 300}, true, "wide: Value takes the rest"},
        {{160, 200}, false, "very narrow"},
        {{600, 500}, true, "wide again: Name and Type grow back"},
    };
    for (const auto& c : cases) {
        size(c.size);
        RECT client, stack, variables;
        GetClientRect(bar.GetSafeHwnd(), &client);
        GetWindowRect(Stack(), &stack);
        GetWindowRect(Variables(), &variables);
        // A RECT is passed as its two corner points. The null source window means screen
        // coordinates, which become the window's client coordinates so that they compare with
        // `client`.
        MapWindowPoints(nullptr, bar.GetSafeHwnd(), reinterpret_cast<POINT*>(&stack), 2);
        MapWindowPoints(nullptr, bar.GetSafeHwnd(), reinterpret_cast<POINT*>(&variables), 2);
        EXPECT_EQ(client.right, stack.right - stack.left) << c.why;
        EXPECT_EQ(client.right, variables.right - variables.left) << c.why;
        EXPECT_EQ(0, stack.top) << c.why;
        // Strictly less, so some space has to remain between the lists.
        EXPECT_LT(stack.bottom, variables.top) << c.why << ": the call stack above";
        EXPECT_EQ(client.bottom, variables.bottom) << c.why;
        for (HWND list : {Stack(), Variables()}) {
            // The client area leaves out the borders and any vertical scroll bar, which is the
            // width the columns can really use.
            RECT inside;
            GetClientRect(list, &inside);
            int columns = list == Stack() ? 2 : 3, all = 0;
            for (int column = 0; column < columns; ++column) all += Width(list, column);
            EXPECT_EQ(inside.right, all) << c.why << ": the columns fill the list, no wider";
            // The column that takes the remaining width: the first in the call stack, Value in the
            // variables.
            int rest = list == Stack() ? 0 : 2;
            EXPECT_GE(Width(list, rest), inside.right / 2) << c.why << ": the widest column keeps half";
        }
        if (c.room) {
            EXPECT_EQ(roomy, (std::vector<int>{Width(Variables(), 0), Width(Variables(), 1)})) << c.why;
            EXPECT_EQ(line, Width(Stack(), 1)) << c.why;
        } else {
            EXPECT_LT(Width(Variables(), 0), roomy[0]) << c.why;
            EXPECT_LT(Width(Variables(), 1), roomy[1]) << c.why;
        }
    }
}

// A column the user dragged wider keeps that width when the window is sized.
TEST_F(IdeVariablesTest, AColumnTheUserSizedKeepsItsWidth) {
    // The drag below uses real mouse input, which goes to whatever window lies under the pointer,
    // so this one has to be in front.
    ASSERT_TRUE(SetForegroundWindow(bar.GetSafeHwnd()));
    Pump();
    HWND header = reinterpret_cast<HWND>(SendMessageA(Variables(), LVM_GETHEADER, 0, 0));
    RECT name;
    ASSERT_TRUE(SendMessageA(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&name)));
    // The divider after Name, dragged right by a third of Name.
    POINT from = {name.right - 1, (name.top + name.bottom) / 2};
    // The header gives its rectangle in its own client coordinates, while the mouse is moved in
    // screen coordinates.
    ClientToScreen(header, &from);
    int by = (name.right - name.left) / 3;
    int before = Width(Variables(), 0);
    // The drag goes through a halfway point before its end. For a Name column 150 wide, `by` is 50
    // and the pointer moves first 25, then 50 pixels to the right.
    ASSERT_TRUE(RealInput("mousemove " + std::to_string(from.x) + " " + std::to_string(from.y) +
                              " mousedown 1 mousemove " + std::to_string(from.x + by / 2) + " " +
                              std::to_string(from.y) + " mousemove " + std::to_string(from.x + by) + " " +
                              std::to_string(from.y) + " mouseup 1",
                          [] {}));
    // Real input arrives in its own time, so this keeps handling messages until the column has its
    // new width, for at most ten seconds. The unsigned subtraction stays right when the tick count
    // wraps.
    DWORD start = GetTickCount();
    while (Width(Variables(), 0) != before + by && GetTickCount() - start < 10000) {
        // With no handles to wait for, this returns on new input or after 10 ms, which keeps the
        // loop from spinning.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Pump();
    }
    ASSERT_EQ(before + by, Width(Variables(), 0)) << "the drag did not size the column";
    UINT dpi = WindowDpi(bar.GetSafeHwnd());
    SetWindowPos(bar.GetSafeHwnd(), nullptr, 0, 0, ScaleForDpi(700, dpi), ScaleForDpi(500, dpi),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(before + by, Width(Variables(), 0));
    RECT inside;
    GetClientRect(Variables(), &inside);
    // The other two columns make up the difference, so keeping the user's width doesn't leave a
    // gap or push Value out of sight.
    EXPECT_EQ(inside.right, Width(Variables(), 0) + Width(Variables(), 1) + Width(Variables(), 2));
}

TEST_F(IdeVariablesTest, CopyValueAndTheTipGiveTheWholeValue) {
    Click(Stack(), 2);
    int row = RowOf("long");
    Click(Variables(), row);
    // Sent rather than posted, so the copy is done before the clipboard is opened on the next
    // line.
    SendMessageA(bar.GetSafeHwnd(), WM_COMMAND, ID_EDIT_COPY, 0);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    // The text is copied into a string while the memory is locked, because the handle belongs to
    // the clipboard and isn't ours to keep after CloseClipboard. With no text there, the empty
    // string fails the comparison.
    std::string copied = data != nullptr ? static_cast<const char*>(GlobalLock(data)) : "";
    if (data != nullptr) GlobalUnlock(data);
    CloseClipboard();
    EXPECT_EQ(LongText(), copied);

    // The window is a Unicode one: its lists ask in UTF-16.
    wchar_t text[INFOTIPSIZE] = {};
    NMLVGETINFOTIPW tip = {};
    tip.hdr = {Variables(), IDC_VARIABLES, LVN_GETINFOTIPW};
    tip.pszText = text;
    tip.cchTextMax = INFOTIPSIZE;
    tip.iItem = row;
    // Plays the list's part in asking its parent for a tip. The call returns once the request is
    // handled, so `text` can be read at once.
    SendMessageW(bar.GetSafeHwnd(), WM_NOTIFY, IDC_VARIABLES, reinterpret_cast<LPARAM>(&tip));
    EXPECT_EQ(LongText(), Utf8FromWide(text));
}

// Only a main window lays out docked windows: owned by any other, the window keeps floating.
TEST_F(IdeVariablesTest, OwnedByAPlainWindowItOnlyFloats) {
    RECT before;
    GetWindowRect(g_bar, &before);
    for (UINT command : {ID_TOOL_DOCK_BOTTOM, ID_TOOL_DOCK_LEFT, ID_TOOL_DOCK_RIGHT}) {
        SendMessageW(g_bar, WM_COMMAND, command, 0);
        // For a top-level window the parent is the desktop; a docked one would be a child of
        // another window. The owner, checked next, is a separate relation and has to stay as well.
        EXPECT_EQ(GetDesktopWindow(), GetAncestor(g_bar, GA_PARENT)) << command;
        EXPECT_EQ(owner, GetWindow(g_bar, GW_OWNER)) << command;
    }
    EXPECT_FALSE(bar.IsDocked());
    RECT after;
    GetWindowRect(g_bar, &after);
    // Neither position nor size may change, even though all three commands were sent.
    EXPECT_TRUE(EqualRect(&before, &after));
}

}  // namespace
