// Fuzz targets for the code that reads untrusted bytes: one per file reader (also run
// through the format tests, as image.load runs them), and one for image-to-image copies
// with arbitrary rectangles. Which one a program holds is chosen at build time.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include <zlib.h>

#include "pixels/image_codecs.h"

namespace {

// A decoded image must be whole: every pixel inside the allocation, the sides in range.
void CheckDecoded(bool decoded, const PixelImage& image) {
    if (!decoded) {
        if (image.pixels) __builtin_trap();
        return;
    }
    if (image.width < 1 || image.width > kMaxImageSide || image.height < 1 || image.height > kMaxImageSide) __builtin_trap();
    volatile uint32_t sum = 0;
    for (size_t i = 0; i < image.PixelCount(); ++i) sum = sum + image.pixels[i];
}

// Each target is built from this file with one FUZZ_ macro and uses only its own helpers.
using Bytes = std::vector<uint8_t>;

void Put32(Bytes& b, size_t at, uint32_t v, bool bigEndian) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (bigEndian ? 24 - 8 * i : 8 * i));
}

// Most mutations of a BMP break its size field, and most of a PNG break a checksum;
// these copies are mended so that the fuzzer reaches the code behind those checks.
// Each copy is sized exactly, so a read past its end is caught.
[[maybe_unused]] Bytes WithSizeField(const uint8_t* data, size_t size) {
    Bytes b(data, data + size);
    if (size >= 6) Put32(b, 2, static_cast<uint32_t>(size), false);
    return b;
}

[[maybe_unused]] Bytes WithChecksums(const uint8_t* data, size_t size) {
    Bytes b(data, data + size);
    for (size_t at = 8; at + 12 <= size;) {
        uint32_t length = static_cast<uint32_t>(b[at]) << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
        if (length > size - at - 12) break;
        Put32(b, at + 8 + length, static_cast<uint32_t>(crc32(0, b.data() + at + 4, length + 4)), true);
        at += 12 + length;
    }
    return b;
}

int16_t Take16(const uint8_t*& data, size_t& size) {
    int16_t v = 0;
    if (size >= 2) {
        std::memcpy(&v, data, 2);
        data += 2;
        size -= 2;
    }
    return v;
}

// Two small images filled from the input, then one copy whose rectangle is read from it.
[[maybe_unused]] void FuzzBlit(const uint8_t* data, size_t size) {
    if (size < 4) return;
    PixelImage dest, source;
    if (!dest.Allocate(1 + data[0] % 40, 1 + data[1] % 40) || !source.Allocate(1 + data[2] % 40, 1 + data[3] % 40)) return;
    data += 4;
    size -= 4;
    int args[6];
    for (int& a : args) a = Take16(data, size);
    for (PixelImage* image : {&dest, &source})
        for (size_t i = 0; i < image->PixelCount(); ++i) {
            uint32_t p = 0;
            std::memcpy(&p, size >= 4 ? data : reinterpret_cast<const uint8_t*>("\x10\x20\x30\x80"), 4);
            if (size >= 4) {
                data += 4;
                size -= 4;
            }
            image->pixels[i] = p;
        }
    BlitPixels(dest, source, args[0], args[1], args[2], args[3], args[4], args[5]);
    BlitPixels(dest, dest, args[1], args[0], args[3], args[2], args[5], args[4]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PixelImage image;
#if defined(FUZZ_BMP)
    CheckDecoded(ReadBmpFile(image, data, size), image);
    Bytes mended = WithSizeField(data, size);
    PixelImage again;
    CheckDecoded(ReadBmpFile(again, mended.data(), mended.size()), again);
#elif defined(FUZZ_PNG)
    CheckDecoded(ReadPngFile(image, data, size), image);
    Bytes mended = WithChecksums(data, size);
    PixelImage again;
    CheckDecoded(ReadPngFile(again, mended.data(), mended.size()), again);
#elif defined(FUZZ_JPEG)
    CheckDecoded(ReadJpegFile(image, data, size), image);
#elif defined(FUZZ_BLIT)
    FuzzBlit(data, size);
#endif
    PixelImage any;
    CheckDecoded(DecodeImageFile(any, data, size), any);
    return 0;
}
