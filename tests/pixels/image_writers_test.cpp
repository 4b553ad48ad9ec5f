// Picture file writers: every image written is read back by the readers image.load uses,
// and the files are checked where the format leaves a choice.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pixels/image_codecs.h"

namespace {

// Pixels that differ in every channel from one to the next, alpha included, with fully
// transparent and fully opaque ones among them.
PixelImage Pattern(int width, int height, bool opaque) {
    // The multiplier is odd, so no two pixels of an image share a value before alpha is forced.
    // Pixel 0 is 0, fully transparent; pixel 1 is 0x9E3779B1, or 0xFF3779B1 when opaque.
    PixelImage image;
    // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
    // function that returns an image.
    EXPECT_TRUE(image.Allocate(width, height));
    for (size_t i = 0; i < image.PixelCount(); ++i) {
        uint32_t v = static_cast<uint32_t>(i * 2654435761u);
        image.pixels[i] = opaque ? (v | 0xFF000000u) : v;
    }
    return image;
}

// The pointer belongs to the string: it is good only while the string lives unchanged, so never
// pass a temporary.
const uint8_t* Bytes(const std::string& file) { return reinterpret_cast<const uint8_t*>(file.data()); }

const struct {
    int width, height;
    const char* why;
} kSizes[] = {
    {1, 1, "the smallest image"},
    {3, 5, "odd width: no row is a multiple of eight bytes"},
    {7, 1, "one odd row"},
    {1, 9, "one column"},
    {2048, 2048, "the largest image"},
};

TEST(PngWriter, ReadsBackAsTheSamePixels) {
    for (const auto& size : kSizes) {
        // The writer chooses its colour type by the alpha, so both of its pixel layouts have to
        // pass through every size.
        for (bool opaque : {false, true}) {
            PixelImage image = Pattern(size.width, size.height, opaque);
            std::string file;
            ASSERT_TRUE(EncodePngFile(image, file)) << size.why;
            ASSERT_TRUE(IsPngFile(Bytes(file), file.size())) << size.why;
            PixelImage back;
            ASSERT_TRUE(DecodeImageFile(back, Bytes(file), file.size())) << size.why;
            ASSERT_EQ(image.width, back.width) << size.why;
            ASSERT_EQ(image.height, back.height) << size.why;
            // Compares all four bytes, so colours under zero alpha must survive too. The largest
            // image has such pixels, for example number 233.
            EXPECT_EQ(0, std::memcmp(image.pixels.get(), back.pixels.get(), image.PixelCount() * 4))
                << size.why << (opaque ? ", opaque" : ", with alpha");
        }
    }
}

// The colour type in the header (byte 25): 6 is red, green, blue and alpha, 2 without
// alpha.
TEST(PngWriter, AlphaOnlyWhenSomePixelNeedsIt) {
    const struct {
        uint32_t lastPixel;
        int colourType;
        const char* why;
    } cases[] = {
        {0xFF102030u, 2, "every pixel opaque"},
        {0xFE102030u, 6, "one pixel just below opaque"},
        {0x00000000u, 6, "one pixel fully transparent"},
    };
    for (const auto& c : cases) {
        PixelImage image = Pattern(4, 3, true);
        // The other eleven pixels are opaque, so the writer finds the deciding one only if it
        // looks through to the very end.
        image.pixels[image.PixelCount() - 1] = c.lastPixel;
        std::string file;
        ASSERT_TRUE(EncodePngFile(image, file)) << c.why;
        ASSERT_GT(file.size(), 25u) << c.why;
        // Offset 25 follows from 8 bytes of signature, 4 of chunk length, 4 of chunk type, 4 each
        // of width and height, and 1 of bit depth. The cast keeps the byte from being read as a
        // signed character.
        EXPECT_EQ(c.colourType, static_cast<uint8_t>(file[25])) << c.why;
    }
}

TEST(BmpWriter, ReadsBackAsTheSameColoursAndKeepsAlphaInTheFile) {
    for (const auto& size : kSizes) {
        PixelImage image = Pattern(size.width, size.height, false);
        std::string file;
        ASSERT_TRUE(EncodeBmpFile(image, file)) << size.why;
        // Four bytes a pixel make every row a multiple of four, so there is no padding: 3 x 5
        // gives 54 + 60 = 114 bytes.
        ASSERT_EQ(54 + image.PixelCount() * 4, file.size()) << size.why;
        PixelImage back;
        ASSERT_TRUE(DecodeImageFile(back, Bytes(file), file.size())) << size.why;
        ASSERT_EQ(image.width, back.width) << size.why;
        ASSERT_EQ(image.height, back.height) << size.why;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                uint32_t p = image.Row(y)[x];
                // The reader takes BMP pixels as opaque; the file holds the alpha all the same,
                // rows bottom up.
                ASSERT_EQ(p | 0xFF000000u, back.Row(y)[x]) << size.why << " at " << x << ", " << y;
                // In the 3 x 5 image the pixel (1, 0) lies in the last stored row, at 54 + (4 * 3
                // + 1) * 4 = 106, and its alpha at 109.
                size_t at = 54 + (static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4;
                ASSERT_EQ(AlphaOf(p), static_cast<uint8_t>(file[at + 3])) << size.why << " at " << x << ", " << y;
            }
        }
    }
}

// The string starts with text in it, so a writer that cleared its output before checking the image
// would be caught.
TEST(ImageWriters, RefuseAnEmptyImageAndLeaveTheOutputAlone) {
    PixelImage empty;
    std::string file = "kept";
    EXPECT_FALSE(EncodePngFile(empty, file));
    EXPECT_FALSE(EncodeBmpFile(empty, file));
    EXPECT_EQ("kept", file);
}

// The extension is what follows the last dot, provided no slash or backslash comes after that dot;
// letter case does not matter. Formats that can be read but not written give kNone.
TEST(ImageWriters, FormatFromTheExtension) {
    const struct {
        const char* path;
        ImageFileFormat format;
        const char* why;
    } cases[] = {
        {"picture.png", ImageFileFormat::kPng, "lower case"},
        {"C:\\pictures\\Picture.PNG", ImageFileFormat::kPng, "upper case"},
        {"a.b.Bmp", ImageFileFormat::kBmp, "mixed case, the last dot counts"},
        {"/tmp/picture.bmp", ImageFileFormat::kBmp, "a Unix path"},
        {"picture.jpg", ImageFileFormat::kNone, "a format that is only read"},
        {"picture", ImageFileFormat::kNone, "no extension"},
        {"picture.", ImageFileFormat::kNone, "an empty extension"},
        {"folder.png\\picture", ImageFileFormat::kNone, "the dot is in a folder's name"},
        {"folder.bmp/picture", ImageFileFormat::kNone, "the dot is in a folder's name, Unix path"},
        {"picture.png ", ImageFileFormat::kNone, "a trailing space is part of the extension"},
        {"picture.pngx", ImageFileFormat::kNone, "a longer extension"},
        {".png", ImageFileFormat::kPng, "only an extension"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.format, ImageFormatForPath(c.path)) << c.path << ": " << c.why;
}

}  // namespace
