#pragma once
// The document's encoding and line ending. Each value is also the item index of its list in the
// Save As dialog, and indexes the string ids of its display name.
#include <cstdint>

enum TextEncoding : int32_t {
    Ansi = 0,
    Utf16Le = 1,
    Utf16Be = 2,
    Utf8 = 3,
    Utf8Bom = 4,
};

enum LineEnding : int32_t {
    CrLf = 0,
    Lf = 1,
    Cr = 2,
};

inline constexpr int32_t kNoEncoding = -1; // fileEncoding when no encoding is shown
inline constexpr int kEncodingCount = 5;
inline constexpr int kLineEndingCount = 3;
