#pragma once
// What a word character is for Match whole word only, the same for the plain search, the regular
// expression search and the batch lists: a letter, a combining mark, a digit or other number, or a
// connector (the underscore and its full-width and other forms), of any script, judged by code point, so a
// letter outside the BMP is a letter. The library's Unicode properties decide, so that the pattern class
// below and the table the plain search reads can never disagree.
#include <cstdint>
#include <string_view>

// The word characters as a pattern class, for the look-arounds that hold a pattern to whole words.
inline constexpr std::u16string_view kWordCharacterClass = u"[\\p{L}\\p{M}\\p{N}\\p{Pc}]";

bool IsWordCodePoint(uint32_t codePoint);

// Whether the character that ends at pos (pos > 0) or begins at pos (pos < count) is a word character; a
// surrogate pair is read as the one character it is, an unpaired surrogate as a non-word character.
bool IsWordCharacterBefore(const char16_t* text, uint32_t pos);
bool IsWordCharacterAt(const char16_t* text, uint32_t count, uint32_t pos);

// Neither neighbour of s..e is a word character (the text's ends count as non-word); the characters of
// s..e themselves do not count.
bool HasWordEdges(const char16_t* text, uint32_t count, uint32_t s, uint32_t e);
