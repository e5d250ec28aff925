#pragma once
// What the hot loops over the text share (the codec's kernels in document/, the line scan of
// shell/text_lines.cpp): the units they look for and write, and the SSE2 steps, for builds with SSE2.

namespace kernel {
inline constexpr char16_t kCr = 0x000D;
inline constexpr char16_t kLf = 0x000A;
inline constexpr char16_t kReplacement = 0xFFFD;
} // namespace kernel

#if defined(__SSE2__)
#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace simd {

inline __m128i Load(const void* p) {
    return _mm_loadu_si128(static_cast<const __m128i*>(p));
}
inline void Store(void* p, __m128i v) {
    _mm_storeu_si128(static_cast<__m128i*>(p), v);
}
// Index of the unit (two mask bits each) of the lowest set bit of a 16-bit compare mask.
inline size_t FirstUnit(unsigned mask) {
    return static_cast<size_t>(std::countr_zero(mask)) / 2;
}
inline __m128i SwapBytes(__m128i v) {
    return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
}
// Bit per unit (two mask bits each) of the units of v at or above 0x80.
inline unsigned NonAsciiUnits(__m128i v) {
    __m128i high = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80)));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128()))) ^ 0xFFFFu;
}
// The sums of the byte lanes of v (each counted at most 255 times).
inline uint64_t SumBytes(__m128i v) {
    __m128i sums = _mm_sad_epu8(v, _mm_setzero_si128());
    return static_cast<uint64_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<uint64_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
}
inline unsigned Mask(__m128i v) {
    return static_cast<unsigned>(_mm_movemask_epi8(v));
}
inline __m128i AtLeast(__m128i v, int byte) {
    return _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(static_cast<char>(byte))), v);
}
inline __m128i Equal(__m128i v, int byte) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(byte)));
}
// Signed bytes: the trail bytes 80 to BF are those below C0, and so on.
inline __m128i SignedBelow(__m128i v, int byte) {
    return _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(byte)));
}

} // namespace simd
#endif
