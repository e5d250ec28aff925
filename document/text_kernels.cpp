/*
 * Scans and rewrites text in bulk: it checks bytes for plain ASCII, copies UTF-16 while counting
 * line breaks, turns breaks into CR LF, and encodes UTF-16 into UTF-8 or UTF-16 bytes. Most loops
 * work in blocks when SSE2 is there and leave to scalar code the tail and the units a block cannot
 * settle, so both builds give the same result. The encoders stop at a character that does not fit
 * and report units consumed and bytes written, which lets a caller go on from there with a fresh
 * buffer. No state is kept between calls, and nothing is allocated.
 */
#include "document/text_kernels.h"

#include <cstring>

#include "shell/kernel_simd.h"
#include "document/utf_convert.h"

namespace {

#if defined(__SSE2__)
using namespace simd;
#endif
using namespace kernel;

} // namespace

// True only if each byte is 0x01 to 0x7F, so a NUL fails as well as a high byte. Empty input gives
// true.
bool IsSevenBitText(const uint8_t* bytes, size_t size) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 64 <= size; i += 64) {
        __m128i a = Load(bytes + i), b = Load(bytes + i + 16), c = Load(bytes + i + 32), d = Load(bytes + i + 48);
        // OR keeps a top bit set in any of the four blocks, and the unsigned minimum is zero where
        // any of them has a zero byte. One test of the sign bits then covers all 64 bytes for both
        // conditions.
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

LineBreakCounts CopyUtf16Text(const void* units, size_t count, bool swapBytes, char16_t* out) {
    // A pair is an LF right after a CR: no running flag is needed, only the unit before. A NUL turned into
    // a space is no CR, as the NUL was not either.
    const uint8_t* in = static_cast<const uint8_t*>(units);
    uint64_t crs = 0;
    uint64_t lfs = 0;
    uint64_t pairs = 0;
    // Read through memcpy because the units come from raw bytes and may start at an odd address.
    auto unitAt = [&](size_t k) {
        char16_t u;
        std::memcpy(&u, in + 2 * k, 2);
        return swapBytes ? static_cast<char16_t>((u << 8) | (u >> 8)) : u;
    };
    char16_t before = 0;
    auto scalar = [&](size_t k) {
        char16_t u = unitAt(k);
        if (u == 0) {
            u = u' ';
        } else if (u == kCr) {
            ++crs;
        } else if (u == kLf) {
            ++lfs;
            pairs += before == kCr;
        }
        out[k] = u;
        before = u;
    };
    // The first unit goes through the scalar path so that the block loop can load the unit before
    // each lane, at 2 * i - 2, without reading ahead of the input.
    size_t i = 0;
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
        // A round takes at most 32768 steps, each adding at most 1 to a lane, so a 16-bit lane
        // cannot wrap. Near the end the count is rounded down to whole blocks: with 20 units left,
        // 16 are taken here and 4 fall to the scalar loop.
        size_t end = count - i >= 8 * 32768 ? i + 8 * 32768 : i + (count - i) / 8 * 8;
        for (; i < end; i += 8) {
            __m128i v = Load(in + 2 * i);
            __m128i previous = Load(in + 2 * i - 2);
            if (swapBytes) {
                v = SwapBytes(v);
                previous = SwapBytes(previous);
            }
            __m128i isCr = _mm_cmpeq_epi16(v, cr);
            __m128i isLf = _mm_cmpeq_epi16(v, lf);
            // A matching lane is all ones, that is -1, so subtracting it adds one to the counter.
            crLanes = _mm_sub_epi16(crLanes, isCr);
            lfLanes = _mm_sub_epi16(lfLanes, isLf);
            pairLanes = _mm_sub_epi16(pairLanes, _mm_and_si128(isLf, _mm_cmpeq_epi16(previous, cr)));
            __m128i isNul = _mm_cmpeq_epi16(v, zero);
            Store(out + i, _mm_or_si128(_mm_andnot_si128(isNul, v), _mm_and_si128(isNul, space)));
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
    // The block loop does not keep this up to date. Without it, an LF that opens the tail right
    // after a CR in the last block would be counted as lone.
    if (i > 0 && i < count)
        before = unitAt(i - 1);
#endif
    for (; i < count; ++i)
        scalar(i);
    // Each pair was counted once as a CR and once as an LF, so it is taken off both. CR LF CR
    // gives 2 CRs, 1 LF and 1 pair: loneCr is 1 and loneLf is 0.
    LineBreakCounts counts;
    counts.pairs = static_cast<uint32_t>(pairs);
    counts.loneCr = static_cast<uint32_t>(crs - pairs);
    counts.loneLf = static_cast<uint32_t>(lfs - pairs);
    return counts;
}

// Makes each lone CR or LF a CR LF and keeps existing pairs. No capacity is checked: out must hold
// count units plus one for each lone break. It must not overlap in, since writing runs ahead of
// reading: LF, a (2 units) becomes CR, LF, a (3 units).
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
            // The whole block is already stored, but only the units before the first break count.
            // The rest is overwritten from out + o on, after the scalar step below has dealt with
            // the break.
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
            // The bound on i + 1 makes a CR in the last place a lone one, which still gets its LF.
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

namespace {

// The UTF-8 form of the unit at text[i]: its length, and how many units it took (2 for a pair).
inline int Utf8FormAt(const char16_t* text, size_t i, size_t count, uint8_t bytes[4], size_t* taken) {
    char32_t c = text[i];
    *taken = 1;
    if (IsHighSurrogate(text[i]) && i + 1 < count && IsLowSurrogate(text[i + 1])) {
        // Each half carries 10 bits. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
        // written below as F0 9F 98 80.
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        *taken = 2;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
        // A half without its partner has no UTF-8 form, so the replacement character stands in for
        // it and one unit is taken.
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

// Writes whole characters only. When the next one does not fit, the result has consumed below
// count, and the caller resumes at that unit. A CR in the last place passes as a lone CR, so text
// should not be cut between a CR and its LF.
EncodedChunk EncodeUtf8Text(const char16_t* text, size_t count, bool pairsChange, uint8_t pairAs, uint8_t* out,
                            size_t capacity) {
    size_t i = 0;
    size_t o = 0;
    while (i < count) {
#if defined(__SSE2__)
        const __m128i cr = _mm_set1_epi16(kCr);
        // Sixteen units a step; ASCII goes straight out, except a CR when pairs are rewritten.
        while (i + 16 <= count && o + 16 <= capacity) {
            __m128i a = Load(text + i);
            __m128i b = Load(text + i + 8);
            // Two mask bits stand for each unit: a fills bits 0 to 15 and b bits 16 to 31, so the
            // lowest set bit gives the first unit that needs the scalar step.
            unsigned mask = NonAsciiUnits(a) | (NonAsciiUnits(b) << 16);
            if (pairsChange) {
                mask |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(a, cr))) |
                        (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(b, cr))) << 16);
            }
            // Narrowed optimistically; bytes from the first unit that needs more are written again below.
            Store(out + o, _mm_packus_epi16(a, b));
            if (mask == 0) {
                i += 16;
                o += 16;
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
        // The block loop stops at any CR when pairs change; only one followed by an LF is replaced
        // here. A lone CR goes on to be encoded as itself.
        if (pairsChange && text[i] == kCr && i + 1 < count && text[i + 1] == kLf) {
            if (o + 1 > capacity)
                break;
            out[o++] = pairAs;
            i += 2;
            continue;
        }
        uint8_t form[4];
        size_t taken;
        int n = Utf8FormAt(text, i, count, form, &taken);
        if (o + static_cast<size_t>(n) > capacity)
            break;
        std::memcpy(out + o, form, static_cast<size_t>(n));
        o += static_cast<size_t>(n);
        i += taken;
    }
    return {i, o};
}

// Here i counts units and o counts bytes, so eight units need 16 bytes of room. Surrogates are
// copied as they are, lone ones included. An odd last byte of capacity stays unused.
EncodedChunk EncodeUtf16Text(const char16_t* text, size_t count, bool swapBytes, bool pairsChange, char16_t pairAs,
                             uint8_t* out, size_t capacity) {
    size_t i = 0;
    size_t o = 0;
    while (i < count) {
#if defined(__SSE2__)
        const __m128i cr = _mm_set1_epi16(kCr);
        while (i + 8 <= count && o + 16 <= capacity) {
            __m128i v = Load(text + i);
            Store(out + o, swapBytes ? SwapBytes(v) : v);
            unsigned mask = pairsChange ? static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(v, cr))) : 0;
            if (mask == 0) {
                i += 8;
                o += 16;
                continue;
            }
            size_t plain = FirstUnit(mask);
            i += plain;
            o += 2 * plain;
            break;
        }
        if (i >= count)
            break;
#endif
        if (o + 2 > capacity)
            break;
        char16_t u = text[i];
        size_t taken = 1;
        if (pairsChange && u == kCr && i + 1 < count && text[i + 1] == kLf) {
            u = pairAs;
            taken = 2;
        }
        // The high byte comes first when swapping: 0x0041 is written as 00 41, otherwise as 41 00.
        out[o] = static_cast<uint8_t>(swapBytes ? u >> 8 : u & 0xFF);
        out[o + 1] = static_cast<uint8_t>(swapBytes ? u & 0xFF : u >> 8);
        o += 2;
        i += taken;
    }
    // A surrogate pair is never split between two chunks (an ANSI conversion would see two lone halves).
    if (i > 0 && i < count && IsHighSurrogate(text[i - 1]) && IsLowSurrogate(text[i])) {
        // Takes back the high half just written, so the next call starts with the full pair. With
        // 4 bytes of room, a D83D DE00 first yields i = 2, o = 4 and then returns 1 unit and 2
        // bytes. With room for a single unit and a pair at the start, nothing would be consumed,
        // so a caller that loops must offer at least 4 bytes.
        --i;
        o -= 2;
    }
    return {i, o};
}

} // namespace

// Measures with the same Utf8FormAt as the encoder, so the sum equals what EncodeUtf8 writes for
// the same text, replaced lone surrogates included. CR LF counts as two bytes; rewritten line
// endings are not allowed for.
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

// All or nothing by its result: 0 when the text does not fit, though out may then hold its
// beginning. Empty text also gives 0, so a caller has to tell the two apart by count.
uint32_t EncodeUtf8(const char16_t* text, size_t count, uint8_t* out, size_t capacity) {
    EncodedChunk chunk = EncodeUtf8Text(text, count, false, 0, out, capacity);
    return chunk.consumed == count ? static_cast<uint32_t>(chunk.bytes) : 0;
}

EncodedChunk EncodeText(const char16_t* text, size_t count, EncodedForm form, LineEnding lineEnding, uint8_t* out,
                        size_t capacity) {
    // The editor's text already has CR LF breaks, so that ending needs no rewriting and the
    // encoders can pass over CRs at block speed. pairAs is then not used.
    const bool pairsChange = lineEnding != CrLf;
    const char16_t pairAs = lineEnding == Lf ? kLf : kCr;
    if (form == EncodedForm::Utf8)
        return EncodeUtf8Text(text, count, pairsChange, static_cast<uint8_t>(pairAs), out, capacity);
    return EncodeUtf16Text(text, count, form == EncodedForm::Utf16Be, pairsChange, pairAs, out, capacity);
}

// Index of the first CR LF at or after from, or length if there is none. Blocks only look for a
// CR; the scalar test then checks for the LF, and a lone CR is stepped over before the block
// search resumes. In a, CR, b, CR, LF the CR at 1 is passed and 3 is returned.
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
