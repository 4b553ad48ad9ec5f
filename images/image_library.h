// Image objects: script objects carrying a handle to a native image record, and the
// list of live images, kept in the run state and freed with it.
#pragma once

#include <windows.h>

#include <memory>

#include "pixels/pixels.h"

class CScriptStack;

// An image: its pixels, and what is cached for drawing it onto windows until the pixels
// change: an opaque image's pixels in the device's channel order, or the bitmaps that
// draw only the opaque pixels of any other.
struct ImageRecord : PixelImage {
    // Kept allocated when the pixels change, so that an image changed and drawn every
    // frame does not take fresh memory every frame.
    std::unique_ptr<uint32_t[]> devicePixels;
    bool devicePixelsCurrent = false;
    HBITMAP colorBitmap = nullptr;
    // White where alpha is 255, black elsewhere.
    HBITMAP maskBitmap = nullptr;
};

// Sets the global `image` and its functions and registers the handle type "image".
void RegisterImageLibrary(CScriptStack& s);

// With a record: pushes a new image object that owns it and adds it to the image list.
// Without: pushes the plain table of the global `image`. Both carry the methods.
void PushImageObject(CScriptStack& s, std::unique_ptr<ImageRecord> record);
// The record of the image object at `index`, or null; with `raise`, anything but a
// live image object raises an argument error instead.
ImageRecord* GetImageRecord(CScriptStack& s, int index, bool raise);
