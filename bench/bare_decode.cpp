/*
 * Decodes a whole PNG or JPEG file into memory the caller supplies, and times such decodes. Each
 * decoder works out the image's size from the header, asks the callback for one block of that size
 * and fills it with 4-byte pixels, rows packed without gaps. TimeDecodes uses the callback to
 * switch between a new block and a kept one.
 */
#include "bench/bare_decode.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

bool BarePng(const char* name, const PixelMemory& memory) {
    FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // From here on a libpng error jumps back to this point and returns false, including the one
    // raised below when the callback gives no memory.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // Together these turn palette, grey, 16-bit and transparent-colour images into 8-bit RGBA; the
    // filler adds an opaque alpha only where the image has none.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Must follow the transformations and precede the row size, which then describes the converted
    // pixels: 2048 wide gives 8192 bytes a row.
    png_read_update_info(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    size_t rowBytes = png_get_rowbytes(png, info);
    uint8_t* pixels = memory(rowBytes * height);
    if (pixels == nullptr) png_error(png, "no memory");
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels + y * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

// Row by row at the library's default settings, but into 32-bit pixels as images hold
// them.
bool BareJpeg(const char* name, const PixelMemory& memory) {
    FILE* file = std::fopen(name, "rb");
    if (file == nullptr) return false;
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Set after the header, whose reading puts in the default colour space, and before the start,
    // which derives output_components from it.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    size_t rowBytes = static_cast<size_t>(info.output_width) * info.output_components;
    uint8_t* pixels = memory(rowBytes * info.output_height);
    bool decoded = pixels != nullptr;
    while (decoded && info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + info.output_scanline * rowBytes;
        jpeg_read_scanlines(&info, &row, 1);
    }
    // Finishing is valid only once all rows have been read; without memory, destroying the decoder
    // is enough.
    if (decoded) jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return decoded;
}

DecodeTimes TimeDecodes(bool (*decode)(const char*, const PixelMemory&), const char* name, int runs,
                        std::vector<uint8_t>& reused) {
    DecodeTimes best = {1e30, 1e30};
    // Taken in turns, so that a busy moment of the machine weighs on both alike.
    for (int i = 0; i < runs; ++i) {
        uint8_t* block = nullptr;
        size_t size = 0;
        double start = NowMs();
        // The callback notes the block and its size for FreeBlock, which runs after the time is
        // taken.
        decode(name, [&](size_t bytes) { return block = FreshBlock(size = bytes); });
        best.fresh = std::min(best.fresh, NowMs() - start);
        if (block != nullptr) FreeBlock(block, size);
        start = NowMs();
        decode(name, [&](size_t bytes) {
            // Growing costs time only on the first decode; later ones of the same size find the
            // vector ready, and the best time leaves the first out.
            reused.resize(bytes);
            return reused.data();
        });
        best.reused = std::min(best.reused, NowMs() - start);
    }
    return best;
}
