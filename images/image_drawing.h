// Drawing images onto device contexts. An image becomes platform bitmaps (its colours,
// and a mask when some pixels are not opaque) when it is first drawn; they are reused
// until its pixels change. Only pixels with alpha 255 are drawn; the others leave the
// target as it was.
#pragma once

#include <windows.h>

#include "images/image_library.h"
#include "platform/thread_dpi.h"

// Where an image goes on the target: the destination rectangle and the source
// rectangle, copied as it is or stretched to the destination's size.
struct ImageDrawing {
    int x, y, w, h;
    int sx, sy, sw, sh;
    bool stretch;
    // The whole image at its own size, nothing else given.
    bool whole;
};

// Forgets the cached bitmaps and the opacity; every change to the pixels calls it.
void DropImageBitmaps(ImageRecord& record);
// Builds the colour bitmap, the mask, or both, compatible with `dc`, and sets the
// opacity from the pixels.
void BuildImageBitmaps(HDC dc, ImageRecord& record, bool colour, bool mask);
void DrawImage(HDC dc, ImageRecord& record, const ImageDrawing& drawing);

// Reads what `hwnd`'s client area shows into `image`, in the script's pixels of `scale`
// (the window's pixels shrunk by it): opaque, at most kMaxImageSide each way (a larger
// area gives its top-left part). False, with the image left empty, when the area is empty
// or the memory cannot be had.
bool CaptureClientArea(HWND hwnd, const PixelScale& scale, PixelImage& image);
