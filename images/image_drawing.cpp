// What images keep for drawing onto device contexts, and the drawing.
#include "images/image_drawing.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {

// Rows of 24-bit device-independent bitmaps are padded to four bytes.
size_t RowLength(int width) { return (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3); }

// A new bitmap compatible with `dc` holding a bottom-up 24-bit buffer, or null.
HBITMAP MakeBitmap(HDC dc, const ImageRecord& record, const uint8_t* buffer) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = record.width;
    info.bmiHeader.biHeight = record.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    HBITMAP bitmap = CreateCompatibleBitmap(dc, record.width, record.height);
    if (bitmap != nullptr) SetDIBits(dc, bitmap, 0, record.height, buffer, &info, DIB_RGB_COLORS);
    return bitmap;
}

// One copy from `source` onto the target with the raster operation `rop`.
void Copy(HDC dc, const ImageDrawing& d, HDC source, DWORD rop) {
    if (d.stretch)
        StretchBlt(dc, d.x, d.y, d.w, d.h, source, d.sx, d.sy, d.sw, d.sh, rop);
    else
        BitBlt(dc, d.x, d.y, d.w, d.h, source, d.sx, d.sy, rop);
}

// Selects `bitmap` into a memory device context compatible with `dc` for one copy.
void CopyBitmap(HDC dc, const ImageDrawing& d, HBITMAP bitmap, DWORD rop) {
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    Copy(dc, d, memory, rop);
    SelectObject(memory, previous);
    DeleteDC(memory);
}

// The colour bitmap (white where a pixel is not opaque) and the mask of an image with
// pixels that are not opaque, compatible with `dc`; either stays null when it cannot be had.
void BuildMaskedBitmaps(HDC dc, ImageRecord& record) {
    const size_t rowLength = RowLength(record.width), size = rowLength * record.height;
    // Zeroed, so the padding at the end of each row is 0.
    std::unique_ptr<uint8_t[]> colours(new (std::nothrow) uint8_t[size]());
    std::unique_ptr<uint8_t[]> masks(new (std::nothrow) uint8_t[size]());
    if (!colours || !masks) return;
    for (int y = record.height - 1; y >= 0; --y) {
        const uint32_t* row = record.Row(y);
        const size_t line = static_cast<size_t>(record.height - 1 - y) * rowLength;
        uint8_t* c = colours.get() + line;
        uint8_t* m = masks.get() + line;
        for (int x = 0; x < record.width; ++x, c += 3, m += 3) {
            uint32_t p = row[x];
            bool opaque = AlphaOf(p) == 255;
            c[0] = opaque ? static_cast<uint8_t>(p >> 16) : 255;
            c[1] = opaque ? static_cast<uint8_t>(p >> 8) : 255;
            c[2] = opaque ? static_cast<uint8_t>(p) : 255;
            m[0] = m[1] = m[2] = opaque ? 255 : 0;
        }
    }
    if (record.colorBitmap == nullptr) record.colorBitmap = MakeBitmap(dc, record, colours.get());
    if (record.maskBitmap == nullptr) record.maskBitmap = MakeBitmap(dc, record, masks.get());
}

// Whether `dc` maps logical units onto its pixels other than one to one, by a world
// transform or a mapping mode.
bool IsScaled(HDC dc) {
    XFORM transform = {};
    if (GetGraphicsMode(dc) == GM_ADVANCED && GetWorldTransform(dc, &transform) &&
        (transform.eM11 != 1 || transform.eM12 != 0 || transform.eM21 != 0 || transform.eM22 != 1))
        return true;
    return GetMapMode(dc) != MM_TEXT;
}

// An opaque image goes to the device from a copy of its pixels in the device's order
// (blue, green, red and a byte the device ignores), made on its first draw after a change. The plain
// copy ignores the context's transform, so a scaled context takes the stretching copy,
// which maps the rectangle as every other drawing is mapped.
void DrawOpaquePixels(HDC dc, ImageRecord& record, const ImageDrawing& d) {
    if (!record.devicePixelsCurrent) {
        if (!record.devicePixels) record.devicePixels.reset(new (std::nothrow) uint32_t[record.PixelCount()]);
        if (!record.devicePixels) return;
        record.devicePixelsCurrent = true;
        SwapRedAndBlue(record.pixels.get(), record.devicePixels.get(), record.PixelCount(), 0);
    }
    // Top-down, so its rows are the image's rows.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = record.width;
    info.bmiHeader.biHeight = -record.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const void* bits = record.devicePixels.get();
    // Both calls count the source's rows from the bottom, even in a top-down bitmap.
    if (d.stretch || IsScaled(dc))
        StretchDIBits(dc, d.x, d.y, d.w, d.h, d.sx, record.height - d.sy - d.sh, d.sw, d.sh, bits, &info,
                      DIB_RGB_COLORS, SRCCOPY);
    else
        SetDIBitsToDevice(dc, d.x, d.y, d.w, d.h, d.sx, record.height - d.sy - d.h, 0, record.height, bits, &info,
                          DIB_RGB_COLORS);
}

}  // namespace

void DropImageBitmaps(ImageRecord& record) {
    record.opacity = kOpacityUnknown;
    record.devicePixelsCurrent = false;
    if (record.maskBitmap != nullptr) DeleteObject(record.maskBitmap);
    record.maskBitmap = nullptr;
    if (record.colorBitmap != nullptr) DeleteObject(record.colorBitmap);
    record.colorBitmap = nullptr;
}

bool CaptureClientArea(HWND hwnd, const PixelScale& scale, PixelImage& image) {
    RECT client = {};
    GetClientRect(hwnd, &client);
    if (!image.Allocate(std::min<int>(scale.ToScript(client.right), kMaxImageSide),
                        std::min<int>(scale.ToScript(client.bottom), kMaxImageSide)))
        return false;
    // The window's pixels under the image, into a top-down 32-bit section: its pixels blue,
    // green, red and a byte the copy leaves alone.
    const int width = scale.ToDevice(image.width), height = scale.ToDevice(image.height);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC window = GetDC(hwnd);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(window, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool copied = false;
    if (section != nullptr) {
        HDC memory = CreateCompatibleDC(window);
        HGDIOBJ previous = SelectObject(memory, section);
        copied = BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY) != 0;
        GdiFlush();
        // Each of the script's pixels takes the first of the window's pixels it covers, as
        // the mapping of paint puts a point there.
        const uint32_t* shown = static_cast<const uint32_t*>(bits);
        if (copied && scale.IsOne()) {
            SwapRedAndBlue(shown, image.pixels.get(), image.PixelCount(), 0xFF000000u);
        } else {
            for (int y = 0; copied && y < image.height; ++y) {
                const uint32_t* row = shown + static_cast<size_t>(scale.ToDevice(y)) * static_cast<size_t>(width);
                for (int x = 0; x < image.width; ++x) {
                    uint32_t p = row[scale.ToDevice(x)];
                    image.pixels[static_cast<size_t>(y) * image.width + x] =
                        (p >> 16 & 0xFFu) | (p & 0xFF00u) | (p & 0xFFu) << 16 | 0xFF000000u;
                }
            }
        }
        SelectObject(memory, previous);
        DeleteDC(memory);
        DeleteObject(section);
    }
    ReleaseDC(hwnd, window);
    if (!copied) {
        image.Release();
        return false;
    }
    image.opacity = kOpacityOpaque;
    return true;
}

void DrawImage(HDC dc, ImageRecord& record, const ImageDrawing& drawing) {
    ComputeOpacity(record);
    if (record.opacity == kOpacityOpaque) {
        DrawOpaquePixels(dc, record, drawing);
        return;
    }
    if (record.colorBitmap == nullptr || record.maskBitmap == nullptr) BuildMaskedBitmaps(dc, record);
    if (record.colorBitmap == nullptr || record.maskBitmap == nullptr) return;
    // OR with the mask whitens the opaque pixels' places; AND with the colours, white
    // where pixels are not opaque, then puts the colours there and keeps the rest.
    CopyBitmap(dc, drawing, record.maskBitmap, SRCPAINT);
    CopyBitmap(dc, drawing, record.colorBitmap, SRCAND);
}
