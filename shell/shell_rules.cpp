#include "shell/display_scale.h"

int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
    if (c == 0)
        return -1;
    int64_t product = static_cast<int64_t>(a) * b;
    int64_t divisor = c;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    int64_t half = divisor / 2;
    int64_t result = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
    if (result > INT32_MAX || result < -INT32_MAX)
        return -1;
    return static_cast<int32_t>(result);
}

int32_t ScaleForDpi(int32_t pixelsAt96, int32_t dpi) {
    return MulDivRound(pixelsAt96, dpi, kDefaultDpi);
}

StatusBarEdges ComputeStatusBarEdges(int32_t width, int32_t dpi) {
    // The two right-hand parts are 120 pixels wide at 96 dpi; the first takes the rest, but never less.
    const int32_t part = ScaleForDpi(120, dpi);
    const int32_t first = width - 2 * part > part ? width - 2 * part : part;
    const int32_t second = width - part > 2 * part ? width - part : 2 * part;
    return {{first, second, -1}};
}
