// Picture files held in memory, read into 32-bit images: a test that recognises each
// format by its first bytes and a reader for each. A reader fills the image and returns
// true, or returns false with the image left empty. No reader reads outside the buffer
// it is given, and none accepts a side outside 1..kMaxImageSide. And the writers of PNG
// and BMP files, which encode a whole image into memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pixels/pixels.h"

bool IsBmpFile(const uint8_t* data, size_t length);
bool IsPngFile(const uint8_t* data, size_t length);
bool IsJpegFile(const uint8_t* data, size_t length);

// Uncompressed BMP with 24 or 32 bits per pixel, stored bottom row first.
bool ReadBmpFile(PixelImage& image, const uint8_t* data, size_t length);
// PNG of any colour type and depth; only PNG brings alpha values below 255.
bool ReadPngFile(PixelImage& image, const uint8_t* data, size_t length);
// JPEG with one (grey) or three (colour) components.
bool ReadJpegFile(PixelImage& image, const uint8_t* data, size_t length);

// Runs the readers whose test recognises the data, in the order BMP, PNG, JPEG, until
// one succeeds.
bool DecodeImageFile(PixelImage& image, const uint8_t* data, size_t length);

// The formats an image can be written in.
enum class ImageFileFormat { kNone, kPng, kBmp };
// The format the extension of `path` names (".png" or ".bmp" in any case), or kNone.
ImageFileFormat ImageFormatForPath(const std::string& path);

// Each writer replaces `file` with the whole file and returns true, or returns false
// (out of memory, or an empty image) with `file` as it was.
// PNG, 8 bits a channel: with alpha unless every pixel is opaque.
bool EncodePngFile(const PixelImage& image, std::string& file);
// BMP, 32 bits a pixel, the alpha in each pixel's fourth byte (which the reader, like
// most programs, ignores).
bool EncodeBmpFile(const PixelImage& image, std::string& file);
