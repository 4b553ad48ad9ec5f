// Each reader refuses by itself what cannot be a file of its format: no input, no bytes,
// and fewer bytes than the format's first header, whoever calls it. image.load refuses
// such files before any reader sees them; the fuzz targets and any later caller do not.
#include "pixels/image_codecs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Reader = bool (*)(PixelImage&, const uint8_t*, size_t);

TEST(ImageReaderInput, RefusesMissingEmptyAndShortInput) {
    const struct {
        const char* name;
        Reader read;
    } readers[] = {{"BMP", ReadBmpFile}, {"PNG", ReadPngFile}, {"JPEG", ReadJpegFile}, {"any format", DecodeImageFile}};
    const uint8_t bmpHeader[14] = {'B', 'M', 14};
    const struct {
        const char* why;
        bool null;
        size_t length;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a null pointer and no length", true, 0, {}},
        {"a null pointer with a length: the pointer alone must be refused", true, 64, {}},
        {"no bytes, at a valid pointer", false, 0, {}},
        {"one byte", false, 1, {0xFF}},
        {"a JPEG start of image alone", false, 2, {0xFF, 0xD8}},
        {"a JPEG start of image and half a marker", false, 3, {0xFF, 0xD8, 0xFF}},
        {"a BMP signature alone", false, 2, {'B', 'M'}},
        {"a BMP file header whose size is right, without the rest", false, 14,
         std::vector<uint8_t>(bmpHeader, bmpHeader + sizeof bmpHeader)},
        {"a PNG signature cut short", false, 7, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A}},
        {"a PNG signature alone", false, 8, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}},
    };
    for (const auto& c : cases) {
        // An exactly sized copy: the readers may read nothing beyond it.
        std::unique_ptr<uint8_t[]> copy(new uint8_t[c.length]);
        if (!c.bytes.empty()) std::memcpy(copy.get(), c.bytes.data(), c.bytes.size());
        const uint8_t* data = c.null ? nullptr : copy.get();
        for (const auto& reader : readers) {
            PixelImage image;
            EXPECT_FALSE(reader.read(image, data, c.length)) << reader.name << ": " << c.why;
            EXPECT_TRUE(image.pixels == nullptr) << reader.name << ": " << c.why;
        }
    }
}

}  // namespace
