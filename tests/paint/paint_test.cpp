// Paint objects and paint events end to end: scripts draw in a real window, and the
// pixels are read back from the window afterwards.
#include <string>
#include <vector>

#include "core/wide_text.h"
#include "platform/gdi_text.h"
#include "platform/text_lines.h"
#include "platform/thread_dpi.h"
#include "tests/script_run_fixture.h"
#include "tests/words.h"

namespace {

// Colours, a white canvas window and readers of its pixels, shared by the scripts.
const char kPrelude[] =
    "WHITE, BLACK, RED, BLUE = {255, 255, 255}, {0, 0, 0}, {255, 0, 0}, {0, 0, 255}\n"
    "function drain() while window.hasmessages() do window.pumpmessages() end end\n"
    "function try(f, ...) local ok, e = pcall(f, ...) return ok and 'ok' or e end\n"
    // A 200 by 150 window cleared to white, on which draw(p) paints.
    "function canvas(draw)\n"
    "  local w = window.create({x = 0, y = 0, width = 200, height = 150, resize = false,\n"
    "    onpaint = function(self, p) p:rectangle(0, 0, 200, 150, false, WHITE) draw(p) end})\n"
    "  drain()\n"
    "  return w\n"
    "end\n"
    // Rows of one character per pixel: . white, # black, r red, b blue, ? anything else.
    "local legend = {ffffff = '.', ['000000'] = '#', ff0000 = 'r', ['0000ff'] = 'b'}\n"
    "function picture(w, x, y, width, height)\n"
    "  local rows = {}\n"
    "  for j = y, y + height - 1 do\n"
    "    local row = {}\n"
    "    for i = x, x + width - 1 do row[#row + 1] = legend[pixel(w, i, j)] or '?' end\n"
    "    rows[#rows + 1] = table.concat(row)\n"
    "  end\n"
    "  return table.concat(rows, '\\n')\n"
    "end\n"
    // The smallest box holding every pixel of the region that is not white, or 'none'.
    "function bbox(w, x, y, width, height)\n"
    "  local x0, y0, x1, y1\n"
    "  for j = y, y + height - 1 do for i = x, x + width - 1 do\n"
    "    if pixel(w, i, j) ~= 'ffffff' then\n"
    "      x0, y0 = math.min(x0 or i, i), math.min(y0 or j, j)\n"
    "      x1, y1 = math.max(x1 or i, i), math.max(y1 or j, j)\n"
    "    end\n"
    "  end end\n"
    "  return x0 and (x0 .. ',' .. y0 .. ',' .. x1 .. ',' .. y1) or 'none'\n"
    "end\n"
    // How often each legend character occurs in the region.
    "function census(w, x, y, width, height)\n"
    "  local counts = {}\n"
    "  for c in picture(w, x, y, width, height):gmatch('[^\\n]') do counts[c] = (counts[c] or 0) + 1 end\n"
    "  return counts\n"
    "end\n";

class PaintTest : public ScriptRunFixture {
protected:
    void Check(const ScriptCase& c) { ExpectPrinted(kPrelude, c); }
};

TEST(TextLines, SplitsAtNewlinesOnly) {
    const struct {
        const wchar_t* text;
        std::vector<std::wstring> lines;
        const char* why;
    } cases[] = {
        {L"", {L""}, "an empty text is one empty line"},
        {L"a\n", {L"a"}, "a trailing newline adds no line"},
        {L"\n", {L""}, "a lone newline is one empty line"},
        {L"a\n\nb", {L"a", L"", L"b"}, "an empty line in between counts"},
        {L"\n\nx", {L"", L"", L"x"}, "leading empty lines count"},
        {L"a\r\nb", {L"a\r", L"b"}, "a carriage return is an ordinary character"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.lines, SplitTextLines(c.text)) << c.why;
}

// A word of any script is measured as the platform measures its characters (in the 96-DPI
// pixels of the script's windows), and print paints exactly that box: with a background,
// the text's box is the painted area, the text in it.
TEST_F(PaintTest, WordsInAnyLanguageAreMeasuredAndDrawn) {
    for (const Word& word : kWords) {
        SIZE measured;
        {
            CThreadDpiScope scaled(false);
            measured = MeasureTextLines(WideFromUtf8(word.text));
        }
        std::string out = RunScript(std::string(kPrelude) + "T = [[" + word.text + "]]\n" +
                                    "local size, line = paint.printsize(T), paint.printsize('W').height\n"
                                    "local w = canvas(function(p) p:print(10, 10, T, 'left', BLUE, RED) end)\n"
                                    "print(size.width, size.height, size.height == line)\n"
                                    "print(bbox(w, 0, 0, 200, 60) == '10,10,' .. (9 + size.width) .. ',' .. (9 + size.height))\n"
                                    "print(census(w, 10, 10, size.width, size.height).b ~= nil)");
        EXPECT_EQ(std::to_string(measured.cx) + "\t" + std::to_string(measured.cy) + "\ttrue\ntrue\ntrue\n\nScript finished.",
                  out)
            << word.name;
        EXPECT_GT(measured.cx, 0) << word.name;
    }
}

TEST_F(PaintTest, ShapesCoverTheirPixels) {
    const ScriptCase cases[] = {
        {"rectangle with w = 9 covers 10 columns",
         "print(picture(canvas(function(p) p:rectangle(1, 1, 9, 9) end), 0, 0, 12, 12))",
         "............\n"
         ".##########.\n"
         ".#........#.\n.#........#.\n.#........#.\n.#........#.\n"
         ".#........#.\n.#........#.\n.#........#.\n.#........#.\n"
         ".##########.\n"
         "............\n"},
        {"a non-colour outline is black",
         "print(bbox(canvas(function(p) p:rectangle(1, 1, 9, 9, 'red', 'blue', 'wide') end), 0, 0, 12, 12),\n"
         "      census(canvas(function(p) p:rectangle(1, 1, 9, 9, 'red') end), 0, 0, 12, 12)['#'])",
         "1,1,10,10\t36\n"},
        {"outline and fill",
         "print(picture(canvas(function(p) p:rectangle(1, 1, 4, 3, RED, BLUE) end), 0, 0, 7, 6))",
         ".......\n.rrrrr.\n.rbbbr.\n.rbbbr.\n.rrrrr.\n.......\n"},
        {"fill without a border",
         "print(picture(canvas(function(p) p:rectangle(1, 1, 4, 3, false, RED) end), 0, 0, 7, 6))",
         ".......\n.rrrr..\n.rrrr..\n.rrrr..\n.......\n.......\n"},
        {"outline false and no fill draws nothing",
         "local w = canvas(function(p) p:rectangle(1, 1, 9, 9, false) p:ellipse(1, 1, 9, 9, false) end)\n"
         "print(bbox(w, 0, 0, 20, 20))",
         "none\n"},
        {"a circle's box is one past its radius",
         "print(picture(canvas(function(p) p:circle(2, 2, 1) end), 0, 0, 5, 5))\n"
         "print(bbox(canvas(function(p) p:circle(20, 20, 5) end), 0, 0, 40, 40))\n"
         "print(bbox(canvas(function(p) p:circle(20, 20, 5, RED, BLUE, 1) end), 0, 0, 40, 40))",
         ".....\n..#..\n.#.#.\n..#..\n.....\n15,15,25,25\n15,15,25,25\n"},
        {"a radius-0 circle stays within (50, 50) to (51, 51)",
         "local w = canvas(function(p) p:circle(50, 50, 0) p:circle(50, 50, 0, BLACK, BLACK) end)\n"
         "local box = bbox(w, 40, 40, 20, 20)\n"
         "print(box == 'none' or box == '50,50,50,50')",
         "true\n"},
        {"ellipse box",
         "print(bbox(canvas(function(p) p:ellipse(3, 4, 20, 10) end), 0, 0, 40, 40))\n"
         "print(census(canvas(function(p) p:ellipse(3, 4, 20, 10, BLUE, RED) end), 0, 0, 40, 40).b ~= nil)",
         "3,4,23,14\ntrue\n"},
        {"pixels",
         "local seen\n"
         "local w = canvas(function(p)\n"
         "  p:setpixel(1, 1) p:setpixel(2, 1, RED) p:setpixel(3, 1, 'blue')\n"
         "  local c, far = p:getpixel(2, 1), p:getpixel(-5000, -5000)\n"
         "  seen = table.concat({c.r, c.g, c.b, c.red, far[1], far.green, far.blue}, ' ')\n"
         "end)\n"
         "print(picture(w, 0, 0, 5, 3)) print(seen)",
         ".....\n.#r#.\n.....\n255 0 0 255 255 255 255\n"},
    };
    for (const ScriptCase& c : cases) Check(c);
}

TEST_F(PaintTest, LinesAndTheCurrentPosition) {
    const ScriptCase cases[] = {
        {"two points, black, end point excluded",
         "print(picture(canvas(function(p) p:line(1, 1, 5, 5) end), 0, 0, 7, 7))",
         ".......\n.#.....\n..#....\n...#...\n....#..\n.......\n.......\n"},
        {"a hidden line moves the position the one-point line continues from",
         "print(picture(canvas(function(p) p:line(1, 1, 5, 5, false) p:line(9, 1) end), 0, 0, 11, 7))",
         "...........\n...........\n........#..\n.......#...\n......#....\n.....#.....\n...........\n"},
        {"a one-point line with outline false only moves",
         "print(picture(canvas(function(p) p:line(1, 1, 2, 2) p:line(6, 1, false) p:line(6, 4, RED) end), 0, 0, 8, 6))",
         "........\n.#....r.\n......r.\n......r.\n........\n........\n"},
        {"a numeric string as fourth argument gives two points",
         "print(picture(canvas(function(p) p:line(1, 1, '3', 1, RED) end), 0, 0, 5, 3))",
         ".....\n.rr..\n.....\n"},
        {"width",
         "print(bbox(canvas(function(p) p:line(10, 10, 30, 10, BLUE, 5) end), 15, 0, 10, 20))",
         "15,8,24,12\n"},
    };
    for (const ScriptCase& c : cases) Check(c);
}

TEST_F(PaintTest, Text) {
    const ScriptCase cases[] = {
        {"lines advance by the height of W; empty lines are skipped",
         "local h, wa, wb = paint.printsize('W').height, paint.printsize('a').width, paint.printsize('b').width\n"
         "local w = canvas(function(p) p:print(10, 10, 'a\\n\\nb', 'left', BLUE, RED) end)\n"
         "print(bbox(w, 0, 0, 60, 10 + h) == '10,10,' .. (9 + wa) .. ',' .. (9 + h))\n"
         "print(bbox(w, 0, 10 + h, 60, h))\n"
         "print(bbox(w, 0, 10 + 2 * h, 60, h + 10) == '10,' .. (10 + 2 * h) .. ',' .. (9 + wb) .. ',' .. (9 + 3 * h))\n"
         "print(census(w, 10, 10, wa, h).b ~= nil, census(w, 10, 10, wa, h)['.'])",
         "true\nnone\ntrue\ntrue\tnil\n"},
        {"an empty text draws nothing",
         "local w = canvas(function(p)\n"
         "  p:print(10, 10, '', 'left', BLUE, RED) p:print(10, 10, '\\n\\n', 'left', BLUE, RED)\n"
         "end)\n"
         "print(bbox(w, 0, 0, 60, 60))",
         "none\n"},
        {"alignments in any case",
         "local h, wd = paint.printsize('W').height, paint.printsize('ab').width\n"
         "local function span(align)\n"
         "  local box = bbox(canvas(function(p) p:print(100, 10, 'ab', align, BLUE, RED) end), 0, 0, 200, 40)\n"
         "  local x0, y0, x1, y1 = box:match('(%d+),(%d+),(%d+),(%d+)')\n"
         "  return tonumber(x0), tonumber(x1), y0 == '10' and tonumber(y1) == 9 + h\n"
         "end\n"
         "local l0, l1, lt = span('LeFt') print(l0 == 100, l1 == 99 + wd, lt)\n"
         "local r0, r1, rt = span('RIGHT') print(r0 == 100 - wd, r1 == 99, rt)\n"
         "local c0, c1, ct = span('CENTER') print(math.abs(c0 - (100 - wd / 2)) <= 1, c1 - c0 == wd - 1, ct)",
         "true\ttrue\ttrue\ntrue\ttrue\ttrue\ntrue\ttrue\ttrue\n"},
        {"transparent keeps the background, opaque fills the cell",
         "local h, wd = paint.printsize('W').height, paint.printsize('W').width\n"
         "local clear = census(canvas(function(p) p:print(10, 10, 'W', 'left', BLUE) end), 10, 10, wd, h)\n"
         "local solid = census(canvas(function(p) p:print(10, 10, 'W', 'left', BLUE, RED) end), 10, 10, wd, h)\n"
         "print(clear.b ~= nil, clear['.'] ~= nil, clear.r)\n"
         "print(solid.b ~= nil, solid['.'], solid.r ~= nil)",
         "true\ttrue\tnil\ntrue\tnil\ttrue\n"},
        {"printsize anywhere, before any window",
         "local one = paint.printsize('W')\n"
         "print(one.width > 0, one.height > 0, window.getcount())\n"
         "local e, t, three = paint.printsize(''), paint.printsize('ab\\n'), paint.printsize('ab\\n\\na')\n"
         "print(e.width, e.height == one.height, t.height == one.height, t.width == paint.printsize('ab').width)\n"
         "print(three.height == 3 * one.height, three.width == t.width)\n"
         "local inside\n"
         "canvas(function(p) inside = p:printsize('ab\\n') end)\n"
         "print(inside.width == t.width, inside.height == t.height)",
         "true\ttrue\t0\n0\ttrue\ttrue\ttrue\ntrue\ttrue\ntrue\ttrue\n"},
    };
    for (const ScriptCase& c : cases) Check(c);
}

TEST_F(PaintTest, ArgumentErrors) {
    Check({"errors",
           "canvas(function(p)\n"
           "  print(try(p.line, p, 1))\n"
           "  print(try(p.line, p, 1, 2, 3))\n"
           "  print(try(p.circle, p, 1, 2))\n"
           "  print(try(p.rectangle, p, 1, 2, 3))\n"
           "  print(try(p.ellipse, p, 1, 2, 3, 'x'))\n"
           "  print(try(p.setpixel, p, 1))\n"
           "  print(try(p.getpixel, p))\n"
           "  print(try(p.print, p, 1, 2))\n"
           "  print(try(p.print, p, 1, 2, 'x', 'middle'))\n"
           "  print(try(p.print, p, 1, 2, 'x', nil, RED))\n"
           "  print(try(p.printsize, p))\n"
           "  print(try(p.line, p, 1, 1, 5, 5, 'red', 'wide'), try(p.rectangle, p, 1, 1, 5, 5, 5, 'x', {}))\n"
           "  print(try(p.print, p, 1, 2, nil), try(p.print, p, 1, 2, 'x', 'left', 'blue', 7))\n"
           "end)\n"
           "print(try(paint.printsize))\n"
           "print(try(paint.line, 'x', 1, 2))\n"
           "print(try(paint.line, paint, 1, 2, 3, 4))",
           "bad argument #3 to '?' (expecting number)\n"
           "bad argument #5 to '?' (expecting number)\n"
           "bad argument #4 to '?' (expecting number)\n"
           "bad argument #5 to '?' (expecting number)\n"
           "bad argument #5 to '?' (expecting number)\n"
           "bad argument #3 to '?' (expecting number)\n"
           "bad argument #2 to '?' (expecting number)\n"
           "bad argument #4 to '?' (expecting string)\n"
           "bad argument #5 to '?' (expecting either left, center, or right alignment)\n"
           "bad argument #5 to '?' (expecting either left, center, or right alignment)\n"
           "bad argument #2 to '?' (expecting string)\n"
           "ok\tok\n"
           "ok\tok\n"
           "bad argument #1 to '?' (expecting string)\n"
           "bad argument #1 to '?' (expecting table)\n"
           "bad argument #1 to '?' (expecting userdata of type \"paint\")\n"});
}

TEST_F(PaintTest, CallsLeaveTheDeviceContextAsTheyFoundIt) {
    Check({"state",
           "canvas(function(p)\n"
           "  local calls = {\n"
           "    function() p:rectangle(1, 1, 5, 5, RED, BLUE, 3) end,\n"
           "    function() p:rectangle(1, 1, 5, 5, false) end,\n"
           "    function() p:ellipse(1, 1, 5, 5, BLUE, RED) end,\n"
           "    function() p:circle(9, 9, 4, false, RED) end,\n"
           "    function() p:setpixel(1, 1, RED) p:getpixel(1, 1) end,\n"
           "    function() p:print(50, 50, 'x\\ny', 'center', RED, BLUE) end,\n"
           "    function() p:print(50, 50, 'x', 'right') end,\n"
           "    function() p:printsize('x') end,\n"
           "  }\n"
           "  local same = 0\n"
           "  for _, call in ipairs(calls) do\n"
           "    local state, at = dcstate(p) call() local state2, at2 = dcstate(p)\n"
           "    if state == state2 and at == at2 then same = same + 1 end\n"
           "  end\n"
           "  local state = dcstate(p)\n"
           "  p:line(1, 2, 30, 40, RED, 4) local s1, at1 = dcstate(p)\n"
           "  p:line(7, 8) local s2, at2 = dcstate(p)\n"
           "  print(same == #calls, s1 == state, at1, s2 == state, at2)\n"
           "end)",
           "true\ttrue\t30,40\ttrue\t7,8\n"});
}

TEST_F(PaintTest, DrawingManyTimesLeavesNoGdiObjectsBehind) {
    Check({"no growth",
           "local function all(p, i)\n"
           "  p:line(1, 1, 50, 50, RED, 2) p:line(60, 10)\n"
           "  p:rectangle(1, 1, 20, 20, BLUE, RED, 2) p:ellipse(1, 1, 20, 20, RED) p:circle(30, 30, 5, false, BLUE)\n"
           "  p:setpixel(i % 100, 5, RED) p:getpixel(1, 1)\n"
           "  p:print(10, 10, 'line\\n\\nthree', 'center', BLUE, RED) paint.printsize('a\\nb')\n"
           "end\n"
           "local before, after\n"
           "canvas(function(p)\n"
           "  all(p, 0)\n"
           "  before = gdicount()\n"
           "  for i = 1, 5000 do all(p, i) end\n"
           "  after = gdicount()\n"
           "end)\n"
           "print(before > 0, after - before)",
           "true\t0\n"});
}

TEST_F(PaintTest, PaintEvents) {
    const ScriptCase cases[] = {
        {"handler arguments and revocation",
         "local kept, fields\n"
         "local w = canvas(function(p) kept = p end)\n"
         "print(type(kept.hdc), kept.userfire, type(kept.line), paint.hdc, type(paint.printsize))\n"
         "print(try(kept.line, kept, 1, 1, 2, 2))\n"
         "print(try(kept.printsize, kept, 'W') == 'ok')",
         "userdata\tfalse\tfunction\tnil\tfunction\n"
         "bad argument #1 to '?' (expecting userdata of type \"paint\")\n"
         "true\n"},
        {"erase handler that returns false keeps its fill",
         "local w = window.create({x = 0, y = 0, width = 100, height = 80,\n"
         "  onerasebkgnd = function(self, p) p:rectangle(0, 0, 100, 80, false, RED) return false end})\n"
         "drain() print(pixel(w, 50, 40))",
         "ff0000\n"},
        {"erase handler that returns nothing is painted over by the class background",
         "local plain = window.create({x = 0, y = 0, width = 100, height = 80}) drain()\n"
         "local face = pixel(plain, 50, 40) plain:destroy()\n"
         "local w = window.create({x = 0, y = 0, width = 100, height = 80,\n"
         "  onerasebkgnd = function(self, p) p:rectangle(0, 0, 100, 80, false, RED) end})\n"
         "drain() print(pixel(w, 50, 40) == face, face ~= 'ff0000')",
         "true\ttrue\n"},
        {"invalidate with and without erasing",
         "local w = window.create({x = 0, y = 0, width = 100, height = 80})\n"
         "drain()\n"
         "w.onerasebkgnd = function(self, p) print('erase', type(p.hdc)) end\n"
         "w.onpaint = function(self, p) print('paint', type(p.hdc)) end\n"
         "w:invalidate(false) drain()\n"
         "w:invalidate() drain()",
         "paint\tuserdata\nerase\tuserdata\npaint\tuserdata\n"},
        {"a failing onpaint is raised once, revoked and validated",
         "local kept, n = nil, 0\n"
         "local w = window.create({x = 0, y = 0, width = 100, height = 80}) drain()\n"
         "w.onpaint = function(self, p) kept = p n = n + 1 error('paint failed', 0) end\n"
         "w:invalidate()\n"
         "print(try(drain))\n"
         "print(window.hasmessages(), n, try(kept.line, kept, 1, 1, 2, 2))",
         "paint failed\n"
         "false\t1\tbad argument #1 to '?' (expecting userdata of type \"paint\")\n"},
        {"a failing onerasebkgnd is raised and revoked, and no onpaint follows it",
         "local kept\n"
         "local w = window.create({x = 0, y = 0, width = 100, height = 80}) drain()\n"
         "w.onerasebkgnd = function(self, p) kept = p error('erase failed', 0) end\n"
         "w.onpaint = function() print('painted') end\n"
         "w:invalidate()\n"
         "print(try(drain))\n"
         "print(try(kept.setpixel, kept, 1, 1))",
         "erase failed\n"
         "bad argument #1 to '?' (expecting userdata of type \"paint\")\n"},
    };
    for (const ScriptCase& c : cases) Check(c);
}

}  // namespace
