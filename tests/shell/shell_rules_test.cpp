#include "shell/shell_rules.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(ShellRules, StatusBarEdgesKeepTheRightPartsScaled) {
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
