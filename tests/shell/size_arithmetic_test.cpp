#include "shell/size_arithmetic.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(SizeArithmetic, MulDivRoundsHalvesAwayFromZero) {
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

TEST(SizeArithmetic, PixelSizesScaleFrom96DotsPerInch) {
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

struct PointSizeCase {
    int32_t height;
    int32_t dpi;
    uint32_t stored;
};

TEST(SizeArithmetic, HeightsSaveAsPointSizesRoundedToWholePoints) {
    const PointSizeCase cases[] = {
        {-13, 96, 100},        // -97.5 tenths rounds to -98; 10.3 points -> 10
        {-15, 96, 110},        // -112.5 -> -113 -> 11 points
        {-16, 96, 120},        // exactly 12 points
        {-11, 96, 80},         // -82.5 -> -83 -> 8 points
        {-20, 96, 150},        // exactly 15 points
        {-17, 120, 100},       // -102 -> 10 points at 120 dpi
        {-13, 120, 80},        // -78 -> 8 points at 120 dpi
        {13, 96, 4294967200u}, // a positive height goes through the unsigned arithmetic as it stands
    };
    for (const PointSizeCase& c : cases)
        EXPECT_EQ(HeightToPointSize(c.height, c.dpi), c.stored) << "height " << c.height << " at " << c.dpi;
}

TEST(SizeArithmetic, PointSizesGiveHeightsForTheScreen) {
    const struct {
        int32_t pointSize, dpi, height;
    } cases[] = {{100, 96, -13},  {110, 96, -15},  {120, 96, -16}, {100, 120, -17},
                 {100, 144, -20}, {100, 192, -27}, {90, 192, -24}, {0, 96, 0}};
    for (auto& c : cases)
        EXPECT_EQ(PointSizeToHeight(c.pointSize, c.dpi), c.height) << c.pointSize << " at " << c.dpi;
}

// The font follows the monitor's DPI, the stored size must not: a whole point size made into a height at any
// DPI gives the same size back.
TEST(SizeArithmetic, WholePointSizesComeBackFromTheirHeightAtEveryDpi) {
    for (int32_t dpi : {96, 120, 144, 168, 192, 240, 288}) {
        for (int32_t points = 6; points <= 72; ++points)
            EXPECT_EQ(HeightToPointSize(PointSizeToHeight(points * 10, dpi), dpi), uint32_t(points * 10))
                << points << " points at " << dpi << " dpi";
    }
}

// The zoomed edit font: worked out by hand, -(points * dpi * zoom / 72000) with halves away from zero.
TEST(SizeArithmetic, ZoomedHeightsScaleThePointSizeAtTheDpi) {
    const struct {
        int32_t pointSize, dpi, zoom, height;
    } cases[] = {
        {100, 96, 100, -13},  // 13.33
        {100, 96, 110, -15},  // 14.67
        {100, 96, 150, -20},  // exactly 20
        {100, 96, 200, -27},  // 26.67
        {100, 96, 500, -67},  // 66.67
        {100, 96, 10, -1},    // 1.33
        {100, 192, 100, -27}, // 26.67
        {100, 192, 200, -53}, // 53.33
        {100, 192, 500, -133},
        {100, 192, 10, -3},  // 2.67
        {90, 96, 50, -6},    // exactly 6
        {75, 96, 50, -5},    // exactly 5
        {105, 96, 10, -1},   // 1.4
        {10, 96, 10, -1},    // 0.13: never 0, which would ask for the default size
        {0, 96, 150, 0},     // no size stays no size
        {-100, 96, 150, 20}, // a negative size, as a LOGFONT's cell height, keeps its sign
        {INT32_MAX, 192, 500, -INT32_MAX},
        {INT32_MIN, 192, 500, INT32_MAX},
        {100, 96, INT32_MAX, -286331153}, // 9600 * (2^31 - 1) / 72000, held in 64 bits on the way
    };
    for (auto& c : cases)
        EXPECT_EQ(ZoomedFontHeight(c.pointSize, c.dpi, c.zoom), c.height)
            << c.pointSize << " tenths at " << c.dpi << " dpi, " << c.zoom << "%";
}

TEST(SizeArithmetic, ZoomAtOneHundredPercentIsThePlainHeight) {
    for (int32_t dpi : {72, 96, 120, 144, 168, 192, 288})
        for (int32_t pointSize = 10; pointSize <= 7200; pointSize += 5)
            ASSERT_EQ(ZoomedFontHeight(pointSize, dpi, 100), PointSizeToHeight(pointSize, dpi))
                << pointSize << " tenths at " << dpi << " dpi";
}

} // namespace
