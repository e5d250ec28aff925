#pragma once
// Sizes at the display's scale: the program's own pixel sizes are given at 96 dots per inch and scaled to the
// DPI of the window that shows them, with the platform's rounding.
#include <cstdint>

inline constexpr int32_t kDefaultDpi = 96;

// The platform's MulDiv: a * b / c rounded to the nearest integer (halves away from zero); -1 when c is 0
// or the result does not fit in 32 bits.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c);

// A size in pixels at 96 dots per inch, at dpi.
int32_t ScaleForDpi(int32_t pixelsAt96, int32_t dpi);

// The three part edges of a status bar whose client area is width pixels wide, at dpi: the 96-dpi rule
// "the larger of w - 240 and 120, the larger of w - 120 and 240, the right end (-1)" with its sizes scaled.
struct StatusBarEdges {
    int32_t edges[3];
};
StatusBarEdges ComputeStatusBarEdges(int32_t width, int32_t dpi);
