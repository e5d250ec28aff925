#include "shell/text_lines.h"

#include <bit>
#include <cstddef>

#include "shell/kernel_simd.h"
#include "shell/utf16_units.h"

namespace {

using namespace kernel;

// Counts the units at first..to - 1 that pass `unit` and follow a unit that passes `before` (first >= 1).
// The vector forms take eight units and the eight before them and give a lane of all ones for each pass.
template <class Scalar, class Vector>
uint32_t CountFollowing(const char16_t* text, uint32_t first, uint32_t to, Scalar scalar, Vector vector) {
    uint64_t count = 0;
    uint32_t j = first;
#if defined(__SSE2__)
    while (to >= 8 && j <= to - 8) {
        // 16-bit lane counters, emptied into the total before they can overflow.
        __m128i lanes = _mm_setzero_si128();
        const uint32_t steps = (to - j) / 8 < 32768 ? (to - j) / 8 : 32768;
        for (uint32_t k = 0; k < steps; ++k, j += 8)
            lanes = _mm_sub_epi16(lanes, vector(simd::Load(text + j - 1), simd::Load(text + j)));
        alignas(16) uint16_t sums[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(sums), lanes);
        for (uint16_t sum : sums)
            count += sum;
    }
#endif
    for (; j < to; ++j)
        count += scalar(text[j - 1], text[j]);
    return static_cast<uint32_t>(count);
}

bool IsBreak(char16_t before, char16_t unit) {
    return unit == kLf && before == kCr;
}

bool IsPairEnd(char16_t before, char16_t unit) {
    return IsLowSurrogate(unit) && IsHighSurrogate(before);
}

#if defined(__SSE2__)
__m128i Breaks(__m128i before, __m128i units) {
    return _mm_and_si128(_mm_cmpeq_epi16(units, _mm_set1_epi16(kLf)), _mm_cmpeq_epi16(before, _mm_set1_epi16(kCr)));
}

__m128i PairEnds(__m128i before, __m128i units) {
    const __m128i halfMask = _mm_set1_epi16(static_cast<short>(0xFC00));
    return _mm_and_si128(_mm_cmpeq_epi16(_mm_and_si128(units, halfMask), _mm_set1_epi16(static_cast<short>(0xDC00))),
                         _mm_cmpeq_epi16(_mm_and_si128(before, halfMask), _mm_set1_epi16(static_cast<short>(0xD800))));
}
#else
constexpr std::nullptr_t Breaks = nullptr; // no vector form without SSE2
constexpr std::nullptr_t PairEnds = nullptr;
#endif

} // namespace

uint32_t BreaksBetween(const char16_t* text, uint32_t from, uint32_t to) {
    // An LF at 0 follows nothing.
    const uint32_t first = from > 0 ? from : 1;
    return first < to ? CountFollowing(text, first, to, IsBreak, Breaks) : 0;
}

uint32_t LineStartBefore(const char16_t* text, uint32_t position) {
    // The LFs at 1..position - 1, from the last one back; a break's line starts after its LF.
    uint32_t j = position;
#if defined(__SSE2__)
    for (; j >= 9; j -= 8) {
        const unsigned mask = simd::Mask(Breaks(simd::Load(text + j - 9), simd::Load(text + j - 8)));
        if (mask != 0)
            return j - 8 + static_cast<uint32_t>(31 - std::countl_zero(mask)) / 2 + 1;
    }
#endif
    for (; j > 1; --j) {
        if (IsBreak(text[j - 2], text[j - 1]))
            return j;
    }
    return 0;
}

int64_t LineStartOf(const char16_t* text, uint32_t length, uint32_t line) {
    if (line == 0)
        return 0;
    // Counted a stretch at a time; the stretch that holds the break is walked unit by unit.
    constexpr uint32_t kStretch = 1u << 16;
    uint32_t seen = 0;
    for (uint32_t from = 0; from < length;) {
        const uint32_t to = length - from > kStretch ? from + kStretch : length;
        const uint32_t breaks = BreaksBetween(text, from, to);
        if (seen + breaks >= line) {
            uint32_t reached = seen;
            for (uint32_t j = from > 0 ? from : 1; j < to; ++j) {
                if (IsBreak(text[j - 1], text[j]) && ++reached == line)
                    return static_cast<int64_t>(j) + 1;
            }
        }
        seen += breaks;
        from = to;
    }
    return -1;
}

uint32_t CharactersBetween(const char16_t* text, uint32_t from, uint32_t to) {
    if (to <= from)
        return 0;
    return to - from - (from + 1 < to ? CountFollowing(text, from + 1, to, IsPairEnd, PairEnds) : 0);
}

TextLine LineOf(const char16_t* text, uint32_t position) {
    return {BreaksBetween(text, 0, position), LineStartBefore(text, position)};
}

TextLine LineOfFrom(const char16_t* text, uint32_t from, TextLine known, uint32_t position) {
    if (position >= from) {
        const uint32_t breaks = BreaksBetween(text, from, position);
        return {known.index + breaks, breaks > 0 ? LineStartBefore(text, position) : known.start};
    }
    const uint32_t breaks = BreaksBetween(text, position, from);
    return {known.index - breaks, breaks > 0 ? LineStartBefore(text, position) : known.start};
}

LineAndColumn LineAndColumnOf(const char16_t* text, uint32_t position, TextLine line) {
    return {line.index + 1, CharactersBetween(text, line.start, position) + 1};
}
