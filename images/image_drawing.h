// Drawing images onto device contexts. Only pixels with alpha 255 are drawn; the others
// leave the target as it was. When first drawn, an opaque image keeps a copy of its pixels
// in the device's channel order, and any other becomes platform bitmaps (its colours and a
// mask); both are reused until its pixels change.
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
};

// Forgets what is cached for drawing and the opacity; every change to the pixels calls it.
void DropImageBitmaps(ImageRecord& record);
void DrawImage(HDC dc, ImageRecord& record, const ImageDrawing& drawing);

// Reads what `hwnd`'s client area shows into `image`, in the script's pixels of `scale`
// (the window's pixels shrunk by it): opaque, at most kMaxImageSide each way (a larger
// area gives its top-left part). False, with the image left empty, when the area is empty
// or the memory cannot be had.
bool CaptureClientArea(HWND hwnd, const PixelScale& scale, PixelImage& image);
