#pragma once
// Seam: the code-page conversions, the statistical UTF-16 test and the text blocks the codec works with.
// The Win32 side is the real API (MultiByteToWideChar, WideCharToMultiByte, IsTextUnicode, LocalAlloc);
// the portable side is the codec's own UTF-8 kernels, Windows-1252 as the ANSI code page, and a UTF-16 test
// of our own. The codec itself converts UTF-8 with its kernels (text_kernels.h) on both sides and asks the
// seam only for the ANSI code page; the platform's UTF-8 conversion is what the tests hold the kernels to.
#include <cstddef>
#include <cstdint>

inline constexpr uint32_t kCodePageAnsi = 0;     // CP_ACP
inline constexpr uint32_t kCodePageUtf8 = 65001; // CP_UTF8

inline constexpr int32_t kTextUnicodeStatistics = 0x0002;        // IS_TEXT_UNICODE_STATISTICS
inline constexpr int32_t kTextUnicodeReverseStatistics = 0x0020; // IS_TEXT_UNICODE_REVERSE_STATISTICS
inline constexpr int32_t kTextUnicodeReverseMask = 0x00F0;       // IS_TEXT_UNICODE_REVERSE_MASK

struct TextServices {
    virtual ~TextServices() = default;

    // IsTextUnicode's contract: flags in, the tests that passed out.
    virtual bool IsTextUnicode(const uint8_t* bytes, uint32_t size, int32_t* flags) const = 0;

    // MultiByteToWideChar's contract for kCodePageUtf8 or kCodePageAnsi, size > 0. strict is
    // MB_ERR_INVALID_CHARS; otherwise invalid sequences become U+FFFD. Null out: the units needed.
    // 0 is a failure and leaves the last-error code.
    virtual uint32_t ToUtf16(uint32_t codePage, bool strict, const uint8_t* bytes, uint32_t size, char16_t* out,
                             uint32_t capacity) const = 0;

    // WideCharToMultiByte's contract with flags 0 and the code page's default character, count > 0.
    // Null out: the bytes needed. 0 is a failure and leaves the last-error code.
    virtual uint32_t FromUtf16(uint32_t codePage, const char16_t* text, uint32_t count, uint8_t* out,
                               uint32_t capacity) const = 0;

    // Whether the code page has a character of its own for each of the count units (count > 0): the
    // conversion with WC_NO_BEST_FIT_CHARS reports no use of the default character, so neither a default
    // character nor a look-alike stands in for any of them. kCodePageUtf8 holds every character.
    virtual bool CodePageHolds(uint32_t codePage, const char16_t* text, uint32_t count) const = 0;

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
