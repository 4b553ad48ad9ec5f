// JPEG files through the IJG library interface: grey and colour files at the library's
// default decoding settings, read from memory. A file cut short still decodes: past the
// end of the buffer the source supplies end-of-image markers, and the library fills
// the missing part.
#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jpeglib.h>

#include <csetjmp>
#include <memory>
#include <new>

#include "pixels/image_codecs.h"

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf exit;
};

// A fatal error returns to the reader, which then fails.
void ExitToReader(j_common_ptr info) { longjmp(reinterpret_cast<ErrorManager*>(info->err)->exit, 1); }
// Warnings keep the library's handling but print nothing.
void Silent(j_common_ptr) {}

struct MemorySource {
    jpeg_source_mgr base;
    const JOCTET* data;
    size_t length;
    bool handedOver;
    JOCTET endOfImage[2];
};

MemorySource& SourceOf(j_decompress_ptr info) { return *reinterpret_cast<MemorySource*>(info->src); }

void InitSource(j_decompress_ptr info) { SourceOf(info).handedOver = false; }

// The whole buffer the first time, then an end-of-image marker at every later request.
boolean FillInput(j_decompress_ptr info) {
    MemorySource& source = SourceOf(info);
    if (!source.handedOver) {
        source.base.next_input_byte = source.data;
        source.base.bytes_in_buffer = source.length;
        source.handedOver = true;
    } else {
        source.base.next_input_byte = source.endOfImage;
        source.base.bytes_in_buffer = sizeof source.endOfImage;
    }
    return TRUE;
}

// Marker lengths are 16-bit, so this loop ends quickly even past the end of the data.
void SkipInput(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    MemorySource& source = SourceOf(info);
    while (static_cast<unsigned long>(count) > source.base.bytes_in_buffer) {
        count -= static_cast<long>(source.base.bytes_in_buffer);
        FillInput(info);
    }
    source.base.next_input_byte += count;
    source.base.bytes_in_buffer -= static_cast<size_t>(count);
}

void TermSource(j_decompress_ptr) {}

void InstallSource(MemorySource& source, const uint8_t* data, size_t length) {
    source.base.next_input_byte = nullptr;
    source.base.bytes_in_buffer = 0;
    source.base.init_source = InitSource;
    source.base.fill_input_buffer = FillInput;
    source.base.skip_input_data = SkipInput;
    source.base.resync_to_restart = jpeg_resync_to_restart;
    source.base.term_source = TermSource;
    source.data = data;
    source.length = length;
    source.handedOver = false;
    source.endOfImage[0] = 0xFF;
    source.endOfImage[1] = JPEG_EOI;
}

// From the creation of the decompressor to the last scanline. A library error jumps
// back to the setjmp here, so this frame owns nothing: the row pointers belong to the
// caller, which also destroys the decompressor.
bool Decode(jpeg_decompress_struct& info, ErrorManager& errors, MemorySource& source, PixelImage& image,
            std::unique_ptr<JSAMPROW[]>& rows) {
    if (setjmp(errors.exit)) return false;
    jpeg_create_decompress(&info);
    info.src = &source.base;
    jpeg_read_header(&info, TRUE);
    // The size and the kind of output are known before any image data is decoded, so
    // files that will be refused are refused before that work.
    jpeg_calc_output_dimensions(&info);
    if (info.output_width > kMaxImageSide || info.output_height > kMaxImageSide) return false;
    // One component is grey, three are red, green and blue; four (CMYK, YCCK) and any
    // other count are refused.
    if (info.output_components != 1 && info.output_components != 3) return false;
    // The library writes the pixels as images hold them, grey spread over the three
    // colours, with alpha 255.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const int height = static_cast<int>(info.output_height);
    rows.reset(new (std::nothrow) JSAMPROW[height]);
    if (!rows || !image.Allocate(static_cast<int>(info.output_width), height)) return false;
    for (int y = 0; y < height; ++y) rows[y] = reinterpret_cast<JSAMPROW>(image.Row(y));
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, rows.get() + info.output_scanline, info.output_height - info.output_scanline);
    return true;
}

}  // namespace

bool IsJpegFile(const uint8_t* data, size_t length) {
    // Start of image followed by an application marker (APP0 to APP15), as JFIF and
    // Exif files begin.
    return data != nullptr && length >= 4 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF &&
           (data[3] & 0xF0) == 0xE0;
}

bool ReadJpegFile(PixelImage& image, const uint8_t* data, size_t length) {
    // The library reads a byte from every buffer the source hands over, even an empty
    // one, so input too short for the start-of-image and one more marker is refused here.
    if (data == nullptr || length < 4) return false;
    jpeg_decompress_struct info = {};
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = ExitToReader;
    errors.base.output_message = Silent;
    MemorySource source;
    InstallSource(source, data, length);
    std::unique_ptr<JSAMPROW[]> rows;
    bool decoded = Decode(info, errors, source, image, rows);
    jpeg_destroy_decompress(&info);
    if (!decoded) image.Release();
    return decoded;
}
