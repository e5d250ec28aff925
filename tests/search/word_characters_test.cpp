// What a word character is for whole word: the same table for the plain search, the regular expression's
// look-arounds and the batch lists, judged by code point.
#include "search/regex_matcher.h"
#include "search/word_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Formerly the platform's iswalnum, one code unit at a time: now the same answers everywhere, also for
// characters outside the BMP.
TEST(WordCharacters, LettersMarksNumbersAndConnectorsOfEveryScript) {
    const struct {
        uint32_t codePoint;
        bool word;
        const char* what;
    } cases[] = {
        {'a', true, "ASCII letter"},
        {'Z', true, "ASCII capital"},
        {'0', true, "ASCII digit"},
        {'9', true, "ASCII digit"},
        {'_', true, "underscore"},
        {0x00E9, true, "e acute"},
        {0x3042, true, "hiragana a"},
        {0x6F22, true, "CJK ideograph"},
        {0x0436, true, "Cyrillic zhe"},
        {0x05D0, true, "Hebrew alef"},
        {0x0663, true, "Arabic-Indic digit three"},
        {0xFF13, true, "full-width digit three"},
        {0x00B2, true, "superscript two (a number)"},
        {0x2460, true, "circled digit one (a number)"},
        {0x0301, true, "combining acute accent"},
        {0x093F, true, "Devanagari vowel sign i (a spacing mark)"},
        {0xFF3F, true, "full-width low line (a connector)"},
        {0x203F, true, "undertie (a connector)"},
        {0x20BB7, true, "CJK ideograph outside the BMP"},
        {0x1D400, true, "mathematical bold capital A"},
        {0x1E900, true, "Adlam capital letter"},
        {0x30000, true, "CJK extension G, plane 3"},
        {0xE0100, true, "variation selector 17, plane 14 (a mark)"},
        {' ', false, "space"},
        {'.', false, "full stop"},
        {'-', false, "hyphen-minus"},
        {'$', false, "dollar sign"},
        {'\r', false, "CR"},
        {'\n', false, "LF"},
        {0, false, "zero"},
        {0x3002, false, "ideographic full stop"},
        {0x00A0, false, "no-break space"},
        {0x1F600, false, "emoji outside the BMP"},
        {0xD83D, false, "a lone high surrogate"},
        {0xDE00, false, "a lone low surrogate"},
        {0xF0000, false, "private use, plane 15"},
        {0x10FFFF, false, "the last code point"},
        {0x110000, false, "beyond the code space"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsWordCodePoint(c.codePoint), c.word) << c.what << " U+" << std::hex << c.codePoint;
}

// The table and the class the look-arounds use are the library's one answer, over the whole code space.
TEST(WordCharacters, TableAgreesWithTheLibraryClassEverywhere) {
    RegexMatcher word;
    const std::u16string pattern = std::u16string(kWordCharacterClass);
    ASSERT_TRUE(word.Compile(pattern.c_str(), false, nullptr));
    RegexMatcher caseless;
    ASSERT_TRUE(caseless.Compile(pattern.c_str(), true, nullptr));
    int disagreements = 0;
    for (uint32_t c = 0; c < 0x110000 && disagreements < 5; c += (c < 0x40000 ? 1 : 7)) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        char16_t units[2];
        uint32_t n = 1;
        if (c < 0x10000) {
            units[0] = static_cast<char16_t>(c);
        } else {
            units[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            units[1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            n = 2;
        }
        const bool library = word.MatchesRange(units, n, 0, n);
        if (library != IsWordCodePoint(c) || library != caseless.MatchesRange(units, n, 0, n)) {
            ++disagreements;
            ADD_FAILURE() << "U+" << std::hex << c;
        }
    }
}

TEST(WordCharacters, NeighboursAreWholeCharacters) {
    const std::u16string ideograph = u"\U00020BB7"; // a letter: D842 DFB7
    const std::u16string smile = u"\U0001F600";     // not a letter
    const std::u16string text = ideograph + u" " + smile + u"a";
    const uint32_t n = static_cast<uint32_t>(text.size()); // 6 units
    EXPECT_TRUE(IsWordCharacterBefore(text.data(), 2)) << "the pair before 2 is one letter";
    EXPECT_TRUE(IsWordCharacterAt(text.data(), n, 0));
    EXPECT_FALSE(IsWordCharacterBefore(text.data(), 5)) << "the emoji before the a";
    EXPECT_FALSE(IsWordCharacterAt(text.data(), n, 3));
    // An unpaired surrogate is no letter, whatever it would be paired.
    const std::u16string lone = std::u16string(1, char16_t(0xD842)) + u"x" + char16_t(0xDFB7);
    EXPECT_FALSE(IsWordCharacterAt(lone.data(), 3, 0));
    EXPECT_FALSE(IsWordCharacterBefore(lone.data(), 3));

    // HasWordEdges looks only at the neighbours; the text's ends are edges.
    const std::u16string words = u"cat concat_ " + ideograph + u"cat";
    const uint32_t count = static_cast<uint32_t>(words.size());
    EXPECT_TRUE(HasWordEdges(words.data(), count, 0, 3));
    EXPECT_FALSE(HasWordEdges(words.data(), count, 7, 10)) << "concat_: letter before, underscore after";
    EXPECT_FALSE(HasWordEdges(words.data(), count, count - 3, count)) << "a letter outside the BMP before";
    EXPECT_FALSE(HasWordEdges(words.data(), count, 3, 4)) << "a blank between letters: its neighbours count";
    EXPECT_TRUE(HasWordEdges(u"a . b", 5, 2, 3)) << "a full stop between blanks";
}

} // namespace
