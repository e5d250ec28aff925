#pragma once
// The shell's decisions that need no window: the window code gathers what they read and only calls them.
#include <cstdint>

// The three part edges of a status bar whose client area is width pixels wide, at dpi: the 96-dpi rule
// "the larger of w - 240 and 120, the larger of w - 120 and 240, the right end (-1)" with its sizes scaled.
struct StatusBarEdges {
    int32_t edges[3];
};
StatusBarEdges ComputeStatusBarEdges(int32_t width, int32_t dpi);
