#include "document/utf8_kernels.h"

#include "shell/kernel_simd.h"

namespace {

#if defined(__SSE2__)
using namespace simd;
#endif
using namespace kernel;
constexpr char32_t kIllFormed = 0xFFFFFFFF;

// Trail bytes a lead announces; 0 for a byte that cannot start a sequence.
inline int TrailCount(uint8_t lead) {
    if (lead >= 0xC2 && lead <= 0xDF)
        return 1;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 2;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 3;
    return 0;
}

// Decodes the sequence whose lead (0x80 or above) is at bytes[i] and moves i past it, by the rule of the
// header: the code point, or kIllFormed with i past the bytes that make the one U+FFFD.
inline char32_t DecodeSequence(const uint8_t* bytes, size_t size, size_t& i) {
    const uint8_t lead = bytes[i++];
    const int trail = TrailCount(lead);
    if (trail == 0)
        return kIllFormed;
    if (size - i < static_cast<size_t>(trail)) {
        // Cut off by the end of the text: the lead and the trail bytes after it are one U+FFFD. The system's
        // conversion takes everything after such a lead with it, which would drop a file's final line break.
        while (i < size && (bytes[i] & 0xC0) == 0x80)
            ++i;
        return kIllFormed;
    }
    char32_t c = lead & (0x3Fu >> trail);
    uint8_t b = bytes[i];
    if ((b & 0xC0) != 0x80)
        return kIllFormed;
    c = (c << 6) | (b & 0x3Fu);
    ++i;
    // The forms are told apart by their first two bytes, which are both taken: E0 80 to 9F is overlong,
    // ED A0 to BF a surrogate, F0 80 to 8F overlong and F4 90 and above beyond U+10FFFF.
    if (trail == 2 && (c < 0x20 || (c >= 0x360 && c < 0x380)))
        return kIllFormed;
    if (trail == 3 && (c < 0x10 || c >= 0x110))
        return kIllFormed;
    for (int k = 1; k < trail; ++k) {
        b = bytes[i];
        if ((b & 0xC0) != 0x80)
            return kIllFormed;
        c = (c << 6) | (b & 0x3Fu);
        ++i;
    }
    return c;
}

// Writes the units of a decoded sequence (U+FFFD for an ill-formed one); returns how many.
inline size_t PutCodePoint(char32_t c, char16_t* out) {
    if (c == kIllFormed) {
        out[0] = kReplacement;
        return 1;
    }
    if (c >= 0x10000) {
        out[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        out[1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        return 2;
    }
    out[0] = static_cast<char16_t>(c);
    return 1;
}

inline size_t UnitsOf(char32_t c) {
    return c != kIllFormed && c >= 0x10000 ? 2 : 1;
}

} // namespace

namespace {

#if defined(__SSE2__)
// The bytes of v that break well-formed UTF-8 as far as the 3 bytes before them show (before1 to before3
// hold v moved on by 1 to 3 bytes; trail marks its trail bytes): a byte is a trail byte exactly when a lead
// 1, 2 or 3 bytes before asks for one, it is none of C0, C1 and F5 to FF, and after E0, ED, F0 and F4 the
// second byte lies in its narrower range.
inline __m128i IllFormedBytes(__m128i v, __m128i trail, __m128i before1, __m128i before2, __m128i before3) {
    const __m128i wanted =
        _mm_or_si128(_mm_or_si128(AtLeast(before1, 0xC0), AtLeast(before2, 0xE0)), AtLeast(before3, 0xF0));
    const __m128i never =
        _mm_or_si128(Equal(_mm_and_si128(v, _mm_set1_epi8(static_cast<char>(0xFE))), 0xC0), AtLeast(v, 0xF5));
    __m128i illFormed = _mm_or_si128(_mm_xor_si128(wanted, trail), never);
    // The four leads with a narrower second byte are rare: their ranges are checked only where they are.
    const __m128i e0 = Equal(before1, 0xE0), ed = Equal(before1, 0xED), f0 = Equal(before1, 0xF0),
                  f4 = Equal(before1, 0xF4);
    if (Mask(_mm_or_si128(_mm_or_si128(e0, ed), _mm_or_si128(f0, f4))) != 0) {
        const __m128i belowA0 = SignedBelow(v, 0xA0);
        const __m128i below90 = SignedBelow(v, 0x90);
        illFormed = _mm_or_si128(
            illFormed,
            _mm_or_si128(
                _mm_or_si128(_mm_and_si128(e0, belowA0), _mm_and_si128(ed, _mm_andnot_si128(belowA0, trail))),
                _mm_or_si128(_mm_and_si128(f0, below90), _mm_and_si128(f4, _mm_andnot_si128(below90, trail)))));
    }
    return illFormed;
}
#endif

// Where the sequence that reaches across position i begins, or i when none does.
inline size_t LeadBefore(const uint8_t* bytes, size_t i) {
    size_t p = i;
    while (p > 0 && i - p < 3 && (bytes[p - 1] & 0xC0) == 0x80)
        --p;
    if (p == 0)
        return i;
    int trail = TrailCount(bytes[p - 1]);
    return trail > 0 && static_cast<size_t>(trail) >= i - p + 1 ? p - 1 : i;
}

} // namespace

Utf8Scan ScanUtf8(const uint8_t* bytes, size_t size, bool stopAtIllFormed) {
    Utf8Scan scan;
    uint64_t units = 0;
    uint64_t crs = 0;
    uint64_t lfs = 0;
    uint64_t pairs = 0; // counted at their CR
    // One sequence at a time from j, up to limit or a little past it (the end of the sequence there).
    auto scalar = [&](size_t j, size_t limit) {
        while (j < limit) {
            uint8_t b = bytes[j];
            if (b < 0x80) {
                ++units;
                if (b == kCr) {
                    ++crs;
                    pairs += j + 1 < size && bytes[j + 1] == kLf;
                } else if (b == kLf) {
                    ++lfs;
                }
                ++j;
                continue;
            }
            char32_t c = DecodeSequence(bytes, size, j);
            if (c == kIllFormed) {
                scan.wellFormed = false;
                if (stopAtIllFormed)
                    return j;
            }
            units += UnitsOf(c);
        }
        return j;
    };
    size_t i = 0;
#if defined(__SSE2__)
    // Blocks of 16 bytes, checked and counted in byte lanes. A CR or LF byte is always its own unit, and in
    // well-formed text the units are the bytes that are no trail byte plus one for each four-byte lead. The
    // blocks stop 3 bytes before the end, so that no sequence begun in them can run past it. A block with an
    // ill-formed byte is counted again one sequence at a time, from the lead of a sequence that reaches into
    // it. A block where such a count ended (or the first) asks nothing of the bytes before it, whose
    // sequences are complete.
    size_t counted = 0; // where the last count one sequence at a time ended
    // The lead of a sequence that the blocks before i have begun, which is counted again from there.
    auto restart = [&]() {
        if (i == counted)
            return i;
        size_t lead = LeadBefore(bytes, i);
        if (lead < i)
            units -= bytes[lead] >= 0xF0 ? 2 : 1;
        return lead;
    };
    const __m128i cr = _mm_set1_epi8(0x0D);
    const __m128i lf = _mm_set1_epi8(0x0A);
    const __m128i zero = _mm_setzero_si128();
    while (i + 19 <= size) {
        __m128i crLanes = zero, lfLanes = zero, pairLanes = zero, trailLanes = zero, fourLanes = zero;
        size_t blocks = 0;
        bool wellFormed = true;
        for (; blocks < 255 && i + 19 <= size; ++blocks, i += 16) {
            __m128i v = Load(bytes + i);
            __m128i trail = SignedBelow(v, 0xC0);
            __m128i illFormed =
                i != counted
                    ? IllFormedBytes(v, trail, Load(bytes + i - 1), Load(bytes + i - 2), Load(bytes + i - 3))
                    : IllFormedBytes(v, trail, _mm_slli_si128(v, 1), _mm_slli_si128(v, 2), _mm_slli_si128(v, 3));
            if (Mask(illFormed) != 0) {
                wellFormed = false;
                break;
            }
            __m128i isCr = _mm_cmpeq_epi8(v, cr);
            crLanes = _mm_sub_epi8(crLanes, isCr);
            lfLanes = _mm_sub_epi8(lfLanes, _mm_cmpeq_epi8(v, lf));
            pairLanes = _mm_sub_epi8(pairLanes, _mm_and_si128(isCr, _mm_cmpeq_epi8(Load(bytes + i + 1), lf)));
            trailLanes = _mm_sub_epi8(trailLanes, trail);
            fourLanes = _mm_sub_epi8(fourLanes, AtLeast(v, 0xF0));
        }
        crs += SumBytes(crLanes);
        lfs += SumBytes(lfLanes);
        pairs += SumBytes(pairLanes);
        units += 16 * uint64_t{blocks} - SumBytes(trailLanes) + SumBytes(fourLanes);
        if (!wellFormed) {
            size_t from = restart();
            i = counted = scalar(from, i + 16);
            if (!scan.wellFormed && stopAtIllFormed)
                return scan;
        }
    }
    i = restart();
#endif
    scalar(i, size);
    if (!scan.wellFormed && stopAtIllFormed)
        return scan;
    scan.units = units;
    scan.breaks.pairs = static_cast<uint32_t>(pairs);
    scan.breaks.loneCr = static_cast<uint32_t>(crs - pairs);
    scan.breaks.loneLf = static_cast<uint32_t>(lfs - pairs);
    return scan;
}

namespace {

#if defined(__SSE2__)
// Widens the bytes from i, 16 at a time, while none of them has its top bit set in special(block), and
// while 16 more units fit before limit; i and o are left at the first byte that needs more. Null out only
// counts. The units past that byte are written too, and are for the caller to write again.
template <typename Special>
inline void WidenPlain(const uint8_t* bytes, size_t size, size_t& i, char16_t* out, size_t& o, size_t limit,
                       Special special) {
    const __m128i zero = _mm_setzero_si128();
    while (i + 16 <= size && (!out || o + 16 <= limit)) {
        __m128i v = Load(bytes + i);
        if (out) {
            Store(out + o, _mm_unpacklo_epi8(v, zero));
            Store(out + o + 8, _mm_unpackhi_epi8(v, zero));
        }
        unsigned mask = Mask(special(v));
        if (mask != 0) {
            size_t plain = static_cast<size_t>(std::countr_zero(mask));
            i += plain;
            o += plain;
            return;
        }
        i += 16;
        o += 16;
    }
}
#endif

// What well-formed text at bytes[i] (3 bytes readable after it) needs written other than as it stands: a
// lead's character (two units for a pair), NUL as a space, a lone CR or LF as CR LF. Returns the bytes
// taken; *units gets the units written.
inline size_t PutSpecial(const uint8_t* bytes, size_t i, char16_t* out, size_t* units) {
    // Selects by mask rather than branches: the kinds follow each other at random in mixed text.
    const uint32_t b0 = bytes[i], b1 = bytes[i + 1] & 0x3F, b2 = bytes[i + 2] & 0x3F, b3 = bytes[i + 3] & 0x3F;
    const uint32_t lead = 0u - (b0 >> 7);
    const uint32_t three = 0u - (b0 >= 0xE0);
    const uint32_t four = 0u - (b0 >= 0xF0);
    const uint32_t c = (((b0 & 0x1F) << 6 | b1) & ~three) | ((((b0 & 0x0F) << 12) | (b1 << 6) | b2) & three & ~four) |
                       ((((b0 & 0x07) << 18) | (b1 << 12) | (b2 << 6) | b3) & four);
    const uint32_t pair = 0u - (c >= 0x10000);
    const uint32_t nul = 0u - (b0 == 0);
    const uint32_t character = ((0xD7C0 + (c >> 10)) & pair) | (c & ~pair);
    out[0] = static_cast<char16_t>((character & lead) | (((u' ' & nul) | (kCr & ~nul)) & ~lead));
    out[1] = static_cast<char16_t>(((0xDC00 | (c & 0x3FF)) & lead) | (kLf & ~lead));
    *units = ((1 - pair) & lead) | ((2 + nul) & ~lead);
    return ((2 - three - four) & lead) | (1 & ~lead);
}

} // namespace

void DecodeUtf8Text(const uint8_t* bytes, size_t size, const Utf8Scan& scan, char16_t* out) {
    const size_t outUnits = static_cast<size_t>(scan.units + scan.breaks.loneCr + scan.breaks.loneLf);
    size_t i = 0;
    size_t o = 0;
#if defined(__SSE2__)
    if (scan.wellFormed) {
        // Blocks of one machine word's bits in bytes (32 or 64). The places in a block that are not written
        // as they stand (leads, NUL, lone CR, lone LF: CR LF pairs are) are found first as the bits of one
        // mask; the runs between them are copied from the block widened, and each place is written by
        // PutSpecial. The places follow from the mask, not from one another, so the work on each can overlap
        // the next. A block needs the byte before it and 3 after it, and room for twice its units and the
        // copying's overrun.
        constexpr size_t kBlock = sizeof(size_t) * 8;
        const __m128i zero = _mm_setzero_si128();
        const __m128i cr = _mm_set1_epi8(0x0D);
        const __m128i lf = _mm_set1_epi8(0x0A);
        alignas(16) char16_t widened[kBlock + 32];
        auto copyRun = [&](size_t from, size_t count) {
            Store(out + o, Load(widened + from));
            Store(out + o + 8, Load(widened + from + 8));
            Store(out + o + 16, Load(widened + from + 16));
            Store(out + o + 24, Load(widened + from + 24));
            for (size_t k = 32; k < count; k += 8)
                Store(out + o + k, Load(widened + from + k));
            o += count;
        };
        while (i + kBlock + 3 <= size && o + 2 * kBlock + 32 <= outUnits) {
            const uint8_t* block = bytes + i;
            size_t places = 0;
            for (size_t q = 0; q < kBlock; q += 16) {
                __m128i v = Load(block + q);
                __m128i before = i + q > 0 ? Load(block + q - 1) : _mm_slli_si128(v, 1);
                __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(Load(block + q + 1), lf), _mm_cmpeq_epi8(v, cr));
                __m128i loneLf = _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(v, lf));
                __m128i place =
                    _mm_or_si128(_mm_or_si128(AtLeast(v, 0xC0), _mm_cmpeq_epi8(v, zero)), _mm_or_si128(loneCr, loneLf));
                places |= size_t{Mask(place)} << q;
                Store(widened + q, _mm_unpacklo_epi8(v, zero));
                Store(widened + q + 8, _mm_unpackhi_epi8(v, zero));
            }
            size_t at = 0; // the next byte of the block to go out
            while (places != 0) {
                size_t k = static_cast<size_t>(std::countr_zero(places));
                places &= places - 1;
                copyRun(at, k - at);
                size_t units;
                at = k + PutSpecial(block, k, out + o, &units);
                o += units;
            }
            if (at < kBlock) {
                copyRun(at, kBlock - at);
                at = kBlock;
            }
            i += at; // past the block, or past a sequence its last lead began
        }
        // The CR of a pair went out as it stands; its LF follows it here.
        if (i > 0 && i < size && bytes[i - 1] == kCr && bytes[i] == kLf)
            out[o++] = bytes[i++];
    }
#endif
    while (i < size) {
#if defined(__SSE2__)
        WidenPlain(bytes, size, i, out, o, outUnits, [](__m128i v) {
            return _mm_or_si128(_mm_or_si128(Equal(v, kCr), Equal(v, kLf)), _mm_or_si128(Equal(v, 0), v));
        });
        if (i >= size)
            break;
#endif
        uint8_t b = bytes[i];
        if (b >= 0x80) {
            char32_t c = DecodeSequence(bytes, size, i);
            o += PutCodePoint(c, out + o);
        } else if (b == kCr || b == kLf) {
            out[o++] = kCr;
            out[o++] = kLf;
            i += b == kCr && i + 1 < size && bytes[i + 1] == kLf ? 2 : 1;
        } else {
            out[o++] = b == 0 ? u' ' : b;
            ++i;
        }
    }
}

Utf8DecodeResult DecodeUtf8(const uint8_t* bytes, size_t size, char16_t* out, size_t capacity, bool strict) {
    size_t i = 0;
    size_t o = 0;
    while (i < size) {
#if defined(__SSE2__)
        WidenPlain(bytes, size, i, out, o, out ? capacity : SIZE_MAX, [](__m128i v) { return v; });
        if (i >= size)
            break;
#endif
        if (bytes[i] < 0x80) {
            if (out) {
                if (o >= capacity)
                    return {Utf8DecodeStatus::NoRoom, 0};
                out[o] = bytes[i];
            }
            ++o;
            ++i;
            continue;
        }
        char32_t c = DecodeSequence(bytes, size, i);
        if (c == kIllFormed && strict)
            return {Utf8DecodeStatus::Invalid, 0};
        if (out) {
            if (o + UnitsOf(c) > capacity)
                return {Utf8DecodeStatus::NoRoom, 0};
            PutCodePoint(c, out + o);
        }
        o += UnitsOf(c);
    }
    return {Utf8DecodeStatus::Ok, static_cast<uint32_t>(o)};
}
