// Image figures: image-to-image copies against memcpy and against the blending rule
// computed plainly, image.load against the bare libraries decoding the same files, and
// repeated drawing onto a window with and without the cached bitmaps.
//   image-bench PNG JPEG
#include <windows.h>

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <jpeglib.h>
#include <memory>
#include <string>
#include <vector>

#include "graphics/image_library.h"
#include "graphics/image_drawing.h"
#include "host/script_engine.h"
#include "host/script_stack.h"

namespace {

double Now() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// The best time of `runs` calls, in milliseconds.
double Best(int runs, const std::function<void()>& work) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        double start = Now();
        work();
        best = std::min(best, (Now() - start) * 1000);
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
    std::printf("blended blit 2048x2048: %7.2f ms (%6.1f Mpixel/s), the rule one pixel at a time %7.2f ms: %.2fx faster, %s\n",
                blended, kSide * kSide / 1e3 / blended, rule, rule / blended,
                same ? "bit-identical" : "RESULTS DIFFER");
}

// libpng decoding a file from disk into 8-bit RGBA, the plainest way.
void BarePng(const char* name) {
    FILE* file = std::fopen(name, "rb");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    size_t rowBytes = png_get_rowbytes(png, info);
    std::vector<png_byte> pixels(rowBytes * height);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + y * rowBytes;
    png_read_image(png, rows.data());
    png_read_end(png, info);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
}

// libjpeg decoding a file from disk at its default settings, but into 32-bit pixels as
// images hold them, so that both sides fill the same amount of fresh memory.
void BareJpeg(const char* name) {
    FILE* file = std::fopen(name, "rb");
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    std::vector<JSAMPLE> pixels(static_cast<size_t>(info.output_width) * info.output_components * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels.data() + static_cast<size_t>(info.output_scanline) * info.output_width * info.output_components;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
}

void Loading(const char* pngFile, const char* jpegFile) {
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
        const char* file;
        void (*bare)(const char*);
    } cases[] = {{"PNG ", pngFile, BarePng}, {"JPEG", jpegFile, BareJpeg}};
    for (const auto& c : cases) {
        // Taken in turns, so that a busy moment of the machine weighs on both alike.
        double ours = 1e30, bare = 1e30;
        for (int i = 0; i < 7; ++i) {
            ours = std::min(ours, Best(1, [&] { load(c.file); }));
            bare = std::min(bare, Best(1, [&] { c.bare(c.file); }));
        }
        std::printf("image.load %s 2048x2048: %7.2f ms, the bare library into RGBA %7.2f ms: %.2f times (target: at most 1.2)\n",
                    c.kind, ours, bare, ours / bare);
    }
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
    ImageDrawing whole = {0, 0, 512, 512, 0, 0, 512, 512, false, true};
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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: image-bench PNG JPEG\n");
        return 3;
    }
    Copies();
    Loading(argv[1], argv[2]);
    Drawing();
    return 0;
}
