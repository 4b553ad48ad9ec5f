// BMP files: 32 bits per pixel, uncompressed, bottom row first, the fourth byte of each
// pixel holding its alpha. The 40-byte information header puts the pixels at offset 54,
// where the reader takes them.
#include <new>

#include "pixels/image_codecs.h"

namespace {

void Append32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

void Append16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v));
    out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

bool EncodeBmpFile(const PixelImage& image, std::string& file) {
    if (image.pixels == nullptr || image.width < 1 || image.height < 1) return false;
    const uint32_t pixelBytes = static_cast<uint32_t>(image.PixelCount() * 4);
    std::string out;
    try {
        out.reserve(54 + pixelBytes);
        out += "BM";
        Append32(out, 54 + pixelBytes);
        Append32(out, 0);  // the two reserved words
        Append32(out, 54);
        Append32(out, 40);
        Append32(out, static_cast<uint32_t>(image.width));
        Append32(out, static_cast<uint32_t>(image.height));
        Append16(out, 1);   // planes
        Append16(out, 32);  // bits per pixel
        Append32(out, 0);   // no compression
        Append32(out, pixelBytes);
        Append32(out, 3780);  // 96 DPI in pixels per metre, across and down
        Append32(out, 3780);
        Append32(out, 0);  // no palette
        Append32(out, 0);
        // Rows of four bytes a pixel need no padding.
        for (int y = image.height - 1; y >= 0; --y) {
            const uint32_t* row = image.Row(y);
            for (int x = 0; x < image.width; ++x) {
                uint32_t p = row[x];
                const char bgra[4] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p),
                                      static_cast<char>(p >> 24)};
                out.append(bgra, 4);
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    file.swap(out);
    return true;
}
