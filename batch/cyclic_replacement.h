#pragma once
// Cyclic Replace: an ordered item list becomes one alternation pattern (one group per item) and one
// conditional replacement string that puts the next item in for whichever group matched.
#include <string>
#include <string_view>
#include <vector>

#include "batch/replacement_lists.h"

// How the pattern holds one end of a find text to whole word: "\b" (an ASCII word character at that end), a
// look-around that refuses a neighbouring letter, digit or underscore of any script (another letter or
// digit), or nothing (any other character, or whole word off).
enum class WordEdge { None, AsciiBoundary, NoLetterOrDigit };

// The word characters of "\b" with the library's default character tables and without UCP: only these
// (every other code point, surrogate pairs included, is not). The builders and the batch run's scan both
// judge an ASCII edge by it.
inline bool IsAsciiWordUnit(char16_t unit) {
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z') || (unit >= u'0' && unit <= u'9') ||
           unit == u'_';
}

// One alternative of a built pattern as plain text: what it finds, what is put in for it, and its whole-word
// conditions. The batch run scans for these itself instead of running the pattern (batch_replace_all.h).
struct BatchLiteral {
    std::u16string find;
    std::u16string insert;
    WordEdge before = WordEdge::None;
    WordEdge after = WordEdge::None;
};

// What a batch builder hands to its dialog: the two strings for the search engine, the same list as plain
// text (one literal per group, in order), the Info box text and whether Replace All may be pressed.
struct BatchReplacement {
    std::u16string pattern;
    std::u16string replacement;
    std::vector<BatchLiteral> literals;
    std::u16string infoText;
    bool replaceAllAllowed = false;
};

// Resource strings arrive through a 512-unit buffer, so at most this many units of a template are used.
inline constexpr size_t kInfoTemplateMaxUnits = 511;

// fewItemsText: IDS_CYCLIC_TOO_FEW; headingText: IDS_CYCLIC_PREVIEW (both as loaded from the string table).
BatchReplacement BuildCyclicReplacement(const CyclicItemList& items, int wholeWord, std::u16string_view fewItemsText,
                                        std::u16string_view headingText);

// Writes text so that a PCRE2 extended replacement string inserts it literally: a backslash before every
// character of "\.^$*+?()[]{}|" and before every ":".
std::u16string QuoteReplacementText(std::u16string_view text);

// The pattern, replacement and literals of a batch run: one capture group per find text, in order, each
// inside its whole-word conditions when wholeWord is set, and a conditional replacement that puts inserts[k]
// where group k + 1 matched. Whole word: a side whose end character is an ASCII letter, digit or underscore gets "\b";
// a side ending in any other letter or digit gets a look-around that refuses a neighbouring letter, digit or underscore
// of any script; a side ending in anything else (punctuation, blanks) gets no condition.
void BuildGroups(const std::vector<std::u16string_view>& finds, const std::vector<std::u16string_view>& inserts,
                 bool wholeWord, BatchReplacement& result);
