// The image library as scripts see it: objects, pixels, blits between images, loading
// files and the results and errors of misuse. Each case is a script whose printed lines
// are compared with the expected output.
#include <algorithm>
#include <string>
#include <vector>

#include "core/wide_text.h"
#include "tests/allocation_limit.h"
#include "tests/script_run_fixture.h"
#include "tests/test_files.h"

namespace {

// Builds the Lua helpers that the cases share. try calls a function under pcall and returns 'ok'
// or the error message, px formats a colour as r,g,b,a, and show prints size and first pixel, or
// nil and the message. same compares an image with raw RGBA bytes row by row, where pixel (x, y)
// starts at byte (y * width + x) * 4. u32 writes a number as four bytes, lowest first.
std::string Prelude() {
    std::string data = TestDirectory() + "data\\images\\";
    // The path goes into a long bracket string, in which Lua leaves backslashes alone; in a quoted
    // string they would start escapes.
    return "DATA = [[" + data + "]]\n"
           "function try(f, ...) local ok, e = pcall(f, ...) return ok and 'ok' or e end\n"
           "function px(c) if c == nil then return 'nil' end return c.r .. ',' .. c.g .. ',' .. c.b .. ',' .. c.a end\n"
           "function show(i, e) if i then print(i.width, i.height, px(i:getpixel(0, 0))) else print(i, e) end end\n"
           // Whether every pixel of an image equals the bytes of a .rgba file.
           "function same(i, name)\n"
           "  local f = assert(io.open(DATA .. name, 'rb')) local s = f:read('*a') f:close()\n"
           "  if #s ~= i.width * i.height * 4 then return false end\n"
           "  for y = 0, i.height - 1 do for x = 0, i.width - 1 do\n"
           "    local c, k = i:getpixel(x, y), (y * i.width + x) * 4\n"
           "    if c.r ~= s:byte(k + 1) or c.g ~= s:byte(k + 2) or c.b ~= s:byte(k + 3) or c.a ~= s:byte(k + 4) then return false end\n"
           "  end end\n"
           "  return true\n"
           "end\n"
           "function u32(v) return string.char(v % 256, math.floor(v / 256) % 256, math.floor(v / 65536) % 256, math.floor(v / 16777216)) end\n";
}

class ImageLibraryTest : public ScriptRunFixture {
protected:
    // Puts the helpers in front of the case's script and compares what it prints.
    void Check(const ScriptCase& c) { ExpectPrinted(Prelude(), c); }
};

// Sizes from 1 to 2048 are valid; 0, 2049 and negative ones give nil and a message. Reading
// outside the image gives nil, and setpixel outside it does nothing even without a colour, whereas
// a missing colour inside raises an error. A colour without alpha counts as opaque, so
// replacecolor({9, 9, 9}) leaves the pixel with alpha 254 alone. Without a second colour the
// replacement is 0,0,0,0.
TEST_F(ImageLibraryTest, ObjectsAndPixels) {
    // Wrong arguments raise errors, while refused sizes come back as nil and a message; the
    // expected texts keep the two apart. A destroyed image still answers its width but is no
    // longer accepted by the methods. The library table itself is not an image either. clear is
    // the lenient one: a string in place of a colour raises no error.
    const ScriptCase cases[] = {
        {"created white",
         "local a = image.create(3, 2)\n"
         "print(a.width, a.height, type(a.himg), type(a.addhook), type(a.hooks), type(a.replacecolor))\n"
         "local c = a:getpixel(2, 1)\n"
         "print(px(c), c[1], c.red, c.alpha, a:getpixel(3, 0), a:getpixel(0, -1))\n"
         "print(image.create(2048, 2048).width, type(image.load), image.himg, type(image.stretchblit))",
         "3\t2\tuserdata\tfunction\ttable\tfunction\n255,255,255,255\t255\t255\t255\tnil\tnil\n2048\tfunction\tnil\tfunction\n"},
        {"invalid sizes",
         "print(image.create(0, 1)) print(image.create(1, 2049)) print(image.create(-5, 5))",
         "nil\tinvalid image size\nnil\tinvalid image size\nnil\tinvalid image size\n"},
        {"set, clear and replace",
         "local a = image.create(2, 1)\n"
         "a:setpixel(1, 0, {r = 1, g = 2, b = 3}) a:setpixel(0, 0, {10, 20, 30, 40}) a:setpixel(-1, 0)\n"
         "print(px(a:getpixel(0, 0)), px(image.getpixel(a, 1, 0)))\n"
         "a:clear({5, 6, 7, 0}) print(px(a:getpixel(1, 0)))\n"
         "a:clear() print(px(a:getpixel(0, 0)))\n"
         "a:setpixel(0, 0, {9, 9, 9}) a:setpixel(1, 0, {9, 9, 9, 254})\n"
         "a:replacecolor({9, 9, 9}) print(px(a:getpixel(0, 0)), px(a:getpixel(1, 0)))\n"
         "a:replacecolor({9, 9, 9, 254}, {1, 1, 1, 1}) print(px(a:getpixel(1, 0)))",
         "10,20,30,40\t1,2,3,255\n5,6,7,0\n255,255,255,255\n0,0,0,0\t9,9,9,254\n1,1,1,1\n"},
        {"destroy",
         "local a = image.create(1, 1)\n"
         "a:destroy()\n"
         "print(try(a.getpixel, a, 0, 0)) print(try(a.destroy, a)) print(a.width)",
         "bad argument #1 to '?' (expecting userdata of type \"image\")\n"
         "bad argument #1 to '?' (expecting userdata of type \"image\")\n1\n"},
        {"misuse",
         "local a = image.create(2, 2)\n"
         "print(try(image.create, 5)) print(try(image.getpixel, 5, 0, 0)) print(try(image.getpixel, image, 0, 0))\n"
         "print(try(a.getpixel, a, 0)) print(try(a.setpixel, a, 0, 0)) print(try(a.setpixel, a, 0, 0, 'red'))\n"
         "print(try(a.replacecolor, a)) print(try(a.blit, a, 5, 0, 0)) print(try(a.blit, a, image, 0, 0))\n"
         "print(try(a.blit, a, a)) print(try(a.stretchblit, a, a, 0, 0, 1, 1)) print(try(a.clear, a, 'x'))",
         "bad argument #2 to '?' (expecting number)\n"
         "bad argument #1 to '?' (expecting table)\n"
         "bad argument #1 to '?' (expecting userdata of type \"image\")\n"
         "bad argument #3 to '?' (expecting number)\n"
         "bad argument #4 to '?' (expecting color)\n"
         "bad argument #4 to '?' (expecting color)\n"
         "bad argument #2 to '?' (expecting color)\n"
         "bad argument #2 to '?' (expecting \"paint\" or \"image\" object)\n"
         "bad argument #2 to '?' (expecting \"paint\" or \"image\" object)\n"
         "bad argument #3 to '?' (expecting number)\n"
         "bad argument #2 to '?' (expecting \"paint\" object)\n"
         "ok\n"},
    };
    // print separates its values with tabs and ends with a newline, hence the \t and \n in the
    // expected texts.
    for (const ScriptCase& c : cases) Check(c);
}

// Colours are averaged with both alphas as weights. Red 100 at alpha 128 over red 200 at alpha 255
// gives (100 * 128 + 200 * 255) / 383 = 166.6, cut to 166. Over alpha 128 it gives 38400 / 256 =
// 150, and over alpha 0 only the source counts, leaving 100. The resulting alpha is 255 less the
// product of both transparencies: 255 - 127 * 127 / 255 = 191.7, cut to 191.
TEST_F(ImageLibraryTest, BlitsBetweenImages) {
    // The target is clipped but the source rectangle is not. Drawn at x = -3, the six-pixel source
    // puts its pixels 3 to 5 on columns 0 to 2 and leaves column 3 white. A source rectangle from
    // 1 with width 6 would end at 7, past the source's six columns, and draws nothing; nor does
    // one starting at 4 with its size left out. From 4 with width 2 it fits, and pixels 4 and 5
    // are copied.
    const ScriptCase cases[] = {
        {"worked examples",
         "local function one(c) local i = image.create(1, 1) i:clear(c) return i end\n"
         "local s = one({100, 0, 0, 128})\n"
         "for _, d in ipairs({{200, 0, 0, 255}, {200, 0, 0, 128}, {200, 0, 0, 0}}) do\n"
         "  local t = one(d) s:blit(t, 0, 0) print(px(t:getpixel(0, 0)))\n"
         "end",
         "166,0,0,255\n150,0,0,191\n100,0,0,128\n"},
        {"clipping and the source rectangle",
         "local src = image.create(6, 1)\n"
         "for x = 0, 5 do src:setpixel(x, 0, {x, 0, 0}) end\n"
         "local d = image.create(4, 1) src:blit(d, -3, 0)\n"
         "print(d:getpixel(0, 0).r, d:getpixel(2, 0).r, d:getpixel(3, 0).r)\n"
         "local e = image.create(4, 1)\n"
         "src:blit(e, 0, 0, 1, 0, 6, 1) src:blit(e, 1, 0, 4, 0)\n"
         "print(e:getpixel(0, 0).r, e:getpixel(1, 0).r)\n"
         "image.blit(src, e, 0, 0, 4, 0, 2, 1) print(e:getpixel(0, 0).r, e:getpixel(1, 0).r, e:getpixel(2, 0).r)",
         "3\t5\t255\n255\t255\n4\t5\t255\n"},
    };
    for (const ScriptCase& c : cases) Check(c);
}

TEST_F(ImageLibraryTest, LoadingFiles) {
    // The failures case creates this file. Its path is kept here so that it can be deleted once
    // the scripts have run.
    std::string empty = TestDirectory() + "data\\images\\empty.bin";
    // The BMP is built by hand: 14 bytes of file header and 40 of info header put the pixels at
    // offset 54, and one 24-bit pixel padded to four bytes makes 58 in total. Its bytes 30, 20, 10
    // are blue, green and red, so it reads as 10,20,30. The JPEG is lossy, hence the tolerance on
    // its colour. A missing file gives the read message, while an empty or damaged one counts as
    // an unrecognized format.
    const ScriptCase cases[] = {
        {"formats",
         "local i = image.load(DATA .. 'rgba8.png') print(i.width, i.height, same(i, 'rgba8.rgba'))\n"
         "i = image.load(DATA .. 'palette4-trns.png') print(same(i, 'palette4-trns.rgba'), i:getpixel(0, 0).a)\n"
         "i = image.load(DATA .. 'baseline.jpg') local c = i:getpixel(8, 8)\n"
         "print(i.width, i.height, math.abs(c.r - 224) <= 6 and c.g < 40 and c.a == 255)\n"
         "local bmp = 'BM' .. u32(58) .. u32(0) .. u32(54) .. u32(40) .. u32(1) .. u32(1) .. '\\1\\0\\24\\0'\n"
         "  .. string.rep('\\0', 24) .. '\\30\\20\\10\\0'\n"
         "local f = io.open(DATA .. 'один 🎮.bmp', 'wb') f:write(bmp) f:close()\n"
         "show(image.load(DATA .. 'один 🎮.bmp'))",
         "13\t11\ttrue\ntrue\t0\n32\t32\ttrue\n1\t1\t10,20,30,255\n"},
        {"failures",
         "local f = io.open(DATA .. 'empty.bin', 'wb') f:close()\n"
         "show(image.load(DATA .. 'empty.bin')) show(image.load(DATA .. 'missing.png'))\n"
         "show(image.load(DATA .. 'rgb8.rgba')) show(image.load(DATA .. 'cmyk.jpg'))\n"
         "show(image.load(DATA .. 'no-app-marker.jpg')) show(image.load(DATA .. 'truncated.png'))\n"
         "show(image.load(DATA .. '2049x1.jpg')) print(try(image.load))",
         "nil\tunrecognized image file format\n"
         "nil\tfailed to read from file resource\n"
         "nil\tunrecognized image file format\n"
         "nil\tunrecognized image file format\n"
         "nil\tunrecognized image file format\n"
         "nil\tunrecognized image file format\n"
         "nil\tunrecognized image file format\n"
         "bad argument #1 to '?' (expecting string)\n"},
        {"a file read where a longer one was decodes its own bytes alone",
         "local f = io.open(DATA .. 'rgba8.png', 'rb') local bytes = f:read('*a') f:close()\n"
         "print(image.load(DATA .. 'rgba8.png').width)\n"
         "f = io.open(DATA .. 'half.png', 'wb') f:write(bytes:sub(1, math.floor(#bytes / 2))) f:close()\n"
         "show(image.load(DATA .. 'half.png')) print(same(image.load(DATA .. 'rgba8.png'), 'rgba8.rgba'))",
         "13\nnil\tunrecognized image file format\ntrue\n"},
    };
    // The last case loads a whole PNG before one cut in half. If bytes of the first load lingered
    // behind the shorter file, they could complete it and the load would succeed; the final load
    // shows that the whole file still decodes afterwards.
    for (const ScriptCase& c : cases) Check(c);
    // The scripts wrote these three files into the shared data folder, which has to be left as it
    // was found.
    DeleteFileA(empty.c_str());
    DeleteFileA((TestDirectory() + "data\\images\\half.png").c_str());
    // The name has letters outside ASCII, so it is converted from UTF-8 and deleted through the
    // wide call.
    DeleteFileW(WideFromUtf8(TestDirectory() + "data\\images\\один 🎮.bmp").c_str());
}

// What image.save writes, image.load reads back: PNG with every pixel as it was, alpha
// included, BMP with its colours (BMP files load opaque).
TEST_F(ImageLibraryTest, SavingFiles) {
    // Saving gets a folder of its own, so that listing it at the end shows exactly what the
    // scripts left.
    const std::string folder = TestDirectory() + "data\\saved\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    // A folder that bears an image's name: saving to it has to fail, and the folder must survive
    // the attempt.
    CreateDirectoryA((folder + "taken.png").c_str(), nullptr);
    // pattern varies colour and alpha from pixel to pixel, so swapped channels or shifted rows
    // show up. Its low alphas also reveal a format that multiplies colour by alpha: at (1, 0) red
    // is 37 with alpha 7, which would be stored as 1 and come back as 36.
    const std::string prelude = "SAVED = [[" + folder + "]]\n"
        "function pattern(w, h)\n"
        "  local i = image.create(w, h)\n"
        "  for y = 0, h - 1 do for x = 0, w - 1 do i:setpixel(x, y, {x * 37 % 256, y * 59 % 256, (x + y) * 11 % 256, (x * 7 + y * 13) % 256}) end end\n"
        "  return i\n"
        "end\n"
        // Whether b has a's size and pixels, alpha made opaque when `opaque`.
        "function alike(a, b, opaque)\n"
        "  if a.width ~= b.width or a.height ~= b.height then return false end\n"
        "  for y = 0, a.height - 1 do for x = 0, a.width - 1 do\n"
        "    local p, q = a:getpixel(x, y), b:getpixel(x, y)\n"
        "    if p.r ~= q.r or p.g ~= q.g or p.b ~= q.b or (opaque and 255 or p.a) ~= q.a then return false end\n"
        "  end end\n"
        "  return true\n"
        "end\n"
        "function head(name) local f = io.open(SAVED .. name, 'rb') if not f then return 'none' end local s = f:read(4) f:close() return s end\n";
    // BMP pads each row to a multiple of four bytes, and the odd width of 7 puts that to the test.
    // The single pixel {1, 2, 3, 0} must keep its colour although it is fully transparent. The
    // 2048 x 2048 image is the largest size allowed, with marks in its last corner and at the
    // start of its second row. Only the last extension counts, so x.png.jpg is refused, and the
    // destroyed image must fail before a file appears.
    const ScriptCase cases[] = {
        {"round trips",
         "local i = pattern(7, 5)\n"
         "print(i:save(SAVED .. 'odd.png'), image.save(i, SAVED .. 'odd.bmp'))\n"
         "print(alike(i, image.load(SAVED .. 'odd.png')), alike(i, image.load(SAVED .. 'odd.bmp'), true))\n"
         "local one = image.create(1, 1) one:clear({1, 2, 3, 0})\n"
         "print(one:save(SAVED .. 'один 🎮.PNG'), alike(one, image.load(SAVED .. 'один 🎮.PNG')))\n"
         "local big = image.create(2048, 2048) big:setpixel(2047, 2047, {9, 8, 7, 6}) big:setpixel(0, 1, {1, 0, 0, 255})\n"
         "local saved = big:save(SAVED .. 'big.Png') local back = image.load(SAVED .. 'big.Png')\n"
         "print(saved, back.width == 2048 and back.height == 2048 and px(back:getpixel(2047, 2047)) .. ' ' .. px(back:getpixel(0, 1)) .. ' ' .. px(back:getpixel(1024, 1024)))",
         "true\ttrue\ntrue\ttrue\ntrue\ttrue\ntrue\t9,8,7,6 1,0,0,255 255,255,255,255\n"},
        {"the extension chooses the format in any case",
         "local i = pattern(3, 3)\n"
         "i:save(SAVED .. 'a.PNG') i:save(SAVED .. 'b.bMp')\n"
         "print(head('a.PNG'):sub(2, 4), head('b.bMp'):sub(1, 2))",
         "PNG\tBM\n"},
        {"saving again replaces the file",
         "local a, b = pattern(4, 4), image.create(2, 3)\n"
         "a:save(SAVED .. 'again.png') b:save(SAVED .. 'again.png')\n"
         "print(alike(b, image.load(SAVED .. 'again.png')))",
         "true\n"},
        {"a file that cannot be written gives nil and a message",
         "local i = pattern(2, 2)\n"
         "print(i:save(SAVED .. 'no such folder\\\\x.png'))\n"
         "local saved, why = i:save(SAVED .. 'taken.png') print(saved, why == SAVED .. 'taken.png is a folder', head('taken.png'))",
         "nil\tfailed to write to file\nnil\ttrue\tnone\n"},
        {"misuse",
         "local i = pattern(2, 2)\n"
         "print(try(i.save, i, SAVED .. 'x.gif'))\n"
         "print(try(i.save, i, SAVED .. 'x'))\n"
         "print(try(i.save, i, SAVED .. 'x.png.jpg'))\n"
         "print(try(i.save, i))\n"
         "print(try(image.save, image, SAVED .. 'x.png'))\n"
         "i:destroy() print(try(i.save, i, SAVED .. 'x.png'), head('x.png'))",
         "bad argument #2 to '?' (expecting a file name ending in .png or .bmp)\n"
         "bad argument #2 to '?' (expecting a file name ending in .png or .bmp)\n"
         "bad argument #2 to '?' (expecting a file name ending in .png or .bmp)\n"
         "bad argument #2 to '?' (expecting string)\n"
         "bad argument #1 to '?' (expecting userdata of type \"image\")\n"
         "bad argument #1 to '?' (expecting userdata of type \"image\")\tnone\n"},
    };
    // The shared helpers come first, followed by those for saving; the cases draw on both.
    for (const ScriptCase& c : cases) ExpectPrinted(Prelude() + prelude, c);
    // Nothing is left beside the files, saved or not: only what the cases named.
    std::vector<std::string> left;
    // The wide calls are needed to get the name outside ASCII back intact. It is converted to
    // UTF-8 to be compared with the literals below.
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(WideFromUtf8(folder + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::string name = Utf8FromWide(found.cFileName);
            // A listing also contains the folder itself and its parent, which are not something a
            // script left.
            if (name != "." && name != "..") left.push_back(name);
            // Files are deleted as they are listed. The folder taken.png is only noted here, since
            // DeleteFileW does not remove folders.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                DeleteFileW(WideFromUtf8(folder + name).c_str());
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // The listing's order is not relied on. Sorting goes by byte value, so "a.PNG" precedes
    // "again.png" because the dot is lower than g, and the Cyrillic name comes last.
    std::sort(left.begin(), left.end());
    const std::vector<std::string> expected = {"a.PNG",    "again.png", "b.bMp",    "big.Png",
                                               "odd.bmp",  "odd.png",   "taken.png", "один 🎮.PNG"};
    // An exact comparison: a leftover temporary file or one from a refused save, such as x.gif,
    // would fail it just as a missing file would.
    EXPECT_EQ(expected, left);
    // A folder must be empty before it can be removed, so the inner one goes first.
    RemoveDirectoryA((folder + "taken.png").c_str());
    RemoveDirectoryA(folder.c_str());
}

TEST_F(ImageLibraryTest, AReadThatFailsPartWayGivesNilAndTheReadMessage) {
    // A Linux attribute file, seen through Wine's Z: drive, claims a page and holds a few
    // bytes: its read ends early, as one from a volume that goes away does. Through a
    // mapped view the missing bytes would raise an in-page error and end the program.
    const char path[] = "Z:\\sys\\devices\\system\\cpu\\online";
    // The path exists only under Wine on Linux with such a drive mapped. Elsewhere the test is
    // skipped, as there is nothing to read.
    if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) GTEST_SKIP() << "no " << path;
    // Kept in a named string because the case takes only a pointer to its characters, which must
    // stay valid until Check returns.
    std::string script = std::string("show(image.load([[") + path + "]]))";
    // The expected message is the one for reading and not the one for an unknown format, so the
    // short read has to be noticed before the bytes reach a decoder.
    Check({"short read", script.c_str(), "nil\tfailed to read from file resource\n"});
}

TEST_F(ImageLibraryTest, RunningOutOfMemoryGivesNilAndAMessage) {
    // The limit is 1,048,576 bytes and stays in force until the test ends. An image of 1024 x 1024
    // at four bytes a pixel needs 4,194,304, so creating it fails.
    AllocationLimit limit(1 << 20);
    // Both failures come back as nil and a message instead of ending the script, though load
    // reports an unrecognized format where create names the memory. The last line needs only 1,024
    // bytes of pixels and shows that the library still works afterwards.
    Check({"out of memory",
           "print(image.create(1024, 1024)) show(image.load(DATA .. '2048x2048.png'))\n"
           "print(image.create(16, 16).width)",
           "nil\tnot enough memory for the image\nnil\tunrecognized image file format\n16\n"});
}

}  // namespace
