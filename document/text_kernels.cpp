#include "document/text_kernels.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/utf_convert.h"

namespace {

constexpr char16_t kCr = 0x000D;
constexpr char16_t kLf = 0x000A;
constexpr char16_t kReplacement = 0xFFFD;

#if defined(__SSE2__)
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
#endif

} // namespace

bool IsSevenBitText(const uint8_t* bytes, size_t size) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 64 <= size; i += 64) {
        __m128i a = Load(bytes + i), b = Load(bytes + i + 16), c = Load(bytes + i + 32), d = Load(bytes + i + 48);
        __m128i high = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
        __m128i low = _mm_min_epu8(_mm_min_epu8(a, b), _mm_min_epu8(c, d));
        if (_mm_movemask_epi8(_mm_or_si128(high, _mm_cmpeq_epi8(low, zero))) != 0)
            return false;
    }
#endif
    for (; i < size; ++i) {
        if (bytes[i] == 0 || bytes[i] >= 0x80)
            return false;
    }
    return true;
}

Utf8DecodeResult DecodeUtf8(const uint8_t* bytes, size_t size, char16_t* out, size_t capacity, bool strict) {
    size_t i = 0;
    size_t o = 0;
    while (i < size) {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        while (i + 16 <= size) {
            __m128i v = Load(bytes + i);
            unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(v));
            if (out) {
                if (o + 16 > capacity)
                    break;
                // Widened optimistically: units past the first non-ASCII byte are overwritten below.
                Store(out + o, _mm_unpacklo_epi8(v, zero));
                Store(out + o + 8, _mm_unpackhi_epi8(v, zero));
            }
            if (mask == 0) {
                i += 16;
                o += 16;
                continue;
            }
            size_t ascii = static_cast<size_t>(std::countr_zero(mask));
            i += ascii;
            o += ascii;
            break;
        }
        if (i >= size)
            break;
#endif
        uint8_t lead = bytes[i];
        if (lead < 0x80) {
            if (out) {
                if (o >= capacity)
                    return {Utf8DecodeStatus::NoRoom, 0};
                out[o] = lead;
            }
            ++o;
            ++i;
            continue;
        }
        int trail = 0;
        uint8_t low = 0x80;
        uint8_t high = 0xBF;
        char32_t c = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            trail = 1;
            c = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trail = 2;
            c = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0; // shorter forms are overlong
            else if (lead == 0xED)
                high = 0x9F; // D800 to DFFF are surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trail = 3;
            c = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F; // nothing above U+10FFFF
        }
        size_t j = i + 1;
        bool valid = trail > 0;
        for (int k = 0; valid && k < trail; ++k, ++j) {
            if (j >= size || bytes[j] < low || bytes[j] > high) {
                valid = false;
                break;
            }
            c = (c << 6) | (bytes[j] & 0x3F);
            low = 0x80;
            high = 0xBF;
        }
        if (!valid) {
            if (strict)
                return {Utf8DecodeStatus::Invalid, 0};
            c = kReplacement;
        }
        i = j; // past the sequence, or past its longest valid start when it is ill-formed
        size_t units = c >= 0x10000 ? 2 : 1;
        if (out) {
            if (o + units > capacity)
                return {Utf8DecodeStatus::NoRoom, 0};
            if (units == 2) {
                out[o] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                out[o + 1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                out[o] = static_cast<char16_t>(c);
            }
        }
        o += units;
    }
    return {Utf8DecodeStatus::Ok, static_cast<uint32_t>(o)};
}

namespace {

// The UTF-8 form of the unit at text[i]: its length, and how many units it took (2 for a pair).
inline int Utf8FormAt(const char16_t* text, size_t i, size_t count, uint8_t bytes[4], size_t* taken) {
    char32_t c = text[i];
    *taken = 1;
    if (IsHighSurrogate(text[i]) && i + 1 < count && IsLowSurrogate(text[i + 1])) {
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        *taken = 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
        c = kReplacement;
    }
    if (c < 0x80) {
        bytes[0] = static_cast<uint8_t>(c);
        return 1;
    }
    if (c < 0x800) {
        bytes[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
        bytes[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        bytes[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
        bytes[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
        bytes[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
        return 3;
    }
    bytes[0] = static_cast<uint8_t>(0xF0 | (c >> 18));
    bytes[1] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
    bytes[2] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
    bytes[3] = static_cast<uint8_t>(0x80 | (c & 0x3F));
    return 4;
}

#if defined(__SSE2__)
// Bit per unit (two mask bits each) of the units of v at or above 0x80.
inline unsigned NonAsciiUnits(__m128i v) {
    __m128i high = _mm_and_si128(v, _mm_set1_epi16(static_cast<short>(0xFF80)));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128()))) ^ 0xFFFFu;
}
#endif

} // namespace

uint64_t Utf8LengthOfUtf16(const char16_t* text, size_t count) {
    uint64_t length = 0;
    size_t i = 0;
    while (i < count) {
#if defined(__SSE2__)
        while (i + 8 <= count) {
            unsigned mask = NonAsciiUnits(Load(text + i));
            if (mask == 0) {
                i += 8;
                length += 8;
                continue;
            }
            size_t ascii = FirstUnit(mask);
            i += ascii;
            length += ascii;
            break;
        }
        if (i >= count)
            break;
#endif
        uint8_t form[4];
        size_t taken;
        length += static_cast<uint64_t>(Utf8FormAt(text, i, count, form, &taken));
        i += taken;
    }
    return length;
}

uint32_t EncodeUtf8(const char16_t* text, size_t count, uint8_t* out, size_t capacity) {
    size_t i = 0;
    size_t o = 0;
    while (i < count) {
#if defined(__SSE2__)
        while (i + 8 <= count && o + 8 <= capacity) {
            __m128i v = Load(text + i);
            unsigned mask = NonAsciiUnits(v);
            // Narrowed optimistically; bytes past the first non-ASCII unit are overwritten below.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out + o), _mm_packus_epi16(v, v));
            if (mask == 0) {
                i += 8;
                o += 8;
                continue;
            }
            size_t ascii = FirstUnit(mask);
            i += ascii;
            o += ascii;
            break;
        }
        if (i >= count)
            break;
#endif
        uint8_t form[4];
        size_t taken;
        int n = Utf8FormAt(text, i, count, form, &taken);
        if (o + static_cast<size_t>(n) > capacity)
            return 0;
        std::memcpy(out + o, form, static_cast<size_t>(n));
        o += static_cast<size_t>(n);
        i += taken;
    }
    return static_cast<uint32_t>(o);
}

void SwapUnitBytes(const void* in, void* out, size_t units) {
    const uint8_t* src = static_cast<const uint8_t*>(in);
    uint8_t* dst = static_cast<uint8_t*>(out);
    size_t k = 0;
#if defined(__SSE2__)
    for (; k + 8 <= units; k += 8) {
        __m128i v = Load(src + 2 * k);
        Store(dst + 2 * k, _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)));
    }
#endif
    for (; k < units; ++k) {
        dst[2 * k] = src[2 * k + 1];
        dst[2 * k + 1] = src[2 * k];
    }
}

LineBreakCounts CountLineBreaks(char16_t* text, size_t count) {
    // A pair is an LF right after a CR: no running flag is needed, only the unit before. A NUL turned into
    // a space is no CR, as the NUL was not either.
    uint64_t crs = 0;
    uint64_t lfs = 0;
    uint64_t pairs = 0;
    size_t i = 0;
    auto scalar = [&](size_t k) {
        char16_t u = text[k];
        if (u == 0) {
            text[k] = u' ';
        } else if (u == kCr) {
            ++crs;
        } else if (u == kLf) {
            ++lfs;
            pairs += k > 0 && text[k - 1] == kCr;
        }
    };
    if (count > 0)
        scalar(i++);
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi16(kCr);
    const __m128i lf = _mm_set1_epi16(kLf);
    const __m128i zero = _mm_setzero_si128();
    const __m128i space = _mm_set1_epi16(u' ');
    while (i + 8 <= count) {
        // 16-bit lane counters, emptied into the totals before they can overflow.
        __m128i crLanes = zero, lfLanes = zero, pairLanes = zero;
        size_t end = count - i >= 8 * 32768 ? i + 8 * 32768 : i + (count - i) / 8 * 8;
        for (; i < end; i += 8) {
            __m128i v = Load(text + i);
            __m128i before = Load(text + i - 1);
            __m128i isCr = _mm_cmpeq_epi16(v, cr);
            __m128i isLf = _mm_cmpeq_epi16(v, lf);
            crLanes = _mm_sub_epi16(crLanes, isCr);
            lfLanes = _mm_sub_epi16(lfLanes, isLf);
            pairLanes = _mm_sub_epi16(pairLanes, _mm_and_si128(isLf, _mm_cmpeq_epi16(before, cr)));
            __m128i isNul = _mm_cmpeq_epi16(v, zero);
            if (_mm_movemask_epi8(isNul) != 0)
                Store(text + i, _mm_or_si128(_mm_andnot_si128(isNul, v), _mm_and_si128(isNul, space)));
        }
        alignas(16) uint16_t lanes[3][8];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), crLanes);
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), lfLanes);
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), pairLanes);
        for (int k = 0; k < 8; ++k) {
            crs += lanes[0][k];
            lfs += lanes[1][k];
            pairs += lanes[2][k];
        }
    }
#endif
    for (; i < count; ++i)
        scalar(i);
    LineBreakCounts counts;
    counts.pairs = static_cast<uint32_t>(pairs);
    counts.loneCr = static_cast<uint32_t>(crs - pairs);
    counts.loneLf = static_cast<uint32_t>(lfs - pairs);
    return counts;
}

void NormaliseLineBreaks(const char16_t* in, size_t count, char16_t* out) {
    size_t i = 0;
    size_t o = 0;
    while (i < count) {
#if defined(__SSE2__)
        const __m128i cr = _mm_set1_epi16(kCr);
        const __m128i lf = _mm_set1_epi16(kLf);
        // Each store stays inside out: what remains to be written is never less than what remains to read.
        while (i + 8 <= count) {
            __m128i v = Load(in + i);
            unsigned mask =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(v, cr), _mm_cmpeq_epi16(v, lf))));
            Store(out + o, v);
            if (mask == 0) {
                i += 8;
                o += 8;
                continue;
            }
            size_t plain = FirstUnit(mask);
            i += plain;
            o += plain;
            break;
        }
        if (i >= count)
            break;
#endif
        char16_t u = in[i];
        if (u == kCr) {
            out[o++] = kCr;
            out[o++] = kLf;
            i += i + 1 < count && in[i + 1] == kLf ? 2 : 1; // a pair's LF is already written
        } else if (u == kLf) {
            out[o++] = kCr;
            out[o++] = kLf;
            ++i;
        } else {
            out[o++] = u;
            ++i;
        }
    }
}

size_t FindCrLf(const char16_t* text, size_t from, size_t length) {
    size_t i = from;
    while (i < length) {
#if defined(__SSE2__)
        const __m128i cr = _mm_set1_epi16(kCr);
        while (i + 8 <= length) {
            unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(Load(text + i), cr)));
            if (mask != 0) {
                i += FirstUnit(mask);
                break;
            }
            i += 8;
        }
        if (i >= length)
            break;
#endif
        if (text[i] == kCr && i + 1 < length && text[i + 1] == kLf)
            return i;
        ++i;
    }
    return length;
}
