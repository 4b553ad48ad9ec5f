// Picture file readers: BMP files built byte by byte here, PNG files whose exact pixels
// were written next to them by scripts/make_image_fixtures.py, and JPEG files made
// with ImageMagick by the same script.
#include "pixels/image_codecs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/allocation_limit.h"
#include "tests/test_files.h"

namespace {

using Bytes = std::vector<uint8_t>;

// TestDirectory() must end in a separator, because the folder name is joined straight onto it.
Bytes Fixture(const std::string& name) {
    std::string text = ReadAll(TestDirectory() + "data/images/" + name);
    return Bytes(text.begin(), text.end());
}

// Takes the route of format recognition first and reader second. Tests that must get past the
// recognition call ReadPngFile or ReadJpegFile themselves.
bool Decode(PixelImage& image, const Bytes& bytes) { return DecodeImageFile(image, bytes.data(), bytes.size()); }

// Stores the lowest byte first, as BMP headers need: 54 becomes 36 00 00 00 in hexadecimal.
// Nothing checks the bounds, so b must already reach at + 3.
void Put32(Bytes& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Also lowest byte first; 24 bits per pixel is stored as 18 00 in hexadecimal.
void Put16(Bytes& b, size_t at, unsigned v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A BMP file with 54 bytes of headers, then rows padded to four bytes and filled with
// bytes that differ from pixel to pixel.
Bytes MakeBmp(int width, int height, unsigned bits) {
    // Adding 3 and clearing the two low bits rounds a row up to four bytes: 3 pixels of 24 bits
    // take 9, so 12, and 2 pixels take 6, so 8. The absolute values give negative sides a file of
    // ordinary size, so that the sign in the header is what the reader has to judge.
    size_t stride = (static_cast<size_t>(std::abs(width)) * bits / 8 + 3) & ~size_t(3);
    Bytes b(54 + stride * std::abs(height));
    b[0] = 'B';
    b[1] = 'M';
    // The reader compares this field with the real length, so a later change of length has to
    // write it again; Resize does both.
    Put32(b, 2, static_cast<uint32_t>(b.size()));
    // From here on come the offset of the pixels, the size of the information header (40), width,
    // height, planes and bits per pixel. Fields not written stay zero, which for the one at 30
    // means no compression.
    Put32(b, 10, 54);
    Put32(b, 14, 40);
    Put32(b, 18, static_cast<uint32_t>(width));
    Put32(b, 22, static_cast<uint32_t>(height));
    Put16(b, 26, 1);
    Put16(b, 28, bits);
    // Neighbouring bytes differ by 7 modulo 256, so a swapped channel or a shift by one pixel
    // shows up. The first pixel byte is 54 * 7 + 3 = 381, stored as 125.
    for (size_t i = 54; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
    return b;
}

// The pixel (x, y) as the file stores it: rows bottom-up from offset 54, bytes blue,
// green, red.
uint32_t BmpPixel(const Bytes& b, int width, int height, unsigned bits, int x, int y) {
    // The same rounding as in MakeBmp and it must stay so. Width and height have to be positive
    // here; the layout test calls this only for files that load.
    size_t stride = (static_cast<size_t>(width) * bits / 8 + 3) & ~size_t(3);
    // For a 3 x 2 file with 24 bits the row y = 0 starts at 54 + 12 * 1 = 66, the second row
    // stored.
    const uint8_t* p = b.data() + 54 + stride * (height - 1 - y) + x * (bits / 8);
    // Red goes to the low byte and blue to the third, the order PixelImage uses. The fourth byte
    // of a 32-bit pixel is left out, since the reader makes every BMP pixel opaque.
    return p[2] | p[1] << 8 | p[0] << 16 | 0xFF000000u;
}

// Keeps the size field right, so a shortened file is judged by the bytes it lacks and not by a
// mismatch in its header.
void Resize(Bytes& b, size_t length) {
    b.resize(length);
    Put32(b, 2, static_cast<uint32_t>(length));
}

TEST(BmpReader, Layouts) {
    const struct {
        const char* why;
        int width, height;
        unsigned bits;
        // Applied to the finished file; nullptr leaves it as MakeBmp built it.
        std::function<void(Bytes&)> edit;
        bool loads;
    } cases[] = {
        {"24 bits, 3 x 2: rows of 9 bytes stored as 12, bottom row first", 3, 2, 24, nullptr, true},
        {"32 bits with zero fourth bytes still loads opaque", 2, 2, 32, nullptr, true},
        {"2048 x 1", 2048, 1, 24, nullptr, true},
        {"plane count 0 is accepted", 2, 2, 24, [](Bytes& b) { Put16(b, 26, 0); }, true},
        {"a larger information header: pixels are still read from offset 54", 2, 2, 24,
         [](Bytes& b) { Put32(b, 14, 124); Put32(b, 10, 138); }, true},
        {"the last pixel's third byte ends the file: no padding needed", 3, 2, 24,
         [](Bytes& b) { Resize(b, b.size() - 3); }, true},
        {"one byte short of the last pixel", 3, 2, 24, [](Bytes& b) { Resize(b, b.size() - 4); }, false},
        {"truncated to half its rows", 4, 4, 24, [](Bytes& b) { Resize(b, 54 + 16 * 2); }, false},
        {"size field one more than the file", 2, 2, 24, [](Bytes& b) { Put32(b, 2, static_cast<uint32_t>(b.size() + 1)); }, false},
        {"reserved word set", 2, 2, 24, [](Bytes& b) { Put16(b, 6, 1); }, false},
        {"8 bits per pixel", 4, 2, 8, nullptr, false},
        {"16 bits per pixel", 2, 2, 16, nullptr, false},
        {"run-length compressed", 2, 2, 24, [](Bytes& b) { Put32(b, 30, 1); }, false},
        {"two planes", 2, 2, 24, [](Bytes& b) { Put16(b, 26, 2); }, false},
        {"2049 wide", 2049, 1, 24, nullptr, false},
        {"2049 tall", 1, 2049, 24, nullptr, false},
        {"zero width", 0, 2, 24, nullptr, false},
        {"zero height", 2, 0, 24, nullptr, false},
        {"negative height (top-down)", 2, -2, 24, nullptr, false},
        {"negative width", -2, 2, 24, nullptr, false},
        {"most negative height", 2, 2, 24, [](Bytes& b) { Put32(b, 22, 0x80000000u); }, false},
        {"headers only", 2, 2, 24, [](Bytes& b) { Resize(b, 54); }, false},
        {"shorter than the headers", 2, 2, 24, [](Bytes& b) { Resize(b, 40); }, false},
    };
    for (const auto& c : cases) {
        Bytes b = MakeBmp(c.width, c.height, c.bits);
        // The 3 x 2 file is 54 + 24 = 78 bytes long and ends in three bytes of padding. Cut to 75
        // it still holds its last pixel and loads; cut to 74 it lacks one byte of it and is
        // refused.
        if (c.edit) c.edit(b);
        PixelImage image;
        ASSERT_EQ(c.loads, Decode(image, b)) << c.why;
        // A refused image has no rows to compare, and its sides may be zero or negative, so the
        // case ends here.
        if (!c.loads) {
            EXPECT_EQ(nullptr, image.pixels) << c.why;
            continue;
        }
        // The sides are asserted before the loops, because Row(y)[x] below is only valid if they
        // agree.
        ASSERT_EQ(c.width, image.width) << c.why;
        ASSERT_EQ(c.height, image.height) << c.why;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(BmpPixel(b, c.width, c.height, c.bits, x, y), image.Row(y)[x]) << c.why << " at " << x << ", " << y;
    }
}

// Both sides are at the limit: rows of 6144 bytes need no padding and the file has 12582966 bytes.
// The two pixels compared are the last and the first that the file stores.
TEST(BmpReader, LargestImageLoads) {
    Bytes b = MakeBmp(2048, 2048, 24);
    PixelImage image;
    ASSERT_TRUE(Decode(image, b));
    EXPECT_EQ(BmpPixel(b, 2048, 2048, 24, 2047, 0), image.Row(0)[2047]);
    EXPECT_EQ(BmpPixel(b, 2048, 2048, 24, 0, 2047), image.Row(2047)[0]);
}

TEST(PngReader, ColourTypesAndDepths) {
    const char* names[] = {"grey1",    "grey2-trns",  "grey4", "grey8",      "grey16-trns", "greyalpha8",
                           "greyalpha16", "rgb8",     "rgb16-trns", "rgba8",  "rgba16",      "palette4-trns"};
    for (const char* name : names) {
        PixelImage image;
        ASSERT_TRUE(Decode(image, Fixture(std::string(name) + ".png"))) << name;
        Bytes expected = Fixture(std::string(name) + ".rgba");
        // The sizes must agree before memcmp, which would otherwise read past the decoded pixels.
        ASSERT_EQ(expected.size(), image.PixelCount() * 4) << name;
        // The fixture holds red, green, blue and alpha bytes in turn. They can be compared with
        // 32-bit pixels directly because red is the low byte and the machine is little-endian.
        EXPECT_EQ(0, std::memcmp(expected.data(), image.pixels.get(), expected.size())) << name;
    }
}

// Interlacing changes only the order in which the file stores the pixels, so both files must
// decode to identical bytes.
TEST(PngReader, InterlacedLoadsLikeItsTwin) {
    PixelImage plain, interlaced;
    ASSERT_TRUE(Decode(plain, Fixture("rgba8.png")));
    ASSERT_TRUE(Decode(interlaced, Fixture("rgba8-interlaced.png")));
    ASSERT_EQ(plain.PixelCount(), interlaced.PixelCount());
    EXPECT_EQ(0, std::memcmp(plain.pixels.get(), interlaced.pixels.get(), plain.PixelCount() * 4));
}

TEST(PngReader, SizeLimitsAndDamage) {
    const struct {
        const char* file;
        bool loads;
    } cases[] = {{"2048x2048.png", true}, {"2049x1.png", false}, {"1x2049.png", false}, {"truncated.png", false}};
    for (const auto& c : cases) {
        PixelImage image;
        EXPECT_EQ(c.loads, Decode(image, Fixture(c.file))) << c.file;
        EXPECT_EQ(c.loads, image.pixels != nullptr) << c.file;
    }
    // Every prefix of a good file is refused and read only within its length.
    Bytes whole = Fixture("palette4-trns.png");
    // The reader is called directly, so prefixes too short for the signature reach it as well.
    // Each prefix gets a vector of its own, which lets a memory checker notice a read past the
    // cut; at n = 0 the pointer may be null.
    for (size_t n = 0; n < whole.size(); ++n) {
        Bytes cut(whole.begin(), whole.begin() + n);
        PixelImage image;
        EXPECT_FALSE(ReadPngFile(image, cut.data(), cut.size())) << n;
    }
}

// The middle pixel of each 16 x 16 block of the JPEG fixtures and the colour it was made of.
const struct {
    // The middle is used because JPEG blurs colours across the edges between blocks.
    int x, y;
    int r, g, b;
} kBlocks[] = {{8, 8, 0xE0, 0x20, 0x10}, {24, 8, 0x20, 0xC0, 0x40}, {8, 24, 0x30, 0x50, 0xD0}, {24, 24, 0xF0, 0xF0, 0xF0}};

// Index 0 is red, 1 green, 2 blue: Channel(0xFF1020E0, 0) is 0xE0.
int Channel(uint32_t p, int i) { return (p >> (8 * i)) & 0xFF; }

TEST(JpegReader, BaselineGreyExifAndProgressive) {
    PixelImage baseline, grey, exif, progressive;
    ASSERT_TRUE(Decode(baseline, Fixture("baseline.jpg")));
    ASSERT_TRUE(Decode(grey, Fixture("grey.jpg")));
    ASSERT_TRUE(Decode(exif, Fixture("exif.jpg")));
    ASSERT_TRUE(Decode(progressive, Fixture("progressive.jpg")));
    ASSERT_EQ(32, baseline.width);
    ASSERT_EQ(32, baseline.height);
    for (const auto& block : kBlocks) {
        uint32_t p = baseline.Row(block.y)[block.x];
        // JPEG is lossy, so each channel may be up to 6 away from the colour the block was made
        // of.
        EXPECT_NEAR(block.r, Channel(p, 0), 6);
        EXPECT_NEAR(block.g, Channel(p, 1), 6);
        EXPECT_NEAR(block.b, Channel(p, 2), 6);
        // ImageMagick makes grey with the Rec. 709 weights.
        double luma = 0.2126 * block.r + 0.7152 * block.g + 0.0722 * block.b;
        // The first block gives 0.2126 * 224 + 0.7152 * 32 + 0.0722 * 16 = 71.7, so 66 to 77 pass.
        // Channel 0 is enough, as the loop below requires the three channels of grey to be equal.
        EXPECT_NEAR(luma, Channel(grey.Row(block.y)[block.x], 0), 6);
    }
    // One index runs over all four images, so the fixtures must have the same sides.
    for (size_t i = 0; i < baseline.PixelCount(); ++i) {
        uint32_t g = grey.pixels[i];
        ASSERT_EQ(255u, AlphaOf(baseline.pixels[i]));
        ASSERT_TRUE(Channel(g, 0) == Channel(g, 1) && Channel(g, 1) == Channel(g, 2) && AlphaOf(g) == 255) << i;
        ASSERT_EQ(baseline.pixels[i], exif.pixels[i]) << "only the application marker differs";
        for (int c = 0; c < 3; ++c) ASSERT_NEAR(Channel(baseline.pixels[i], c), Channel(progressive.pixels[i], c), 6);
    }
}

TEST(JpegReader, RefusalsAndDamage) {
    const struct {
        const char* file;
        bool loads;
        const char* why;
    } cases[] = {
        {"cmyk.jpg", false, "four components"},
        {"no-app-marker.jpg", false, "not recognised without an application marker first"},
        {"truncated.jpg", true, "cut in the image data: the library fills the rest"},
        {"truncated-header.jpg", false, "cut in the tables"},
        {"2048x1.jpg", true, "the largest width"},
        {"2049x1.jpg", false, "one more"},
    };
    for (const auto& c : cases) {
        PixelImage image;
        // A file cut in its image data counts as loaded, while one cut in its tables does not: the
        // reader needs complete tables but not complete data.
        EXPECT_EQ(c.loads, Decode(image, Fixture(c.file))) << c.why;
        EXPECT_EQ(c.loads, image.pixels != nullptr) << c.why;
    }
    // Only the recognition refuses the file without an application marker.
    Bytes bare = Fixture("no-app-marker.jpg");
    PixelImage image;
    EXPECT_FALSE(IsJpegFile(bare.data(), bare.size()));
    EXPECT_TRUE(ReadJpegFile(image, bare.data(), bare.size()));
}

// Besides the empty input and a foreign format, these are bare signatures: the right first bytes
// with no picture behind them must fail too.
TEST(ImageFiles, UnrecognisedData) {
    const Bytes cases[] = {
        {},
        {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0},
        {0xFF, 0xD8, 0xFF},
        {'B', 'M'},
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'},
    };
    for (const Bytes& bytes : cases) {
        PixelImage image;
        EXPECT_FALSE(Decode(image, bytes)) << bytes.size() << " bytes";
    }
}

TEST(ImageFiles, ReadersFailCleanlyWithoutMemory) {
    const char* files[] = {"2048x2048.png", "baseline.jpg"};
    // Lives until the end of the test, so the BMP file below is decoded under it as well.
    AllocationLimit limit(1024);
    for (const char* file : files) {
        PixelImage image;
        EXPECT_FALSE(Decode(image, Fixture(file))) << file;
        EXPECT_EQ(nullptr, image.pixels) << file;
    }
    // A well-formed file of a kind that loads in the layout test, so that only the limit can be
    // the cause of the refusal.
    Bytes bmp = MakeBmp(32, 32, 24);
    PixelImage image;
    EXPECT_FALSE(Decode(image, bmp));
}

}  // namespace
