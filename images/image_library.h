// Image objects: script objects carrying a handle to a native image record, and the
// list of live images, kept in the run state and freed with it.
#pragma once

#include <windows.h>

#include <memory>

#include "pixels/pixels.h"

class CScriptStack;

// An image: its pixels, and the bitmaps cached for drawing it onto windows until the
// pixels change.
struct ImageRecord : PixelImage {
    HBITMAP colorBitmap = nullptr;
    // White where alpha is 255, black elsewhere.
    HBITMAP maskBitmap = nullptr;
    // No pixel was below alpha 255 when the cache was built, so no mask is needed.
    bool maskUnneeded = false;
};

// Sets the global `image` and its functions and registers the handle type "image".
void RegisterImageLibrary(CScriptStack& s);

// With a record: pushes a new image object that owns it and adds it to the image list.
// Without: pushes the plain table of the global `image`. Both carry the methods.
void PushImageObject(CScriptStack& s, std::unique_ptr<ImageRecord> record);
// The record of the image object at `index`, or null; with `raise`, anything but a
// live image object raises an argument error instead.
ImageRecord* GetImageRecord(CScriptStack& s, int index, bool raise);
