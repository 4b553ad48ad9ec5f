// Trying the readers in turn on a picture file held in memory, and the writers' formats.
#include "pixels/image_codecs.h"

#include <cctype>

bool DecodeImageFile(PixelImage& image, const uint8_t* data, size_t length) {
    // When no test recognises the data, no reader runs and the image keeps what it held before.
    return (IsBmpFile(data, length) && ReadBmpFile(image, data, length)) ||
           (IsPngFile(data, length) && ReadPngFile(image, data, length)) ||
           (IsJpegFile(data, length) && ReadJpegFile(image, data, length));
}

ImageFileFormat ImageFormatForPath(const std::string& path) {
    size_t dot = path.find_last_of('.');
    size_t separator = path.find_last_of("\\/:");
    // A dot before the last separator belongs to a directory: in "a.b/file" the dot is at 1 and
    // the slash at 3, so there is no extension.
    if (dot == std::string::npos || (separator != std::string::npos && separator > dot)) return ImageFileFormat::kNone;
    std::string extension;
    // tolower is undefined for negative values, which a plain char may hold.
    for (char c : path.substr(dot + 1)) extension += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "png") return ImageFileFormat::kPng;
    if (extension == "bmp") return ImageFileFormat::kBmp;
    return ImageFileFormat::kNone;
}
