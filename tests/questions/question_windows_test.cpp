// prompt, alert and confirm end to end: the test thread finds each question window of
// this process and answers it as a user would (buttons, keys, the close button) while
// the script waits on its worker thread.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/wide_text.h"
#include "platform/gdi_text.h"
#include "platform/thread_dpi.h"
#include "questions/question_windows.h"
#include "tests/script_run_fixture.h"
#include "tests/words.h"

namespace {

const char kPrompt[] = "TORVALE_SCRIPT_PROMPT";
const char kAlert[] = "TORVALE_SCRIPT_ALERT";
const char kConfirm[] = "TORVALE_SCRIPT_CONFIRM";
// The control ids inside the question windows. They follow one another without gaps, and Capture
// walks from the first to the last. A window has just those it needs: an alert has no field and no
// Cancel.
enum { kIdMessage = 1, kIdEdit = 2, kIdOk = 3, kIdCancel = 4, kIdNo = 5 };

// show(...) prints the number of values and each value with its type.
const char kPrelude[] =
    "function show(...)\n"
    "  local t = {select('#', ...)}\n"
    "  for i = 1, select('#', ...) do local v = select(i, ...) t[#t + 1] = type(v) .. ':' .. tostring(v) end\n"
    "  print(table.concat(t, ' '))\n"
    "end\n";

using Action = std::function<void(HWND)>;

// One expected question: the class of its window and what to do with it. `act` runs on the test
// thread, while the window belongs to the script's thread.
struct Step {
    const char* className;
    Action act;
    // When set, the step waits until it answers true.
    std::function<bool()> ready = nullptr;
};

// What FindQuestionProc looks for and where it puts the result. `skip` may be null, and `found`
// stays null when nothing matches.
struct FindState {
    const char* className;
    const std::vector<HWND>* skip;
    bool visibleOnly;
    HWND found;
};

BOOL CALLBACK FindQuestionProc(HWND hwnd, LPARAM lParam) {
    FindState& s = *reinterpret_cast<FindState*>(lParam);
    DWORD process = 0;
    GetWindowThreadProcessId(hwnd, &process);
    char cls[64] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    if (process != GetCurrentProcessId() || std::string(cls) != s.className) return TRUE;
    if (s.visibleOnly && !IsWindowVisible(hwnd)) return TRUE;
    // An answered window can still exist for a moment, because its answer was posted and may not
    // have been handled. Without this the next step would take the same window again.
    if (s.skip != nullptr && std::find(s.skip->begin(), s.skip->end(), hwnd) != s.skip->end()) return TRUE;
    s.found = hwnd;
    return FALSE;
}

// A question window of this process (other test programs may share the desktop).
HWND FindQuestion(const char* className, const std::vector<HWND>* skip = nullptr, bool visibleOnly = false) {
    FindState s = {className, skip, visibleOnly, nullptr};
    EnumWindows(FindQuestionProc, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

Action Click(int id) {
    // Posted, as all these user actions are, so the test thread does not wait for the script's
    // thread. Posted messages arrive in order, which lets a click follow typed text and still find
    // that text complete.
    return [id](HWND q) { PostMessageW(GetDlgItem(q, id), BM_CLICK, 0, 0); };
}

// A key pressed while the window itself has the focus; the loop's translation turns it
// into the character.
Action Key(WPARAM vk) {
    // Goes to the question window and not to a control in it, so the field of a prompt never sees
    // this key.
    return [vk](HWND q) { PostMessageW(q, WM_KEYDOWN, vk, 1); };
}

Action CloseButton() {
    return [](HWND q) { PostMessageW(q, WM_SYSCOMMAND, SC_CLOSE, 0); };
}

// Types `text` (UTF-8) into the prompt's field as the keyboard does, one UTF-16 unit a
// character message, then presses `vk` there (0 for no key).
Action Type(const std::string& text, WPARAM vk = 0) {
    return [text, vk](HWND q) {
        HWND edit = GetDlgItem(q, kIdEdit);
        // A character outside the basic plane takes two messages: an emoji is a surrogate pair,
        // which the field has to join again.
        for (wchar_t unit : WideFromUtf8(text)) PostMessageW(edit, WM_CHAR, unit, 1);
        // Sent to the field, where Enter confirms and Escape cancels, unlike the same keys posted
        // to the window by Key.
        if (vk != 0) PostMessageW(edit, WM_KEYDOWN, vk, 1);
    };
}

Action Then(Action first, Action second) {
    // Both actions are copied into the result, so it may outlive the ones passed in.
    return [first, second](HWND q) {
        first(q);
        second(q);
    };
}

class QuestionWindowsTest : public ScriptRunFixture {
protected:
    // Runs the script and answers its questions with `steps`, in order.
    std::string RunAnswering(const std::string& script, const std::vector<Step>& steps) {
        size_t next = 0;
        std::vector<HWND> answered;
        // Called over and over while the script runs, so it returns at once when there is nothing
        // to answer yet and leaves the step for a later call.
        whilePumping = [&] {
            if (next >= steps.size()) return;
            const Step& s = steps[next];
            // Asked before the window is looked for, so a question can stay open until the script
            // has printed something.
            if (s.ready && !s.ready()) return;
            // A window not yet shown is left alone, since it may still be under construction.
            HWND q = FindQuestion(s.className, &answered, true);
            if (q == nullptr) return;
            answered.push_back(q);
            ++next;
            s.act(q);
        };
        std::string out = RunScript(std::string(kPrelude) + script);
        // The hook refers to local variables and to `steps`, so it must be gone before this
        // function returns.
        whilePumping = nullptr;
        EXPECT_EQ(steps.size(), next) << "questions left unanswered";
        // Hidden windows count here as well, because visibleOnly is left false.
        EXPECT_EQ(nullptr, FindQuestion(kPrompt)) << "no question outlives its call";
        EXPECT_EQ(nullptr, FindQuestion(kAlert));
        EXPECT_EQ(nullptr, FindQuestion(kConfirm));
        return out;
    }

    // Reads what the script has printed so far, so a step can use it to wait for a point in the
    // script.
    bool Printed(const char* text) const { return output.find(text) != std::string::npos; }
};

TEST_F(QuestionWindowsTest, EveryWayOfClosingAPrompt) {
    std::string out = RunAnswering(
        "for i = 1, 7 do show(prompt()) end",
        {
            {kPrompt, Click(kIdOk)},
            {kPrompt, Then(Type("hi"), Click(kIdOk))},
            {kPrompt, Then(Type("x"), Click(kIdCancel))},
            {kPrompt, Type("abc", VK_RETURN)},
            {kPrompt, Type("abc", VK_ESCAPE)},
            {kPrompt, Then(Type("x"), CloseButton())},
            // Keys typed to the window itself are not answers.
            {kPrompt, Then(Then(Key(VK_ESCAPE), Key(VK_RETURN)), Then(Type("z"), Click(kIdOk)))},
        });
    // The leading 1 is the number of values: a cancelled prompt returns one nil, not nothing. An
    // empty answer is an empty string, which a script can tell from a cancel.
    EXPECT_EQ(
        "1 string:\n1 string:hi\n1 nil:nil\n1 string:abc\n1 nil:nil\n1 nil:nil\n1 string:z\n\nScript finished.",
        out);
}

// The prompt's field lives on the script's thread, whose handlers may stop in the
// debugger while the prompt is open: what it copies stays on the clipboard under the main window.
TEST_F(QuestionWindowsTest, ThePromptsFieldCopiesUnderTheFrame) {
    // Known text goes in first, so an old clipboard that happened to hold "copy" cannot make the
    // test pass.
    PutOnClipboard(messageWindow, L"before");
    std::wstring copied;
    bool ownedHere = false;
    Action copy = [&](HWND q) {
        HWND edit = GetDlgItem(q, kIdEdit);
        // Sent and not posted: each message has to be finished before the clipboard is read a few
        // lines down.
        SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("copy me"));
        // Selects the first four characters, so "copy" is copied while the prompt still returns
        // the whole "copy me".
        SendMessageA(edit, EM_SETSEL, 0, 4);
        SendMessageA(edit, WM_COPY, 0, 0);
        copied = ClipboardText(&ownedHere);
    };
    std::string out = RunAnswering("show(prompt())", {{kPrompt, Then(copy, Click(kIdOk))}});
    EXPECT_EQ("1 string:copy me\n\nScript finished.", out);
    EXPECT_EQ(L"copy", copied);
    EXPECT_TRUE(ownedHere);
}

TEST_F(QuestionWindowsTest, EveryWayOfClosingAnAlert) {
    std::string out = RunAnswering("for i = 1, 5 do show(alert('m')) end",
                                   {{kAlert, Click(kIdOk)},
                                    {kAlert, Key(VK_RETURN)},
                                    {kAlert, Key(VK_SPACE)},
                                    {kAlert, Key(VK_ESCAPE)},
                                    {kAlert, CloseButton()}});
    // An alert returns no value at all, hence 0 for each way of closing it.
    EXPECT_EQ("0\n0\n0\n0\n0\n\nScript finished.", out);
}

TEST_F(QuestionWindowsTest, EveryWayOfClosingAConfirm) {
    // Three outcomes: true for OK, false for No, and nil for Cancel, Escape and the close button.
    // In the last step No is clicked after Enter and Space, so a key that answered would show up
    // as something other than false.
    std::string out = RunAnswering("for i = 1, 6 do show(confirm('c')) end",
                                   {
                                       {kConfirm, Click(kIdOk)},
                                       {kConfirm, Click(kIdNo)},
                                       {kConfirm, Click(kIdCancel)},
                                       {kConfirm, Key(VK_ESCAPE)},
                                       {kConfirm, CloseButton()},
                                       // Enter and Space do not answer a confirm.
                                       {kConfirm, Then(Then(Key(VK_RETURN), Key(VK_SPACE)), Click(kIdNo))},
                                   });
    EXPECT_EQ("1 boolean:true\n1 boolean:false\n1 nil:nil\n1 nil:nil\n1 nil:nil\n1 boolean:false\n\nScript finished.",
              out);
}

// What the test thread saw of one open question window, in its client coordinates.
struct Seen {
    std::string title;
    std::string message;
    RECT window = {};
    RECT client = {};
    // By control id; a control the window does not have is absent, which is how the size test
    // checks for the field.
    std::map<int, RECT> controls;
};

std::string TextOf(HWND hwnd) {
    // Room for 4095 units and the closing null. Longer text would be cut; the longest message here
    // has 600.
    wchar_t text[4096] = L"";
    GetWindowTextW(hwnd, text, 4096);
    return Utf8FromWide(text);
}

Action Capture(std::vector<Seen>& seen, int closeWith) {
    // Keeps a reference to the caller's vector, which must outlive the run. Entries come in the
    // order of the questions, so they can be matched with the cases by index.
    return [&seen, closeWith](HWND q) {
        Seen s;
        s.title = TextOf(q);
        s.message = TextOf(GetDlgItem(q, kIdMessage));
        GetWindowRect(q, &s.window);
        GetClientRect(q, &s.client);
        for (int id = kIdMessage; id <= kIdNo; ++id) {
            HWND control = GetDlgItem(q, id);
            if (control == nullptr) continue;
            RECT r;
            GetWindowRect(control, &r);
            // Turns both corners from screen to client coordinates, the rectangle being passed as
            // two points.
            MapWindowPoints(nullptr, q, reinterpret_cast<POINT*>(&r), 2);
            s.controls[id] = r;
        }
        // Everything is recorded before the click, after which the window may vanish at any
        // moment.
        seen.push_back(s);
        Click(closeWith)(q);
    };
}

TEST_F(QuestionWindowsTest, SizedFromTheMessageAndClampedToTheDesktop) {
    std::string longText(400, 'W'), tallText;
    for (int i = 0; i < 120; ++i) tallText += "line\n";
    struct Case {
        const char* call;
        const char* className;
        std::string title;
        std::string message;   // shown
        // The same as the message except for an empty one, which is expected to be as large as a
        // single "X".
        std::string measured;  // what the size is made from
        int minWidth;
        // The height a prompt adds for its field. Zero also means that the window must have no
        // field.
        int editRow;
    } cases[] = {
        {"prompt()", kPrompt, "Prompt", "Please input your data:", "Please input your data:", 200, 30},
        {"prompt(nil, 'T')", kPrompt, "T", "nil", "nil", 200, 30},
        {"alert(42)", kAlert, "Alert", "42", "42", 105, 0},
        {"confirm('')", kConfirm, "Confirm", "", "X", 295, 0},
        {"alert('one\\ntwo\\nthree')", kAlert, "Alert", "one\ntwo\nthree", "one\ntwo\nthree", 105, 0},
        {"confirm(string.rep('W', 400))", kConfirm, "Confirm", longText, longText, 295, 0},
        {"alert(string.rep('line\\n', 120))", kAlert, "Alert", tallText, tallText, 105, 0},
        {"confirm('Мир, κόσμε,\\n世界 🎮!', '🎮')", kConfirm, "🎮", "Мир, κόσμε,\n世界 🎮!", "Мир, κόσμε,\n世界 🎮!", 295, 0},
    };
    std::string script;
    std::vector<Step> steps;
    std::vector<Seen> seen;
    for (const Case& c : cases) {
        script += std::string(c.call) + "\n";
        // An alert has no Cancel button, so it is closed with OK.
        steps.push_back({c.className, Capture(seen, std::string(c.className) == kAlert ? kIdOk : kIdCancel)});
    }
    RunAnswering(script, steps);
    ASSERT_EQ(std::size(cases), seen.size());

    // Measured as the question windows are laid out: in 96-DPI pixels that the system scales.
    CThreadDpiScope scaled(false);
    // Read after the scope above is in place; the metrics and the desktop size depend on the
    // thread's DPI mode.
    int cxIcon = GetSystemMetrics(SM_CXICON), cyIcon = GetSystemMetrics(SM_CYICON);
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    for (size_t i = 0; i < seen.size(); ++i) {
        const Case& c = cases[i];
        const Seen& s = seen[i];
        SIZE text = MeasureTextLines(WideFromUtf8(c.measured));
        // The minimum is applied first and the desktop limit last, so the limit wins. With a
        // 32-pixel icon and text 100 wide the sum is 162: enough for an alert, raised to 295 for a
        // confirm.
        int cw = std::min(std::max<int>(text.cx + cxIcon + 30, c.minWidth), static_cast<int>(0.6 * desktop.right));
        // The taller of text and icon counts. One 16-pixel line beside a 32-pixel icon gives 32 +
        // 54 = 86, or 116 with a prompt's field.
        int ch = std::min(std::max<int>(text.cy, cyIcon) + 54 + c.editRow, static_cast<int>(0.9 * desktop.bottom));
        EXPECT_EQ(c.title, s.title) << c.call;
        EXPECT_EQ(c.message, s.message) << c.call;
        EXPECT_EQ(cw, s.client.right) << c.call;
        EXPECT_EQ(ch, s.client.bottom) << c.call;
        int ww = s.window.right - s.window.left, wh = s.window.bottom - s.window.top;
        EXPECT_EQ((desktop.right - ww) / 2, s.window.left) << c.call << ": centred on the desktop";
        EXPECT_EQ((desktop.bottom - wh) / 2, s.window.top) << c.call;
        EXPECT_EQ(cxIcon + 20, s.controls.at(kIdMessage).left) << c.call;
        EXPECT_EQ(c.editRow != 0, s.controls.count(kIdEdit) == 1) << c.call;
    }

    // Button rows are centred; the row of an unclamped window ends 10 above its bottom.
    struct Row {
        // An index into `seen` and `cases`: 0 is the plain prompt, 2 the alert and 3 the confirm.
        size_t seen;
        int first, last;
        // Offsets from the middle of the client area. An alert 105 wide has its middle at 52, so
        // its button runs from 9 to 94. Its 85 pixels cannot be halved evenly, hence -43 and 42.
        int left, right;
    } rows[] = {{0, kIdOk, kIdCancel, -90, 90}, {2, kIdOk, kIdOk, -43, 42}, {3, kIdOk, kIdCancel, -138, 137}};
    for (const Row& r : rows) {
        const Seen& s = seen[r.seen];
        int middle = s.client.right / 2;
        EXPECT_EQ(middle + r.left, s.controls.at(r.first).left) << cases[r.seen].call;
        EXPECT_EQ(middle + r.right, s.controls.at(r.last).right) << cases[r.seen].call;
        EXPECT_EQ(s.client.bottom - 10, s.controls.at(r.first).bottom) << cases[r.seen].call;
        EXPECT_EQ(24, s.controls.at(r.last).bottom - s.controls.at(r.last).top);
    }
    // A message shorter than the icon is centred against it and ends level with it.
    const RECT& message = seen[2].controls.at(kIdMessage);
    EXPECT_EQ(10 + cyIcon, message.bottom);
}

// Messages, titles and answers in any language: the script's UTF-8 reaches the windows as
// characters, and what is typed comes back as UTF-8.
TEST_F(QuestionWindowsTest, WordsInAnyLanguage) {
    for (const Word& word : kWords) {
        const std::string& t = word.text;
        std::vector<std::string> shown;
        // Reads title and message before the question is answered. Each of the three questions
        // adds two entries, the six compared below.
        Action read = [&shown](HWND q) {
            shown.push_back(TextOf(q));
            shown.push_back(TextOf(GetDlgItem(q, kIdMessage)));
        };
        // Long brackets take the word as it is, without escapes. T serves as both message and
        // title, so one word passes through both ways.
        std::string out = RunAnswering("T = [[" + t + "]]\nshow(prompt(T, T)) show(confirm(T, T)) show(alert(T, T))",
                                       {{kPrompt, Then(read, Then(Type(t), Click(kIdOk)))},
                                        {kConfirm, Then(read, Click(kIdOk))},
                                        {kAlert, Then(read, Click(kIdOk))}});
        EXPECT_EQ("1 string:" + t + "\n1 boolean:true\n0\n\nScript finished.", out) << word.name;
        EXPECT_EQ(std::vector<std::string>(6, t), shown) << word.name;
    }
}

TEST_F(QuestionWindowsTest, ScriptWindowsAreDisabledAndServedWhileAQuestionIsOpen) {
    std::string out = RunAnswering(
        "local a = window.create('A') local b = window.create('B')\n"
        "lower(b)\n"
        "print(above(a, b), window.isenabled(a))\n"
        "a.ontimer = function() print('tick', window.isenabled(a), window.isenabled(b)) return false end\n"
        "a:settimer(1, 10)\n"
        "show(prompt('p'))\n"
        "print(window.isenabled(a), window.isenabled(b), above(b, a))",
        {{kPrompt, Click(kIdCancel), [this] { return Printed("tick"); }}});
    // The tick printed false twice while the prompt was open, so the timer ran with both windows
    // disabled. The step waits for that line; an earlier cancel could end the prompt before the
    // timer fired. Afterwards both are enabled again, with b above a.
    EXPECT_EQ("true\ttrue\ntick\tfalse\tfalse\n1 nil:nil\ntrue\ttrue\ttrue\n\nScript finished.", out);
}

TEST_F(QuestionWindowsTest, AHaltClosesTheQuestion) {
    std::string out = RunAnswering("show(prompt('p')) print('not reached')",
                                   {{kPrompt, [this](HWND) { controller.Halt("User abort."); }}});
    // Neither a result from show nor the closing "Script finished." appears: the halt ends the
    // script inside the prompt.
    EXPECT_EQ("\nHALT: User abort.", out);
}

TEST_F(QuestionWindowsTest, AHandlerErrorClosesTheQuestionAndSurfacesFromIt) {
    // No steps: nobody answers, and the error from the timer has to end the prompt. It comes out
    // of the prompt call itself, where pcall catches it. Level 0 keeps a position from being put
    // before "boom".
    std::string out = RunAnswering(
        "local w = window.create('E')\n"
        "w.ontimer = function() error('boom', 0) end\n"
        "w:settimer(1, 10)\n"
        "print(pcall(prompt, 'x'))\n"
        "print(window.isenabled(w))",
        {});
    EXPECT_EQ("false\tboom\ntrue\n\nScript finished.", out);
}

TEST_F(QuestionWindowsTest, AQuestionAskedWhileAnotherIsOpenKeepsBothAnswers) {
    // Starts true, so the final check also fails if the step that sets it never runs.
    bool outerEnabled = true;
    std::string out = RunAnswering(
        "local w = window.create('N')\n"
        // Asked once: the timer keeps ticking while the inner question is open, and a
        // slow answer must not stack more questions.
        "local asked = false\n"
        "w.ontimer = function()\n"
        "  if asked then return end\n"
        "  asked = true\n"
        "  show(alert('inner')) print('after inner', window.isenabled(w)) return false\n"
        "end\n"
        "w:settimer(1, 10)\n"
        "show(prompt('outer'))\n"
        "print(window.isenabled(w))",
        {
            {kAlert,
             [&outerEnabled](HWND q) {
                 // Read while the alert is open and before it is answered, when the outer prompt
                 // must not take input.
                 outerEnabled = IsWindowEnabled(FindQuestion(kPrompt)) != FALSE;
                 Click(kIdOk)(q);
             }},
            {kPrompt, Then(Type("x"), Click(kIdOk)), [this] { return Printed("after inner"); }},
        });
    // The script's window is still disabled after the inner question closes, because the outer one
    // is open. It is enabled again once that has its answer too.
    EXPECT_EQ("0\nafter inner\tfalse\n1 string:x\ntrue\n\nScript finished.", out);
    EXPECT_FALSE(outerEnabled) << "only the innermost question takes input";
}

TEST_F(QuestionWindowsTest, AStrayQuitMessageCancelsTheQuestion) {
    // The quit message goes to the thread that owns the window, the script's own. It ends this
    // prompt with nil and nothing more: the script goes on to print "next".
    std::string out = RunAnswering(
        "show(prompt('q')) print('next')",
        {{kPrompt, [](HWND q) { PostThreadMessageA(GetWindowThreadProcessId(q, nullptr), WM_QUIT, 0, 0); }}});
    EXPECT_EQ("1 nil:nil\nnext\n\nScript finished.", out);
}

TEST_F(QuestionWindowsTest, ArgumentsAndCreationFailures) {
    // A missing argument is an error, while an explicit nil is accepted and shown as the text
    // "nil".
    std::string out = RunAnswering(
        "print(pcall(alert)) print(pcall(confirm))\n"
        "show(alert(nil))",
        {{kAlert, [](HWND q) {
              EXPECT_EQ("nil", TextOf(GetDlgItem(q, kIdMessage)));
              Click(kIdOk)(q);
          }}});
    EXPECT_EQ(
        "false\tbad argument #1 to '?' (expecting string)\n"
        "false\tbad argument #1 to '?' (expecting string)\n0\n\nScript finished.",
        out);

    // Without their classes the windows cannot be created, which brings out the three errors
    // below. The script's lines count from 6, after the prelude.
    UnregisterQuestionClasses();
    out = RunAnswering(
        "print(pcall(function() prompt() end))\n"
        "print(pcall(function() alert('a') end))\n"
        "print(pcall(function() confirm('c') end))",
        {});
    // Put back for the tests that run after this one in the same process.
    RegisterQuestionClasses(GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(
        "false\t[string \"test.lua\"]:6: failed to create prompt window\n"
        "false\t[string \"test.lua\"]:7: failed to create alert window\n"
        "false\t[string \"test.lua\"]:8: failed to create confirm window\n\nScript finished.",
        out);
}

TEST(MeasureTextLines, LinesSplitAtLineFeeds) {
    auto measure = [](const std::string& text) { return MeasureTextLines(WideFromUtf8(text)); };
    SIZE ab = measure("ab"), cdef = measure("cdef");
    // The second line has to be the wider one, or the cases could not tell the widest line from
    // the first.
    ASSERT_GT(cdef.cx, ab.cx);
    ASSERT_GT(ab.cy, 0);
    struct {
        const char* text;
        // "ab\n\n" counts as two lines, "ab" and an empty one: the last line feed ends a line and
        // does not start another. Its width is that of "ab".
        LONG width, height;
        const char* why;
    } cases[] = {
        {"ab\ncdef", cdef.cx, 2 * ab.cy, "the widest line, the line count times the height"},
        {"ab\ncdef\n", cdef.cx, 2 * ab.cy, "a final line feed adds no line"},
        {"ab\n\n", ab.cx, 2 * ab.cy, "an empty line before the final line feed counts"},
        {"", 0, measure("").cy, "an empty text is one empty line"},
    };
    for (const auto& c : cases) {
        SIZE s = measure(c.text);
        EXPECT_EQ(c.width, s.cx) << c.why;
        EXPECT_EQ(c.height, s.cy) << c.why;
    }
}

}  // namespace
