// Images as plain memory and the operations on their pixels that need no window.
//
// A pixel is 32 bits: red in the lowest byte, then green, blue and alpha (255 opaque,
// 0 fully transparent). Rows are stored top row first, one right after another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

constexpr int kMaxImageSide = 2048;
constexpr uint32_t kOpaqueWhite = 0xFFFFFFFFu;

// What is known of an image's alpha values; kept until its pixels change.
enum ImageOpacity : int {
    kOpacityUnknown = 0,
    kOpacityTranslucent = 1,  // at least one pixel has alpha below 255
    kOpacityOpaque = 2,       // every pixel has alpha 255
};

struct PixelImage {
    std::unique_ptr<uint32_t[]> pixels;
    int width = 0;
    int height = 0;
    int opacity = kOpacityUnknown;

    // Sets the size and obtains uninitialised pixels. False, with the image left empty,
    // when a side is outside 1..kMaxImageSide or the memory cannot be had.
    bool Allocate(int newWidth, int newHeight);
    void Release();
    bool Contains(int x, int y) const { return x >= 0 && x < width && y >= 0 && y < height; }
    uint32_t* Row(int y) const { return pixels.get() + static_cast<size_t>(y) * width; }
    size_t PixelCount() const { return static_cast<size_t>(width) * height; }
};

inline unsigned AlphaOf(uint32_t pixel) { return pixel >> 24; }

// The alpha that blending a source alpha onto a destination alpha gives: the
// truncation of d + (255 - d) * (s / 255) in double precision.
uint8_t BlendedAlpha(unsigned destAlpha, unsigned sourceAlpha);

// One pixel of source S blended onto destination D, by the alpha-weighted rule that
// image-to-image copies use.
uint32_t BlendPixel(uint32_t dest, uint32_t source);

// The widths blending runs at. Every one gives BlendPixel's result exactly; BlitPixels
// takes the widest the processor has (eight needs AVX2, sixteen AVX-512 F, BW and DQ),
// and the tests try each.
enum class BlendWidth { kOne = 1, kFour = 4, kEight = 8, kSixteen = 16 };
bool CanBlendAt(BlendWidth width);
// Blends `count` source pixels onto as many destination pixels, `width` at a time.
void BlendPixels(uint32_t* dest, const uint32_t* source, int count, BlendWidth width);

// Sets `opacity` from the pixels when it is not known yet.
void ComputeOpacity(PixelImage& image);
// Stores `colour` into every pixel and sets `opacity` from its alpha.
void FillPixels(PixelImage& image, uint32_t colour);
// Copies `count` pixels with red and blue swapped, the order of the platform's bitmaps,
// ORing `setBits` into each.
void SwapRedAndBlue(const uint32_t* from, uint32_t* to, size_t count, uint32_t setBits);
// Replaces every pixel equal to `from` (all 32 bits) by `to`.
void ReplacePixels(PixelImage& image, uint32_t from, uint32_t to);

// Copies the w x h rectangle of `source` at (sx, sy) onto `dest` at (x, y): opaque
// sources row by row, others blended pixel by pixel. The source rectangle must lie
// inside the source and the destination rectangle must touch the destination, or
// nothing happens and false is returned; the destination rectangle is clipped. Sets
// the source's opacity; leaves the destination's alone (the caller drops what it
// caches of it).
bool BlitPixels(PixelImage& dest, PixelImage& source, int x, int y, int sx, int sy, int w, int h);
