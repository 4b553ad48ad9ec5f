// Drawing images onto a device context: only opaque pixels reach the target, at their
// own size, in part or stretched; the cached bitmaps are reused until the pixels change,
// and the end of a run frees them.
#include "images/image_drawing.h"

#include <gtest/gtest.h>

#include <vector>

#include "images/image_library.h"
#include "tests/script_fixture.h"

namespace {

// Packs a colour as the image records hold it, red in the lowest byte and alpha in the highest:
// Pixel(10, 20, 30, 255) is 0xFF1E140A. Each argument must be at most 255.
uint32_t Pixel(unsigned r, unsigned g, unsigned b, unsigned a) { return r | g << 8 | b << 16 | a << 24; }

// A 32-bit top-down bitmap selected into a memory device context.
class Canvas {
public:
    // Fills the bitmap with one colour given in the image packing. At 32 bits a pixel the rows
    // have no padding, so pixel (x, y) is simply m_bits[y * width + x].
    Canvas(int width, int height, uint32_t fill) : m_width(width) {
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height puts row 0 at the top of memory; with a positive one At would read the
        // picture upside down.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc = CreateCompatibleDC(nullptr);
        // The call allocates the pixels and stores their address in m_bits. That memory belongs to
        // the bitmap and goes with it.
        m_bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        m_previous = SelectObject(dc, m_bitmap);
        for (int i = 0; i < width * height; ++i) m_bits[i] = ToDevice(fill);
    }
    ~Canvas() {
        // The bitmap must leave the context before it is deleted, because GDI does not delete a
        // bitmap that is still selected. The context goes last.
        SelectObject(dc, m_previous);
        DeleteObject(m_bitmap);
        DeleteDC(dc);
    }
    // The colour at (x, y) in the image pixel packing, alpha 255.
    uint32_t At(int x, int y) {
        // GDI may hold drawing calls back in a batch. Without the flush, the direct read from
        // memory could see the pixels as they were before the drawing.
        GdiFlush();
        uint32_t v = m_bits[y * m_width + x];
        // The bitmap keeps blue in its lowest byte and red in the third, the reverse of the image
        // packing. Its top byte carries no usable alpha, so 255 is put in and results compare
        // equal to opaque colours.
        return Pixel((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF, 255);
    }

    HDC dc;

private:
    // Swaps red and blue and drops alpha: 0xFF1E140A becomes 0x000A141E.
    static uint32_t ToDevice(uint32_t p) { return (p >> 16 & 0xFF) | (p & 0xFF00) | (p & 0xFF) << 16; }
    int m_width;
    uint32_t* m_bits = nullptr;
    HBITMAP m_bitmap;
    HGDIOBJ m_previous;
};

// Describes the whole image at its own size: target position and size, then source position and
// size, with the stretch flag off.
ImageDrawing Whole(const ImageRecord& image, int x, int y) {
    return {x, y, image.width, image.height, 0, 0, image.width, image.height, false};
}

// The three channels differ, so a mix-up of red and blue would show even where nothing is drawn.
const uint32_t kBackground = Pixel(10, 20, 30, 255);

// 2 x 2: opaque red, half-transparent green, transparent blue, opaque white.
void MakeQuad(ImageRecord& image) {
    // ASSERT_TRUE leaves the function with a bare return, which is why this helper returns nothing
    // and fills its argument.
    ASSERT_TRUE(image.Allocate(2, 2));
    image.Row(0)[0] = Pixel(255, 0, 0, 255);
    image.Row(0)[1] = Pixel(0, 255, 0, 128);
    image.Row(1)[0] = Pixel(0, 0, 255, 0);
    image.Row(1)[1] = Pixel(255, 255, 255, 255);
}

TEST(ImageDrawing, OnlyOpaquePixelsAreDrawn) {
    ImageRecord image;
    MakeQuad(image);
    Canvas canvas(4, 4, kBackground);
    // Drawn at (1, 1), the red pixel lands on (1, 1), the half-transparent one on (2, 1), the
    // transparent one on (1, 2) and the white one on (2, 2). Alpha 128 is not blended: whatever is
    // short of 255 leaves the target untouched.
    DrawImage(canvas.dc, image, Whole(image, 1, 1));
    EXPECT_EQ(Pixel(255, 0, 0, 255), canvas.At(1, 1));
    EXPECT_EQ(kBackground, canvas.At(2, 1)) << "alpha 128";
    EXPECT_EQ(kBackground, canvas.At(1, 2)) << "alpha 0";
    EXPECT_EQ(Pixel(255, 255, 255, 255), canvas.At(2, 2));
    EXPECT_EQ(kBackground, canvas.At(0, 0));
    // Drawing classifies the image on the way, and for one with pixels to leave out it also builds
    // the mask.
    EXPECT_EQ(kOpacityTranslucent, image.opacity);
    EXPECT_NE(nullptr, image.maskBitmap);
    DropImageBitmaps(image);
}

TEST(ImageDrawing, OpaqueImagesNeedNoMask) {
    ImageRecord image;
    ASSERT_TRUE(image.Allocate(3, 2));
    FillPixels(image, Pixel(1, 2, 3, 255));
    // A second colour, still with alpha 255, so the image stays opaque while position (2, 1) can
    // be told from the rest.
    image.Row(1)[2] = Pixel(200, 100, 50, 255);
    Canvas whole(4, 3, kBackground), part(4, 3, kBackground), stretched(4, 3, kBackground);
    DrawImage(whole.dc, image, Whole(image, 1, 1));
    EXPECT_TRUE(image.devicePixelsCurrent) << "its pixels in the device's order";
    EXPECT_EQ(nullptr, image.colorBitmap);
    EXPECT_EQ(nullptr, image.maskBitmap);
    EXPECT_EQ(kOpacityOpaque, image.opacity);
    EXPECT_EQ(Pixel(1, 2, 3, 255), whole.At(1, 1));
    EXPECT_EQ(Pixel(200, 100, 50, 255), whole.At(3, 2));
    EXPECT_EQ(kBackground, whole.At(0, 0));
    // The source rectangle (2, 1, 1 x 1) only.
    DrawImage(part.dc, image, ImageDrawing{0, 0, 1, 1, 2, 1, 1, 1, false});
    EXPECT_EQ(Pixel(200, 100, 50, 255), part.At(0, 0));
    EXPECT_EQ(kBackground, part.At(1, 0));
    // The same pixel stretched to 2 x 2, and the row above it to 3 x 1.
    DrawImage(stretched.dc, image, ImageDrawing{0, 0, 2, 2, 2, 1, 1, 1, true});
    // Target row 2 lies below the 2 x 2 square just drawn, so the two drawings do not overlap.
    // Point (2, 0) is right of the square and above this row and keeps the background.
    DrawImage(stretched.dc, image, ImageDrawing{0, 2, 3, 1, 0, 0, 3, 1, true});
    EXPECT_EQ(Pixel(200, 100, 50, 255), stretched.At(1, 1));
    EXPECT_EQ(Pixel(1, 2, 3, 255), stretched.At(2, 2));
    EXPECT_EQ(kBackground, stretched.At(2, 0));
    DropImageBitmaps(image);
}

// A context that scales logical units (a world transform, a mapping mode) scales an opaque
// image drawn at its own size as it scales every other drawing.
TEST(ImageDrawing, ScaledContextsScaleOpaqueImages) {
    ImageRecord image;
    ASSERT_TRUE(image.Allocate(2, 1));
    const uint32_t red = Pixel(200, 0, 0, 255), blue = Pixel(0, 0, 200, 255);
    image.Row(0)[0] = red;
    image.Row(0)[1] = blue;
    // The lambdas capture nothing and so convert to plain function pointers, which lets each row
    // bring its own way of doubling the scale.
    const struct {
        const char* name;
        void (*scale)(HDC dc);
    } cases[] = {
        {"world transform",
         [](HDC dc) {
             // A world transform is accepted only in the advanced graphics mode, so the mode has
             // to be set first.
             SetGraphicsMode(dc, GM_ADVANCED);
             XFORM twice = {2, 0, 0, 2, 0, 0};
             SetWorldTransform(dc, &twice);
         }},
        {"mapping mode",
         [](HDC dc) {
             // The extents count only in a mapping mode that lets them be changed, so the mode
             // comes first. One logical unit then covers two device units in each direction.
             SetMapMode(dc, MM_ANISOTROPIC);
             SetWindowExtEx(dc, 1, 1, nullptr);
             SetViewportExtEx(dc, 2, 2, nullptr);
         }},
    };
    for (const auto& c : cases) {
        // The scaled image covers columns 2 to 5 and rows 0 to 1. A canvas of 7 x 3 leaves a free
        // column on the right and a free row below, where drawing too large would show.
        Canvas canvas(7, 3, kBackground);
        c.scale(canvas.dc);
        DrawImage(canvas.dc, image, Whole(image, 1, 0));
        // Logical (1, 0) is device (2, 0); each pixel covers 2 x 2.
        const struct {
            int x, y;
            uint32_t expected;
        } pixels[] = {{2, 0, red}, {3, 1, red}, {4, 0, blue}, {5, 1, blue},
                      {1, 0, kBackground}, {6, 0, kBackground}, {2, 2, kBackground}};
        for (const auto& p : pixels) EXPECT_EQ(p.expected, canvas.At(p.x, p.y)) << c.name << " at " << p.x << ", " << p.y;
    }
    DropImageBitmaps(image);
}

TEST(ImageDrawing, StretchedKeepsTheOpaqueRule) {
    ImageRecord image;
    MakeQuad(image);
    Canvas canvas(4, 4, kBackground);
    DrawImage(canvas.dc, image, ImageDrawing{0, 0, 4, 4, 0, 0, 2, 2, true});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            // Each source pixel covers a 2 x 2 block, so halving the coordinates finds its origin:
            // target (3, 1) comes from source (1, 0), whose alpha of 128 leaves the background.
            uint32_t source = image.Row(y / 2)[x / 2];
            uint32_t expected = AlphaOf(source) == 255 ? source : kBackground;
            EXPECT_EQ(expected, canvas.At(x, y)) << x << ", " << y;
        }
    DropImageBitmaps(image);
}

TEST(ImageDrawing, BitmapsAreReusedUntilThePixelsChange) {
    ImageRecord image;
    MakeQuad(image);
    Canvas canvas(2, 2, kBackground);
    DrawImage(canvas.dc, image, Whole(image, 0, 0));
    // The handles are kept in locals, to be compared after the second draw and asked about once
    // the record has let go of them.
    HBITMAP colour = image.colorBitmap, mask = image.maskBitmap;
    DrawImage(canvas.dc, image, Whole(image, 0, 0));
    EXPECT_EQ(colour, image.colorBitmap);
    EXPECT_EQ(mask, image.maskBitmap);

    // A change drops the cache; the next draw shows it.
    image.Row(0)[0] = Pixel(0, 0, 0, 255);
    // The pixel was written straight into the row's memory, so the bitmaps built earlier no longer
    // match it. Dropping them also resets the opacity, which the next draw works out again.
    DropImageBitmaps(image);
    // GetObjectType gives 0 for a handle that no longer names a GDI object, so this shows that the
    // bitmap was freed and not merely forgotten.
    EXPECT_EQ(0u, GetObjectType(colour)) << "deleted";
    EXPECT_EQ(0u, GetObjectType(mask)) << "deleted";
    EXPECT_EQ(nullptr, image.colorBitmap);
    EXPECT_EQ(kOpacityUnknown, image.opacity);
    DrawImage(canvas.dc, image, Whole(image, 0, 0));
    EXPECT_EQ(Pixel(0, 0, 0, 255), canvas.At(0, 0));
    DropImageBitmaps(image);
}

class ImageRunEnd : public ScriptFixture {};

TEST_F(ImageRunEnd, TheRunsImagesGoWithItsBitmaps) {
    Register(RegisterImageLibrary);
    // a and b are globals, which keeps both images reachable until the engine closes. The one
    // transparent pixel in b forces a colour bitmap and a mask; a stays opaque.
    ASSERT_TRUE(Run("a = image.create(8, 8) b = image.create(4, 4) b:setpixel(0, 0, {0, 0, 0, 0})")) << Result();
    Canvas canvas(8, 8, kBackground);
    std::vector<HGDIOBJ> bitmaps;
    for (const char* name : {"a", "b"}) {
        Stack().GetGlobal(name);
        CScriptStack s = Stack();
        // The global just pushed is at the top of the stack. It is popped at the end of the pass,
        // so the stack is as deep for b as it was for a.
        ImageRecord* image = GetImageRecord(s, s.GetTop(), true);
        DrawImage(canvas.dc, *image, Whole(*image, 0, 0));
        for (HBITMAP bitmap : {image->colorBitmap, image->maskBitmap})
            if (bitmap != nullptr) bitmaps.push_back(bitmap);
        Stack().Pop(1);
    }
    ASSERT_EQ(2u, bitmaps.size()) << "a colour bitmap and a mask for b; a is opaque and needs neither";
    // The handles must be live here, or the zeros expected after closing would prove nothing.
    for (HGDIOBJ bitmap : bitmaps) EXPECT_EQ(static_cast<DWORD>(OBJ_BITMAP), GetObjectType(bitmap));
    // No DropImageBitmaps call precedes this, so closing the engine has to free the bitmaps by
    // itself.
    engine.Close();
    for (HGDIOBJ bitmap : bitmaps) EXPECT_EQ(0u, GetObjectType(bitmap));
}

}  // namespace
