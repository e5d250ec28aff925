#pragma once
// Plain UTF-8 <-> UTF-16 conversion for the portable side's own needs (file names, test output).
// Invalid input becomes U+FFFD; this is not the document codec.
#include <string>
#include <string_view>

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// The two halves of a surrogate pair.
constexpr bool IsHighSurrogate(char16_t unit) {
    return (unit & 0xFC00) == 0xD800;
}
constexpr bool IsLowSurrogate(char16_t unit) {
    return (unit & 0xFC00) == 0xDC00;
}
