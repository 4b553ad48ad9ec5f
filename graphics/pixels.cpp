// Pixel operations on images in memory: filling, recolouring, opacity and the
// image-to-image copy with its alpha-weighted blending.
//
// Blending must give exactly what the double-precision rule gives, so the fast path
// performs the same IEEE double operations as the rule (one division for the factor,
// two products, one sum and one truncation per channel), two pixels per SSE2 register. The build keeps the
// compiler from fusing or widening them (no FMA contraction, SSE rather than x87).
#include "graphics/pixels.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// BlendedAlpha for every pair, worked out by the compiler in double precision, so no
// caller has to build it first and the blending loops read a constant.
struct AlphaTable {
    constexpr AlphaTable() : values() {
        for (int s = 0; s < 256; ++s)
            for (int d = 0; d < 256; ++d)
                values[d + 256 * s] = static_cast<uint8_t>(static_cast<int>(d + (255 - d) * (s / 255.0)));
    }
    uint8_t values[256 * 256];
};

constexpr AlphaTable kAlphaTable;
const uint8_t* const g_alphaTable = kAlphaTable.values;

// Channel values of a pixel at bit offsets 0, 8 and 16.
inline unsigned Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// The rule for pixels whose source alpha is strictly between 0 and 255.
inline uint32_t BlendTranslucent(uint32_t d, uint32_t s) {
    unsigned dA = AlphaOf(d), sA = AlphaOf(s);
    double f = static_cast<double>(dA) / static_cast<double>(dA + sA);
    double g = 1.0 - f;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        double v = Channel(d, shift) * f + Channel(s, shift) * g;
        out |= static_cast<uint32_t>(static_cast<int>(v)) << shift;
    }
    return out | static_cast<uint32_t>(g_alphaTable[dA + 256 * sA]) << 24;
}

#if defined(__SSE2__)

// One channel (at bit offset `shift`) of four pixels by the rule, the factors of pixels
// 0 and 1 in fLow and gLow and of pixels 2 and 3 in fHigh and gHigh; the result is in
// place at `shift`.
inline __m128i BlendChannel(__m128i d, __m128i s, int shift, __m128d fLow, __m128d fHigh, __m128d gLow,
                            __m128d gHigh) {
    const __m128i byte = _mm_set1_epi32(0xFF);
    __m128i dc = _mm_and_si128(_mm_srli_epi32(d, shift), byte), sc = _mm_and_si128(_mm_srli_epi32(s, shift), byte);
    __m128d low = _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(dc), fLow), _mm_mul_pd(_mm_cvtepi32_pd(sc), gLow));
    __m128d high = _mm_add_pd(_mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(dc, 0xEE)), fHigh),
                              _mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(sc, 0xEE)), gHigh));
    return _mm_slli_epi32(_mm_unpacklo_epi64(_mm_cvttpd_epi32(low), _mm_cvttpd_epi32(high)), shift);
}

// Blends four source pixels onto four destination pixels, each by the full rule.
inline void BlendFour(uint32_t* dest, const uint32_t* source) {
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dest));
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
    __m128i dA = _mm_srli_epi32(d, 24), sA = _mm_srli_epi32(s, 24);
    __m128d dLow = _mm_cvtepi32_pd(dA), dHigh = _mm_cvtepi32_pd(_mm_shuffle_epi32(dA, 0xEE));
    __m128d sLow = _mm_cvtepi32_pd(sA), sHigh = _mm_cvtepi32_pd(_mm_shuffle_epi32(sA, 0xEE));
    // A pair of alpha 0 divides 0 by 0; such a pixel keeps the destination below.
    __m128d fLow = _mm_div_pd(dLow, _mm_add_pd(dLow, sLow)), fHigh = _mm_div_pd(dHigh, _mm_add_pd(dHigh, sHigh));
    const __m128d one = _mm_set1_pd(1.0);
    __m128d gLow = _mm_sub_pd(one, fLow), gHigh = _mm_sub_pd(one, fHigh);
    __m128i out = _mm_or_si128(BlendChannel(d, s, 0, fLow, fHigh, gLow, gHigh),
                               BlendChannel(d, s, 8, fLow, fHigh, gLow, gHigh));
    out = _mm_or_si128(out, BlendChannel(d, s, 16, fLow, fHigh, gLow, gHigh));
    alignas(16) uint32_t index[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(index), _mm_or_si128(dA, _mm_slli_epi32(sA, 8)));
    __m128i alpha = _mm_set_epi32(g_alphaTable[index[3]], g_alphaTable[index[2]], g_alphaTable[index[1]],
                                  g_alphaTable[index[0]]);
    out = _mm_or_si128(out, _mm_slli_epi32(alpha, 24));
    // Source alpha 255 copies the source, 0 keeps the destination.
    __m128i opaque = _mm_cmpeq_epi32(sA, _mm_set1_epi32(255)), clear = _mm_cmpeq_epi32(sA, _mm_setzero_si128());
    out = _mm_or_si128(_mm_andnot_si128(opaque, out), _mm_and_si128(opaque, s));
    out = _mm_or_si128(_mm_andnot_si128(clear, out), _mm_and_si128(clear, d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dest), out);
}

void BlendRow(uint32_t* d, const uint32_t* s, int n) {
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    int i = 0;
    // Runs of fully opaque or fully transparent source pixels, common in sprites, take
    // four pixels at a time without arithmetic.
    for (; i + 4 <= n; i += 4) {
        __m128i alpha = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), opaque);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque)) == 0xFFFF) {
            std::memmove(d + i, s + i, 4 * sizeof(uint32_t));
        } else if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) != 0xFFFF) {
            BlendFour(d + i, s + i);
        }
    }
    for (; i < n; ++i) d[i] = BlendPixel(d[i], s[i]);
}

#else

void BlendRow(uint32_t* d, const uint32_t* s, int n) {
    for (int i = 0; i < n; ++i) d[i] = BlendPixel(d[i], s[i]);
}

#endif

}  // namespace

bool PixelImage::Allocate(int newWidth, int newHeight) {
    Release();
    if (newWidth < 1 || newWidth > kMaxImageSide || newHeight < 1 || newHeight > kMaxImageSide) return false;
    pixels.reset(new (std::nothrow) uint32_t[static_cast<size_t>(newWidth) * newHeight]);
    if (!pixels) return false;
    width = newWidth;
    height = newHeight;
    return true;
}

void PixelImage::Release() {
    pixels.reset();
    width = height = 0;
    opacity = kOpacityUnknown;
}

uint8_t BlendedAlpha(unsigned destAlpha, unsigned sourceAlpha) {
    return g_alphaTable[(destAlpha & 0xFF) + 256 * (sourceAlpha & 0xFF)];
}

uint32_t BlendPixel(uint32_t dest, uint32_t source) {
    unsigned sA = AlphaOf(source);
    if (sA == 255) return source;
    if (sA == 0) return dest;
    return BlendTranslucent(dest, source);
}

void ComputeOpacity(PixelImage& image) {
    if (image.opacity != kOpacityUnknown) return;
    image.opacity = kOpacityOpaque;
    for (int y = 0; y < image.height; ++y) {
        // Alpha bytes ANDed over a row stay 255 only when every one of them is.
        const uint32_t* row = image.Row(y);
        uint32_t all = 0xFFFFFFFFu;
        for (int x = 0; x < image.width; ++x) all &= row[x];
        if (AlphaOf(all) != 255) {
            image.opacity = kOpacityTranslucent;
            return;
        }
    }
}

void FillPixels(PixelImage& image, uint32_t colour) {
    std::fill_n(image.pixels.get(), image.PixelCount(), colour);
    image.opacity = AlphaOf(colour) == 255 ? kOpacityOpaque : kOpacityTranslucent;
}

void ReplacePixels(PixelImage& image, uint32_t from, uint32_t to) {
    std::replace(image.pixels.get(), image.pixels.get() + image.PixelCount(), from, to);
}

bool BlitPixels(PixelImage& dest, PixelImage& source, int x, int y, int sx, int sy, int w, int h) {
    // Sums in 64 bits: the script supplies every one of these numbers.
    using Wide = long long;
    if (w < 1 || h < 1 || Wide(x) + w < 0 || Wide(y) + h < 0 || x >= dest.width || y >= dest.height || sx < 0 ||
        sy < 0 || Wide(sx) + w > source.width || Wide(sy) + h > source.height)
        return false;
    ComputeOpacity(source);
    // From here w and h are at most the source's sides, so nothing below overflows.
    if (x + w > dest.width) w = dest.width - x;
    if (y + h > dest.height) h = dest.height - y;
    if (x < 0) {
        sx -= x;
        w += x;
        x = 0;
    }
    if (y < 0) {
        sy -= y;
        h += y;
        y = 0;
    }
    for (int row = 0; row < h; ++row) {
        uint32_t* d = dest.Row(y + row) + x;
        const uint32_t* s = source.Row(sy + row) + sx;
        // memmove: an image may be copied onto itself.
        if (source.opacity == kOpacityOpaque)
            std::memmove(d, s, static_cast<size_t>(w) * sizeof(uint32_t));
        else
            BlendRow(d, s, w);
    }
    return true;
}
