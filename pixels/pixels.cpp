// Pixel operations on images in memory: filling, recolouring, opacity and the
// image-to-image copy with its alpha-weighted blending.
//
// Blending must give exactly what the double-precision rule gives. The fast paths find
// the same values in single precision, sixteen pixels at a time with AVX-512 or eight with
// AVX2 where the processor has them and four with SSE2 otherwise, and where the two could
// differ work the rule itself across the lanes (see BlendLanes). The build keeps the compiler from
// fusing or widening the rule's operations (no FMA contraction, SSE rather than x87).
#include "pixels/pixels.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>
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
    // Channel loops are unrolled, so that their shifts are constants.
#pragma GCC unroll 3
    for (int shift = 0; shift < 24; shift += 8) {
        double v = Channel(d, shift) * f + Channel(s, shift) * g;
        out |= static_cast<uint32_t>(static_cast<int>(v)) << shift;
    }
    return out | static_cast<uint32_t>(g_alphaTable[dA + 256 * sA]) << 24;
}

#if defined(__SSE2__)

// Blending W pixels at a time in single precision. The rule's channel is
// (int)(d*f + s*g) with f = dA/n, g = 1 - f, n = dA + sA: its exact value is N/n with
// N = d*dA + s*sA < 2^17. When n does not divide N, that value lies at least
// 1/n >= 1/509 from every whole number, far beyond the rule's rounding, so the rule
// gives floor(N/n). N times a multiplier a little above 1/n gives that floor exactly
// (the product stays above N/n and more than 1/509 below the next whole number); a
// multiplier a little below 1/n gives the same unless n divides N, where the rule may
// land one below. Those pixels take the rule itself, but for one case: a channel equal on
// both sides (sprites drawn over one another make many) when dA >= sA, where f >= 1/2, so
// g = 1 - f is exact and the rule gives that channel back unchanged.
// tests/pixels/blend_exhaustive_test.cpp checks every channel and alpha case of each width.
constexpr float kAboveOne = 1.0f + 1.0f / (1 << 21);
constexpr float kBelowOverAbove = 1.0f - 1.0f / (1 << 20);

template <int W>
struct Lanes {
    typedef uint32_t Bits __attribute__((vector_size(4 * W)));
    typedef int32_t Ints __attribute__((vector_size(4 * W)));
    typedef float Floats __attribute__((vector_size(4 * W)));
    // Half the lanes, as integers and as doubles.
    typedef int32_t HalfInts __attribute__((vector_size(2 * W)));
    typedef double Doubles __attribute__((vector_size(4 * W)));
};

// Bit k set when lane k of `mask` (all ones or zero) is set. The builtins, not their
// intrinsics, so that the eight-lane one inlines into code built for AVX2 only.
[[gnu::always_inline]] inline unsigned LaneBits(const Lanes<4>::Ints& mask) {
    return __builtin_ia32_movmskps(reinterpret_cast<const __v4sf&>(mask));
}
[[gnu::always_inline]] inline unsigned LaneBits(const Lanes<8>::Ints& mask) {
    return __builtin_ia32_movmskps256(reinterpret_cast<const __v8sf&>(mask));
}


// The high halves of the 16-bit products of `a` and `b`. (GCC warns that a 32-byte
// vector returned without AVX changes the calling convention; these always inline.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
[[gnu::always_inline]] inline void HighProducts(const Lanes<4>::Bits& a, const Lanes<4>::Bits& b,
                                                Lanes<4>::Bits& high) {
    high = (Lanes<4>::Bits)__builtin_ia32_pmulhuw128((__v8hi)a, (__v8hi)b);
}
[[gnu::always_inline]] inline void HighProducts(const Lanes<8>::Bits& a, const Lanes<8>::Bits& b,
                                                Lanes<8>::Bits& high) {
    high = (Lanes<8>::Bits)__builtin_ia32_pmulhuw256((__v16hi)a, (__v16hi)b);
}

#pragma GCC diagnostic pop

// The low and the high half of the W lanes of `v`, and two halves joined again. These and
// RuleLanes return 32- and 64-byte vectors, and always inline into the functions built for
// AVX2 and AVX-512, so the calling convention GCC warns of is never used. The warning stays
// off to the end of the file, where GCC reports the templates' uses.
#pragma GCC diagnostic ignored "-Wpsabi"
template <int W, typename Whole, std::size_t... I>
[[gnu::always_inline]] inline auto LowLanes(const Whole& v, std::index_sequence<I...>) {
    return __builtin_shufflevector(v, v, I...);
}
template <int W, typename Whole, std::size_t... I>
[[gnu::always_inline]] inline auto HighLanes(const Whole& v, std::index_sequence<I...>) {
    return __builtin_shufflevector(v, v, (I + W / 2)...);
}
template <typename Half, std::size_t... I>
[[gnu::always_inline]] inline auto JoinLanes(const Half& low, const Half& high, std::index_sequence<I...>) {
    return __builtin_shufflevector(low, high, I...);
}

// Half the lanes as doubles: at sixteen lanes in one conversion, which GCC would split.
template <int W>
[[gnu::always_inline]] inline typename Lanes<W>::Doubles ToDoubles(const typename Lanes<W>::HalfInts& v) {
    if constexpr (W == 16)
        return __builtin_ia32_cvtdq2pd512_mask((__v8si)v, __v8df{}, static_cast<__mmask8>(-1));
    else
        return __builtin_convertvector(v, typename Lanes<W>::Doubles);
}

// The rule itself for W lanes, in double precision as BlendTranslucent: the same
// operations in the same order, so the same bits. Lanes whose alpha sum is 0 get
// nonsense, which the caller never keeps.
template <int W>
[[gnu::always_inline]] inline typename Lanes<W>::Bits RuleLanes(const typename Lanes<W>::Bits& d,
                                                                const typename Lanes<W>::Bits& s,
                                                                const typename Lanes<W>::Bits& alpha) {
    using Bits = typename Lanes<W>::Bits;
    using Ints = typename Lanes<W>::Ints;
    using HalfInts = typename Lanes<W>::HalfInts;
    using Doubles = typename Lanes<W>::Doubles;
    const auto half = std::make_index_sequence<W / 2>{}, whole = std::make_index_sequence<W>{};
    Ints dA = (Ints)(d >> 24), n = (Ints)((d >> 24) + (s >> 24));
    Doubles f[2] = {ToDoubles<W>(LowLanes<W>(dA, half)) / ToDoubles<W>(LowLanes<W>(n, half)),
                    ToDoubles<W>(HighLanes<W>(dA, half)) / ToDoubles<W>(HighLanes<W>(n, half))};
    Doubles g[2] = {1.0 - f[0], 1.0 - f[1]};
    Bits out = alpha;
#pragma GCC unroll 3
    for (int shift = 0; shift < 24; shift += 8) {
        Ints dc = (Ints)((d >> shift) & 0xFF), sc = (Ints)((s >> shift) & 0xFF);
        Doubles low = ToDoubles<W>(LowLanes<W>(dc, half)) * f[0] + ToDoubles<W>(LowLanes<W>(sc, half)) * g[0];
        Doubles high = ToDoubles<W>(HighLanes<W>(dc, half)) * f[1] + ToDoubles<W>(HighLanes<W>(sc, half)) * g[1];
        HalfInts lowInts = __builtin_convertvector(low, HalfInts), highInts = __builtin_convertvector(high, HalfInts);
        Ints v = JoinLanes(lowInts, highInts, whole);
        out |= (Bits)v << shift;
    }
    return out;
}

// Blends W source pixels onto W destination pixels. A group where any lane needs the rule
// works it across all its lanes at once: cheaper than picking the lanes out, and rare once
// equal channels are settled in single precision.
template <int W>
[[gnu::always_inline]] inline void BlendLanes(uint32_t* dest, const uint32_t* source) {
    using Bits = typename Lanes<W>::Bits;
    using Ints = typename Lanes<W>::Ints;
    using Floats = typename Lanes<W>::Floats;
    Bits d, s;
    std::memcpy(&d, dest, sizeof d);
    std::memcpy(&s, source, sizeof s);
    // Vector casts between these types keep the bits; __builtin_convertvector
    // converts the values (float to int truncating).
    Bits dA = d >> 24, sA = s >> 24;
    Ints opaque = sA == 255, clear = sA == 0;
    // A source alpha of 0 counts as 1 here, so that no lane divides by 0; those lanes
    // keep the destination below.
    Floats above = kAboveOne / __builtin_convertvector((Ints)(dA + sA) - clear, Floats);
    Floats below = above * kBelowOverAbove;
    // Products from 16-bit halves, as every factor is below 256. The alpha is the
    // table's value dA + floor((255 - dA) * sA / 255), and x / 255 is (x * 0x8081) >> 23
    // for every x below 2^16.
    typedef uint16_t Halves __attribute__((vector_size(4 * W)));
    Bits rest = (Bits)((Halves)(255 - dA) * (Halves)sA), scaled;
    HighProducts(rest, Bits{} + 0x8081, scaled);
    Bits out = (dA + (scaled >> 7)) << 24;
    Ints same = ~Ints{}, destHalf = (Ints)(dA >= sA);
#pragma GCC unroll 3
    for (int shift = 0; shift < 24; shift += 8) {
        Bits dc = (d >> shift) & 0xFF, sc = (s >> shift) & 0xFF;
        Bits weighted = (Bits)((Halves)dc * (Halves)dA) + (Bits)((Halves)sc * (Halves)sA);
        Floats total = __builtin_convertvector((Ints)weighted, Floats);
        Ints quotient = __builtin_convertvector(total * above, Ints);
        same &= (quotient == __builtin_convertvector(total * below, Ints)) | (destHalf & (dc == sc));
        out |= (Bits)quotient << shift;
    }
    // A destination alpha of 0 makes the rule's f exactly 0, and its result exact.
    Ints done = same | (dA == 0) | opaque | clear;
    if (~LaneBits(done) & ((1u << W) - 1)) out = done ? out : RuleLanes<W>(d, s, out & 0xFF000000u);
    Bits result = opaque ? s : clear ? d : out;
    std::memcpy(dest, &result, sizeof result);
}

// Sixteen lanes with AVX-512's mask registers: GCC turns the comparisons of the generic
// form into scalar code at this width. The same single-precision steps as BlendLanes, in
// the same order, so the results are the same bits. Builtins rather than intrinsics, so
// that this inlines into the one function built for AVX-512.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
[[gnu::always_inline]] inline __mmask16 EqualLanes(__v16si a, __v16si b) {
    return __builtin_ia32_pcmpeqd512_mask(a, b, static_cast<__mmask16>(-1));
}

// Lanes where a >= b, as signed integers.
[[gnu::always_inline]] inline __mmask16 AtLeastLanes(__v16si a, __v16si b) {
    return __builtin_ia32_cmpd512_mask(a, b, 5, static_cast<__mmask16>(-1));
}

[[gnu::always_inline]] inline void BlendSixteenLanes(uint32_t* dest, const uint32_t* source) {
    typedef uint16_t Halves __attribute__((vector_size(64)));
    const __v16si zero = {}, byte = zero + 0xFF;
    __v16si d, s;
    std::memcpy(&d, dest, sizeof d);
    std::memcpy(&s, source, sizeof s);
    __v16si dA = (__v16si)((__v16su)d >> 24), sA = (__v16si)((__v16su)s >> 24);
    __mmask16 opaque = EqualLanes(sA, byte), clear = EqualLanes(sA, zero);
    __v16si n = __builtin_ia32_movdqa32_512_mask(dA + sA + 1, dA + sA, clear);
    __v16sf above = kAboveOne / __builtin_convertvector(n, __v16sf);
    __v16sf below = above * kBelowOverAbove;
    __v16si rest = (__v16si)((Halves)(byte - dA) * (Halves)sA);
    __v16si scaled = (__v16si)__builtin_ia32_pmulhuw512_mask((__v32hi)rest, (__v32hi)(zero + 0x8081), (__v32hi){},
                                                               static_cast<__mmask32>(-1));
    __v16si out = (dA + (scaled >> 7)) << 24;
    __mmask16 same = static_cast<__mmask16>(-1), destHalf = AtLeastLanes(dA, sA);
#pragma GCC unroll 3
    for (int shift = 0; shift < 24; shift += 8) {
        __v16si dc = (d >> shift) & byte, sc = (s >> shift) & byte;
        __v16si weighted = (__v16si)((Halves)dc * (Halves)dA) + (__v16si)((Halves)sc * (Halves)sA);
        __v16sf total = __builtin_convertvector(weighted, __v16sf);
        __v16si quotient = __builtin_convertvector(total * above, __v16si);
        same &= EqualLanes(quotient, __builtin_convertvector(total * below, __v16si)) | (destHalf & EqualLanes(dc, sc));
        out |= quotient << shift;
    }
    const __mmask16 redo = ~(same | EqualLanes(dA, zero) | opaque | clear);
    if (redo) {
        using Bits = Lanes<16>::Bits;
        Bits rule = RuleLanes<16>((Bits)d, (Bits)s, (Bits)out & 0xFF000000u);
        out = __builtin_ia32_movdqa32_512_mask((__v16si)rule, out, redo);
    }
    __v16si result = __builtin_ia32_movdqa32_512_mask(d, out, clear);
    result = __builtin_ia32_movdqa32_512_mask(s, result, opaque);
    std::memcpy(dest, &result, sizeof result);
}

[[gnu::always_inline]] inline void SixteenAlphaKinds(const uint32_t* source, unsigned& opaque, unsigned& clear) {
    __v16si pixels;
    std::memcpy(&pixels, source, sizeof pixels);
    __v16si alpha = (__v16si)((__v16su)pixels >> 24), zero = {};
    opaque = EqualLanes(alpha, zero + 0xFF);
    clear = EqualLanes(alpha, zero);
}
#pragma GCC diagnostic pop

// Which of W source pixels are fully opaque and which fully transparent, as lane bits.
template <int W>
[[gnu::always_inline]] inline void AlphaKinds(const uint32_t* source, unsigned& opaque, unsigned& clear) {
    typename Lanes<W>::Bits alpha;
    std::memcpy(&alpha, source, sizeof alpha);
    alpha >>= 24;
    opaque = LaneBits(alpha == 255);
    clear = LaneBits(alpha == 0);
}


template <int W>
[[gnu::always_inline]] inline void BlendRowIn(uint32_t* d, const uint32_t* s, int n) {
    const unsigned all = (1u << W) - 1;
    int i = 0;
    for (; i + W <= n; i += W) {
        unsigned opaque, clear;
        if constexpr (W == 16)
            SixteenAlphaKinds(s + i, opaque, clear);
        else
            AlphaKinds<W>(s + i, opaque, clear);
        // Runs of fully opaque or fully transparent source pixels, common in sprites,
        // take W pixels at a time without arithmetic.
        if (opaque == all) {
            std::memcpy(d + i, s + i, W * sizeof(uint32_t));
        } else if (clear != all) {
            if constexpr (W == 16)
                BlendSixteenLanes(d + i, s + i);
            else
                BlendLanes<W>(d + i, s + i);
        }
    }
    for (; i < n; ++i) d[i] = BlendPixel(d[i], s[i]);
}

void BlendFour(uint32_t* d, const uint32_t* s, int n) { BlendRowIn<4>(d, s, n); }

[[gnu::target("avx2")]] void BlendEight(uint32_t* d, const uint32_t* s, int n) { BlendRowIn<8>(d, s, n); }

[[gnu::target("avx512f,avx512bw,avx512dq")]] void BlendSixteen(uint32_t* d, const uint32_t* s, int n) {
    BlendRowIn<16>(d, s, n);
}

bool HasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

bool HasAvx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512dq");
}

#endif

}  // namespace

bool CanBlendAt(BlendWidth width) {
#if defined(__SSE2__)
    static const bool avx2 = HasAvx2(), avx512 = HasAvx512();
    if (width == BlendWidth::kSixteen) return avx512;
    return width != BlendWidth::kEight || avx2;
#else
    return width == BlendWidth::kOne;
#endif
}

void BlendPixels(uint32_t* dest, const uint32_t* source, int count, BlendWidth width) {
    switch (width) {
#if defined(__SSE2__)
    case BlendWidth::kSixteen:
        BlendSixteen(dest, source, count);
        return;
    case BlendWidth::kEight:
        BlendEight(dest, source, count);
        return;
    case BlendWidth::kFour:
        BlendFour(dest, source, count);
        return;
#endif
    default:
        for (int i = 0; i < count; ++i) dest[i] = BlendPixel(dest[i], source[i]);
    }
}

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

void SwapRedAndBlue(const uint32_t* from, uint32_t* to, size_t count, uint32_t setBits) {
    // Four at a time in vector registers: plain shifts and masks, which SSE2 has.
    typedef uint32_t Four __attribute__((vector_size(16)));
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        Four p;
        std::memcpy(&p, from + i, sizeof p);
        p = (p >> 16 & 0xFFu) | (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | setBits;
        std::memcpy(to + i, &p, sizeof p);
    }
    for (; i < count; ++i) {
        uint32_t p = from[i];
        to[i] = (p >> 16 & 0xFFu) | (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | setBits;
    }
}

void ReplacePixels(PixelImage& image, uint32_t from, uint32_t to) {
    std::replace(image.pixels.get(), image.pixels.get() + image.PixelCount(), from, to);
}

namespace {

// A row blended onto itself, from a copy of its source pixels. Apart, so that the copy's
// room on the stack is made only for such rows.
[[gnu::noinline]] void BlendFromCopy(uint32_t* dest, const uint32_t* source, int count, BlendWidth width) {
    uint32_t copy[kMaxImageSide];
    std::memcpy(copy, source, static_cast<size_t>(count) * sizeof(uint32_t));
    BlendPixels(dest, copy, count, width);
}

}  // namespace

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
    static const BlendWidth width = CanBlendAt(BlendWidth::kSixteen) ? BlendWidth::kSixteen
                                    : CanBlendAt(BlendWidth::kEight) ? BlendWidth::kEight
                                                                     : BlendWidth::kFour;
    const size_t bytes = static_cast<size_t>(w) * sizeof(uint32_t);
    // An image may be copied onto itself (hence memmove): a row blended onto itself
    // blends from a copy, so that every pixel meets its original source pixel whatever
    // the width blending runs at.
    const bool fromCopy = &dest == &source && y == sy;
    for (int row = 0; row < h; ++row) {
        uint32_t* d = dest.Row(y + row) + x;
        const uint32_t* s = source.Row(sy + row) + sx;
        if (source.opacity == kOpacityOpaque)
            std::memmove(d, s, bytes);
        else if (fromCopy)
            BlendFromCopy(d, s, w, width);
        else
            BlendPixels(d, s, w, width);
    }
    return true;
}
