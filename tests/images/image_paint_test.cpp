// Images drawn onto windows through the paint object of onpaint: opaque pixels only, at
// their own size, in part and stretched; changes show on the next paint; a paint object
// kept past its handler is no target.
#include <string>

#include "tests/script_run_fixture.h"

namespace {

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
    void Check(const ScriptCase& c) { ExpectPrinted(kPrelude, c); }
};

TEST_F(ImagePaintTest, DrawingOntoWindows) {
    const ScriptCase cases[] = {
        {"whole image: opaque pixels only",
         "paintwith(w, function(self, p) img:blit(p, 10, 10) end)\n"
         "print(at(w, 10, 10), at(w, 13, 13), at(w, 11, 11) == bg, at(w, 12, 12) == bg, at(w, 14, 14) == bg)",
         "200,0,0\t200,0,0\ttrue\ttrue\ttrue\n"},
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

}  // namespace
