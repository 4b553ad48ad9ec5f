// Image figures: image-to-image copies against memcpy and against the blending rule
// computed plainly, image.load against the bare libraries decoding the same files (this
// build's, and Debian's native ones when native-decode's figures are given), image.save
// of the PNG picture and its encoders alone, and repeated drawing onto a window with and
// without the cached bitmaps.
//   image-bench PNG JPEG [NATIVE_PNG_FRESH NATIVE_PNG_REUSED NATIVE_JPEG_FRESH NATIVE_JPEG_REUSED]
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bare_decode.h"
#include "images/image_library.h"
#include "images/image_drawing.h"
#include "paint/paint_drawing.h"
#include "core/script_engine.h"
#include "core/script_stack.h"
#include "pixels/image_codecs.h"

double NowMs() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) * 1000 / static_cast<double>(frequency.QuadPart);
}

// What a new image's pixels get: a block from the system, as the heap hands out for
// large blocks.
uint8_t* FreshBlock(size_t bytes) {
    return static_cast<uint8_t*>(VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

void FreeBlock(uint8_t* block, size_t) { VirtualFree(block, 0, MEM_RELEASE); }

namespace {

// The best time of `runs` calls, in milliseconds.
double Best(int runs, const std::function<void()>& work) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        double start = NowMs();
        work();
        best = std::min(best, NowMs() - start);
    }
    return best;
}

constexpr int kSide = 2048;

PixelImage Noise(unsigned seed, bool translucent) {
    PixelImage image;
    image.Allocate(kSide, kSide);
    uint32_t state = seed;
    for (size_t i = 0; i < image.PixelCount(); ++i) {
        state = state * 1664525u + 1013904223u;
        uint32_t alpha = translucent ? (state >> 8) & 0xFF : 0xFF;
        image.pixels[i] = (state >> 8 & 0xFFFFFF) | alpha << 24;
    }
    return image;
}

// The blending rule written plainly, one pixel at a time.
void RuleBlit(PixelImage& dest, const PixelImage& source) {
    for (size_t i = 0; i < dest.PixelCount(); ++i) {
        uint32_t d = dest.pixels[i], s = source.pixels[i];
        unsigned dA = d >> 24, sA = s >> 24;
        if (sA == 255) {
            dest.pixels[i] = s;
            continue;
        }
        if (sA == 0) continue;
        double f = static_cast<double>(dA) / (dA + sA);
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8)
            out |= static_cast<uint32_t>(static_cast<int>(((d >> shift) & 0xFF) * f + ((s >> shift) & 0xFF) * (1 - f)))
                   << shift;
        dest.pixels[i] = out | static_cast<uint32_t>(BlendedAlpha(dA, sA)) << 24;
    }
}

void Copies() {
    PixelImage source = Noise(1, false), dest = Noise(2, false);
    std::vector<uint8_t> from(source.PixelCount() * 4, 1), to(from.size());
    double copy = Best(10, [&] { std::memcpy(to.data(), from.data(), from.size()); });
    double blit = Best(10, [&] { BlitPixels(dest, source, 0, 0, 0, 0, kSide, kSide); });
    double megabytes = from.size() / 1e6;
    std::printf("opaque blit 2048x2048:  %7.2f ms (%5.2f GB/s), memcpy %7.2f ms (%5.2f GB/s): %.2f of memcpy's speed (target: at least 0.5)\n",
                blit, megabytes / blit, copy, megabytes / copy, copy / blit);

    PixelImage translucent = Noise(3, true), base = Noise(4, true);
    PixelImage ours, plain;
    ours.Allocate(kSide, kSide);
    plain.Allocate(kSide, kSide);
    double blended = Best(5, [&] {
        std::memcpy(ours.pixels.get(), base.pixels.get(), base.PixelCount() * 4);
        BlitPixels(ours, translucent, 0, 0, 0, 0, kSide, kSide);
    });
    double rule = Best(5, [&] {
        std::memcpy(plain.pixels.get(), base.pixels.get(), base.PixelCount() * 4);
        RuleBlit(plain, translucent);
    });
    bool same = std::memcmp(ours.pixels.get(), plain.pixels.get(), ours.PixelCount() * 4) == 0;
    std::printf("blended blit 2048x2048: %7.2f ms (%6.1f Mpixel/s), the rule one pixel at a time %7.2f ms: %.2fx faster (target: at least 4), %s\n",
                blended, kSide * kSide / 1e3 / blended, rule, rule / blended,
                same ? "bit-identical" : "RESULTS DIFFER");
}

// Debian's native libraries decoding the same files (native-decode's figures).
struct NativeTimes {
    bool known = false;
    DecodeTimes png, jpeg;
};

void Loading(const char* pngFile, const char* jpegFile, const NativeTimes& native) {
    CScriptEngine engine;
    engine.Create(true);
    CScriptStack s(engine.GetState());
    RegisterImageLibrary(s);
    auto load = [&](const char* name) {
        s.GetGlobal("image");
        s.GetField(-1, "load");
        s.PushString(name);
        s.PCall(1, 2);
        if (s.IsNil(-2)) {
            std::printf("image.load(%s) failed: %s\n", name, s.ToString(-1));
        } else {
            // Freed at once, so that the loads do not pile up until the run ends.
            s.GetField(-2, "destroy");
            s.PushValue(-3);
            s.PCall(1, 0);
        }
        s.SetTop(0);
    };
    const struct {
        const char* kind;
        const char* library;
        const char* file;
        bool (*bare)(const char*, const PixelMemory&);
        DecodeTimes native;
    } cases[] = {{"PNG ", "libpng", pngFile, BarePng, native.png}, {"JPEG", "libjpeg", jpegFile, BareJpeg, native.jpeg}};
    for (const auto& c : cases) {
        // Taken in turns, so that a busy moment of the machine weighs on both alike.
        double ours = 1e30;
        DecodeTimes bare = {1e30, 1e30};
        std::vector<uint8_t> reused;
        for (int i = 0; i < 7; ++i) {
            ours = std::min(ours, Best(1, [&] { load(c.file); }));
            DecodeTimes once = TimeDecodes(c.bare, c.file, 1, reused);
            bare = {std::min(bare.fresh, once.fresh), std::min(bare.reused, once.reused)};
        }
        std::printf("image.load %s 2048x2048: %7.2f ms, this build's bare %s into fresh memory %7.2f ms: %.2f times\n",
                    c.kind, ours, c.library, bare.fresh, ours / bare.fresh);
        if (!native.known) continue;
        // A new image needs fresh memory, whose first writes cost a page fault every 4 KB:
        // both sides decode into fresh memory. Into reused memory the libraries alone
        // are compared.
        std::printf("  Debian's native %s into fresh memory %7.2f ms: image.load takes %.2f times (target: at most 1.3)\n",
                    c.library, c.native.fresh, ours / c.native.fresh);
        std::printf("  into reused memory: this build's %s %7.2f ms, the native one %7.2f ms: %.2f times\n", c.library,
                    bare.reused, c.native.reused, bare.reused / c.native.reused);
    }
}

// The PNG picture loaded, then saved whole through image.save (encoded, written beside the
// target and put in its place), and encoded alone in each format.
void Saving(const char* pngFile) {
    CScriptEngine engine;
    engine.Create(true);
    CScriptStack s(engine.GetState());
    RegisterImageLibrary(s);
    s.GetGlobal("image");
    s.GetField(1, "load");
    s.PushString(pngFile);
    s.PCall(1, 1);
    ImageRecord* picture = GetImageRecord(s, 2, false);
    if (picture == nullptr) {
        std::printf("image.load(%s) failed\n", pngFile);
        return;
    }
    const std::string target = std::string(pngFile) + ".saved.png";
    bool saved = true;
    double whole = Best(3, [&] {
        s.GetField(2, "save");
        s.PushValue(2);
        s.PushString(target);
        s.PCall(2, 1);
        saved = saved && s.ToBoolean(-1);
        s.SetTop(2);
    });
    DeleteFileA(target.c_str());
    std::string file;
    double png = Best(3, [&] { EncodePngFile(*picture, file); });
    size_t pngBytes = file.size();
    double bmp = Best(3, [&] { EncodeBmpFile(*picture, file); });
    std::printf("image.save PNG 2048x2048: %7.2f ms%s, encoding alone %7.2f ms (%zu KB); BMP encoding %7.2f ms\n", whole,
                saved ? "" : " (FAILED)", png, pngBytes / 1024, bmp);
}

void Drawing() {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TorvaleImageBench";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, "bench", WS_POPUP | WS_VISIBLE, 0, 0, 600, 600, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    HDC dc = GetDC(window);
    ImageRecord sprite;
    sprite.Allocate(512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            sprite.Row(y)[x] = ((x - 256) * (x - 256) + (y - 256) * (y - 256) < 200 * 200 ? 0xFF000000u : 0) | (x * y & 0xFFFFFF);
    ImageDrawing whole = {0, 0, 512, 512, 0, 0, 512, 512, false};
    const int draws = 100;
    DrawImage(dc, sprite, whole);
    HBITMAP cached = sprite.colorBitmap;
    double reused = Best(3, [&] {
        for (int i = 0; i < draws; ++i) DrawImage(dc, sprite, whole);
        GdiFlush();
    });
    bool kept = sprite.colorBitmap == cached;
    double rebuilt = Best(3, [&] {
        for (int i = 0; i < draws; ++i) {
            DropImageBitmaps(sprite);
            DrawImage(dc, sprite, whole);
        }
        GdiFlush();
    });
    std::printf("blit 512x512 onto a window: %.3f ms a draw with the cached bitmaps (%s), %.3f ms rebuilding them: %.1fx\n",
                reused / draws, kept ? "reused" : "NOT REUSED", rebuilt / draws, rebuilt / reused);
    DropImageBitmaps(sprite);
    ReleaseDC(window, dc);
    DestroyWindow(window);
}

// A game's frame, piece by piece, against plain references on the same machine: soft
// sprites blended onto a 640x480 frame against copying their bytes, the changed frame
// presented against a 24-bit bitmap made per frame (the way before) and against the bare
// platform copy, and filled rectangles against a pen and a brush made per shape.
void GameFrame() {
    constexpr int kWidth = 640, kHeight = 480, kSprites = 5000, kSpriteSide = 32;
    ImageRecord frame, sprite;
    frame.Allocate(kWidth, kHeight);
    FillPixels(frame, 0xFF281E14u);
    // The soft sprite of bench/window/game.lua: an opaque middle fading to clear corners.
    sprite.Allocate(kSpriteSide, kSpriteSide);
    const double middle = (kSpriteSide - 1) / 2.0;
    for (int y = 0; y < kSpriteSide; ++y)
        for (int x = 0; x < kSpriteSide; ++x) {
            double r = std::sqrt((x - middle) * (x - middle) + (y - middle) * (y - middle)) / (kSpriteSide / 2);
            int alpha = std::max(0, std::min(255, static_cast<int>(std::floor((1 - r) * 2 * 255))));
            sprite.Row(y)[x] = (x * 8 % 256) | (y * 8 % 256) << 8 | 128u << 16 | static_cast<uint32_t>(alpha) << 24;
        }
    std::vector<POINT> at(kSprites);
    for (int i = 0; i < kSprites; ++i)
        at[i] = {(i + 1) * 7919 % (kWidth - kSpriteSide), static_cast<LONG>((i + 1) * 104729LL % (kHeight - kSpriteSide))};
    double blended = Best(10, [&] {
        for (const POINT& p : at) BlitPixels(frame, sprite, p.x, p.y, 0, 0, kSpriteSide, kSpriteSide);
    });
    double copied = Best(10, [&] {
        for (const POINT& p : at)
            for (int row = 0; row < kSpriteSide; ++row)
                std::memcpy(frame.Row(p.y + row) + p.x, sprite.Row(row), kSpriteSide * sizeof(uint32_t));
    });
    std::printf("blended sprites: %d soft %dx%d onto %dx%d %.2f ms (target: at most 2.5 with the script's calls), copying their bytes %.2f ms\n",
                kSprites, kSpriteSide, kSpriteSide, kWidth, kHeight, blended, copied);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TorvaleGameBench";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, wc.lpszClassName, "game", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                                  nullptr, wc.hInstance, nullptr);
    HDC dc = GetDC(window);
    const int frames = 50;
    const ImageDrawing whole = {0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, false};
    auto change = [&](int i) {
        frame.Row(i % kHeight)[i % kWidth] ^= 0xFFFFFFu;
        DropImageBitmaps(frame);
        frame.opacity = kOpacityOpaque;
    };
    double presented = Best(5, [&] {
        for (int i = 0; i < frames; ++i) {
            change(i);
            DrawImage(dc, frame, whole);
        }
        GdiFlush();
    });
    // The way before: the pixels into a bottom-up 24-bit buffer, a bitmap compatible with
    // the window made from it, copied and deleted.
    const size_t rowBytes = (static_cast<size_t>(kWidth) * 3 + 3) & ~size_t{3};
    std::vector<uint8_t> rows(rowBytes * kHeight);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    double before = Best(5, [&] {
        for (int i = 0; i < frames; ++i) {
            change(i);
            for (int y = 0; y < kHeight; ++y) {
                uint8_t* out = rows.data() + static_cast<size_t>(kHeight - 1 - y) * rowBytes;
                for (int x = 0; x < kWidth; ++x, out += 3) {
                    uint32_t p = frame.Row(y)[x];
                    out[0] = static_cast<uint8_t>(p >> 16);
                    out[1] = static_cast<uint8_t>(p >> 8);
                    out[2] = static_cast<uint8_t>(p);
                }
            }
            HBITMAP bitmap = CreateCompatibleBitmap(dc, kWidth, kHeight);
            SetDIBits(dc, bitmap, 0, kHeight, rows.data(), &info, DIB_RGB_COLORS);
            HDC memory = CreateCompatibleDC(dc);
            HGDIOBJ previous = SelectObject(memory, bitmap);
            BitBlt(dc, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
            SelectObject(memory, previous);
            DeleteDC(memory);
            DeleteObject(bitmap);
        }
        GdiFlush();
    });
    // The bare platform copy of pixels already in the device's order.
    std::vector<uint32_t> device(frame.PixelCount());
    SwapRedAndBlue(frame.pixels.get(), device.data(), device.size(), 0);
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biBitCount = 32;
    double bare = Best(5, [&] {
        for (int i = 0; i < frames; ++i)
            SetDIBitsToDevice(dc, 0, 0, kWidth, kHeight, 0, 0, 0, kHeight, device.data(), &info, DIB_RGB_COLORS);
        GdiFlush();
    });
    std::printf("presenting a changed %dx%d image: %.3f ms a frame (target: at most 0.6), a 24-bit bitmap made per frame %.3f ms (%.1fx), the bare SetDIBitsToDevice %.3f ms\n",
                kWidth, kHeight, presented / frames, before / frames, before / presented, bare / frames);

    // Colours in runs of 250, as a game draws its kinds of things.
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 0)};
    const int shapes = 1000;
    auto box = [&](int i) { return RECT{at[i].x, at[i].y, at[i].x + 21, at[i].y + 21}; };
    for (ShapeKind kind : {ShapeKind::Rectangle, ShapeKind::Ellipse}) {
        double kept = Best(5, [&] {
            CDrawingTools tools;
            for (int i = 0; i < shapes; ++i)
                DrawShape(dc, tools, kind, box(i), PenSpec{false, 0, 0}, colours[i / 250]);
            tools.Release(dc);
            GdiFlush();
        });
        double made = Best(5, [&] {
            for (int i = 0; i < shapes; ++i) {
                HBRUSH brush = CreateSolidBrush(colours[i / 250]);
                HGDIOBJ previousBrush = SelectObject(dc, brush), previousPen = SelectObject(dc, GetStockObject(NULL_PEN));
                RECT r = box(i);
                if (kind == ShapeKind::Ellipse)
                    Ellipse(dc, r.left, r.top, r.right, r.bottom);
                else
                    Rectangle(dc, r.left, r.top, r.right, r.bottom);
                SelectObject(dc, previousPen);
                SelectObject(dc, previousBrush);
                DeleteObject(brush);
            }
            GdiFlush();
        });
        std::printf("%d filled %s: %.3f ms with the pen and brush kept, %.3f ms made per shape: %.2fx as fast (target: at least 1.5)\n",
                    shapes, kind == ShapeKind::Ellipse ? "ellipses" : "rectangles", kept, made, made / kept);
    }
    DropImageBitmaps(frame);
    ReleaseDC(window, dc);
    DestroyWindow(window);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 7) {
        std::fprintf(stderr, "usage: image-bench PNG JPEG [NATIVE_PNG_FRESH NATIVE_PNG_REUSED NATIVE_JPEG_FRESH NATIVE_JPEG_REUSED]\n");
        return 3;
    }
    NativeTimes native;
    if (argc == 7) {
        native.known = true;
        native.png = {std::atof(argv[3]), std::atof(argv[4])};
        native.jpeg = {std::atof(argv[5]), std::atof(argv[6])};
    }
    Copies();
    GameFrame();
    Loading(argv[1], argv[2], native);
    Saving(argv[1]);
    Drawing();
    return 0;
}
