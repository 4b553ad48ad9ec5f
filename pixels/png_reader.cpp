// PNG files through libpng: every colour type and depth becomes 8-bit red, green, blue
// and alpha, decoded row by row straight into the image's pixels. Stored sample values
// are kept as they are: no gamma, background or colour-space handling.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <memory>
#include <new>

#include "pixels/image_codecs.h"

namespace {

struct PngSource {
    const uint8_t* data;
    size_t length;
    size_t position;
};

void ReadFromBuffer(png_structp png, png_bytep out, png_size_t count) {
    PngSource* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (count > source->length - source->position) png_error(png, "Read Error");
    std::memcpy(out, source->data + source->position, count);
    source->position += count;
}

// Errors end the decode without a report; warnings change nothing.
void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// The steps from the header to the end of the image. A library error jumps back to the
// setjmp here, so this frame owns nothing: the row pointers belong to the caller.
bool Decode(png_structp png, png_infop info, PixelImage& image, std::unique_ptr<png_bytep[]>& rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
    if (width > kMaxImageSide || height > kMaxImageSide) return false;
    png_set_strip_16(png);
    png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    int passes = interlace == PNG_INTERLACE_ADAM7 ? png_set_interlace_handling(png) : 1;
    if (!image.Allocate(static_cast<int>(width), static_cast<int>(height))) return false;
    rows.reset(new (std::nothrow) png_bytep[height]);
    if (!rows) return false;
    // Bytes red, green, blue, alpha are exactly the pixel packing.
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = reinterpret_cast<png_bytep>(image.Row(static_cast<int>(y)));
    for (int pass = 0; pass < passes; ++pass) png_read_rows(png, rows.get(), nullptr, height);
    png_read_end(png, info);
    return true;
}

}  // namespace

bool IsPngFile(const uint8_t* data, size_t length) {
    return data != nullptr && length >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool ReadPngFile(PixelImage& image, const uint8_t* data, size_t length) {
    // Nothing shorter than the signature can be a PNG file.
    if (data == nullptr || length < 8) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, IgnoreWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    PngSource source = {data, length, 0};
    png_set_read_fn(png, &source, ReadFromBuffer);
    std::unique_ptr<png_bytep[]> rows;
    bool decoded = Decode(png, info, image, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded) image.Release();
    return decoded;
}
