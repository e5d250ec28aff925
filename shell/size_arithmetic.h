#pragma once
// Sizes between resolutions, with the platform's rounding: MulDiv, a size given at 96 dots per inch at another
// DPI, and a font's point size as a LOGFONT height and back. The display, the settings and the printer share it.
#include <cstdint>

inline constexpr int32_t kDefaultDpi = 96;

// The point sizes the Font dialog lets the user choose, in tenths of a point: the program gives the dialog
// these limits, and a stored size outside them is not taken.
inline constexpr int32_t kSmallestPointSize = 10;   // 1 point
inline constexpr int32_t kLargestPointSize = 16380; // 1638 points

// The platform's MulDiv: a * b / c rounded to the nearest integer (halves away from zero); -1 when c is 0
// or the result does not fit in 32 bits.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c);

// A size in pixels at 96 dots per inch, at dpi.
int32_t ScaleForDpi(int32_t pixelsAt96, int32_t dpi);

// The LOGFONT height of a font of pointSize tenths of a point at dpiY dots per inch: -MulDiv(pointSize, dpiY, 720).
int32_t PointSizeToHeight(int32_t pointSize, int32_t dpiY);
// The height of that font at zoomPercent percent of its size: -(pointSize * dpiY * zoomPercent / 72000),
// rounded as MulDiv rounds, the same as PointSizeToHeight at 100 percent. Never 0 (a LOGFONT's "any size")
// for a font that has a size, and held within 32 bits.
int32_t ZoomedFontHeight(int32_t pointSize, int32_t dpiY, int32_t zoomPercent);
// The stored "iPointSize": tenths of a point rounded to a whole point, computed on unsigned 32-bit numbers.
uint32_t HeightToPointSize(int32_t height, int32_t dpiY);
