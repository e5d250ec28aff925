#pragma once
// Cyclic Replace: an ordered item list becomes one alternation pattern (one group per item) and one
// conditional replacement string that puts the next item in for whichever group matched.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "batch/replacement_lists.h"

// How the pattern holds one end of a find text to whole word: a look-around that refuses a neighbouring word
// character (search/word_characters.h) where the find text ends in a word character there, or nothing
// (any other character, such as punctuation or a blank, or whole word off).
enum class WordEdge { None, NoWordCharacter };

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

// The Info box's chain shows at most kInfoShownItems items, fewer where they would take it past
// kInfoShownUnits, then how many more there are and the first item again: a word-wrapping box takes minutes
// to lay out the line of a thousand long items, and nobody reads that far in it.
inline constexpr size_t kInfoShownItems = 20;
inline constexpr size_t kInfoShownUnits = 2000;

// fewItemsText: IDS_CYCLIC_TOO_FEW; headingText: IDS_CYCLIC_PREVIEW; moreTemplate: IDS_CYCLIC_MORE, with a %d
// for the items the chain leaves out (all three as loaded from the string table).
BatchReplacement BuildCyclicReplacement(const CyclicItemList& items, int wholeWord, std::u16string_view fewItemsText,
                                        std::u16string_view headingText, std::u16string_view moreTemplate = u"\u2026");

// format with each "%d" replaced by the next of numbers in decimal and "%%" by "%"; a "%d" beyond the numbers
// stays as it is.
std::u16string FillNumbers(std::u16string_view format, std::initializer_list<long long> numbers);

// Writes text so that a PCRE2 extended replacement string inserts it literally: a backslash before every
// character of "\.^$*+?()[]{}|" and before every ":".
std::u16string QuoteReplacementText(std::u16string_view text);

// The pattern, replacement and literals of a batch run: one capture group per find text, in order, each
// inside its whole-word conditions when wholeWord is set, and a conditional replacement that puts inserts[k]
// where group k + 1 matched. Whole word: a side whose end character is a word character gets a look-around
// that refuses a neighbouring word character; a side ending in anything else (punctuation, blanks) gets no
// condition, so such an item is still exchanged next to a letter on that side.
void BuildGroups(const std::vector<std::u16string_view>& finds, const std::vector<std::u16string_view>& inserts,
                 bool wholeWord, BatchReplacement& result);
