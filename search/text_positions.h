#pragma once
// Positions between characters. Searches step by whole code points, and an occurrence never begins or ends
// inside a surrogate pair or between the CR and the LF of a line break: replacing half of either would
// leave a broken character or a bare CR or LF in the document.
#include <cstdint>
#include <string>
#include <string_view>

#include "document/utf_convert.h"

// Whether the position between the units before and after lies inside a surrogate pair or a CR LF.
constexpr bool SplitsCharacter(char16_t before, char16_t after) {
    return (IsHighSurrogate(before) && IsLowSurrogate(after)) || (before == u'\r' && after == u'\n');
}

// SplitsCharacter for position pos of a text of count units; the ends of the text split nothing.
constexpr bool SplitsCharacterAt(const char16_t* text, uint32_t count, uint32_t pos) {
    return pos > 0 && pos < count && SplitsCharacter(text[pos - 1], text[pos]);
}

// The position one code point after pos (pos < count): past both units of a surrogate pair.
constexpr uint32_t NextCodePoint(const char16_t* text, uint32_t count, uint32_t pos) {
    return (pos + 1 < count && IsHighSurrogate(text[pos]) && IsLowSurrogate(text[pos + 1])) ? pos + 2 : pos + 1;
}

// The position one code point before pos (pos > 0): before both units of a surrogate pair.
constexpr uint32_t PreviousCodePoint(const char16_t* text, uint32_t pos) {
    return (pos >= 2 && IsLowSurrogate(text[pos - 1]) && IsHighSurrogate(text[pos - 2])) ? pos - 2 : pos - 1;
}

// Text for a message box: at most maxUnits units, a longer text cut between characters and ended with an
// ellipsis, so that a long pattern keeps the box narrower than the screen.
inline std::u16string ShortenWithEllipsis(std::u16string_view text, size_t maxUnits) {
    if (text.size() <= maxUnits || maxUnits == 0)
        return std::u16string(text.substr(0, maxUnits));
    size_t cut = maxUnits - 1;
    if (cut > 0 && SplitsCharacter(text[cut - 1], text[cut]))
        --cut;
    return std::u16string(text.substr(0, cut)) + u'\u2026';
}
