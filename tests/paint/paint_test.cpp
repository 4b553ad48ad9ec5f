// Paint objects and paint events end to end: scripts draw in a real window, and the
// pixels are read back from the window afterwards.
#include <string>
#include <vector>

#include "core/wide_text.h"
#include "paint/paint_drawing.h"
#include "platform/gdi_text.h"
#include "platform/text_lines.h"
#include "platform/thread_dpi.h"
#include "tests/script_run_fixture.h"
#include "tests/words.h"

namespace {

// Colours, a white canvas window and readers of its pixels, shared by the scripts. The
// scripts count the screen's pixels, so each of theirs is one of the screen's at any DPI
// and a picture can be read pixel for pixel (a 1-pixel line at 150 % is one of the two
// pixels a 96-DPI pixel covers).
const char kPrelude[] =
    "window.usescreenpixels()\n"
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

// Runs each script as a complete program in a real window. A drawing function passed to canvas
// runs inside onpaint on a white ground, and canvas pumps the messages before it returns the
// window, so picture, bbox and census read finished pixels. Whatever a script wants to know from
// within a paint it must store in a local and print later or print on the spot, because the paint
// object stops being a drawing target when the handler returns.
class PaintTest : public ScriptRunFixture {
protected:
    // The prelude switches the script to the screen's pixels, so a case about scaled pixels has to
    // switch back itself.
    void Check(const ScriptCase& c) { ExpectPrinted(kPrelude, c); }
};

// Needs neither a window nor a script: the function is pure text handling, and printing and
// measuring depend on the same line count.
TEST(TextLines, SplitsAtNewlinesOnly) {
    // A newline ends a line rather than starting one, so "a\n" is one line and "\n\nx" is three:
    // two empty ones and x. The empty text is the exception that still counts as one line, which
    // matches printsize giving it the height of a line.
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

// A word of any script is measured as the platform measures its characters (in the
// pixels of the script's windows), and print paints exactly that box: with a background,
// the text's box is the painted area, the text in it.
TEST_F(PaintTest, WordsInAnyLanguageAreMeasuredAndDrawn) {
    for (const Word& word : kWords) {
        SIZE measured;
        {
            // The scope makes this thread measure in the same pixels that the script counts. It
            // ends with the block, before the script runs, so the setting does not reach into
            // RunScript.
            CThreadDpiScope screen(true);
            measured = MeasureTextLines(WideFromUtf8(word.text));
        }
        // The background makes the whole text box differ from white, so bbox finds the box and not
        // just the strokes. Printed at 10, a box of the measured width ends at 9 + width, since
        // both ends are counted. The search for blue shows that glyphs were drawn and not merely
        // the red cell. The height must equal that of 'W', so a script that needs another font for
        // its characters still may not change the line height.
        std::string out = RunScript(std::string(kPrelude) + "T = [[" + word.text + "]]\n" +
                                    "local size, line = paint.printsize(T), paint.printsize('W').height\n"
                                    "local w = canvas(function(p) p:print(10, 10, T, 'left', BLUE, RED) end)\n"
                                    "print(size.width, size.height, size.height == line)\n"
                                    "print(bbox(w, 0, 0, 200, 60) == '10,10,' .. (9 + size.width) .. ',' .. (9 + size.height))\n"
                                    "print(census(w, 10, 10, size.width, size.height).b ~= nil)");
        EXPECT_EQ(std::to_string(measured.cx) + "\t" + std::to_string(measured.cy) + "\ttrue\ntrue\ntrue\n\nScript finished.",
                  out)
            << word.name;
        // Without this, a measurement of zero on both sides would agree and pass.
        EXPECT_GT(measured.cx, 0) << word.name;
    }
}

TEST_F(PaintTest, ShapesCoverTheirPixels) {
    // An outlined rectangle reaches one pixel past its width and height: from 1 with w = 9 it
    // covers 1 to 10, and its outline has 4 * 10 - 4 = 36 pixels. Without a border the fill covers
    // exactly w by h, so 4 by 3 gives four columns and three rows. A circle spans centre minus
    // radius to centre plus radius inclusive, 20 and 5 giving 15 to 25. For radius 0 the case
    // accepts either nothing or one pixel. Reading a pixel far outside the window gives 255 in the
    // channels instead of an error.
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
    // A line draws its start but not its end: (1, 1) to (5, 5) sets pixels 1 to 4, and the
    // position becomes (5, 5). The next line starts there, so (5, 5) is drawn by the second call
    // and (9, 1) is left out. The type of the fourth argument, counting the paint object as the
    // first, selects the form: a number or numeric string means a second point, anything else is
    // the outline. The width case looks at x 15 to 24 only, away from the ends of the thick line;
    // width 5 around y = 10 covers 8 to 12.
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
    // In 'a\n\nb' the middle line gets no background at all, yet it still moves b down to 10 + 2 *
    // h. For alignment, x is the left edge, the right edge with the last pixel at 99, or the
    // centre; the centred start may be off by one because an odd width cannot be halved exactly.
    // In a filled cell the census finds no white pixel, whereas without a background colour white
    // must remain. The measuring case runs with a window count of 0, so printsize may not rely on
    // a window's device context.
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
    // Argument numbers count the paint object as the first, so the same missing text is argument 2
    // for p.printsize and argument 1 for paint.printsize. With three numbers line already takes
    // the two-point form and complains about the missing fifth argument. A missing text is an
    // error but an explicit nil is accepted, so the check must look at the argument count. An
    // explicit nil alignment before a colour is refused too. Colours and widths of the wrong type
    // are tolerated. The library table offers the same functions but is no paint object itself.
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

// Calls leave the context as they found it, but for the current position that lines move
// and the pen and brush that shapes and lines keep selected (below).
TEST_F(PaintTest, CallsLeaveTheDeviceContextAsTheyFoundIt) {
    // dcstate gives a state and the current position; the pen and brush come as a third result,
    // which is not compared here. Each listed call is bracketed by two reads and counted when both
    // results agree, so the total must equal the length of the list. The setfont entry also prints
    // and measures, so a chosen font must not stay selected in the context after the call. The
    // lines afterwards leave the state alone but move the position, first to their end point 30,40
    // and then to 7,8.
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
           "    function() p:setfont({face = 'Courier New', size = 20, italic = true}) p:print(50, 50, 'x') p:printsize('y') end,\n"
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

// Shapes of the colours and width the last one had draw with its pen and brush, made
// once; other colours make others, and the calls that draw no shape leave them alone. The
// end of each paint puts the context's own back and deletes them, so paint after paint
// leaves nothing behind.
TEST_F(PaintTest, ShapesKeepTheirPenAndBrushWhileTheColoursRepeat) {
    // The third result of dcstate identifies the selected pen and brush. It must change from the
    // context's own with the first shape, stay for an ellipse and a circle of the same colours,
    // and change again when just the width differs. The 200 repeats must create nothing, so a kept
    // pair has to be found by colour and width together. Printing, setting a pixel and measuring
    // must not replace the pair.
    Check({"kept within a paint",
           "canvas(function(p)\n"
           "  local _, _, own = dcstate(p)\n"
           "  p:rectangle(1, 1, 5, 5, RED, BLUE) local _, _, first = dcstate(p)\n"
           "  p:ellipse(1, 1, 5, 5, RED, BLUE) p:circle(9, 9, 3, RED, BLUE) local _, _, again = dcstate(p)\n"
           "  local before = gdicount()\n"
           "  for i = 1, 200 do p:rectangle(1, 1, 5, 5, RED, BLUE) end\n"
           "  local made = gdicount() - before\n"
           "  p:rectangle(1, 1, 5, 5, RED, BLUE, 3) local _, _, wider = dcstate(p)\n"
           "  p:rectangle(1, 1, 5, 5, BLUE, RED, 3) local _, _, other = dcstate(p)\n"
           "  p:print(50, 50, 'x') p:setpixel(1, 1, RED) p:printsize('y') local _, _, printed = dcstate(p)\n"
           "  print(first ~= own, again == first, made, wider ~= first, other ~= wider, printed == other)\n"
           "end)",
           "true\ttrue\t0\ttrue\ttrue\ttrue\n"});
    // Widths and colours change from shape to shape, so the kept pen and brush are replaced many
    // times within one paint, and the fill also depends on the paint's number. The first paint
    // happens before the count is taken, so things made once do not appear as growth. The check n
    // > 50 proves that the handler really ran: 1 paint before the count and 50 after it.
    Check({"released at the end of each paint",
           "local colours, n = {RED, BLUE, WHITE}, 0\n"
           "local w = canvas(function(p) end)\n"
           "w.onpaint = function(self, p)\n"
           "  n = n + 1\n"
           "  for i = 1, 30 do p:rectangle(i, i, 5, 5, colours[i % 3 + 1], colours[n % 3 + 1], i % 4) p:line(1, 1, i, 9, RED, i % 3) end\n"
           "end\n"
           "w:invalidate() drain()\n"
           "local before = gdicount()\n"
           "for i = 1, 50 do w:invalidate() drain() end\n"
           "print(n > 50, gdicount() - before)",
           "true\t0\n"});
}

TEST_F(PaintTest, DrawingManyTimesLeavesNoGdiObjectsBehind) {
    // Both counts are taken inside the same paint, after a first round that ends with the same
    // shapes. The pen and brush then kept and any cached font are therefore in both numbers and
    // cancel out, and growth during the 5000 rounds must come from the drawing calls. The check
    // before > 0 guards against a counter that reports nothing.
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

// Fonts: a size in points is the physical size it names in the script's pixels (72
// points are an inch, 96 pixels of a 96-DPI screen), bold is wider, italic draws other
// pixels, and a face the system lacks still gives text of the size asked for.
TEST_F(PaintTest, FontsGiveTheSizeAndStyleAskedFor) {
    // At 96 DPI 72 points are 96 pixels; the line height may be up to 140 because it includes more
    // than the nominal size. Sizes 8 and 8.2 are 10.67 and 10.93 pixels, both 11 when rounded, so
    // they match the default font's height. A size of 0.01 would round to 0, which GDI takes as a
    // request for its default height, so the result must be smaller than the plain font. In the
    // case with seen, the third value comes from the second paint and shows that setfont does not
    // outlast its handler.
    const ScriptCase cases[] = {
        {"sizes in points, counted in 96-DPI pixels at any DPI",
         "window.usescreenpixels(false)\n"
         "local plain, h72, h36 = paint.printsize('W'), paint.printsize('W', {size = 72}), paint.printsize('W', {size = 36})\n"
         "print(h72.height >= 96 and h72.height <= 140, math.abs(2 * h36.height - h72.height) <= 4)\n"
         "print(paint.printsize('W', {}).height == plain.height, paint.printsize('W', {size = 8}).height == plain.height)\n"
         "print(paint.printsize('W', {size = 8.2}).height == plain.height, paint.printsize('W', {size = 0.01}).height < plain.height)",
         "true\ttrue\ntrue\ttrue\ntrue\ttrue\n"},
        {"bold is wider, italic draws other pixels",
         "local text = 'WWWWWWWW'\n"
         "local regular, bold = paint.printsize(text, {size = 24}), paint.printsize(text, {size = 24, bold = true})\n"
         "print(bold.width > regular.width, bold.height == regular.height)\n"
         "local function drawn(font) return picture(canvas(function(p) p:setfont(font) p:print(10, 10, 'Il', 'left', BLACK) end), 10, 10, 40, 40) end\n"
         "print(drawn({size = 24, italic = true}) ~= drawn({size = 24}), drawn({size = 24}) == drawn({size = 24, italic = false}))",
         "true\ttrue\ntrue\ttrue\n"},
        {"an unknown face falls back to a face of that size",
         "local plain, odd = paint.printsize('Wide words', {size = 30}), paint.printsize('Wide words', {face = 'No Such Face Here', size = 30})\n"
         "print(odd.width > 0, math.abs(odd.height - plain.height) <= plain.height / 4)\n"
         "local w = canvas(function(p) p:setfont({face = 'No Such Face Here', size = 30}) p:print(10, 10, 'Wide words', 'left', BLUE) end)\n"
         "print(census(w, 10, 10, odd.width, odd.height).b ~= nil)",
         "true\ttrue\ntrue\n"},
        {"setfont changes what the paint object prints and measures, until it is taken back",
         "local big = paint.printsize('W', {size = 24, bold = true})\n"
         "local inside, back\n"
         "local w = canvas(function(p)\n"
         "  p:setfont({size = 24, bold = true}) inside = p:printsize('W') p:print(10, 10, 'W', 'left', BLUE, RED)\n"
         "  p:setfont() back = p:printsize('W')\n"
         "end)\n"
         "print(inside.width == big.width, inside.height == big.height, back.height == paint.printsize('W').height)\n"
         "print(bbox(w, 0, 0, 200, 150) == '10,10,' .. (9 + big.width) .. ',' .. (9 + big.height))",
         "true\ttrue\ttrue\ntrue\n"},
        {"a font given to printsize wins over the paint object's; the next paint starts plain",
         "local seen = {}\n"
         "local w = canvas(function(p)\n"
         "  seen[#seen + 1] = p:printsize('W').height\n"
         "  p:setfont({size = 40}) seen[#seen + 1] = p:printsize('W', {size = 20}).height\n"
         "end)\n"
         "w:invalidate() drain()\n"
         "print(seen[1] == paint.printsize('W').height, seen[2] == paint.printsize('W', {size = 20}).height, seen[3] == seen[1])",
         "true\ttrue\ttrue\n"},
        {"text of any language in a chosen font",
         "local size = paint.printsize('Привет, 世界', {face = 'Tahoma', size = 12})\n"
         "local w = canvas(function(p) p:setfont({face = 'Tahoma', size = 12}) p:print(10, 10, 'Привет, 世界', 'left', BLUE, RED) end)\n"
         "print(bbox(w, 0, 0, 200, 150) == '10,10,' .. (9 + size.width) .. ',' .. (9 + size.height))",
         "true\n"},
    };
    for (const ScriptCase& c : cases) Check(c);
}

// At any DPI a size in points stays the same size in the script's pixels, and becomes as
// much larger as the screen is in the screen's own pixels.
TEST_F(PaintTest, FontSizesFollowThePixelsTheScriptCounts) {
    // 48 points are 64 pixels at 96 DPI, so 64 is the lower bound, with room above for the rest of
    // the line height. At a scale of 1.5 the second height must be about 1.5 times the first; the
    // slack of 3 covers rounding in both measurements. The same size is asked for in both modes
    // within one run, so a font made for the first must not be reused unchanged for the second
    // when the scale differs.
    Check({"scaled and screen pixels",
           "window.usescreenpixels(false)\n"
           "local scaled = paint.printsize('W', {size = 48}).height\n"
           "window.usescreenpixels(true)\n"
           "local screen = paint.printsize('W', {size = 48}).height\n"
           "print(scaled >= 64 and scaled <= 94, math.abs(screen - scaled * window.getscale()) <= 3)",
           "true\ttrue\n"});
}

TEST_F(PaintTest, FontArgumentErrors) {
    // The limits are exclusive at 0 and inclusive at 1000. The 0 / 0 entry is not a number:
    // comparisons with it are false, so a check that merely rejects values too small or too large
    // would let it through. Numeric strings pass as sizes but numbers do not pass as faces. The
    // font is argument 3 when measuring through the paint object and 2 through the library. An
    // explicit nil is accepted like no font.
    Check({"errors",
           "canvas(function(p)\n"
           "  print(try(p.setfont, p, 5))\n"
           "  print(try(p.setfont, p, {size = 0}))\n"
           "  print(try(p.setfont, p, {size = -3}))\n"
           "  print(try(p.setfont, p, {size = 'big'}))\n"
           "  print(try(p.setfont, p, {size = 1001}))\n"
           "  print(try(p.setfont, p, {size = 0 / 0}))\n"
           "  print(try(p.setfont, p, {face = 5}))\n"
           "  print(try(p.setfont, p, {face = {}}))\n"
           "  print(try(p.printsize, p, 'x', {face = true}))\n"
           "  print(try(p.setfont, p, {size = 1000}), try(p.setfont, p, {size = '12'}), try(p.setfont, p, nil))\n"
           "end)\n"
           "print(try(paint.printsize, 'x', {size = 0}))\n"
           "print(try(paint.printsize, 'x', 'big'))\n"
           "print(try(paint.setfont, paint, {size = 12}))",
           "bad argument #2 to '?' (expecting table)\n"
           "bad argument #2 to '?' (expecting a font size above 0 and up to 1000 points)\n"
           "bad argument #2 to '?' (expecting a font size above 0 and up to 1000 points)\n"
           "bad argument #2 to '?' (expecting a font size above 0 and up to 1000 points)\n"
           "bad argument #2 to '?' (expecting a font size above 0 and up to 1000 points)\n"
           "bad argument #2 to '?' (expecting a font size above 0 and up to 1000 points)\n"
           "bad argument #2 to '?' (expecting string for the font's face)\n"
           "bad argument #2 to '?' (expecting string for the font's face)\n"
           "bad argument #3 to '?' (expecting string for the font's face)\n"
           "ok\tok\tok\n"
           "bad argument #2 to '?' (expecting a font size above 0 and up to 1000 points)\n"
           "bad argument #2 to '?' (expecting table)\n"
           "bad argument #1 to '?' (expecting userdata of type \"paint\")\n"});
}

// Fonts are made once and kept for the run: a thousand paints that print in several fonts
// make no GDI object after the first, a run that asks for many sizes holds only a few at
// a time, and the run's end frees them all.
TEST_F(PaintTest, FontsLeaveNoGdiObjectsBehind) {
    // A thousand paints take a few seconds under a loaded emulator: more than a case's
    // usual time.
    std::string frames = RunScript(std::string(kPrelude) +
           "local frames, before, after = 0\n"
           "local w = canvas(function(p)\n"
           "  for i = 1, 4 do p:setfont({size = 6 + 4 * i, bold = i % 2 == 0, italic = i > 2}) p:print(10, 10, 'score ' .. frames) end\n"
           "  paint.printsize('x', {size = 30, italic = true})\n"
           "  frames = frames + 1\n"
           "end)\n"
           "before = gdicount()\n"
           "for i = 1, 1000 do w:invalidate() drain() end\n"
           "after = gdicount()\n"
           "print(frames, before > 0, after - before)", 60000);
    // 1001 is the one paint that canvas makes while the window is created plus the 1000 asked for.
    // The count is taken after that first paint, when its four printing fonts and the one
    // measuring font have already been made, so no difference may remain.
    EXPECT_EQ("1001\ttrue\t0\n\nScript finished.", frames) << "the same fonts paint after paint";
    // The sizes run from 4.1 to 304 points, so reuse cannot hide the growth: keeping a font for
    // every size would far exceed the limit of 32. Older fonts have to be given up during the
    // paint itself, because the second count is taken before the handler returns.
    Check({"many sizes",
           "local before, after\n"
           "canvas(function(p)\n"
           "  before = gdicount()\n"
           "  for i = 1, 3000 do p:setfont({size = 4 + i / 10}) p:print(10, 10, 'x') end\n"
           "  after = gdicount()\n"
           "end)\n"
           "print(after - before <= 32)",
           "true\n"});
    // The count is printed before anything else in the script, so it shows what earlier runs left
    // behind and not what this one makes. The 20 upright fonts are made by measuring without a
    // paint object and the 20 italic ones by printing in a paint, which covers both ways to get a
    // font. The window is destroyed at the end so that it does not add to the next count.
    const char kManyFonts[] =
        "print(gdicount())\n"
        "for i = 1, 20 do paint.printsize('x', {size = 10 + i}) end\n"
        "canvas(function(p) for i = 1, 20 do p:setfont({size = 10 + i, italic = true}) p:print(1, 1, 'y') end end):destroy()";
    // This run's output is thrown away. It lets objects that are made once for the whole process
    // come into being before the two runs that are compared.
    RunScript(std::string(kPrelude) + kManyFonts);
    std::string first = RunScript(std::string(kPrelude) + kManyFonts);
    // Fonts that the previous run failed to free would raise the number printed here.
    std::string second = RunScript(std::string(kPrelude) + kManyFonts);
    EXPECT_EQ(first, second) << "a run starts with the GDI objects the one before it started with";
}

TEST_F(PaintTest, PaintEvents) {
    // After the handler the paint object keeps its fields but refuses to draw; measuring still
    // works, as it needs no live context. An erase handler must return false to keep its fill,
    // otherwise the class background is painted over it. The face ~= 'ff0000' check makes sure
    // that this difference is visible. After a failing onpaint the window must still be validated:
    // Windows keeps sending paint messages for an invalid window, so hasmessages would stay true
    // and n would pass 1. After a failing erase handler nothing may print 'painted'.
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

// Releasing the kept pen and brush selects the context's own again and deletes the ones
// made: a selected object cannot be deleted on every system.
TEST(DrawingTools, ReleasePutsTheContextsOwnBackAndDeletesTheRest) {
    // A memory context is enough, since the test looks at which objects are selected and not at
    // pixels.
    HDC dc = CreateCompatibleDC(nullptr);
    // Remembered before the first shape, because afterwards the context holds the tools' pen and
    // brush and its own can no longer be asked for.
    HGDIOBJ ownPen = GetCurrentObject(dc, OBJ_PEN), ownBrush = GetCurrentObject(dc, OBJ_BRUSH);
    CDrawingTools tools;
    const RECT box = {1, 1, 6, 6};
    DrawShape(dc, tools, ShapeKind::Rectangle, box, PenSpec{true, RGB(255, 0, 0), 2}, RGB(0, 0, 255));
    HGDIOBJ firstPen = GetCurrentObject(dc, OBJ_PEN), firstBrush = GetCurrentObject(dc, OBJ_BRUSH);
    // Another pen colour and width with the same fill, so exactly one of the two kept objects has
    // to be replaced.
    DrawShape(dc, tools, ShapeKind::Ellipse, box, PenSpec{true, RGB(0, 255, 0), 0}, RGB(0, 0, 255));
    HGDIOBJ secondPen = GetCurrentObject(dc, OBJ_PEN);
    EXPECT_NE(ownPen, firstPen);
    EXPECT_EQ(firstBrush, GetCurrentObject(dc, OBJ_BRUSH)) << "the same fill keeps its brush";
    // GetObjectType returns 0 for a handle that no longer names an object, which is how deletion
    // is observed here and below.
    EXPECT_EQ(0u, GetObjectType(firstPen)) << "a pen no longer asked for is deleted at once";
    // Must come before DeleteDC: the tools need the live context to select its own objects again,
    // and only then can the kept ones be deleted.
    tools.Release(dc);
    EXPECT_EQ(ownPen, GetCurrentObject(dc, OBJ_PEN));
    EXPECT_EQ(ownBrush, GetCurrentObject(dc, OBJ_BRUSH));
    // This pen was still selected when Release was called, so its deletion depends on the
    // context's own pen having been put back first.
    EXPECT_EQ(0u, GetObjectType(secondPen));
    EXPECT_EQ(0u, GetObjectType(firstBrush));
    DeleteDC(dc);
}

}  // namespace
