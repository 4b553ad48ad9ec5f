// Child controls end to end: the styles each parameter gives, the control tables and
// their registration, parameter errors, notifications arriving on the control, and copying
// from edit boxes.
#include <sstream>
#include <string>

#include "tests/script_run_fixture.h"

namespace {

// Lua run ahead of the test scripts here, so its names are globals that the scripts can use
// without declaring them. `drain` pumps until the queue is empty, which lets posted messages and
// what they cause reach their handlers before the script goes on. `try` turns a call into
// something printable: 'ok' when it succeeds, with its results dropped, or the error's own text.
// `w` is the window that the controls are created on; a case that needs it elsewhere moves it.
const char kPrelude[] =
    "WM_MOUSEMOVE, WM_CHAR, BM_CLICK = 512, 258, 245\n"
    "function drain() while window.hasmessages() do window.pumpmessages() end end\n"
    "function try(f, ...) local ok, e = pcall(f, ...) return ok and 'ok' or e end\n"
    "w = window.create('Form', 100, 100, 300, 200)\n";

// Each `Check` is a whole run that starts with the prelude, so every case creates its own `w` and
// shares no Lua variables with the case before it. Tests that need more than printed text call the
// base fixture directly: the style test splits the output into lines, and the clipboard test adds
// to the prelude.
class ControlsTest : public ScriptRunFixture {
protected:
    // The expected text is the complete output, so a script proves that an event did not fire
    // simply by having its handler print: an extra line fails the case just as a missing one does.
    void Check(const ScriptCase& c) { ExpectPrinted(kPrelude, c); }
};

// All rows share one run and one window: every row adds one line of script and must give exactly
// one line of output. The bits can be followed from row to row. From the plain button's 54016F00,
// startgroup adds 20000 and pushlike 1000, align left takes away 200, valign top takes away 800,
// textalign left adds 20, and the three-state check box ends in 6. Together they give 54037526,
// the row with every positional parameter.
TEST_F(ControlsTest, StyleBitsForEachParameter) {
    const struct {
        // Pasted after "w:" in the script, so it has to be a method call complete with its
        // parentheses. It must also create a control, since `style` is asked about the result.
        const char* creation;  // called on the window w
        // Must match the script's "%08X %s" exactly: eight upper-case hexadecimal digits, a space,
        // then "edge" or "-". The script tests bit 0x200 of the extended style by dividing and
        // looking for an odd result: 0x204 gives 1, so "edge", while 0x20000 gives 256, so "-".
        // Other extended bits therefore do not affect the comparison.
        const char* styles;    // style as read back, and whether it has a sunken client edge
        // Shown only when the row fails, next to the creation call, to say which rule was broken.
        const char* why;
    } cases[] = {
        {"createbutton({x = 0, y = 0})", "54016F00 -", "push button, centred both ways"},
        {"createbutton({x = 0, y = 0, default = true})", "54016F01 -", "default push button"},
        {"createbutton({x = 0, y = 0, threestate = true})", "54016F00 -", "threestate matters only for check boxes"},
        {"createbutton({x = 0, y = 0, buttontype = 'checkbox'})", "54016F03 -", "automatic check box"},
        {"createbutton({x = 0, y = 0, buttontype = 'checkbox', threestate = 0})", "54016F06 -",
         "three-state; 0 counts as true"},
        {"createbutton({x = 0, y = 0, buttontype = 'checkbox', default = true})", "54016F03 -",
         "default matters only for push buttons"},
        {"createbutton({x = 0, y = 0, buttontype = 'radio'})", "54016F09 -", "automatic radio button"},
        {"createbutton({x = 0, y = 0, buttontype = 'groupbox'})", "54006F07 -", "a group box is no tab stop"},
        {"createbutton({x = 0, y = 0, startgroup = true})", "54036F00 -", "startgroup"},
        {"createbutton({x = 0, y = 0, pushlike = true})", "54017F00 -", "pushlike"},
        {"createbutton({x = 0, y = 0, align = 'left'})", "54016D00 -", "align left"},
        {"createbutton({x = 0, y = 0, align = 'right'})", "54016E00 -", "align right"},
        {"createbutton({x = 0, y = 0, valign = 'top'})", "54016700 -", "valign top"},
        {"createbutton({x = 0, y = 0, valign = 'bottom'})", "54016B00 -", "valign bottom"},
        {"createbutton({x = 0, y = 0, textalign = 'left'})", "54016F20 -", "text left of the box"},
        {"createbutton('B', 0, 0, 50, 20, 'checkbox', false, true, true, true, 'left', 'top', 'left')", "54037526 -",
         "every positional parameter"},
        {"createedit({x = 0, y = 0})", "54010080 edge", "edit: automatic horizontal scrolling, client edge"},
        {"createedit({x = 0, y = 0, readonly = true})", "54010880 edge", "readonly"},
        {"createedit({x = 0, y = 0, password = true})", "540100A0 edge", "password"},
        {"createedit({x = 0, y = 0, multiline = true})", "54011084 edge", "multiline wants return"},
        {"createedit({x = 0, y = 0, hscroll = true})", "54110080 edge", "horizontal scroll bar"},
        {"createedit({x = 0, y = 0, autohscroll = false})", "54010000 edge", "no automatic scrolling"},
        {"createedit({x = 0, y = 0, vscroll = true})", "54210080 edge", "vertical scroll bar"},
        {"createedit({x = 0, y = 0, autovscroll = true})", "540100C0 edge", "automatic vertical scrolling"},
        {"createedit({x = 0, y = 0, align = 'center'})", "54010081 edge", "edit centred"},
        {"createedit({x = 0, y = 0, align = 'right'})", "54010082 edge", "edit right"},
        {"createedit('', 0, 0, 100, 20, 1, nil, true)", "54011884 edge", "positional booleans take truth values"},
        {"createstatic({x = 0, y = 0})", "54010100 -", "static label notifies"},
        {"createstatic({x = 0, y = 0, width = 200, height = 10, etched = true})", "54010110 -", "horizontal line"},
        {"createstatic({x = 0, y = 0, width = 2, height = 50, etched = true})", "54010111 -", "vertical line"},
        {"createstatic({x = 0, y = 0, width = 10, height = 10, etched = true})", "54010110 -",
         "a square is horizontal"},
        {"createstatic({x = 0, y = 0, etched = true, align = 'center'})", "54010111 -",
         "align bits join the etched bits"},
        {"createstatic({x = 0, y = 0, width = 2, height = 50, etched = true, align = 'right'})", "54010113 -",
         "vertical etched line aligned right"},
        {"createstatic({x = 0, y = 0, align = 'right'})", "54010102 -", "static right"},
        {"createstatic({x = 0, y = 0, valign = 'center'})", "54010300 -", "static centred vertically"},
    };
    // The static control itself adds an edge of its own to etched lines, so of the
    // extended style only the edge asked for is compared.
    std::string script =
        "local function show(c)\n"
        "  local s, ex = style(c)\n"
        "  print(string.format('%08X %s', s, math.floor(ex / 0x200) % 2 == 1 and 'edge' or '-'))\n"
        "end\n";
    // A row becomes a line such as "show(w:createedit({x = 0, y = 0}))". The order of the table is
    // the only link between a row and its result, because the output carries no names.
    for (const auto& c : cases) script += std::string("show(w:") + c.creation + ")\n";
    // `RunScript` is used instead of `Check` so that every row can be compared and reported on its
    // own, rather than as one long expected text.
    std::istringstream lines(RunScript(std::string(kPrelude) + script));
    // Walks the table in the same order in which the script was built. A row that printed two
    // lines, or none, would shift all the rows after it.
    for (const auto& c : cases) {
        // Declared inside the loop so that it starts empty each time. When the output ends early,
        // `getline` leaves it empty and the remaining rows fail, instead of being compared with
        // the last line that was read.
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(c.styles, line) << c.creation << ": " << c.why;
    }
}

// Covers wrong words for the named choices, missing or mistyped numbers and strings, and calls
// made on something that is not a live window.
TEST_F(ControlsTest, ParameterErrors) {
    // The first three calls pass two wrong values at once, and the message names the one checked
    // first: buttontype before align, align before valign, valign before textalign. Words must
    // match in case, so 'Checkbox' and 'Left' are refused. A button type left out of the creation
    // table means "push", but a nil passed in its position is an error. Argument numbers count the
    // window as the first, so `createedit(w, 'E', 0)` lacks number 4, its y. A button and a
    // destroyed window are refused as parent with the same message.
    Check({"errors",
           "print(try(w.createbutton, w, {x = 0, y = 0, buttontype = 'Checkbox', align = 'x'}))\n"
           "print(try(w.createbutton, w, {x = 0, y = 0, align = 'x', valign = 'x'}))\n"
           "print(try(w.createbutton, w, {x = 0, y = 0, valign = 'x', textalign = 'x'}))\n"
           "print(try(w.createbutton, w, {x = 0, y = 0, textalign = 'Left'}))\n"
           "print(try(w.createedit, w, {x = 0, y = 0, align = 'top'}))\n"
           "print(try(w.createstatic, w, {x = 0, y = 0, align = 1}))\n"
           "print(try(w.createstatic, w, {x = 0, y = 0, valign = 'bottom'}))\n"
           "print(try(w.createbutton, w, 'B', 0, 0, nil, nil, nil))\n"
           "print(try(w.createbutton, w, {x = 0}))\n"
           "print(try(w.createedit, w, {y = 0, x = 'left'}))\n"
           "print(try(w.createbutton, w))\n"
           "print(try(w.createstatic, w, 'S'))\n"
           "print(try(w.createedit, w, 'E', 0))\n"
           "local b = w:createbutton({x = 0, y = 0})\n"
           "print(try(window.createbutton, b, {x = 0, y = 0}))\n"
           "local gone = window.create() gone:destroy()\n"
           "print(try(window.createstatic, gone, {x = 0, y = 0}))",
           "parameter \"buttontype\" must be either \"push\", \"checkbox\", \"radio\", or \"groupbox\"\n"
           "parameter \"align\" must be either \"center\", \"right\", or \"left\"\n"
           "parameter \"valign\" must be either \"center\", \"top\", or \"bottom\"\n"
           "parameter \"textalign\" must be either \"left\" or \"right\"\n"
           "parameter \"align\" must be either \"center\", \"right\", or \"left\"\n"
           "parameter \"align\" must be either \"center\", \"right\", or \"left\"\n"
           "parameter \"valign\" must be either \"top\" or \"center\"\n"
           "parameter \"buttontype\" must be either \"push\", \"checkbox\", \"radio\", or \"groupbox\"\n"
           "bad argument #1 to '?' (expecting number in table at key \"y\")\n"
           "bad argument #1 to '?' (expecting number in table at key \"x\")\n"
           "bad argument #2 to '?' (expecting string)\n"
           "bad argument #3 to '?' (expecting number)\n"
           "bad argument #4 to '?' (expecting number)\n"
           "bad argument #1 to '?' (expecting object of type \"window\")\n"
           "bad argument #1 to '?' (expecting object of type \"window\")\n"});
}

// Checks what the script sees in a control's table against what the platform holds. The two may
// differ: after `settitle('two')` the title field still says 'one', and an etched line asked for
// at 200 by 10 keeps those numbers in its table while `getposition` reports a height of 0.
TEST_F(ControlsTest, TablesAndRegistration) {
    // Fields of a creation table fall into three groups. Unknown ones such as `mine` are kept.
    // Parameters are converted or replaced by their default, so x = '10' becomes the number 10 and
    // width = 'wide' becomes 100. The names type, parent, hwnd and settitle are overwritten
    // whatever the script put there. Destroying a control leaves its entry in `children`, so the
    // count stays 3, but its methods then raise an error. A refused control gives nil and a
    // message instead of an error, and adds no entry.
    const ScriptCase cases[] = {
        {"defaults of a button",
         "local b = w:createbutton({x = 5, y = 6})\n"
         "print(b.title, b.x, b.y, b.width, b.height, b.buttontype, b.default, b.threestate, b.pushlike,\n"
         "      b.startgroup, b.align, b.valign, b.textalign, b.type, b.parent == w, type(b.data))\n"
         "local p = b:getposition()\n"
         "print(p.x, p.y, p.width, p.height, b:gettitle(), type(b.hwnd), type(b.settitle), type(b.isenabled))\n"
         "print(type(b.destroy), type(b.addhook), type(b.hooks), b.createbutton, b.children)",
         "Button\t5\t6\t100\t23\tpush\tfalse\tfalse\tfalse\tfalse\tcenter\tcenter\tright\tbutton\ttrue\ttable\n"
         "5\t6\t100\t23\tButton\tuserdata\tfunction\tfunction\n"
         "function\tfunction\ttable\tnil\tnil\n"},
        {"creation table fields and what replaces them",
         "local d, f = {}, function() end\n"
         "local b = window.createbutton(w, {x = '10', y = 2, width = 'wide', title = 42, onclick = f, data = d,\n"
         "  mine = 'kept', type = 'x', parent = 1, hwnd = 2, settitle = 3, default = 'yes'})\n"
         "print(b.x, type(b.x), b.width, b.title, b.onclick == f, b.data == d, b.mine)\n"
         "print(b.type, b.parent == w, type(b.hwnd), type(b.settitle), b.default)",
         "10\tnumber\t100\t42\ttrue\ttrue\tkept\n"
         "button\ttrue\tuserdata\tfunction\ttrue\n"},
        {"edit boxes",
         "local a = w:createedit(nil, 0, 0)\n"
         "local b = w:createedit('', 0, 30)\n"
         "print(a.title, a:gettitle(), b.title == '', b.width, b.height, b.autohscroll, b.multiline, b.align, b.type)",
         "nil\tnil\ttrue\t100\t20\ttrue\tfalse\tleft\tedit\n"},
        {"static controls keep the size asked for",
         "local h = w:createstatic({x = 0, y = 0, width = 200, height = 10, etched = true})\n"
         "local v = w:createstatic('', 0, 20, 2, 50, true)\n"
         "local ph, pv = h:getposition(), v:getposition()\n"
         "print(h.width, h.height, ph.width, ph.height, v.width, v.height, pv.width, pv.height, v.etched, v.valign)",
         "200\t10\t200\t0\t2\t50\t0\t50\ttrue\ttop\n"},
        {"children registration",
         "local b = w:createbutton({x = 0, y = 0})\n"
         "local e = window.createedit(w, 'E', 0, 30)\n"
         "local s = w:createstatic({x = 0, y = 60, title = 'S'})\n"
         "local n = 0 for k, v in pairs(w.children) do n = n + 1 end\n"
         "print(n, w.children[b.hwnd] == b, w.children[e.hwnd] == e, w.children[s.hwnd] == s, window.getcount())\n"
         "window.destroy(b)\n"
         "n = 0 for k, v in pairs(w.children) do n = n + 1 end\n"
         "print(n, w.children[b.hwnd] == b, try(b.gettitle, b))\n"
         "print(try(b.getposition, b))\n"
         "w:destroy()\n"
         "print(try(e.gettitle, e))",
         "3\ttrue\ttrue\ttrue\t1\n"
         "3\ttrue\tbad argument #1 to '?' (expecting object of type window, button, edit, or static)\n"
         "bad argument #1 to '?' (expecting object of type window, button, edit, or static)\n"
         "bad argument #1 to '?' (expecting object of type window, button, edit, or static)\n"},
        {"a control the platform refuses",
         "refusewindows(true)\n"
         "local b, e = w:createbutton({x = 0, y = 0})\n"
         "local s, f = w:createstatic('S', 0, 0)\n"
         "refusewindows(false)\n"
         "print(b, e:match('^failed to create button %(error %d+%)$') ~= nil, s, f:match('^failed to create static'))\n"
         "print(next(w.children), w:createedit({x = 0, y = 0}).type)",
         "nil\ttrue\tnil\tfailed to create static\nnil\tedit\n"},
        {"a replaced children table is made again",
         "w.children = 5\n"
         "local b = w:createbutton({x = 0, y = 0})\n"
         "print(type(w.children), w.children[b.hwnd] == b)",
         "table\ttrue\n"},
        {"control methods",
         "local e = w:createedit({x = 0, y = 0, title = 'one'})\n"
         "e:settitle('two') e:setposition(20, 30, 120, 40) e:disable()\n"
         "local p = e:getposition()\n"
         "print(e:gettitle(), e.title, p.x, p.y, p.width, p.height, p.totalwidth > 120, e:isenabled())",
         "two\tone\t20\t30\t120\t40\ttrue\tfalse\n"},
    };
    // The cases are independent runs, so a window left open or a replaced `children` table in one
    // is not the `w` of the next.
    for (const ScriptCase& c : cases) Check(c);
}

// Notifications reach the parent as WM_COMMAND and are handed to the control's own table, found
// through the window's `children` by its handle. A missing entry there is an error, not a
// notification quietly dropped.
TEST_F(ControlsTest, NotificationsArriveOnTheControl) {
    // The first case tries every code from 0 to 0x700 on each kind of control and prints only
    // mismatches. A code with no event must leave `seen` nil, which equals the missing entry in
    // the map, so unexpected events are caught as well as missing ones. In the hover case the
    // pointer is parked at 5, 5, outside the window moved to 300, 300, so the posted moves alone
    // bring the mouse "over" something; the 100 ms timer keeps messages flowing long enough for
    // the last mouseout to arrive.
    const ScriptCase cases[] = {
        {"every notification code has its event and parent",
         "local kinds = {\n"
         "  {'createbutton', {[0] = 'onclick', [2] = 'onpushed', [3] = 'onunpushed', [5] = 'ondblclick',\n"
         "                    [6] = 'onfocus', [7] = 'onblur'}},\n"
         "  {'createedit', {[0x100] = 'onfocus', [0x200] = 'onblur', [0x300] = 'onchange', [0x400] = 'onupdate',\n"
         "                  [0x501] = 'onmaxtext', [0x601] = 'onhscroll', [0x602] = 'onvscroll'}},\n"
         "  {'createstatic', {[0] = 'onclick', [1] = 'ondblclick'}},\n"
         "}\n"
         "local bad = 0\n"
         "for _, kind in ipairs(kinds) do\n"
         "  local c, seen = w[kind[1]](w, {x = 0, y = 0})\n"
         "  c.onevent = function(self, name, a) seen = name .. (a.parent == w and '' or ' without parent') end\n"
         "  for code = 0, 0x700 do\n"
         "    seen = nil command(w, c, code)\n"
         "    if seen ~= kind[2][code] then bad = bad + 1 print(kind[1], code, seen) end\n"
         "  end\n"
         "end\n"
         "print(bad)",
         "0\n"},
        {"clicking a push button",
         "local b = w:createbutton({x = 10, y = 10, title = 'Go'})\n"
         "w.onclick = function() print('window onclick') end\n"
         "b.onclick = function(self, a) print('click', self == b, a.parent == w, a.userfire) end\n"
         "send(b, BM_CLICK)",
         "click\ttrue\ttrue\tfalse\n"},
        {"typing in an edit box",
         "local e = w:createedit({x = 10, y = 10})\n"
         "e.onupdate = function(self, a) print('update', a.parent == w) end\n"
         "e.onchange = function(self, a) print('change', self:gettitle()) end\n"
         "post(e, WM_CHAR, 65, 1) post(e, WM_CHAR, 66, 1) drain()",
         "update\ttrue\nchange\tA\nupdate\ttrue\nchange\tAB\n"},
        {"commands without an event",
         "local b = w:createbutton({x = 0, y = 0})\n"
         "w.onevent = function(self, name) print('window', name) end\n"
         "b.onevent = function(self, name) print('button', name) end\n"
         "print(command(w, nil, 0), command(w, b, 4))\n"
         "b.onevent = nil\n"
         "print(command(w, b, 0))",
         "0\t0\n0\n"},
        {"handler errors surface from the call that sent the notification",
         "local b = w:createbutton({x = 0, y = 0})\n"
         "b.onclick = function() error('click failed', 0) end\n"
         "print(try(command, w, b, 0))\n"
         "print(try(send, b, BM_CLICK))",
         "click failed\nclick failed\n"},
        {"a control whose table left children",
         "local b = w:createbutton({x = 0, y = 0})\n"
         "b.onclick = function() print('clicked') end\n"
         "w.children[b.hwnd] = nil\n"
         "print(try(command, w, b, 0))",
         "failed to locate child table in window.openwindows[].children\n"},
        {"hover moves between the window and its control",
         "w:setposition(300, 300)\n"
         "local b = w:createbutton({x = 10, y = 10})\n"
         "w.onmouseover = function(self, a) print('over window', a.parent) end\n"
         "w.onmouseout = function(self, a) print('out window', a.parent) end\n"
         "b.onmouseover = function(self, a) print('over button', a.parent == w, a.message) end\n"
         "b.onmouseout = function(self, a) print('out button', a.parent == w, a.message) end\n"
         "cursor(5, 5) drain()\n"
         "post(w, WM_MOUSEMOVE, 0, 5) window.pumpmessages()\n"
         "post(b, WM_MOUSEMOVE, 0, 5) window.pumpmessages()\n"
         "local done = false\n"
         "w.ontimer = function() done = true return false end\n"
         "w:settimer(1, 100)\n"
         "while not done do window.pumpmessages() end",
         "over window\tnil\nout window\tnil\nover button\ttrue\tmouseover\nout button\ttrue\tmouseout\n"},
    };
    // In the push button and "commands without an event" cases the window has handlers of its own
    // that must stay silent: a control's notification is not passed on to its parent, even when
    // the control has no handler for it.
    for (const ScriptCase& c : cases) Check(c);
}

// An edit box holds as many UTF-16 units as the system's limit allows: a character beyond
// the Basic Multilingual Plane takes two, and a character that does not fit fires onmaxtext
// and is not taken. (Typing goes in at the caret, which a new text leaves at the start.)
TEST_F(ControlsTest, EditBoxLimitsCountUtf16Units) {
    // With a limit of N, the box first holds N - 2 letters. The two posted units 0xD83C and 0xDFAE
    // form one character and fill it: N units but N - 1 characters, hence -1, and the next letter
    // only fires onmaxtext. With N - 1 letters a single-unit letter still fits, giving 0, and the
    // one after it does not. `chars` counts characters by counting the UTF-8 bytes that are not
    // continuation bytes. `sub(1, 4)` and `sub(1, 2)` cut out the first character because these
    // take four and two bytes.
    Check({"typing up to the limit",
           "EM_GETLIMITTEXT = 0xD5\n"
           "local function chars(s) return select(2, s:gsub('[^\\128-\\191]', '')) end\n"
           "local e = w:createedit({x = 0, y = 0})\n"
           "local limit = send(e, EM_GETLIMITTEXT)\n"
           "e.onmaxtext = function(self) print('full', chars(self:gettitle()) - limit) end\n"
           "e:settitle(string.rep('я', limit - 2))\n"
           "post(e, WM_CHAR, 0xD83C, 1) post(e, WM_CHAR, 0xDFAE, 1) drain()\n"
           "print(chars(e:gettitle()) - limit, e:gettitle():sub(1, 4))\n"
           "post(e, WM_CHAR, 0x0436, 1) drain()\n"
           "e:settitle(string.rep('я', limit - 1))\n"
           "post(e, WM_CHAR, 0x0436, 1) drain()\n"
           "print(chars(e:gettitle()) - limit, e:gettitle():sub(1, 2))\n"
           "post(e, WM_CHAR, 0x0436, 1) drain()",
           "-1\t🎮\nfull\t-1\n0\tж\nfull\t0\n"});
}

// An edit box lives on the script's thread, which stops answering while the script is
// paused or busy; whoever empties the clipboard next would wait on its owner. So what the
// box copies goes on the clipboard under the main window, whole, and its run ends with the main window
// still the owner.
TEST_F(ControlsTest, EditBoxesCopyUnderTheFrame) {
    // Pairs a run with what must be on the clipboard after it, since the printed text shows only
    // what became of the box.
    const struct {
        ScriptCase run;
        // The whole clipboard text, not a part of it. Selections count units from 0 with the end
        // excluded: in 'one\r\ntwo three' the line break takes units 3 and 4, so 5 to 8 is "two",
        // and in 'keep cut keep' 5 to 9 is "cut " with its space. L"before" marks the rows in
        // which nothing may be copied.
        const wchar_t* clipboard;
    } cases[] = {
        {{"copy of a part of a multiline box",
          "local e = w:createedit({x = 0, y = 0, width = 200, height = 60, multiline = true,\n"
          "                        title = 'one\\r\\ntwo three'})\n"
          "send(e, EM_SETSEL, 5, 8) send(e, WM_COPY) print(e:gettitle() == 'one\\r\\ntwo three')",
          "true\n"},
         L"two"},
        {{"cut takes the selection out",
          "local e = w:createedit({x = 0, y = 0, title = 'keep cut keep'})\n"
          "e.onchange = function(self) print('changed', self:gettitle()) end\n"
          "send(e, EM_SETSEL, 5, 9) send(e, WM_CUT) drain()",
          "changed\tkeep keep\n"},
         L"cut "},
        {{"the keys Ctrl+Insert and Shift+Delete",
          "local e = w:createedit({x = 0, y = 0, title = 'alpha beta'})\n"
          "send(e, EM_SETSEL, 0, 5)\n"
          "threadkey(VK_CONTROL, true) send(e, WM_KEYDOWN, VK_INSERT, 1) threadkey(VK_CONTROL, false)\n"
          "send(e, EM_SETSEL, 6, 10)\n"
          "threadkey(VK_SHIFT, true) send(e, WM_KEYDOWN, VK_DELETE, 1) threadkey(VK_SHIFT, false)\n"
          "print(e:gettitle())",
          "alpha \n"},
         L"beta"},
        {{"a password box copies and cuts nothing",
          "local e = w:createedit({x = 0, y = 0, password = true, title = 'secret'})\n"
          "send(e, EM_SETSEL, 0, 6) send(e, WM_COPY) send(e, WM_CUT) print(e:gettitle())",
          "secret\n"},
         L"before"},
        {{"nothing selected, nothing copied",
          "local e = w:createedit({x = 0, y = 0, title = 'text'})\n"
          "send(e, EM_SETSEL, 2, 2) send(e, WM_COPY) send(e, WM_CUT) print(e:gettitle())",
          "text\n"},
         L"before"},
    };
    // The extra names are globals like those of `kPrelude`, and have to be set before a case's
    // script runs, as the scripts use them without defining them.
    const std::string prelude = std::string(kPrelude) +
                                "WM_CUT, WM_COPY, WM_KEYDOWN, EM_SETSEL = 0x300, 0x301, 0x100, 0xB1\n"
                                "VK_SHIFT, VK_CONTROL, VK_INSERT, VK_DELETE = 16, 17, 45, 46\n";
    for (const auto& c : cases) {
        // Done before every run so that a row cannot pass on text left by the row before it. It
        // also gives the rows that copy nothing a known text to find unchanged.
        PutOnClipboard(messageWindow, L"before");
        // Returns only after the run is over, so the clipboard is examined when the script's edit
        // box can no longer be what keeps the text there.
        ExpectPrinted(prelude, c.run);
        // Starts as false, so the ownership check passes only if `ClipboardText` reports an owner
        // on this thread.
        bool ownedHere = false;
        EXPECT_EQ(c.clipboard, ClipboardText(&ownedHere)) << c.run.name;
        // The text alone would not show who put it there. This fails if the clipboard was left
        // with the edit box, whose window belongs to the script's thread and not to this one.
        EXPECT_TRUE(ownedHere) << c.run.name;
    }
}

}  // namespace
