// Blending at every width against the double-precision rule, for every destination
// alpha, every translucent source alpha (1..254) and every pair of channel values: the
// fast paths find the rule's value in single precision and must never differ from it.
// Billions of cases, so this program is built optimised and without the sanitizers.
#include "pixels/pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each pixel carries three (destination, source) pairs of channel values, one per
// channel, so that rows of kRowPixels hold all 65536 pairs.
constexpr int kPairs = 256 * 256;
constexpr int kRowPixels = (kPairs + 2) / 3;

TEST(BlendExhaustiveTest, EveryWidthGivesTheRuleInEveryCase) {
    std::vector<BlendWidth> widths;
    for (BlendWidth width : {BlendWidth::kFour, BlendWidth::kEight, BlendWidth::kSixteen})
        if (CanBlendAt(width)) widths.push_back(width);
    ASSERT_FALSE(widths.empty()) << "no fast width to check";
    std::vector<uint32_t> destColours(kRowPixels), sourceColours(kRowPixels), source(kRowPixels);
    std::vector<uint32_t> expected(kRowPixels), dest(kRowPixels);
    for (int i = 0; i < kRowPixels; ++i)
        for (int shift = 0; shift < 24; shift += 8) {
            const int pair = std::min(3 * i + shift / 8, kPairs - 1);
            destColours[i] |= static_cast<uint32_t>(pair & 0xFF) << shift;
            sourceColours[i] |= static_cast<uint32_t>(pair >> 8) << shift;
        }
    double destPart[256], sourcePart[256];
    long long wrong = 0;
    for (unsigned sA = 1; sA < 255; ++sA)
        for (unsigned dA = 0; dA < 256; ++dA) {
            // The rule's products, each rounded as the rule rounds it; its sum and
            // truncation are below.
            const double f = static_cast<double>(dA) / (dA + sA), g = 1.0 - f;
            for (int v = 0; v < 256; ++v) {
                destPart[v] = v * f;
                sourcePart[v] = v * g;
            }
            const uint32_t alpha = static_cast<uint32_t>(static_cast<int>(dA + (255 - dA) * (sA / 255.0))) << 24;
            for (int i = 0; i < kRowPixels; ++i) {
                uint32_t rule = alpha;
                for (int shift = 0; shift < 24; shift += 8)
                    rule |= static_cast<uint32_t>(static_cast<int>(destPart[destColours[i] >> shift & 0xFF] +
                                                                   sourcePart[sourceColours[i] >> shift & 0xFF]))
                            << shift;
                expected[i] = rule;
                source[i] = sourceColours[i] | sA << 24;
            }
            for (BlendWidth width : widths) {
                for (int i = 0; i < kRowPixels; ++i) dest[i] = destColours[i] | dA << 24;
                BlendPixels(dest.data(), source.data(), kRowPixels, width);
                for (int i = 0; i < kRowPixels; ++i)
                    if (dest[i] != expected[i] && ++wrong <= 10)
                        ADD_FAILURE() << "width " << static_cast<int>(width) << ", destination " << std::hex
                                      << (destColours[i] | dA << 24) << ", source " << source[i] << ": " << dest[i]
                                      << ", the rule " << expected[i];
            }
        }
    EXPECT_EQ(0, wrong);
}

}  // namespace
