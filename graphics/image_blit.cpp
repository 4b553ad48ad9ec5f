// Copying an image onto a window through a paint object, where only its opaque pixels
// are drawn, or onto another image, where it is blended.
#include "graphics/image_functions.h"
#include "graphics/image_window.h"
#include "graphics/paint.h"
#include "host/script_engine.h"

int ImageBlit(lua_State* L) {
    CScriptEngine e(L);
    ImageRecord* source = GetImageRecord(e, 1, true);
    HDC dc = GetPaintDC(e, 2);
    ImageRecord* dest = dc == nullptr ? GetImageRecord(e, 2, false) : nullptr;
    if (dc == nullptr && dest == nullptr) e.ArgError(2, "expecting \"paint\" or \"image\" object");
    int x = 0, y = 0, sx = 0, sy = 0, w = source->width, h = source->height;
    e.GetInteger(x, 3, true);
    e.GetInteger(y, 4, true);
    bool given = e.GetInteger(sx, 5, false);
    given = e.GetInteger(sy, 6, false) || given;
    given = e.GetInteger(w, 7, false) || given;
    given = e.GetInteger(h, 8, false) || given;
    if (dc != nullptr) {
        // Rectangles reaching outside the image or the window are the platform's to clip.
        DrawImage(dc, *source, ImageDrawing{x, y, w, h, sx, sy, w, h, false, !given});
        return 0;
    }
    if (!BlitPixels(*dest, *source, x, y, sx, sy, w, h)) return 0;
    // Blending never lowers an alpha of 255, so an opaque destination stays known opaque.
    int opacity = dest->opacity;
    DropImageBitmaps(*dest);
    if (opacity == kOpacityOpaque) dest->opacity = kOpacityOpaque;
    return 0;
}

int ImageStretchBlit(lua_State* L) {
    CScriptEngine e(L);
    ImageRecord* source = GetImageRecord(e, 1, true);
    HDC dc = GetPaintDC(e, 2);
    if (dc == nullptr) e.ArgError(2, "expecting \"paint\" object");
    int x = 0, y = 0, w = 0, h = 0, sx = 0, sy = 0, sw = source->width, sh = source->height;
    e.GetInteger(x, 3, true);
    e.GetInteger(y, 4, true);
    e.GetInteger(w, 5, true);
    e.GetInteger(h, 6, true);
    e.GetInteger(sx, 7, false);
    e.GetInteger(sy, 8, false);
    e.GetInteger(sw, 9, false);
    e.GetInteger(sh, 10, false);
    DrawImage(dc, *source, ImageDrawing{x, y, w, h, sx, sy, sw, sh, true, false});
    return 0;
}
