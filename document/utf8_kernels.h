#pragma once
// The codec's UTF-8 reading: the validation and sizing pass, and the pass that writes the editor's text.
// Built with -O3 (and SSE2 on the 32-bit build); the vector steps and the plain ones give the same results.
//
// UTF-8 is read as the platform's own conversion (code page 65001) reads it, so that a file gives the same
// text whichever does the work. A byte 80 to C1 or F5 to FF is one ill-formed sequence. A lead C2 to F4
// announces 1, 2 or 3 trail bytes; when fewer bytes than that are left, the lead and all the rest of the
// input are one ill-formed sequence. Otherwise trail bytes are taken while they are 80 to BF; the first one
// is taken even when it makes the form overlong, a surrogate or larger than U+10FFFF, and the sequence ends
// there. Each ill-formed sequence becomes one U+FFFD.
#include <cstddef>
#include <cstdint>

#include "document/text_kernels.h"

// What the text decoded from UTF-8 bytes will be: its units and line breaks, and whether every sequence
// is well-formed (what a strict conversion accepts).
struct Utf8Scan {
    uint64_t units = 0;
    bool wellFormed = true;
    LineBreakCounts breaks;
};
// stopAtIllFormed: returns at the first ill-formed sequence, with wellFormed false and the rest unset.
Utf8Scan ScanUtf8(const uint8_t* bytes, size_t size, bool stopAtIllFormed);

// Decodes UTF-8 into the editor's text: NUL becomes a space and every CR LF, lone CR and lone LF becomes
// CR LF. scan is ScanUtf8's for the same bytes (read to the end); out holds exactly units + loneCr + loneLf
// units.
void DecodeUtf8Text(const uint8_t* bytes, size_t size, const Utf8Scan& scan, char16_t* out);

enum class Utf8DecodeStatus { Ok, Invalid, NoRoom };
struct Utf8DecodeResult {
    Utf8DecodeStatus status;
    uint32_t units;
};
// The plain conversion, nothing rewritten. strict: the first ill-formed sequence stops with Invalid.
// Null out counts the units.
Utf8DecodeResult DecodeUtf8(const uint8_t* bytes, size_t size, char16_t* out, size_t capacity, bool strict);
