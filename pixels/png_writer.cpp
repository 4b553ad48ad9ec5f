// PNG files through libpng: 8-bit red, green, blue and alpha, or without the alpha when
// every pixel is opaque, written row by row straight from the image's pixels into memory.
#include <png.h>

#include <csetjmp>
#include <new>

#include "pixels/image_codecs.h"

namespace {

struct PngTarget {
    std::string bytes;
    bool outOfMemory = false;
};

// The C library's frames lie between here and the encode: no exception may cross them,
// so a failed append is reported by a flag and ends the encode through libpng.
void WriteToMemory(png_structp png, png_bytep data, png_size_t count) {
    PngTarget* target = static_cast<PngTarget*>(png_get_io_ptr(png));
    try {
        target->bytes.append(reinterpret_cast<const char*>(data), count);
    } catch (const std::bad_alloc&) {
        target->outOfMemory = true;
    }
    if (target->outOfMemory) png_error(png, "out of memory");
}

void FlushNothing(png_structp) {}

// Errors end the encode without a report; warnings change nothing.
void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

// A library error jumps back to the setjmp here, so this frame owns nothing.
bool Encode(png_structp png, png_infop info, const PixelImage& image, bool alpha) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // zlib's fast levels compress a picture about twice as fast as its default, into a
    // file about a seventh larger.
    png_set_compression_level(png, 3);
    png_write_info(png, info);
    // The pixels are bytes red, green, blue, alpha: without alpha the fourth is skipped.
    if (!alpha) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(image.Row(y)));
    png_write_end(png, info);
    return true;
}

}  // namespace

bool EncodePngFile(const PixelImage& image, std::string& file) {
    if (image.pixels == nullptr || image.width < 1 || image.height < 1) return false;
    bool alpha = false;
    for (size_t i = 0; i < image.PixelCount() && !alpha; ++i) alpha = AlphaOf(image.pixels[i]) != 255;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, IgnoreWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    PngTarget target;
    png_set_write_fn(png, &target, WriteToMemory, FlushNothing);
    bool encoded = Encode(png, info, image, alpha);
    png_destroy_write_struct(&png, &info);
    if (encoded) file.swap(target.bytes);
    return encoded;
}
