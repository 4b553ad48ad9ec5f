// Trying the readers in turn on a picture file held in memory.
#include "pixels/image_codecs.h"

bool DecodeImageFile(PixelImage& image, const uint8_t* data, size_t length) {
    return (IsBmpFile(data, length) && ReadBmpFile(image, data, length)) ||
           (IsPngFile(data, length) && ReadPngFile(image, data, length)) ||
           (IsJpegFile(data, length) && ReadJpegFile(image, data, length));
}
