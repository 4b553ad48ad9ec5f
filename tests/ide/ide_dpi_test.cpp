// The IDE at the screen's scaling. ./torvale test runs these at 96 and again at 144 DPI: each
// test reads the screen's DPI and expects what the IDE sizes in pixels scaled by its ratio
// to 96, fonts of their points at that DPI, and what text sets (dialogs, the line-number
// margin) measured in those fonts. A WM_DPICHANGED, as Windows sends when a window moves to
// a monitor of another scaling, scales a window's parts while it is open; these tests send
// it themselves, Wine having one DPI for every monitor.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "ide/framework/dpi.h"

namespace {

TEST(DpiRules, ArtIsChosenForTheDpiAndNeverShownLargerThanDrawn) {
    const std::vector<int> sides = {16, 24, 32};
    const struct {
        UINT dpi;
        int side;
        const char* why;
    } cases[] = {
        {96, 16, "100 %: the images drawn for it"},
        {120, 16, "125 %: 20 pixels would do, and the 24 would be shown larger than drawn"},
        {144, 24, "150 %"},
        {168, 24, "175 %: the 24 rather than the 32 shown too large"},
        {192, 32, "200 %"},
        {288, 32, "300 %: the largest drawn"},
        {72, 16, "75 %: the smallest drawn"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.side, ArtSizeForDpi(sides, c.dpi)) << c.why;
}

TEST(DpiRules, LengthsFontsAndPlacementsScale) {
    const struct {
        int value;
        UINT dpi;
        int scaled;
        const char* why;
    } lengths[] = {
        {16, 96, 16, "96 DPI is the unit"},
        {16, 144, 24, "150 %"},
        {7, 144, 11, "10.5 rounds up"},
        {23, 120, 29, "28.75 rounds to the nearest"},
        {800, 192, 1600, "200 %"},
    };
    for (const auto& c : lengths) EXPECT_EQ(c.scaled, ScaleForDpi(c.value, c.dpi)) << c.why;
    const struct {
        int points;
        UINT dpi;
        int height;
        const char* why;
    } fonts[] = {
        {11, 96, -15, "14.67 pixels, rounded, as the character height (negative)"},
        {11, 144, -22, "a point is 2 pixels at 144 DPI"},
        {9, 96, -12, "the Output window's font"},
        {9, 144, -18, "the Output window's font at 150 %"},
        {8, 120, -13, "13.33 pixels at 125 %"},
    };
    for (const auto& c : fonts) EXPECT_EQ(c.height, FontHeightForDpi(c.points, c.dpi)) << c.why;
    const struct {
        RECT normal;
        UINT from;
        UINT to;
        RECT scaled;
        const char* why;
    } placements[] = {
        {{10, 20, 810, 620}, 96, 144, {10, 20, 1210, 920}, "the corner stays, the size grows by half"},
        {{10, 20, 1210, 920}, 144, 96, {10, 20, 810, 620}, "and back"},
        {{-300, 5, 500, 605}, 120, 120, {-300, 5, 500, 605}, "the same DPI: as it was"},
    };
    for (const auto& c : placements) {
        WINDOWPLACEMENT placement = {};
        placement.length = sizeof placement;
        placement.rcNormalPosition = c.normal;
        RECT r = ScalePlacement(placement, c.from, c.to).rcNormalPosition;
        EXPECT_TRUE(EqualRect(&c.scaled, &r)) << c.why << ": " << r.left << "," << r.top << "," << r.right << ","
                                               << r.bottom;
    }
}

}  // namespace
