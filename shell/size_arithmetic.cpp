#include "shell/size_arithmetic.h"

int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
    if (c == 0)
        return -1;
    int64_t product = static_cast<int64_t>(a) * b;
    int64_t divisor = c;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    // Half the divisor, added away from zero before the truncating division, does the rounding: 5
    // / 2 becomes (5 + 1) / 2 = 3, and -5 / 2 becomes -3.
    int64_t half = divisor / 2;
    int64_t result = product >= 0 ? (product + half) / divisor : (product - half) / divisor;
    if (result > INT32_MAX || result < -INT32_MAX)
        return -1;
    return static_cast<int32_t>(result);
}

int32_t ScaleForDpi(int32_t pixelsAt96, int32_t dpi) {
    return MulDivRound(pixelsAt96, dpi, kDefaultDpi);
}

int32_t PointSizeToHeight(int32_t pointSize, int32_t dpiY) {
    // Negated on unsigned numbers: MulDiv's -1 for an overflow must not become undefined behaviour.
    return static_cast<int32_t>(0u - static_cast<uint32_t>(MulDivRound(pointSize, dpiY, 720)));
}

int32_t ZoomedFontHeight(int32_t pointSize, int32_t dpiY, int32_t zoomPercent) {
    // Worked out on magnitudes, with the sign put back at the end: halves round away from zero as in MulDiv.
    constexpr int64_t kDivisor = 720 * 100;
    const int64_t sized = static_cast<int64_t>(pointSize) * dpiY; // exact: below 2^62 in magnitude
    const int64_t sizedMagnitude = sized < 0 ? -sized : sized;
    const int64_t zoomMagnitude = zoomPercent < 0 ? -static_cast<int64_t>(zoomPercent) : zoomPercent;
    int64_t height = INT32_MAX;
    if (zoomMagnitude == 0 || sizedMagnitude <= INT64_MAX / zoomMagnitude) {
        const int64_t product = sizedMagnitude * zoomMagnitude;
        height = (product + kDivisor / 2) / kDivisor;
        if (height == 0 && product != 0)
            height = 1;
        if (height > INT32_MAX)
            height = INT32_MAX;
    }
    const bool positive = (sized < 0) != (zoomPercent < 0); // a negative size gives a positive height
    return static_cast<int32_t>(positive ? height : -height);
}

uint32_t HeightToPointSize(int32_t height, int32_t dpiY) {
    uint32_t t = static_cast<uint32_t>(MulDivRound(height, 720, dpiY));
    // Height -16 at 96 dpi gives t = -120, and (5 + 120) / 10 * 10 = 120, that is 12 points.
    return (5u - t) / 10u * 10u;
}
