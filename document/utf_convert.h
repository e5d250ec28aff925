#pragma once
// Plain UTF-8 <-> UTF-16 conversion for the portable side's own needs (file names, test output).
// Invalid input becomes U+FFFD; this is not the document codec.
#include <string>
#include <string_view>

#include "shell/utf16_units.h"

std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);

// How many of text's first units (at most limit) a cut may keep without leaving half of a surrogate pair.
constexpr size_t CutBetweenCharacters(std::u16string_view text, size_t limit) {
    if (text.size() <= limit)
        return text.size();
    return limit > 0 && IsHighSurrogate(text[limit - 1]) && IsLowSurrogate(text[limit]) ? limit - 1 : limit;
}
