// Images drawn onto windows through the paint object of onpaint: opaque pixels only, at
// their own size, in part and stretched; changes show on the next paint; a paint object
// kept past its handler is no target. And windows taken into images.
#include <windows.h>

#include <string>

#include "tests/script_run_fixture.h"
#include "tests/test_files.h"

namespace {

// Runs Lua scripts against real windows and compares what they print with the expected text. The
// shared prelude makes the image, the window and a sample of its untouched background, which the
// cases use as globals. A script hands a handler to paintwith, which installs it, invalidates the
// window and pumps messages until none are left, so the drawing is on screen before at reads a
// pixel back as decimal "r,g,b". The capture cases add helpers that compare an image taken from
// the window with those same pixel reads, so a paint has to be finished or pending before they
// look.
const char kPrelude[] =
    "function drain() while window.hasmessages() do window.pumpmessages() end end\n"
    "function try(f, ...) local ok, e = pcall(f, ...) return ok and 'ok' or e end\n"
    "function at(w, x, y)\n"
    "  local h = pixel(w, x, y)\n"
    "  return tonumber(h:sub(1, 2), 16) .. ',' .. tonumber(h:sub(3, 4), 16) .. ',' .. tonumber(h:sub(5, 6), 16)\n"
    "end\n"
    "function paintwith(w, f) w.onpaint = f window.invalidate(w) drain() end\n"
    // Red, with a half-transparent pixel at (1, 1) and a transparent one at (2, 2).
    "img = image.create(4, 4) img:clear({200, 0, 0})\n"
    "img:setpixel(1, 1, {0, 200, 0, 128}) img:setpixel(2, 2, {0, 0, 200, 0})\n"
    "w = window.create('images', 0, 0, 120, 80)\n"
    "bg = at(w, 110, 70)\n";

class ImagePaintTest : public ScriptRunFixture {
protected:
    // Runs the case with the short prelude. The capture cases bypass this and call ExpectPrinted
    // themselves because they need further helpers and a file path.
    void Check(const ScriptCase& c) { ExpectPrinted(kPrelude, c); }
};

// Transparency is all or nothing here: alpha 128 and even 254 leave the window's background, so
// the cases compare those pixels with bg rather than with a blended colour.
TEST_F(ImagePaintTest, DrawingOntoWindows) {
    // In the partial blit the source corner is (2, 2), so the transparent pixel lands on (30, 10)
    // and stays background while image pixel (3, 2) gives red at (31, 10). In the stretch from 4
    // to 16 pixels an image pixel becomes a 4 by 4 block: (1, 1) covers x 54 to 57 and y 14 to 17,
    // so (57, 17) is background, but (58, 17) belongs to image pixel (2, 1) and is red. The 100 by
    // 50 image gives each pixel its own red and green pair, so a shift by one pixel would be
    // noticed.
    const ScriptCase cases[] = {
        {"whole image: opaque pixels only",
         "paintwith(w, function(self, p) img:blit(p, 10, 10) end)\n"
         "print(at(w, 10, 10), at(w, 13, 13), at(w, 11, 11) == bg, at(w, 12, 12) == bg, at(w, 14, 14) == bg)",
         "200,0,0\t200,0,0\ttrue\ttrue\ttrue\n"},
        {"an opaque image shows pixel for pixel, whole and in part, in a window of the screen's pixels",
         "window.usescreenpixels()\n"
         "local w = window.create('exact', 0, 0, 120, 80)\n"
         "local bg = at(w, 110, 70)\n"
         "local o = image.create(100, 50)\n"
         "for y = 0, 49 do for x = 0, 99 do o:setpixel(x, y, {x * 2, y * 5, (x * y) % 256}) end end\n"
         "paintwith(w, function(self, p) o:blit(p, 5, 5) o:blit(p, 0, 60, 90, 40, 10, 10) end)\n"
         "local c = window.capture(w)\n"
         "local function same(x, y, cx, cy)\n"
         "  local s, k = o:getpixel(x, y), c:getpixel(cx, cy)\n"
         "  return s.r == k.r and s.g == k.g and s.b == k.b\n"
         "end\n"
         "local all = true\n"
         "for y = 0, 49 do for x = 0, 99 do all = all and same(x, y, x + 5, y + 5) end end\n"
         "for y = 0, 9 do for x = 0, 9 do all = all and same(x + 90, y + 40, x, y + 60) end end\n"
         "print(all, at(w, 10, 65) == bg, at(w, 4, 4) == bg)",
         "true\ttrue\ttrue\n"},
        {"a part of the image",
         "paintwith(w, function(self, p) img:blit(p, 30, 10, 2, 2, 2, 2) end)\n"
         "print(at(w, 30, 10) == bg, at(w, 31, 10), at(w, 31, 11), at(w, 32, 10) == bg, at(w, 30, 12) == bg)",
         "true\t200,0,0\t200,0,0\ttrue\ttrue\n"},
        {"stretched four times",
         "paintwith(w, function(self, p) img:stretchblit(p, 50, 10, 16, 16) end)\n"
         "print(at(w, 50, 10), at(w, 65, 25), at(w, 54, 14) == bg, at(w, 57, 17) == bg, at(w, 58, 17), at(w, 66, 26) == bg)",
         "200,0,0\t200,0,0\ttrue\ttrue\t200,0,0\ttrue\n"},
        {"a change shows on the next paint",
         "paintwith(w, function(self, p) img:blit(p, 0, 0) end)\n"
         "print(at(w, 0, 0))\n"
         "img:setpixel(0, 0, {0, 0, 200}) window.invalidate(w) drain()\n"
         "print(at(w, 0, 0), at(w, 1, 0))\n"
         "img:setpixel(0, 0, {0, 0, 0, 0}) img:clear({10, 20, 30}) window.invalidate(w) drain()\n"
         "print(at(w, 0, 0))",
         "200,0,0\n0,0,200\t200,0,0\n10,20,30\n"},
        {"a translucent image draws nothing",
         "local glass = image.create(4, 4) glass:clear({0, 0, 0, 254})\n"
         "paintwith(w, function(self, p) glass:blit(p, 0, 0) glass:stretchblit(p, 10, 0, 8, 8) end)\n"
         "print(at(w, 0, 0) == bg, at(w, 12, 2) == bg)",
         "true\ttrue\n"},
        {"no target outside the handler",
         "local kept\n"
         "paintwith(w, function(self, p) kept = p end)\n"
         "print(try(img.blit, img, kept, 0, 0)) print(try(img.stretchblit, img, kept, 0, 0, 1, 1))\n"
         "print(try(img.blit, img, paint, 0, 0))",
         "bad argument #2 to '?' (expecting \"paint\" or \"image\" object)\n"
         "bad argument #2 to '?' (expecting \"paint\" object)\n"
         "bad argument #2 to '?' (expecting \"paint\" or \"image\" object)\n"},
    };
    for (const ScriptCase& c : cases) Check(c);
}

// A capture is what the window shows, pixel for pixel, in the script's pixels; what the
// window was asked to paint again is painted first.
TEST_F(ImagePaintTest, CapturingWindows) {
    // The directory is joined without a separator, so TestDirectory must return a path that ends
    // in one.
    const std::string saved = TestDirectory() + "data\\capture.png";
    // Long brackets keep the path's backslashes literal; in a quoted Lua string they would start
    // escapes. px includes the alpha, and shows compares it with 255, so a captured pixel that is
    // not fully opaque fails even when its colour is right.
    const std::string prelude = std::string("SAVED = [[") + saved + "]]\n" +
        "function px(c) return c.r .. ',' .. c.g .. ',' .. c.b .. ',' .. c.a end\n"
        // Whether every pixel of the image is the window's pixel there.
        "function shows(c, w)\n"
        "  for y = 0, c.height - 1 do for x = 0, c.width - 1 do\n"
        "    if px(c:getpixel(x, y)) ~= at(w, x, y) .. ',255' then return false end\n"
        "  end end\n"
        "  return true\n"
        "end\n";
    // The pixel at (119, 79) is the last of the 120 by 80 client area, so a capture one row or
    // column short would miss it. The repaint case does not pump messages after invalidate: the
    // old white would read 255,255,255, and green appears only if the capture itself paints first.
    // The GDI case takes one capture before counting, so objects made once are already in the
    // baseline, and destroys its images explicitly so that the count does not wait for the garbage
    // collector.
    const ScriptCase cases[] = {
        {"the client area as painted",
         "paintwith(w, function(self, p)\n"
         "  p:rectangle(0, 0, 120, 80, false, {255, 255, 255}) p:rectangle(10, 10, 20, 10, false, {200, 0, 0})\n"
         "  p:setpixel(119, 79, {0, 0, 200}) p:print(40, 40, 'Hi', 'left', {0, 0, 0})\n"
         "end)\n"
         "local c = window.capture(w)\n"
         "print(c.width == w.width, c.height == w.height, c.width, c.height)\n"
         "print(px(c:getpixel(15, 15)), px(c:getpixel(119, 79)), px(c:getpixel(5, 5)), shows(c, w))",
         "true\ttrue\t120\t80\n200,0,0,255\t0,0,200,255\t255,255,255,255\ttrue\n"},
        {"a repaint asked for is painted before the capture",
         "paintwith(w, function(self, p) p:rectangle(0, 0, 120, 80, false, {255, 255, 255}) end)\n"
         "w.onpaint = function(self, p) p:rectangle(0, 0, 120, 80, false, {0, 200, 0}) end\n"
         "w:invalidate()\n"
         "print(px(window.capture(w):getpixel(60, 40)))",
         "0,200,0,255\n"},
        {"a capture saved as PNG loads back as the same pixels",
         "paintwith(w, function(self, p) p:rectangle(0, 0, 120, 80, false, {10, 20, 30}) p:circle(60, 40, 30, {250, 0, 0}, {0, 0, 250}) end)\n"
         "local c = window.capture(w)\n"
         "print(c:save(SAVED))\n"
         "local back = image.load(SAVED)\n"
         "local same = back.width == c.width and back.height == c.height\n"
         "for y = 0, c.height - 1 do for x = 0, c.width - 1 do same = same and px(c:getpixel(x, y)) == px(back:getpixel(x, y)) end end\n"
         "print(same, shows(back, w))",
         "true\ntrue\ttrue\n"},
        {"a minimised window shows no client area",
         "local v = window.create('small', 0, 0, 60, 40)\n"
         "send(v, 0x0112, 0xF020, 0)\n"  // WM_SYSCOMMAND, SC_MINIMIZE
         "print(window.capture(v))",
         "nil\tthe window shows no client area\n"},
        {"a failing onpaint is raised by the capture",
         "w.onpaint = function() error('paint failed', 0) end\n"
         "w:invalidate()\n"
         "print(try(window.capture, w))",
         "paint failed\n"},
        {"misuse and stale windows",
         "local v = window.create('gone', 0, 0, 50, 50) v:destroy()\n"
         "local b = w:createbutton({title = 'b', x = 0, y = 0, width = 40, height = 20})\n"
         "print(try(window.capture, v)) print(try(window.capture, b)) print(try(window.capture, img))\n"
         "print(try(window.capture))",
         "bad argument #1 to '?' (expecting object of type \"window\")\n"
         "bad argument #1 to '?' (expecting object of type \"window\")\n"
         "bad argument #1 to '?' (expecting object of type \"window\")\n"
         "bad argument #1 to '?' (expecting object of type \"window\")\n"},
        {"captures leave no GDI objects behind",
         "paintwith(w, function(self, p) p:rectangle(0, 0, 120, 80, false, {1, 2, 3}) end)\n"
         "window.capture(w):destroy()\n"
         "local before = gdicount()\n"
         "for i = 1, 300 do window.capture(w):destroy() end\n"
         "print(gdicount() - before)",
         "0\n"},
    };
    for (const ScriptCase& c : cases) ExpectPrinted(kPrelude + prelude, c);
    // Removed after the loop because the PNG case saves and loads the file within one script. The
    // result is ignored: if no file was written there is nothing to delete.
    DeleteFileA(saved.c_str());
}

}  // namespace
