#include "shell/display_scale.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(DisplayScale, MulDivRoundsHalvesAwayFromZero) {
    const struct {
        int32_t a, b, c, result;
    } cases[] = {
        {-13, 720, 96, -98}, {13, 720, 96, 98}, {-15, 720, 96, -113},  {5, 1, 2, 3},
        {-5, 1, 2, -3},      {5, 1, -2, -3},    {-5, 1, -2, 3},        {7, 1, 3, 2},
        {8, 1, 3, 3},        {1, 1, 0, -1},     {INT32_MAX, 2, 1, -1}, {INT32_MAX, 1, 1, INT32_MAX},
        {0, 5, 7, 0},
    };
    for (auto& c : cases)
        EXPECT_EQ(MulDivRound(c.a, c.b, c.c), c.result) << c.a << " * " << c.b << " / " << c.c;
}

TEST(DisplayScale, PixelSizesScaleFrom96DotsPerInch) {
    const struct {
        int32_t pixels, dpi, scaled;
    } cases[] = {
        {24, 96, 24},    {24, 120, 30},   {24, 144, 36},   {24, 192, 48}, // the batch lists' entry height
        {120, 120, 150}, {120, 144, 180}, {120, 168, 210}, {120, 192, 240}, {7, 120, 9}, // 8.75 rounds up
        {5, 144, 8},                                                                     // 7.5: halves away from zero
        {3, 72, 2},                                                                      // below 96 dpi too (2.25)
        {0, 192, 0},
    };
    for (auto& c : cases)
        EXPECT_EQ(ScaleForDpi(c.pixels, c.dpi), c.scaled) << c.pixels << " at " << c.dpi << " dpi";
}

TEST(DisplayScale, StatusBarEdgesKeepTheRightPartsScaled) {
    const struct {
        int32_t width, dpi, edge0, edge1;
    } cases[] = {
        // 96 dpi: the two right-hand parts 120 pixels wide; below 360 pixels the edges stop at 120 and 240.
        {300, 96, 120, 240},
        {1000, 96, 760, 880},
        {0, 96, 120, 240},
        {359, 96, 120, 240},
        {360, 96, 120, 240},
        {361, 96, 121, 241},
        {500, 96, 260, 380},
        // The same rule with 150, 180 and 240 pixels.
        {300, 120, 150, 300},
        {1250, 120, 950, 1100},
        {450, 144, 180, 360},
        {541, 144, 181, 361},
        {1500, 144, 1140, 1320},
        {600, 192, 240, 480},
        {2000, 192, 1520, 1760},
        {719, 192, 240, 480},
        {721, 192, 241, 481},
    };
    for (auto& c : cases) {
        const StatusBarEdges e = ComputeStatusBarEdges(c.width, c.dpi);
        EXPECT_EQ(e.edges[0], c.edge0) << "width " << c.width << " at " << c.dpi << " dpi";
        EXPECT_EQ(e.edges[1], c.edge1) << "width " << c.width << " at " << c.dpi << " dpi";
        EXPECT_EQ(e.edges[2], -1);
    }
}

} // namespace
