// BMP files: the format test and the reader of uncompressed 24- and 32-bit files.
#include <cstring>

#include "pixels/image_codecs.h"

namespace {

// Offsets in the file.
constexpr size_t kWidth = 18, kHeight = 22, kPlanes = 26, kBitsPerPixel = 28, kCompression = 30;
// Pixel data is always taken from here, whatever the header's offset field says.
constexpr size_t kPixelData = 54;

uint32_t Read32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

unsigned Read16(const uint8_t* p) { return p[0] | static_cast<unsigned>(p[1]) << 8; }

}  // namespace

bool IsBmpFile(const uint8_t* data, size_t length) {
    return data != nullptr && length >= 14 && data[0] == 'B' && data[1] == 'M' && Read32(data + 2) == length &&
           Read16(data + 6) == 0 && Read16(data + 8) == 0;
}

bool ReadBmpFile(PixelImage& image, const uint8_t* data, size_t length) {
    if (data == nullptr || length < kPixelData || !IsBmpFile(data, length)) return false;
    int32_t width = static_cast<int32_t>(Read32(data + kWidth));
    int32_t height = static_cast<int32_t>(Read32(data + kHeight));
    unsigned planes = Read16(data + kPlanes), bits = Read16(data + kBitsPerPixel);
    if ((bits != 24 && bits != 32) || Read32(data + kCompression) != 0 || planes > 1) return false;
    // Allocate refuses sides of 0 or less (a top-down file stores a negative height)
    // and above the limit.
    if (!image.Allocate(width, height)) return false;
    const size_t step = bits / 8;
    const uint8_t* pixels = data + kPixelData;
    const size_t available = length - kPixelData;
    size_t offset = 0;
    for (int y = height - 1; y >= 0; --y) {
        // The last pixel of the row needs its first three bytes inside the file.
        if (offset + (width - 1) * step + 3 > available) {
            image.Release();
            return false;
        }
        uint32_t* row = image.Row(y);
        for (int x = 0; x < width; ++x, offset += step) {
            const uint8_t* p = pixels + offset;
            row[x] = p[2] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[0]) << 16 | 0xFF000000u;
        }
        offset = (offset + 3) & ~static_cast<size_t>(3);
    }
    return true;
}
