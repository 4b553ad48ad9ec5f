// Pixel operations: the alpha table, blending against the double-precision rule written
// out plainly, image-to-image copies with their checks and clipping, fill and replace.
#include "pixels/pixels.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

// Red sits in the lowest byte and alpha in the highest, so Pixel(1, 2, 3, 4) is 0x04030201. The
// channels are not masked: a value above 255 would spill into the next channel, so callers keep
// each within a byte.
uint32_t Pixel(unsigned r, unsigned g, unsigned b, unsigned a) { return r | g << 8 | b << 16 | a << 24; }

// The rule as stated: colours weighted by the two alphas in double precision and
// truncated; alpha d + (255 - d) * (s / 255), truncated.
uint32_t Rule(uint32_t d, uint32_t s) {
    unsigned dA = d >> 24, sA = s >> 24;
    // An opaque source has to return before the weights are worked out: over an opaque destination
    // they would be 255/510 and mix half and half instead of covering it.
    if (sA == 255) return s;
    // This return also keeps two clear pixels away from the division below, which would be 0/0.
    if (sA == 0) return d;
    // The destination's weight. An opaque destination under alpha 128 gets 255/383, so red 200
    // under red 100 comes to 133.2 + 33.4 = 166.6, truncated to 166.
    double f = static_cast<double>(dA) / (dA + sA);
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        double D = (d >> shift) & 0xFF, S = (s >> shift) & 0xFF;
        out |= static_cast<uint32_t>(static_cast<int>(D * f + S * (1 - f))) << shift;
    }
    // Two alphas of 128 give 128 + 127 * 128/255 = 191.7, truncated to 191. The result cannot pass
    // 255, so it stays within the top byte.
    return out | static_cast<uint32_t>(static_cast<int>(dA + (255 - dA) * (sA / 255.0))) << 24;
}

// Gives a filled image whose opacity matches its colour. A test that then writes through Row has
// to set opacity to kOpacityUnknown when the new pixels differ in kind. The check is an EXPECT
// because a gtest ASSERT cannot stand in a function that returns a value.
PixelImage Make(int width, int height, uint32_t colour) {
    PixelImage image;
    EXPECT_TRUE(image.Allocate(width, height));
    FillPixels(image, colour);
    return image;
}

class PixelsTest : public ::testing::Test {};

TEST_F(PixelsTest, AlphaTableEnds) {
    for (unsigned a = 0; a < 256; ++a) {
        EXPECT_EQ(255, BlendedAlpha(a, 255)) << a;
        EXPECT_EQ(255, BlendedAlpha(255, a)) << a;
        // A clear destination adds nothing of its own, so the source's alpha comes through
        // unchanged; a table off by one in its rounding would show here.
        EXPECT_EQ(a, BlendedAlpha(0, a)) << a;
    }
    EXPECT_EQ(191, BlendedAlpha(128, 128));
}

TEST_F(PixelsTest, WorkedExamples) {
    const struct {
        uint32_t dest, expected;
        const char* why;
    } cases[] = {
        {Pixel(200, 0, 0, 255), Pixel(166, 0, 0, 255), "opaque destination: source weight 128/383"},
        {Pixel(200, 0, 0, 128), Pixel(150, 0, 0, 191), "equal alphas mix half and half"},
        {Pixel(200, 0, 0, 0), Pixel(100, 0, 0, 128), "a transparent destination takes the source"},
    };
    // The source is the same in each case, red 100 at alpha 128, so the differences come from the
    // destination's alpha and colour.
    for (const auto& c : cases) EXPECT_EQ(c.expected, BlendPixel(c.dest, Pixel(100, 0, 0, 128))) << c.why;
}

// Every pair of alphas with channel values that include the edges and equal pairs
// (where the rule's sum is an exact integer and rounding decides), through the copy
// that runs blended rows four pixels at a time.
TEST_F(PixelsTest, BlendedCopyMatchesTheRuleForEveryAlphaPair) {
    const unsigned values[] = {0, 1, 2, 100, 127, 128, 200, 254, 255};
    PixelImage dest, source;
    // One column for each destination alpha and one row for each source alpha: 256 x 256 pixels
    // hold each pair once per pattern.
    ASSERT_TRUE(dest.Allocate(256, 256));
    ASSERT_TRUE(source.Allocate(256, 256));
    for (unsigned pattern = 0; pattern < 10; ++pattern) {
        std::vector<uint32_t> expected(256 * 256);
        for (unsigned y = 0; y < 256; ++y)
            for (unsigned x = 0; x < 256; ++x) {
                // Each k stands for one channel of one pixel. With pattern 1 at x = 1, y = 1,
                // channel 1 takes index (7 + 13 + 1) % 9 = 3, the value 100. With pattern 0 the k
                // term vanishes, so all six channels are equal.
                auto pick = [&](unsigned k) { return values[(x * 7 + y * 13 + k * pattern) % 9]; };
                unsigned same = (x + y) & 0xFF;
                // Pattern 9 would repeat pattern 0, as k * 9 is 0 modulo 9. It holds a gradient
                // instead, with the same colours in source and destination, so that channel values
                // outside the short list are met too.
                uint32_t d = pattern == 9 ? Pixel(same, 255 - same, same, x) : Pixel(pick(1), pick(2), pick(3), x);
                uint32_t s = pattern == 9 ? Pixel(same, 255 - same, same, y) : Pixel(pick(4), pick(5), pick(6), y);
                dest.Row(y)[x] = d;
                source.Row(y)[x] = s;
                expected[y * 256 + x] = Rule(d, s);
            }
        // Writes through Row do not touch the opacity field. Without this a value that described
        // other pixels could choose the wrong way to copy.
        source.opacity = kOpacityUnknown;
        ASSERT_TRUE(BlitPixels(dest, source, 0, 0, 0, 0, 256, 256));
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(expected[i], dest.pixels[i]) << "pattern " << pattern << " pixel " << i;
    }
}

TEST_F(PixelsTest, RowTailsAndOddWidthsBlendLikeTheRest) {
    // Widths 1 to 9 cover a row shorter than four pixels, one and two whole groups of four, and
    // each possible remainder.
    for (int width = 1; width <= 9; ++width) {
        PixelImage dest = Make(width, 1, Pixel(10, 20, 30, 200)), source = Make(width, 1, 0);
        // Opaque and half-clear pixels alternate, so a group of four mixes both kinds and cannot
        // be treated as one.
        for (int x = 0; x < width; ++x) source.Row(0)[x] = Pixel(250, 5 * x, 90, x % 2 ? 128 : 255);
        source.opacity = kOpacityUnknown;
        BlitPixels(dest, source, 0, 0, 0, 0, width, 1);
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(Rule(Pixel(10, 20, 30, 200), source.Row(0)[x]), dest.Row(0)[x]) << width << ", " << x;
    }
}

// Each width this processor has, on random pixels (every alpha, opaque and clear runs
// among them) and on counts that leave tails; tests/pixels/blend_exhaustive_test.cpp proves
// each width on every case, natively.
TEST_F(PixelsTest, EveryWidthBlendsLikeTheRule) {
    // A fixed seed, so a failure comes back with the same pixels. The arithmetic wraps at 32 bits,
    // which unsigned types define. The state runs on from one width to the next and is not reset.
    uint32_t state = 12345;
    auto next = [&] { return state = state * 1664525u + 1013904223u; };
    for (BlendWidth width : {BlendWidth::kOne, BlendWidth::kFour, BlendWidth::kEight, BlendWidth::kSixteen}) {
        if (!CanBlendAt(width)) continue;
        for (int count : {1, 3, 4, 7, 8, 9, 15, 16, 17, 33, 255, 256, 257, 1000}) {
            std::vector<uint32_t> dest(count), source(count), expected(count);
            // Of each 32 pixels, 0 to 7 are random, 8 to 15 opaque, 16 to 23 random and 24 to 31
            // clear. Counts of 32 and less therefore see just the first of these runs.
            for (int i = 0; i < count; ++i) {
                dest[i] = next();
                // Runs of one alpha, and pixels equal to their destination, where the
                // rule's sum is whole.
                source[i] = i % 16 < 8 ? next() : (i % 32 < 16 ? 0xFF000000u : 0u) | (next() & 0xFFFFFF);
                // Each fifth pixel takes its destination's colours with a random alpha, even
                // inside an opaque or clear run, which breaks up those runs as well.
                if (i % 5 == 0) source[i] = (dest[i] & 0xFFFFFF) | (next() & 0xFF000000u);
                // Worked out before the blend, which overwrites dest.
                expected[i] = Rule(dest[i], source[i]);
            }
            BlendPixels(dest.data(), source.data(), count, width);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(expected[i], dest[i]) << "width " << static_cast<int>(width) << ", count " << count << ", pixel " << i;
        }
    }
}

// A row blended onto itself a few pixels along: every pixel blends the original
// source pixel, as if the source had been copied first.
TEST_F(PixelsTest, BlendingARowOntoItselfUsesTheOriginalPixels) {
    PixelImage image;
    ASSERT_TRUE(image.Allocate(40, 2));
    for (int x = 0; x < 40; ++x) {
        // No channel leaves its byte: at x = 39 red is 234, green 16 and alpha 217. The alphas run
        // from 100 to 217, so no pixel is simply copied or skipped.
        image.Row(0)[x] = Pixel(6 * x, 250 - 6 * x, x, 100 + 3 * x);
        image.Row(1)[x] = image.Row(0)[x];
    }
    image.opacity = kOpacityUnknown;
    for (int shift : {3, -3}) {
        // Taken anew for each shift, since the second one starts from the row the first has
        // already changed.
        std::vector<uint32_t> before(image.Row(0), image.Row(0) + 40);
        // Shift 3 copies columns 0..36 onto 3..39, where a plain left-to-right loop would read
        // column 3 after changing it. Shift -3 copies 3..39 onto 0..36, which catches a loop
        // running the other way.
        const int from = shift > 0 ? 0 : -shift, to = shift > 0 ? shift : 0;
        ASSERT_TRUE(BlitPixels(image, image, to, 0, from, 0, 37, 1));
        for (int x = 0; x < 37; ++x)
            EXPECT_EQ(Rule(before[to + x], before[from + x]), image.Row(0)[to + x]) << "shift " << shift << ", " << x;
    }
}

TEST_F(PixelsTest, OpaqueSourceIsCopiedAndTransparentOneLeavesTheDestination) {
    PixelImage dest = Make(3, 3, Pixel(1, 2, 3, 4)), opaque = Make(2, 2, Pixel(9, 8, 7, 255));
    ASSERT_TRUE(BlitPixels(dest, opaque, 1, 1, 0, 0, 2, 2));
    EXPECT_EQ(kOpacityOpaque, opaque.opacity);
    EXPECT_EQ(Pixel(1, 2, 3, 4), dest.Row(0)[0]);
    EXPECT_EQ(Pixel(9, 8, 7, 255), dest.Row(2)[2]);
    PixelImage clear = Make(3, 3, 0);
    // The copy answers true although no pixel changes: the result tells that the rectangles were
    // valid and met, not that something looks different.
    ASSERT_TRUE(BlitPixels(dest, clear, 0, 0, 0, 0, 3, 3));
    EXPECT_EQ(kOpacityTranslucent, clear.opacity);
    EXPECT_EQ(Pixel(1, 2, 3, 4), dest.Row(0)[0]);
    EXPECT_EQ(Pixel(9, 8, 7, 255), dest.Row(2)[2]);
}

TEST_F(PixelsTest, CopyChecksAndClipping) {
    // Source columns 0..5 carry their index in red; the destination is 4 x 2.
    PixelImage source = Make(6, 2, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x) source.Row(y)[x] = Pixel(x, y, 0, 255);
    // The mark `other` goes in the last pixel of row 1, so a refused copy that still wrote there
    // would be seen.
    const uint32_t blank = Pixel(99, 99, 99, 255), other = Pixel(7, 7, 7, 255);
    const struct {
        int x, y, sx, sy, w, h;
        bool copies;
        uint32_t row0[4];
        const char* why;
    } cases[] = {
        {-3, 0, 0, 0, 6, 1, true, {Pixel(3, 0, 0, 255), Pixel(4, 0, 0, 255), Pixel(5, 0, 0, 255), blank},
         "negative x starts at source column 3"},
        {2, 0, 0, 0, 6, 1, true, {blank, blank, Pixel(0, 0, 0, 255), Pixel(1, 0, 0, 255)},
         "the right edge cuts the copy"},
        {0, -1, 0, 0, 2, 2, true, {Pixel(0, 1, 0, 255), Pixel(1, 1, 0, 255), blank, blank},
         "negative y starts at source row 1"},
        {0, 0, 1, 0, 6, 1, false, {blank, blank, blank, blank}, "sx + w beyond the source copies nothing"},
        {0, 0, 0, 1, 1, 2, false, {blank, blank, blank, blank}, "sy + h beyond the source copies nothing"},
        {0, 0, -1, 0, 1, 1, false, {blank, blank, blank, blank}, "negative sx copies nothing"},
        {-6, 0, 0, 0, 5, 1, false, {blank, blank, blank, blank}, "entirely to the left"},
        {4, 0, 0, 0, 1, 1, false, {blank, blank, blank, blank}, "entirely to the right"},
        {0, 0, 0, 0, 0, 1, false, {blank, blank, blank, blank}, "zero width"},
        {INT_MAX, 0, 0, 0, 1, 1, false, {blank, blank, blank, blank}, "huge x"},
        {INT_MIN, 0, 0, 0, INT_MAX, 1, false, {blank, blank, blank, blank}, "x + w would overflow"},
        {0, 0, INT_MAX, 0, INT_MAX, 1, false, {blank, blank, blank, blank}, "sx + w would overflow"},
    };
    for (const auto& c : cases) {
        PixelImage dest = Make(4, 2, blank);
        dest.Row(1)[3] = other;
        // The two sides are treated differently: a rectangle that overhangs the destination is
        // clipped, one that overhangs the source is refused whole. With sx = 1 and w = 6 the end
        // is 7, past the 6 source columns, so not even the five that exist are copied.
        EXPECT_EQ(c.copies, BlitPixels(dest, source, c.x, c.y, c.sx, c.sy, c.w, c.h)) << c.why;
        for (int x = 0; x < 4; ++x) EXPECT_EQ(c.row0[x], dest.Row(0)[x]) << c.why << ", column " << x;
        if (!c.copies) {
            EXPECT_EQ(other, dest.Row(1)[3]) << c.why;
        }
    }
}

TEST_F(PixelsTest, OpacityFillAndReplace) {
    PixelImage image = Make(3, 2, kOpaqueWhite);
    EXPECT_EQ(kOpacityOpaque, image.opacity);
    // One pixel at alpha 254 is enough to make the whole image translucent.
    image.Row(1)[2] = Pixel(1, 2, 3, 254);
    image.opacity = kOpacityUnknown;
    ComputeOpacity(image);
    EXPECT_EQ(kOpacityTranslucent, image.opacity);

    FillPixels(image, Pixel(5, 6, 7, 0));
    EXPECT_EQ(kOpacityTranslucent, image.opacity);
    EXPECT_EQ(Pixel(5, 6, 7, 0), image.Row(1)[2]);

    image.Row(0)[0] = Pixel(5, 6, 7, 255);
    // The whole 32-bit value is compared, alpha included.
    ReplacePixels(image, Pixel(5, 6, 7, 0), 0);
    EXPECT_EQ(Pixel(5, 6, 7, 255), image.Row(0)[0]) << "differs only in alpha: kept";
    EXPECT_EQ(0u, image.Row(1)[2]);
}

TEST_F(PixelsTest, AllocateRefusesSidesOutsideTheLimits) {
    const struct {
        int width, height;
        bool ok;
    } cases[] = {{1, 1, true}, {2048, 2048, true}, {0, 5, false}, {5, 0, false}, {-1, 5, false},
                 {2049, 1, false}, {1, 2049, false}, {INT_MIN, INT_MIN, false}};
    for (const auto& c : cases) {
        PixelImage image;
        EXPECT_EQ(c.ok, image.Allocate(c.width, c.height)) << c.width << " x " << c.height;
        EXPECT_EQ(c.ok, image.pixels != nullptr);
        // A refused size leaves the image empty, with no pixels and width 0. The largest side
        // allowed is 2048, in both directions.
        EXPECT_EQ(c.ok ? c.width : 0, image.width);
    }
}

// Red and blue change places in every pixel, four at a time and in the pixels left over.
TEST_F(PixelsTest, SwappingRedAndBlue) {
    const struct {
        const char* why;
        uint32_t setBits;
    } cases[] = {{"alpha kept as it is", 0}, {"alpha set, as a capture does", 0xFF000000u}};
    for (const auto& c : cases)
        for (size_t count : {1u, 4u, 7u, 9u}) {
            // The target starts with a pattern that is no expected result, so a pixel left
            // unwritten fails the comparison.
            std::vector<uint32_t> from(count), to(count, 0x12345678u);
            for (size_t i = 0; i < count; ++i) from[i] = Pixel(10 + i, 20 + i, 30 + i, 40 + i);
            SwapRedAndBlue(from.data(), to.data(), count, c.setBits);
            for (size_t i = 0; i < count; ++i)
                EXPECT_EQ(Pixel(30 + i, 20 + i, 10 + i, 40 + i) | c.setBits, to[i]) << c.why << ", pixel " << i << " of " << count;
        }
}

}  // namespace
