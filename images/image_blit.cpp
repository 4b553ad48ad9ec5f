// Copying an image onto a window through a paint object, where only its opaque pixels
// are drawn, or onto another image, where it is blended.
#include "images/image_functions.h"
#include "images/image_drawing.h"
#include "paint/paint.h"
#include "core/script_stack.h"

int ImageBlit(lua_State* L) {
    CScriptStack s(L);
    ImageRecord* source = GetImageRecord(s, 1, true);
    HDC dc = GetPaintDC(s, 2);
    ImageRecord* dest = dc == nullptr ? GetImageRecord(s, 2, false) : nullptr;
    if (dc == nullptr && dest == nullptr) s.ArgError(2, "expecting \"paint\" or \"image\" object");
    int x = s.CheckInteger(3);
    int y = s.CheckInteger(4);
    int sx = s.OptInteger(5, 0);
    int sy = s.OptInteger(6, 0);
    int w = s.OptInteger(7, source->width);
    int h = s.OptInteger(8, source->height);
    if (dc != nullptr) {
        // Rectangles reaching outside the image or the window are the platform's to clip.
        DrawImage(dc, *source, ImageDrawing{x, y, w, h, sx, sy, w, h, false});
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
    CScriptStack s(L);
    ImageRecord* source = GetImageRecord(s, 1, true);
    HDC dc = GetPaintDC(s, 2);
    if (dc == nullptr) s.ArgError(2, "expecting \"paint\" object");
    int x = s.CheckInteger(3);
    int y = s.CheckInteger(4);
    int w = s.CheckInteger(5);
    int h = s.CheckInteger(6);
    int sx = s.OptInteger(7, 0);
    int sy = s.OptInteger(8, 0);
    int sw = s.OptInteger(9, source->width);
    int sh = s.OptInteger(10, source->height);
    DrawImage(dc, *source, ImageDrawing{x, y, w, h, sx, sy, sw, sh, true});
    return 0;
}
