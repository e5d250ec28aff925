#pragma once
// The codec's hot loops over bytes and UTF-16 units. Built with -O3 (and SSE2 on the 32-bit build); each
// has a plain loop beside its vector form, and both give the same results.
#include <cstddef>
#include <cstdint>

// True when every byte lies in 0x01 to 0x7F.
bool IsSevenBitText(const uint8_t* bytes, size_t size);

enum class Utf8DecodeStatus { Ok, Invalid, NoRoom };
struct Utf8DecodeResult {
    Utf8DecodeStatus status;
    uint32_t units;
};
// UTF-8 to UTF-16. strict: the first ill-formed sequence stops with Invalid; otherwise each maximal
// ill-formed subpart becomes one U+FFFD. Null out counts the units. Invalid UTF-8 includes overlong forms,
// surrogates and values above U+10FFFF.
Utf8DecodeResult DecodeUtf8(const uint8_t* bytes, size_t size, char16_t* out, size_t capacity, bool strict);

// UTF-16 to UTF-8; a surrogate without its partner becomes U+FFFD (EF BF BD).
uint64_t Utf8LengthOfUtf16(const char16_t* text, size_t count);
// The bytes written, or 0 when capacity is too small.
uint32_t EncodeUtf8(const char16_t* text, size_t count, uint8_t* out, size_t capacity);

// Swaps the two bytes of each of units 16-bit values; in and out may not overlap.
void SwapUnitBytes(const void* in, void* out, size_t units);

struct LineBreakCounts {
    uint32_t pairs = 0;  // CR LF
    uint32_t loneCr = 0; // CR not followed by LF
    uint32_t loneLf = 0; // LF not preceded by CR
};
// Counts the three kinds of line break and turns every NUL unit into a space, in place.
LineBreakCounts CountLineBreaks(char16_t* text, size_t count);

// Copies count units to out with every CR LF, lone CR and lone LF written as CR LF. out must hold exactly
// count + loneCr + loneLf units as CountLineBreaks gave them for this text.
void NormaliseLineBreaks(const char16_t* in, size_t count, char16_t* out);

// The index of the first CR at or after from that is followed by LF within length, or length.
size_t FindCrLf(const char16_t* text, size_t from, size_t length);
