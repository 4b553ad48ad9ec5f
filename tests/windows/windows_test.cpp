// Script windows end to end: creation and the registries, events from real messages,
// pumping, timers, halting and geometry. Each case is a script whose printed lines are
// compared with the expected output.
#include <cstdio>
#include <string>
#include <vector>

#include "core/wide_text.h"
#include "platform/gdi_text.h"
#include "platform/thread_dpi.h"
#include "tests/script_run_fixture.h"
#include "tests/words.h"

namespace {

// Message numbers and a drain helper shared by the scripts.
const char kPrelude[] =
    "WM_CLOSE, WM_KEYDOWN, WM_KEYUP, WM_CHAR = 16, 256, 257, 258\n"
    "WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN = 512, 513, 514, 516\n"
    "WM_MOUSEWHEEL, WM_SIZING, WM_MOVING = 522, 532, 534\n"
    "function drain() while window.hasmessages() do window.pumpmessages() end end\n"
    "function try(f, ...) local ok, e = pcall(f, ...) return ok and 'ok' or e end\n";

// One row of a test table. A row needs nothing from the rows before it, because Check gives each
// one a run of its own.
struct Case {
    // Goes into the failure message alone, so it can say in plain words what the row is about. It
    // takes no part in the comparison.
    const char* name;
    const char* script;
    // What the script itself prints, ending with the newline of its last print. The closing line
    // of the run is left out here and added in Check.
    const char* expected;
};

// Adds the table-driven comparison to the fixture that runs scripts. Tests whose runs end in a
// halt or an error, or whose expected text is built at run time, call RunScript themselves.
class WindowsTest : public ScriptRunFixture {
protected:
    // Runs one row and compares the whole output, so an extra or missing line fails as well as a
    // wrong one. It uses EXPECT, so a failing row is reported and the loop in the test goes on to
    // the next.
    void Check(const Case& c) {
        std::string out = RunScript(std::string(kPrelude) + c.script);
        // A run that ends normally closes with an empty line and "Script finished.". For an
        // expected "false\n" the full text is therefore "false\n\nScript finished.". A run that
        // halts or dies of an error ends differently and cannot match, even if its printed lines
        // are right.
        EXPECT_EQ(std::string(c.expected) + "\nScript finished.", out) << c.name;
    }
};

TEST_F(WindowsTest, CreationAndRegistry) {
    // Several rows hang on what counts as false in Lua. resize = 0 keeps the sizing frame because
    // 0 is true, and onclose refuses with an explicit false but lets the window go when it returns
    // nothing. The style test divides by the bit and takes the remainder by 2, so 0xC0000 /
    // 0x40000 = 3 gives 1, meaning set. In the replaced-global row, create finds window = 5 and
    // puts a new table there, holding the single key openwindows.
    const Case cases[] = {
        {"defaults",
         "print(window.getcount())\n"
         "local w = window.create()\n"
         "print(w.title, w.resize, type(w.hwnd), type(w.children), type(w.data), w.width > 0, w.totalwidth > w.width)\n"
         "print(window.getcount(), window.openwindows[w.hwnd] == w, type(w.settimer), w.enable)",
         "0\nTorvale Window\ttrue\tuserdata\ttable\ttable\ttrue\ttrue\n1\ttrue\tfunction\tnil\n"},
        {"client size",
         "local w = window.create('A', 10, 20, 300, 200)\n"
         "local p = w:getposition()\n"
         "print(w.width, w.height, p.width, p.height, p.totalwidth > 300, p.totalheight > 200)",
         "300\t200\t300\t200\ttrue\ttrue\n"},
        {"y required after x",
         "print(try(window.create, 'A', 10))",
         "bad argument #3 to '?' (expecting number)\n"},
        {"placement clamps (in the screen's pixels, which the work area is measured in)",
         "window.usescreenpixels()\n"
         "local right, bottom, lift = metrics()\n"
         "local a = window.create({x = 100})\n"
         "local b = window.create({x = 100000, y = 100000})\n"
         "local pa, pb = a:getposition(), b:getposition()\n"
         "print(pa.x, pa.y, pb.x == right - 120, pb.y == bottom - lift)",
         "100\t0\ttrue\ttrue\n"},
        {"resize false",
         "local WS_THICKFRAME, WS_MAXIMIZEBOX = 0x40000, 0x10000\n"
         "local function has(w, bit) return math.floor(style(w) / bit) % 2 == 1 end\n"
         "local a = window.create({resize = false})\n"
         "local b = window.create({resize = 0})\n"
         "print(has(a, WS_THICKFRAME), has(a, WS_MAXIMIZEBOX), has(b, WS_THICKFRAME))",
         "false\tfalse\ttrue\n"},
        {"creation table fields",
         "local d = {}\n"
         "local kids = {}\n"
         "local w = window.create({data = d, mine = 'kept', children = kids, title = 'T'})\n"
         "print(w.data == d, w.mine, w.children ~= kids, w.title)",
         "true\tkept\ttrue\tT\n"},
        {"oncreate refuses",
         "local w, e = window.create({oncreate = function() return false end})\n"
         "print(w, e:match('^failed to create window %(error %d+%)$') ~= nil, window.getcount())",
         "nil\ttrue\t0\n"},
        {"oncreate sees the new table",
         "local w = window.create({oncreate = function(self, a) print(type(self.hwnd), a.userfire) end})",
         "userdata\tfalse\n"},
        {"close and onclose",
         "local w = window.create()\n"
         "w.onclose = function() return false end\n"
         "print(window.close(w), window.getcount())\n"
         "w.onclose = function() end\n"
         "print(w:close(), window.getcount())",
         "false\t1\ntrue\t0\n"},
        {"onclose error keeps the window",
         "local w = window.create()\n"
         "w.onclose = function() error('no', 0) end\n"
         "print(try(window.close, w), window.getcount())",
         "no\t1\n"},
        {"destroyed tables",
         "local w = window.create('Old')\n"
         "window.destroy(w)\n"
         "print(w.title, window.openwindows[w.hwnd], window.getcount())\n"
         "print(try(window.close, w))\n"
         "print(try(window.settitle, w, 'x'))",
         "Old\tnil\t0\n"
         "bad argument #1 to '?' (expecting object of type \"window\")\n"
         "bad argument #1 to '?' (expecting object of type window, button, edit, or static)\n"},
        {"window global replaced",
         "local create = window.create\n"
         "window = 5\n"
         "local w = create('A')\n"
         "local n = 0 for k in pairs(window) do n = n + 1 end\n"
         "print(type(window), n, window.openwindows[w.hwnd] == w)",
         "table\t1\ttrue\n"},
        {"openwindows replaced: the error has the line of the call that delivered",
         "local w = window.create('A')\n"
         "w.onkeydown = function() end\n"
         "window.openwindows = {}\n"
         "post(w, WM_KEYDOWN, 65, 0)\n"
         "print(try(drain))",
         "[string \"test.lua\"]:4: failed to locate window table in window.openwindows\n"},
        {"pump with no window returns",
         "window.pumpmessages() print(window.hasmessages())",
         "false\n"},
    };
    // Many rows leave their windows open, yet later rows expect exact counts, such as 0 after a
    // refused oncreate. This works because each run starts with an empty registry.
    for (const Case& c : cases) Check(c);
}

// Feeds messages to a window and checks the event table its handler receives. Posted messages wait
// until drain or pumpmessages delivers them, so handlers run inside that call and their errors
// come out of it. An error value passes through unchanged: the table {code = 7} reaches pcall
// still as a table.
TEST_F(WindowsTest, EventsFromMessages) {
    // The numbers are packed as the platform packs them. In 0x001E0001 the low word is the repeat
    // count 1 and the next byte the scan code 0x1E = 30; 0xC01E0001 also sets the top two bits,
    // giving wasdown true and isdown false. A wheel value of (65536 - 120) * 65536 has -120 in its
    // signed high word, one notch back, while positions are read unsigned, so -10 arrives as
    // 65526. onsettext changes the text shown but not w.title, which keeps what the script passed.
    const Case cases[] = {
        {"settext replacement",
         "local w = window.create('A')\n"
         "w.onsettext = function(self, a) return a.title == 'A' and 'B' or {title = 5} end\n"
         "window.settitle(w, 'A')\n"
         "print(window.gettitle(w), w.title)\n"
         "w:settitle('C')\n"
         "print(w:gettitle(), w.title)\n"
         "w.onsettext = nil\n"
         "w:settitle(12)\n"
         "print(w:gettitle())",
         "B\tA\n5\tC\n12\n"},
        {"keyboard order and fields",
         "local w = window.create('K')\n"
         "w.onkeydown = function(self, a) print('down', a.key, a.isdown, a.wasdown, a.scancode) end\n"
         "w.onchar = function(self, a) print('char', a.char, a['repeat'], a.isdown) end\n"
         "w.onkeyup = function(self, a) print('up', a.key, a.isdown, a.wasdown) end\n"
         "post(w, WM_KEYDOWN, 65, 0x001E0001) drain()\n"
         "post(w, WM_KEYUP, 65, 0xC01E0001) drain()",
         "down\t65\ttrue\tfalse\t30\nchar\ta\t1\ttrue\nup\t65\tfalse\ttrue\n"},
        {"F7 without shift is an ordinary key",
         "local w = window.create('K')\n"
         "w.onkeydown = function(self, a) print(a.key) end\n"
         "post(w, WM_KEYDOWN, 118, 1) drain()",
         "118\n"},
        {"mouse buttons",
         "local w = window.create('M')\n"
         "w.onmousedown = function(self, a) print('down', a.message, a.x, a.y, a.wheel, a.lbutton) end\n"
         "w.onclick = function(self, a) print('click', a.message) end\n"
         "w.onmouseup = function(self, a) print('up', a.message) end\n"
         "post(w, WM_LBUTTONDOWN, 1, at(w, 10, 20))\n"
         "post(w, WM_LBUTTONUP, 0, at(w, 10, 20))\n"
         "post(w, WM_RBUTTONDOWN, 2, 0)\n"
         "drain()",
         "down\tlbuttondown\t10\t20\t0\ttrue\nclick\tlbuttondown\nup\tlbuttonup\ndown\trbuttondown\t0\t0\t0\tfalse\n"},
        {"wheel notches and unsigned positions",
         "local w = window.create('W')\n"
         "w.onmousewheel = function(self, a) print(a.message, a.wheel, a.x, a.y) end\n"
         "post(w, WM_MOUSEWHEEL, 120 * 65536, at(w, -10, -1))\n"
         "post(w, WM_MOUSEWHEEL, (65536 - 120) * 65536, at(w, 5, 0))\n"
         "drain()",
         "mousewheel\t1\t65526\t65535\nmousewheel\t-1\t5\t0\n"},
        {"hover moves between windows",
         "local a = window.create('A', 0, 0, 100, 100)\n"
         "local b = window.create('B', 300, 0, 100, 100)\n"
         "a.onmouseover = function(self, e) print('over A', e.message) end\n"
         "a.onmouseout = function(self, e) print('out A', e.message) end\n"
         "b.onmouseover = function() print('over B') end\n"
         "post(a, WM_MOUSEMOVE, 0, 5) window.pumpmessages()\n"
         "post(a, WM_MOUSEMOVE, 0, 6) window.pumpmessages()\n"
         "post(b, WM_MOUSEMOVE, 0, 5) window.pumpmessages()",
         "over A\tmouseover\nout A\tmouseout\nover B\n"},
        {"handler errors surface from the pump",
         "local w = window.create('E')\n"
         "w.onkeydown = function() error({code = 7}) end\n"
         "post(w, WM_KEYDOWN, 65, 0)\n"
         "local ok, e = pcall(drain)\n"
         "print(ok, type(e) == 'table' and e.code)",
         "false\t7\n"},
        {"timers",
         "local w = window.create('T')\n"
         "local n, done = 0, false\n"
         "w.ontimer = function(self, a)\n"
         "  if a.id == 8 then done = true return false end\n"
         "  n = n + 1 print('tick', a.id) if n == 2 then return false end\n"
         "end\n"
         "w:settimer(7, 20) w:settimer(8, 300)\n"
         "while not done do window.pumpmessages() end\n"
         "print(n, try(window.settimer, w, 1))",
         "tick\t7\ntick\t7\n2\tbad argument #3 to '?' (expecting number)\n"},
        {"invalidate makes a repaint pending",
         "local w = window.create('I') drain()\n"
         "print(window.hasmessages()) w:invalidate() print(window.hasmessages())",
         "false\ntrue\n"},
    };
    // The timer row is the one that depends on real time. Timer 7 fires every 20 ms and stops
    // itself by returning false on its second tick; timer 8 ends the loop at 300 ms. Had returning
    // false not stopped timer 7, there would be time for about 15 ticks, and n would not be 2.
    for (const Case& c : cases) Check(c);
}

// Checks that sizes given and returned by scripts are those of the client area, while the
// rectangles of sizing and moving messages include the frame. The script works out the frame as fw
// and fh from totalwidth and totalheight and subtracts it before printing.
TEST_F(WindowsTest, SizeMoveAndMethods) {
    // The edge being dragged decides which corner stays put when onsizing returns 300, 200. With
    // code 8 the top left stays at 100, 100; with code 4 the bottom right stays at 500, 500.
    // Returning a.width and a.height unchanged must give back the same rectangle, which shows that
    // the frame is taken off and added again exactly. onmoving replaces the position but keeps the
    // size: 500 - 200 = 300 wide and 520 - 210 = 310 high.
    const Case cases[] = {
        // The rectangles of sizing and moving are the screen's pixels.
        {"onsizing reshapes per dragged edge",
         "window.usescreenpixels()\n"
         "local w = window.create('S', 100, 100, 300, 200)\n"
         "local fw, fh = w.totalwidth - 300, w.totalheight - 200\n"
         "w.onsizing = function(self, a) return 300, 200 end\n"
         "local l, t, r, b = sendrect(w, WM_SIZING, 8, 100, 100, 500, 500)\n"
         "print(l, t, r - l - fw, b - t - fh, w.width, w.height)\n"
         "l, t, r, b = sendrect(w, WM_SIZING, 4, 100, 100, 500, 500)\n"
         "print(r, b, r - l - fw, b - t - fh)\n"
         "w.onsizing = function(self, a) return a.width, a.height end\n"
         "l, t, r, b = sendrect(w, WM_SIZING, 2, 100, 100, 520, 430)\n"
         "print(l, t, r, b)",
         "100\t100\t300\t200\t300\t200\n500\t500\t300\t200\n100\t100\t520\t430\n"},
        {"onmoving pins the window",
         "window.usescreenpixels()\n"
         "local w = window.create('M', 100, 100, 300, 200)\n"
         "w.onmoving = function(self, a) print(a.side, a.x) return 50, 60 end\n"
         "local l, t, r, b = sendrect(w, WM_MOVING, 9, 200, 210, 500, 520)\n"
         "print(l, t, r - l, b - t)\n"
         "w.onmoving = function() end\n"
         "print(sendrect(w, WM_MOVING, 9, 200, 210, 500, 520))",
         "nil\t200\n50\t60\t300\t310\n200\t210\t500\t520\n"},
        {"setposition and getposition",
         "local w = window.create('P', 100, 100, 300, 200)\n"
         "local moves = 0 w.onmove = function() moves = moves + 1 end\n"
         "w:setposition(10, 20)\n"
         "local p = w:getposition() print(p.x, p.y, p.width, p.height, moves > 0)\n"
         "w:setposition(nil, nil, 250, 150)\n"
         "p = w:getposition() print(p.x, p.y, p.width, p.height, w.width, w.height)\n"
         "w:setposition({width = 200, height = 100})\n"
         "p = w:getposition() print(p.width, p.height)\n"
         "print(try(w.setposition, w, {y = 5}))\n"
         "print(try(w.setposition, w, 1))",
         "10\t20\t300\t200\ttrue\n10\t20\t250\t150\t250\t150\n200\t100\n"
         "bad argument #1 to '?' (expecting number in table at key \"x\")\n"
         "bad argument #3 to '?' (expecting number)\n"},
        {"enable and disable",
         "local w = window.create('D')\n"
         "window.disable(w) print(window.isenabled(w))\n"
         "window.enable(w) print(window.isenabled(w), w.enable)",
         "false\ntrue\tnil\n"},
        {"onsize on minimize",
         "local w = window.create('Z', 100, 100, 300, 200)\n"
         "w.onsize = function(self, a) print(a.type, a.width, a.height) end\n"
         "send(w, 0x112, 0xF020, 0)\n"
         "print(w.width, w.height)",
         "minimized\t0\t0\n0\t0\n"},
    };
    // setposition takes x and y as a pair: both may be left out to keep the place, but one without
    // the other is an error. The table {y = 5} fails on key "x", and a lone positional x fails on
    // argument #3. A minimized window reports and stores a client size of 0 by 0, so w.width
    // cannot be taken as positive.
    for (const Case& c : cases) Check(c);
}

// The modifier keys an event reports are those that went with its message, however long
// the script took to handle it: the keys may be up again by then.
TEST_F(WindowsTest, ModifierKeysAreThoseOfTheMessage) {
    // In the first row all four key changes happen before drain, so Shift is already up when the
    // first handler runs. All three events still report it, since B went down and up while it was
    // held. The handlers filter on key 66 because Shift raises key events too. In the second row
    // threadkey sets the state that goes with the messages and keystate the keys as they are now.
    // The mouse mask 1 + 4 + 8 carries the left button, Shift and Ctrl but has no bit for Alt,
    // which has to come from the key state.
    const Case cases[] = {
        {"a quick Shift+B handled once the keys are up again",
         "local w = window.create('S', 0, 0, 200, 100)\n"
         "activate(w) drain()\n"
         "w.onkeydown = function(self, a) if a.key == 66 then print('down', a.shift, a.ctrl, a.alt) end end\n"
         "w.onchar = function(self, a) print('char', a.char, a.shift) end\n"
         "w.onkeyup = function(self, a) if a.key == 66 then print('up', a.shift) end end\n"
         "keystate(16, true) keystate(66, true) keystate(66, false) keystate(16, false)\n"
         "drain()",
         "down\ttrue\tfalse\tfalse\nchar\tB\ttrue\nup\ttrue\n"},
        {"keys down with the messages but not now, then the other way round",
         "local w = window.create('Q')\n"
         "w.onkeydown = function(self, a) if a.key == 66 then print('key', a.shift, a.ctrl, a.alt) end end\n"
         "w.onmousedown = function(self, a) print('mouse', a.shift, a.ctrl, a.alt) end\n"
         "threadkey(16, true) threadkey(17, true) threadkey(18, true)\n"
         "post(w, WM_KEYDOWN, 66, 0) post(w, WM_LBUTTONDOWN, 1 + 4 + 8, 0) drain()\n"
         "keystate(16, true) keystate(17, true)\n"
         "threadkey(16, false) threadkey(17, false) threadkey(18, false)\n"
         "post(w, WM_KEYDOWN, 66, 0) post(w, WM_LBUTTONDOWN, 1, 0) drain()\n"
         "keystate(16, false) keystate(17, false) drain()",
         "key\ttrue\ttrue\ttrue\nmouse\ttrue\ttrue\ttrue\nkey\tfalse\tfalse\tfalse\nmouse\tfalse\tfalse\tfalse\n"},
    };
    // Each row that presses keys with keystate releases them before it ends. They are input to the
    // whole system, not to one window, so a key left down would show up in the rows that follow.
    for (const Case& c : cases) Check(c);
}

TEST_F(WindowsTest, HaltReachesAScriptWaitingForMessages) {
    // Nothing is posted and the window is not closed by the script, so the loop can end only
    // through the halt, which has to reach a pump that is waiting and not running Lua code. The
    // prelude is left out because the script uses none of it.
    std::string out = RunScript("local w = window.create('H') while window.getcount() > 0 do window.pumpmessages() end",
                                300);
    // The script prints nothing, so the output starts with the newline of the closing line. There
    // is no "Script finished." after a halt.
    EXPECT_EQ("\nHALT: User abort.", out);
}

// The new window takes the keyboard, and the system then reads the keys' state afresh
// (Wine, from X): the Shift pressed here comes after that has settled.
TEST_F(WindowsTest, ShiftF7InAScriptWindowHalts) {
    // The same key, 118, is an ordinary one without Shift; here it must stop the run before
    // onkeydown can print it. The endless loop sits inside pcall to show that a script cannot
    // catch the halt and carry on: if it could, the run would reach its last line and finish
    // normally.
    std::string out = RunScript(
        std::string(kPrelude) +
        "local w = window.create('F')\n"
        "drain() sleep(200) drain()\n"
        "w.onkeydown = function(self, a) print('key', a.key) end\n"
        "keystate(16, true)\n"
        "post(w, WM_KEYDOWN, 118, 1)\n"
        "local ok = pcall(function() while true do window.pumpmessages() end end)\n"
        "keystate(16, false)\n");
    // The halt ends the script before its own keystate(16, false) can be counted on, so Shift is
    // released here. Left down, it would turn up in the modifier fields of later tests.
    keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
    EXPECT_EQ("\nHALT: User abort.", out);
}

// Handlers that end their own window, fail while more messages come, or outlive the
// thread that made their window: each case is one fault the window procedure must
// survive, ending in the printed lines and a finished run.
TEST_F(WindowsTest, HostileHandlers) {
    // After each handler returns, the window procedure has to find out whether its window still
    // exists before it looks up another handler or stores geometry. That is why a mouse-down that
    // closes the window is followed by no click, and why a mouse-out that destroys window b leaves
    // "over B" unprinted. sendpair delivers two messages in one call, so the second arrives while
    // the error of the first is still waiting. A WM_CLOSE is then refused without calling onclose,
    // and a paint is put off until the next drain, which paints once.
    const Case cases[] = {
        {"onmousedown closes its window: onclick is not looked up",
         "local w = window.create('D')\n"
         "w.onmousedown = function(self) self:close() end\n"
         "w.onclick = function() print('click') end\n"
         "post(w, WM_LBUTTONDOWN, 1, 0) drain()\n"
         "print(window.getcount())",
         "0\n"},
        {"onmousedown destroys its window",
         "local w = window.create('D')\n"
         "w.onmousedown = function(self) self:destroy() end\n"
         "w.onclick = function() print('click') end\n"
         "post(w, WM_LBUTTONDOWN, 1, 0) drain()\n"
         "print(window.getcount())",
         "0\n"},
        {"onsizing destroys its window: no geometry is stored after it",
         "local w = window.create('S', 100, 100, 300, 200)\n"
         "w.onsizing = function(self) self:destroy() return 10, 10 end\n"
         "sendrect(w, WM_SIZING, 8, 100, 100, 500, 500)\n"
         "print(window.getcount())",
         "0\n"},
        {"onmoving closes its window",
         "local w = window.create('M', 100, 100, 300, 200)\n"
         "w.onmoving = function(self) self:close() end\n"
         "sendrect(w, WM_MOVING, 9, 200, 210, 500, 520)\n"
         "print(window.getcount())",
         "0\n"},
        {"onclose destroys its window: the close has happened",
         "local w = window.create('C')\n"
         "w.onclose = function(self) self:destroy() end\n"
         "print(w:close(), window.getcount())",
         "true\t0\n"},
        {"a mouse-out destroys the window the mouse came over",
         "local a = window.create('A', 0, 0, 100, 100)\n"
         "local b = window.create('B', 300, 0, 100, 100)\n"
         "a.onmouseover = function() print('over A') end\n"
         "a.onmouseout = function() b:destroy() end\n"
         "b.onmouseover = function() print('over B') end\n"
         "post(a, WM_MOUSEMOVE, 0, 5) window.pumpmessages()\n"
         "post(b, WM_MOUSEMOVE, 0, 5) window.pumpmessages()\n"
         "print(window.getcount())",
         "over A\n1\n"},
        {"a close while an error waits is refused, not done without asking",
         "local w = window.create('P')\n"
         "w.onkeydown = function() error('first', 0) end\n"
         "w.onclose = function() print('asked') end\n"
         "print(try(sendpair, w, WM_KEYDOWN, 65, 0, WM_CLOSE, 0, 0), window.getcount())\n"
         "print(w:close(), window.getcount())",
         "first\t1\nasked\ntrue\t0\n"},
        {"a paint while an error waits leaves the window to paint later",
         "local WM_PAINT = 15\n"
         "local w = window.create('P', 0, 0, 100, 100)\n"
         "local painted = 0\n"
         "w.onpaint = function() painted = painted + 1 end\n"
         "w.onkeydown = function() error('first', 0) end\n"
         "drain() painted = 0 w:invalidate()\n"
         "print(try(sendpair, w, WM_KEYDOWN, 65, 0, WM_PAINT, 0, 0), painted)\n"
         "drain() print(painted)",
         "first\t0\n1\n"},
        {"a posted message taken while a sent one failed is kept for the next pump",
         "local WM_KILLFOCUS = 8\n"
         "local w = window.create('K')\n"
         "w.onblur = function() error('blur', 0) end\n"
         "w.onkeydown = function(self, a) print('key', a.key) end\n"
         "drain()\n"
         "post(w, WM_KEYDOWN, 65, 0)\n"
         "sendfromthread(w, WM_KILLFOCUS)\n"
         "print(try(window.pumpmessages))\n"
         "window.pumpmessages()",
         "blur\nkey\t65\n"},
        {"a window made in a coroutine outlives the coroutine",
         "local w\n"
         "coroutine.wrap(function() w = window.create('C') end)()\n"
         "collectgarbage() collectgarbage()\n"
         "local churn = {} for i = 1, 2000 do churn[i] = coroutine.create(function() end) end churn = nil\n"
         "w.onkeydown = function(self, a) print('key', a.key) end\n"
         "post(w, WM_KEYDOWN, 66, 0) drain()",
         "key\t66\n"},
    };
    // The last two rows are about what survives a failure or a collection. A key message already
    // taken from the queue when onblur fails must be delivered by the next pumpmessages, not lost.
    // The 2000 new coroutines are there to reuse the memory of the collected one, so that a window
    // still tied to the dead coroutine would misbehave instead of working by luck.
    for (const Case& c : cases) Check(c);
}

// The handlers are set after activate and drain, so the focus changes of the set-up are not
// printed. Whatever else appears in the output comes from the windows being torn down.
TEST_F(WindowsTest, NoHandlerRunsOnceTheScriptHasEnded) {
    // Destroying the active window at the end activates the other one: neither hears of
    // it, because every window forgets the script before the first goes.
    std::string out = RunScript(std::string(kPrelude) +
                                "local a = window.create('A', 0, 0, 100, 100)\n"
                                "local b = window.create('B', 200, 0, 100, 100)\n"
                                "activate(a) drain()\n"
                                "a.onblur = function() print('blur A') end\n"
                                "b.onfocus = function() print('focus B') end\n"
                                "print('end')");
    // "end" is the script's last statement, so a handler that ran during the teardown would add a
    // line and break the match.
    EXPECT_EQ("end\n\nScript finished.", out);
}

TEST_F(WindowsTest, RunningOutOfMemoryWhileAMessageIsHandled) {
    // Memory runs out in the window procedure itself, outside any handler: the run
    // ends with Lua's error at the line of the call that delivered the message.
    controller.Engine().SetMemoryLimit(16 << 20);
    // Each call to grow wraps the list in one more table, and head keeps all of it reachable, so
    // the collector can free nothing. The loop stops when there is no room even for one small
    // table. grow is created beforehand so that the loop needs no new function of its own.
    // onkeydown is set so that the posted key has an event to build, which is where the allocation
    // then fails.
    std::string out = RunScript(std::string(kPrelude) +
                                "local w = window.create('M')\n"
                                "w.onkeydown = function() end\n"
                                "local head\n"
                                "local function grow() head = {head} end\n"
                                "while pcall(grow) do end\n"
                                "post(w, WM_KEYDOWN, 65, 0)\n"
                                "drain()\n");
    // Looks for parts of the output instead of comparing all of it, so the line number and exact
    // wording around the error are left open. The output is added to the message for when a part
    // is missing.
    EXPECT_NE(std::string::npos, out.find("\nERROR: ")) << out;
    EXPECT_NE(std::string::npos, out.find("not enough memory")) << out;
}

// A destroyed object's handle or address may be given to a new one. Each round makes a new object,
// tries the old table while the new one is alive, and counts the tries that succeed. The fifth
// entry of a kind is its number of rounds: 200 for windows, and the default 2000 where it is
// missing. Paint objects cannot be made by hand, so the first one handed to onpaint is kept and
// tried again in each later paint.
TEST_F(WindowsTest, StaleTablesNeverNameANewerObject) {
    // Each kind is made and destroyed again and again; a table of the first one, long
    // destroyed, must never be taken for any of the later ones. A top-level window
    // costs Wine tens of milliseconds, so those make fewer rounds.
    std::string out = RunScript(std::string(kPrelude) +
                                "local rounds = 2000\n"
                                "local w = window.create('H', 0, 0, 200, 100)\n"
                                "local function control(make) return function() return make(w, {x = 0, y = 0}) end end\n"
                                "local kinds = {\n"
                                "  {'window', function() return window.create('W') end, window.destroy, window.gettitle, 200},\n"
                                "  {'button', control(window.createbutton), window.destroy, window.gettitle},\n"
                                "  {'edit', control(window.createedit), window.destroy, window.gettitle},\n"
                                "  {'static', control(window.createstatic), window.destroy, window.gettitle},\n"
                                "  {'image', function() return image.create(2, 2) end, function(i) i:destroy() end,\n"
                                "   function(i) return i:getpixel(0, 0) end},\n"
                                "}\n"
                                "for _, k in ipairs(kinds) do\n"
                                "  local name, make, destroy, use, n = unpack(k)\n"
                                "  local old = make() destroy(old)\n"
                                "  local accepted = 0\n"
                                "  for i = 1, n or rounds do\n"
                                "    local o = make()\n"
                                "    if pcall(use, old) then accepted = accepted + 1 end\n"
                                "    destroy(o)\n"
                                "  end\n"
                                "  print(name, accepted)\n"
                                "end\n"
                                "local first, accepted, painted = nil, 0, 0\n"
                                "w.onpaint = function(p)\n"
                                "  painted = painted + 1\n"
                                "  if first == nil then first = p elseif pcall(paint.setpixel, first, 0, 0) then accepted = accepted + 1 end\n"
                                "end\n"
                                "drain()\n"
                                "for i = 1, rounds do w:invalidate() drain() end\n"
                                "print('paint', accepted, painted >= rounds)", 120000);
    // A single accepted use of an old table makes one of the zeros a different number. For
    // painting the count is checked as at least 2000, not exactly, because the first drain may
    // paint once before the loop. Without that check the zero could also mean that no paint came
    // at all.
    EXPECT_EQ("window\t0\nbutton\t0\nedit\t0\nstatic\t0\nimage\t0\npaint\t0\ttrue\n\nScript finished.", out);
}

// Leaves two windows open on purpose, so that ending the run is what has to remove them.
TEST_F(WindowsTest, NoWindowOutlivesItsRun) {
    RunScript("window.create('Left open') window.create({title = 'Also open'})");
    // With a null title this matches a top-level window of the class whatever it is called. The
    // search covers the whole desktop, so another process showing such windows would make it fail.
    // The class name must be kept the same as the one the windows are registered with, since a
    // wrong name also gives nullptr and the test would pass without checking anything.
    EXPECT_EQ(nullptr, FindWindowW(L"TORVALE_SCRIPT_WINDOW", nullptr));
}

// A script's text is UTF-8 and its windows are Unicode: a word goes to the platform as its
// characters (units(w) reads them there) and comes back as the same bytes.
TEST_F(WindowsTest, TextInAnyLanguageRoundTrips) {
    // Each word runs in a script of its own, so a failure names the word that caused it.
    for (const Word& word : kWords) {
        const std::string& t = word.text;
        // The word sits in Lua's long brackets, where backslashes and quotes are plain characters.
        // A word containing "]]" would end the string early, so kWords must not hold one.
        std::string out = RunScript(std::string(kPrelude) + "T = [[" + t + "]]\n" +
                                    "local w = window.create(T)\n"
                                    "print(w.title, w:gettitle(), units(w))\n"
                                    "w.onsettext = function(self, a) print('settext', a.title) end\n"
                                    "w:settitle(T .. '2') print(w:gettitle(), w.title)\n"
                                    "local b = w:createbutton({x = 0, y = 0, title = T}) print(b:gettitle(), units(b))\n"
                                    "local s = w:createstatic(T, 0, 30) print(s:gettitle(), units(s))\n"
                                    "local e = w:createedit({x = 0, y = 60, title = T}) print(e:gettitle(), units(e))\n"
                                    "e:settitle(T .. T) print(e:gettitle())");
        // Worked out on the C++ side from the same bytes. It is compared with what units reads
        // from the window, which catches a text that was damaged on the way in and repaired the
        // same way on the way out; gettitle alone would not show that.
        std::string units = HexUnits(WideFromUtf8(t));
        // The lines follow the order of the script. "settext" comes before the new title because
        // the handler runs inside settitle, and since it returns nothing the title stays as
        // passed. It is printed once: the handler belongs to w, so the titles of the button, the
        // static and the edit made afterwards do not reach it.
        EXPECT_EQ(t + "\t" + t + "\t" + units + "\n" + "settext\t" + t + "2\n" + t + "2\t" + t + "2\n" + t + "\t" +
                      units + "\n" + t + "\t" + units + "\n" + t + "\t" + units + "\n" + t + t + "\n\nScript finished.",
                  out)
            << word.name;
    }
}

// WM_CHAR brings one UTF-16 unit; onchar gives a whole character in UTF-8.
TEST_F(WindowsTest, TypedCharactersArriveWhole) {
    // A character beyond 0xFFFF comes as two units in two messages, so the first half must be
    // remembered between them. 0xD83C and 0xDFAE give 0x10000 + 0x3C * 0x400 + 0x3AE = 0x1F3AE,
    // one character of four bytes in UTF-8.
    const struct {
        // Posted in this order, one WM_CHAR each.
        std::vector<unsigned> units;
        // The character, a space and its length. In Lua # counts bytes, so the number is the
        // length in UTF-8, not in characters or units.
        const char* printed;
        const char* why;
    } cases[] = {
        {{0x0436}, "ж 2", "a Cyrillic letter is two bytes"},
        {{0x3053}, "こ 3", "a kana three"},
        {{0xD83C, 0xDFAE}, "🎮 4", "the two halves of an emoji make one character of four bytes"},
        {{0xD83C, 0xDFAE, 0xD83D, 0xDE00}, "🎮 4\n😀 4", "two emoji, two characters"},
        {{0xD83C, 0x0078}, "x 1", "a first half whose second never comes is no character"},
        {{0xDFAE, 0x0079}, "y 1", "nor is a second half alone"},
        {{0xD83C, 0xD83D, 0xDE00}, "😀 4", "a first half replaced by another pairs with the second"},
    };
    for (const auto& c : cases) {
        std::string posts;
        // For 0x0436 this adds the line "post(w, WM_CHAR, 1078, 1)". All units are queued before
        // drain starts, so the halves of a pair arrive one directly after the other.
        for (unsigned unit : c.units) posts += "post(w, WM_CHAR, " + std::to_string(unit) + ", 1)\n";
        std::string out = RunScript(std::string(kPrelude) +
                                    "local w = window.create('K')\n"
                                    "w.onchar = function(self, a) print(a.char .. ' ' .. #a.char) end\n" +
                                    posts + "drain()");
        // The exact match also shows that a lone half does not call onchar at all, not even with
        // an empty string, since that would print a line of its own.
        EXPECT_EQ(std::string(c.printed) + "\n\nScript finished.", out) << c.why;
    }
}

// A script written for 96 DPI keeps its numbers whatever the screen: its windows count
// 96-DPI pixels, which the library enlarges to the screen's scale in windows of the
// screen's DPI, while window.usescreenpixels gives it the screen's own. Every size and
// drawn pixel comes out as the script asked in both, at any DPI.
TEST_F(WindowsTest, WindowsCountThePixelsTheScriptAsksFor) {
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    // The sizes of "Hello" that paint.printsize should report in each mode. They are measured here
    // because they depend on the fonts of the machine and cannot be written down as constants.
    SIZE scaledText, screenText;
    {
        // Each scope sits in its own block, so its effect on the thread ends before the next
        // measurement and before the script runs.
        CThreadDpiScope scaled(false);
        scaledText = MeasureTextLines(L"Hello");
    }
    {
        CThreadDpiScope screenPixels(true);
        screenText = MeasureTextLines(L"Hello");
    }
    // The client area is 200 by 100, so its last pixel is (199, 99). The rectangle excludes its
    // right and bottom edges: its far corner is drawn at (198, 98) and leaves the last pixel free
    // for the blue one. Reading both tells whether the drawing reaches the very edge without being
    // cut off or shifted. The third window shows that usescreenpixels(false) really returns to the
    // scaled mode.
    std::string out = RunScript(std::string(kPrelude) +
                                "local function open(title)\n"
                                "  local w = window.create({title = title, x = 50, y = 50, width = 200, height = 100,\n"
                                "    onpaint = function(self, p)\n"
                                "      p:rectangle(0, 0, 199, 99, false, {255, 0, 0}) p:setpixel(199, 99, {0, 0, 255})\n"
                                "    end})\n"
                                "  drain()\n"
                                "  local size = paint.printsize('Hello')\n"
                                "  print(w.width, w.height, windowdpi(w), pixel(w, 0, 0), pixel(w, 198, 98), pixel(w, 199, 99),\n"
                                "        size.width, size.height, screensize(w))\n"
                                "end\n"
                                "print(window.getscale())\n"
                                "open('scaled')\n"
                                "print(window.usescreenpixels(true))\n"
                                "open('screen')\n"
                                "print(window.usescreenpixels(false))\n"
                                "open('scaled again')");
    // The window's client area on the screen: 200 by 100 of the script's pixels, each
    // `scale` of the screen's.
    auto line = [dpi](int scriptDpi, SIZE text) {
        // The script's own size and the window's DPI are the same in both modes; the text size and
        // the size on the screen differ. At 144 DPI, a script counting in 96 gets MulDiv(200, 144,
        // 96) = 300 by 150 screen pixels, and one counting in 144 gets 200 by 100.
        return "200\t100\t" + std::to_string(dpi) + "\tff0000\tff0000\t0000ff\t" + std::to_string(text.cx) + "\t" +
               std::to_string(text.cy) + "\t" + std::to_string(MulDiv(200, dpi, scriptDpi)) + "\t" +
               std::to_string(MulDiv(100, dpi, scriptDpi)) + "\n";
    };
    char scale[32];
    // "%.14g" is how Lua prints its numbers by default, so this text equals that of
    // print(window.getscale()): 144 / 96 gives "1.5" and 96 / 96 gives "1", with no trailing
    // zeros.
    std::snprintf(scale, sizeof scale, "%.14g", dpi / 96.0);
    EXPECT_EQ(std::string(scale) + "\n" + line(96, scaledText) + "true\n" + line(dpi, screenText) + "false\n" +
                  line(96, scaledText) + "\nScript finished.",
              out);
    // Text in the screen's pixels is as much larger as the screen is.
    if (dpi > 96) {
        // Checked above 96 DPI only, because at 96 both measurements use the same pixels and
        // neither can be larger.
        EXPECT_GT(screenText.cy, scaledText.cy);
    }
}

}  // namespace
