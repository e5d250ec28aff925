#pragma once
// Seam: the ANSI code page's conversions, the statistical UTF-16 test and the text blocks the codec works
// with. The Win32 side is the real API (MultiByteToWideChar and WideCharToMultiByte with CP_ACP,
// IsTextUnicode, LocalAlloc); the portable side is Windows-1252 as the ANSI code page and a UTF-16 test of
// our own. The codec converts UTF-8 with its own kernels (text_kernels.h) on both sides; the platform's UTF-8
// conversion, which the tests hold the kernels to, is theirs (tests/support/platform_utf8.h).
#include <cstddef>
#include <cstdint>

inline constexpr int32_t kTextUnicodeStatistics = 0x0002;        // IS_TEXT_UNICODE_STATISTICS
inline constexpr int32_t kTextUnicodeReverseStatistics = 0x0020; // IS_TEXT_UNICODE_REVERSE_STATISTICS
inline constexpr int32_t kTextUnicodeReverseMask = 0x00F0;       // IS_TEXT_UNICODE_REVERSE_MASK

struct TextServices {
    virtual ~TextServices() = default;

    // IsTextUnicode's contract: flags in, the tests that passed out.
    virtual bool IsTextUnicode(const uint8_t* bytes, uint32_t size, int32_t* flags) const = 0;

    // MultiByteToWideChar's contract for the ANSI code page with flags 0, size > 0. Null out: the units
    // needed. 0 is a failure and leaves the last-error code.
    virtual uint32_t AnsiToUtf16(const uint8_t* bytes, uint32_t size, char16_t* out, uint32_t capacity) const = 0;

    // WideCharToMultiByte's contract for the ANSI code page with flags 0 and its default character,
    // count > 0. Null out: the bytes needed. 0 is a failure and leaves the last-error code.
    virtual uint32_t AnsiFromUtf16(const char16_t* text, uint32_t count, uint8_t* out, uint32_t capacity) const = 0;

    // Whether the ANSI code page has a character of its own for each of the count units (count > 0): the
    // conversion with WC_NO_BEST_FIT_CHARS reports no use of the default character, so neither a default
    // character nor a look-alike stands in for any of them.
    virtual bool AnsiHolds(const char16_t* text, uint32_t count) const = 0;

    // The code page that kCodePageAnsi stands for.
    virtual uint32_t AnsiCodePage() const = 0;

    // Text blocks: movable local memory on Win32 (for EM_SETHANDLE), the heap natively.
    // AllocateBlock gives null when there is no memory; LockBlock null when the block cannot be locked.
    virtual void* AllocateBlock(size_t bytes) const = 0;
    virtual char16_t* LockBlock(void* block) const = 0;
    virtual void UnlockBlock(void* block) const = 0;
    virtual void FreeBlock(void* block) const = 0;
};

const TextServices& PlatformTextServices();
