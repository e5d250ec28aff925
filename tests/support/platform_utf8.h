#pragma once
// The platform's UTF-8 conversion, which the codec's own kernels stand in for and are held to: on Windows
// MultiByteToWideChar and WideCharToMultiByte with code page 65001; natively, where there is no such
// platform, the kernels themselves with the same contract. The program converts UTF-8 only with its kernels.
#include <cstdint>

#include "document/file_access.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "document/text_kernels.h"
#include "document/utf8_kernels.h"
#endif

namespace platform_utf8 {

// MultiByteToWideChar's contract, size > 0: strict is MB_ERR_INVALID_CHARS, otherwise invalid sequences
// become U+FFFD. Null out: the units needed. 0 is a failure and leaves the last-error code.
inline uint32_t ToUtf16(bool strict, const uint8_t* bytes, uint32_t size, char16_t* out, uint32_t capacity) {
#ifdef _WIN32
    const int n = MultiByteToWideChar(CP_UTF8, strict ? MB_ERR_INVALID_CHARS : 0, reinterpret_cast<LPCCH>(bytes),
                                      static_cast<int>(size), reinterpret_cast<LPWSTR>(out),
                                      out ? static_cast<int>(capacity) : 0);
    return n > 0 ? static_cast<uint32_t>(n) : 0;
#else
    if (size == 0) {
        SetLastErrorCode(kErrorInvalidParameter);
        return 0;
    }
    const Utf8DecodeResult r = DecodeUtf8(bytes, size, out, capacity, strict);
    if (r.status == Utf8DecodeStatus::Invalid) {
        SetLastErrorCode(kErrorNoUnicodeTranslation);
        return 0;
    }
    if (r.status == Utf8DecodeStatus::NoRoom) {
        SetLastErrorCode(kErrorInsufficientBuffer);
        return 0;
    }
    return r.units;
#endif
}

// WideCharToMultiByte's contract with flags 0, count > 0: a lone surrogate becomes U+FFFD. Null out: the
// bytes needed. 0 is a failure and leaves the last-error code.
inline uint32_t FromUtf16(const char16_t* text, uint32_t count, uint8_t* out, uint32_t capacity) {
#ifdef _WIN32
    const int n = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWCH>(text), static_cast<int>(count),
                                      reinterpret_cast<LPSTR>(out), out ? static_cast<int>(capacity) : 0, nullptr,
                                      nullptr);
    return n > 0 ? static_cast<uint32_t>(n) : 0;
#else
    if (count == 0) {
        SetLastErrorCode(kErrorInvalidParameter);
        return 0;
    }
    if (!out)
        return static_cast<uint32_t>(Utf8LengthOfUtf16(text, count));
    const uint32_t produced = EncodeUtf8(text, count, out, capacity);
    if (produced == 0)
        SetLastErrorCode(kErrorInsufficientBuffer);
    return produced;
#endif
}

} // namespace platform_utf8
