#pragma once
// The codec's hot loops over bytes and UTF-16 units. Built with -O3 (and SSE2 on the 32-bit build); each
// has a plain loop beside its vector form, and both give the same results. UTF-8 reading is in
// utf8_kernels.h.
#include <cstddef>
#include <cstdint>

#include "shell/text_format.h"

// True when every byte lies in 0x01 to 0x7F.
bool IsSevenBitText(const uint8_t* bytes, size_t size);

struct LineBreakCounts {
    uint32_t pairs = 0;  // CR LF
    uint32_t loneCr = 0; // CR not followed by LF
    uint32_t loneLf = 0; // LF not preceded by CR
};

// Copies count UTF-16 units (each unit's two bytes swapped when asked), turns NUL into a space and counts
// the line breaks. units need not be aligned; out may be units itself when no swap is asked, and may not
// overlap it otherwise.
LineBreakCounts CopyUtf16Text(const void* units, size_t count, bool swapBytes, char16_t* out);

// Counts the three kinds of line break and turns every NUL unit into a space, in place.
inline LineBreakCounts CountLineBreaks(char16_t* text, size_t count) {
    return CopyUtf16Text(text, count, false, text);
}

// Copies count units to out with every CR LF, lone CR and lone LF written as CR LF. out must hold exactly
// count + loneCr + loneLf units as CountLineBreaks gave them for this text.
void NormaliseLineBreaks(const char16_t* in, size_t count, char16_t* out);

// UTF-16 to UTF-8; a surrogate without its partner becomes U+FFFD (EF BF BD).
uint64_t Utf8LengthOfUtf16(const char16_t* text, size_t count);
// The bytes written, or 0 when capacity is too small.
uint32_t EncodeUtf8(const char16_t* text, size_t count, uint8_t* out, size_t capacity);

enum class EncodedForm { Utf8, Utf16Le, Utf16Be };
struct EncodedChunk {
    size_t consumed; // units of the text taken
    size_t bytes;    // bytes written
};
// Encodes the editor's text for a file: every CR LF pair as lineEnding (CrLf, Lf or Cr), everything else as
// it stands. Stops before a character, a surrogate pair or a CR LF pair that would not fit in capacity;
// count is the whole rest of the text, so that a pair at the end of a chunk is seen whole.
EncodedChunk EncodeText(const char16_t* text, size_t count, EncodedForm form, LineEnding lineEnding, uint8_t* out,
                        size_t capacity);

// The index of the first CR at or after from that is followed by LF within length, or length.
size_t FindCrLf(const char16_t* text, size_t from, size_t length);
