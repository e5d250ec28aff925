/*
 * Checks how a list of find and replace pairs becomes one pattern with one replacement string, so
 * that the pairs are applied together in a single pass. The two parameterised suites send pair
 * lists through BuildMultipleReplacement: the first compares the pattern and the replacement, the
 * second the info text and the replace-all flag. The plain tests then call the helpers directly,
 * for the conflict scan, the formatting of its warning and the text of one pair. The message
 * templates are handed in as arguments, so no string table has to be loaded.
 */
#include "batch/multiple_replacement.h"

#include <gtest/gtest.h>

namespace {

// The English string-table texts IDS_MULTIPLE_TOO_FEW and IDS_MULTIPLE_CONFLICT.
constexpr std::u16string_view kNoPairs = u"Please add one or more items for multiple replacement at once.";
constexpr std::u16string_view kConflict =
    u"Warning: Item %d and item %d are in conflict. Please place the longer search string on top.";

// Builds the expected sentence without the formatter under test. Each number is a single
// character, u'0' plus the value, so it works for items 1 to 9 only: 10 would come out as a colon.
std::u16string Warning(int upper, int lower) {
    return u"Warning: Item " + std::u16string(1, static_cast<char16_t>(u'0' + upper)) + u" and item " +
           std::u16string(1, static_cast<char16_t>(u'0' + lower)) +
           u" are in conflict. Please place the longer search string on top.";
}

struct PatternCase {
    const char* name;
    ReplacePairList pairs;
    int wholeWord;
    std::u16string pattern;
    std::u16string replacement;
};

class MultiplePatternTest : public testing::TestWithParam<PatternCase> {};

// The look-arounds on a side that ends in a word character.
#define NOT_AFTER u"(?<![\\p{L}\\p{M}\\p{N}\\p{Pc}])"
// Macros rather than constants, because the compiler joins only neighbouring literals: u"("
// NOT_AFTER u"cat" becomes one string.
#define NOT_BEFORE u"(?![\\p{L}\\p{M}\\p{N}\\p{Pc}])"

TEST_P(MultiplePatternTest, BuildsPatternAndReplacement) {
    const PatternCase& c = GetParam();
    const BatchReplacement built = BuildMultipleReplacement(c.pairs, c.wholeWord, kNoPairs, kConflict);
    EXPECT_EQ(built.pattern, c.pattern);
    EXPECT_EQ(built.replacement, c.replacement);
}

// Pair n becomes group n, and its piece of the replacement yields its text only if that group
// matched. In Swap, a found "cat" sets group 1 alone, so the result is "dog" and is not turned
// back into "cat". A colon divides the two halves of a piece, so an unescaped "12:00" would end at
// "12" and leave "00" as the text for the unmatched case.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultiplePatternTest,
    testing::Values(
        PatternCase{"NoPairs", {}, 0, u"()", u""},
        PatternCase{"Swap", {{u"cat", u"dog"}, {u"dog", u"cat"}}, 0, u"(cat)|(dog)", u"${1:+dog:}${2:+cat:}"},
        PatternCase{"SwapWholeWord",
                    {{u"cat", u"dog"}, {u"dog", u"cat"}},
                    1,
                    u"(" NOT_AFTER u"cat" NOT_BEFORE u")|(" NOT_AFTER u"dog" NOT_BEFORE u")",
                    u"${1:+dog:}${2:+cat:}"},
        PatternCase{"ColonInReplacement", {{u"x", u"12:00"}}, 0, u"(x)", u"${1:+12\\:00:}"},
        PatternCase{"EmptyReplacementDeletes", {{u"x", u""}}, 0, u"(x)", u"${1:+:}"},
        // find texts are escaped for the pattern, replacement texts quoted for the replacement string
        PatternCase{"DollarBraceBackslash",
                    {{u"a.b", u"$1{x}\\"}, {u"(?)", u"${2:-z}"}},
                    0,
                    u"(a\\.b)|(\\(\\?\\))",
                    u"${1:+\\$1\\{x\\}\\\\:}${2:+\\$\\{2\\:-z\\}:}"},
        PatternCase{
            "WholeWordJapanese", {{u"東京", u"大阪"}}, 1, u"(" NOT_AFTER u"東京" NOT_BEFORE u")", u"${1:+大阪:}"}),
    [](const testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

struct InfoCase {
    const char* name;
    ReplacePairList pairs;
    bool allowed;
    std::u16string info;
};

class MultipleInfoTest : public testing::TestWithParam<InfoCase> {};

// Runs each list with whole-word matching off and on, since neither the warning nor the flag may
// depend on it.
TEST_P(MultipleInfoTest, InfoTextAndReplaceAllFlag) {
    const InfoCase& c = GetParam();
    for (int wholeWord : {0, 1}) {
        const BatchReplacement built = BuildMultipleReplacement(c.pairs, wholeWord, kNoPairs, kConflict);
        EXPECT_EQ(built.infoText, c.info) << "wholeWord " << wholeWord;
        EXPECT_EQ(built.replaceAllAllowed, c.allowed) << "wholeWord " << wholeWord;
    }
}

// A conflict is an upper find text contained in a lower one: alternatives are tried from the left,
// so "a" above "ab" would take the match first. It only warns; in these cases the flag is false
// just for the empty list. The upper item stays fixed while the lower ones are tried, so x, b, ab,
// xy gives 1 and 4 before 2 and 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultipleInfoTest,
    testing::Values(
        InfoCase{"NoPairs", {}, false, std::u16string(kNoPairs)}, InfoCase{"OnePair", {{u"cat", u"dog"}}, true, u""},
        InfoCase{"NoConflict", {{u"cat", u"dog"}, {u"dog", u"cat"}}, true, u""},
        InfoCase{"PrefixAbove", {{u"a", u"x"}, {u"ab", u"y"}}, true, Warning(1, 2)},
        InfoCase{"LongerAboveIsFine", {{u"ab", u"y"}, {u"a", u"x"}}, true, u""},
        InfoCase{"SameFindText", {{u"a", u"1"}, {u"a", u"2"}}, true, Warning(1, 2)},
        // containment anywhere counts, not only as a prefix
        InfoCase{"ContainedNotPrefix", {{u"b", u"1"}, {u"ab", u"2"}}, true, Warning(1, 2)},
        // the scan compares code units exactly, whatever Match case says
        InfoCase{"CaseSensitiveScan", {{u"A", u"1"}, {u"ab", u"2"}}, true, u""},
        // i runs first: 1/3 is reported before 2/3
        InfoCase{"FirstConflictWins", {{u"a", u"1"}, {u"b", u"2"}, {u"ab", u"3"}}, true, Warning(1, 3)},
        InfoCase{
            "UpperIndexScannedFirst", {{u"x", u"1"}, {u"b", u"2"}, {u"ab", u"3"}, {u"xy", u"4"}}, true, Warning(1, 4)},
        InfoCase{"LaterPairsConflict", {{u"q", u"1"}, {u"b", u"2"}, {u"abc", u"3"}}, true, Warning(2, 3)}),
    [](const testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

// Positions count from zero here, while the warning counts from one: the pair found as 1 and 2
// would be shown as items 2 and 3. The starting value 99 shows that a scan without a result leaves
// upper as it was.
TEST(FindFirstConflict, ReportsPositionsFromZero) {
    size_t upper = 99;
    size_t lower = 99;
    EXPECT_FALSE(FindFirstConflict({}, &upper, &lower));
    EXPECT_FALSE(FindFirstConflict({{u"a", u""}}, &upper, &lower));
    EXPECT_EQ(upper, 99u);
    ASSERT_TRUE(FindFirstConflict({{u"zz", u""}, {u"b", u""}, {u"abc", u""}}, &upper, &lower));
    EXPECT_EQ(upper, 1u);
    EXPECT_EQ(lower, 2u);
}

TEST(FormatConflictWarning, FillsBothNumbersAndBoundsTheResult) {
    EXPECT_EQ(FormatConflictWarning(kConflict, 1, 2), Warning(1, 2));
    EXPECT_EQ(FormatConflictWarning(u"%d/%d", 12, 345), u"12/345");
    // Only the first two %d are filled; a third stays as text, and %% gives a single percent sign.
    EXPECT_EQ(FormatConflictWarning(u"100%% %d-%d %d", 1, 2), u"100% 1-2 %d");
    // the Japanese text puts the numbers in the same order
    EXPECT_EQ(FormatConflictWarning(u"警告：%d番目の項目と%d番目の項目が衝突しています。", 2, 3),
              u"警告：2番目の項目と3番目の項目が衝突しています。");
    // the template is taken through a 256-unit buffer: 255 units
    const std::u16string longTemplate = std::u16string(254, u'w') + u"%d";
    // 254 letters and "%d" make 256 units, one too many, so the cut falls between the percent sign
    // and the d, and the lone sign is kept as text.
    EXPECT_EQ(FormatConflictWarning(longTemplate, 7, 8), std::u16string(254, u'w') + u"%");
    // The template has 254 units and fits. The numbers add 11 and 10 characters, so the result has
    // 271 units and must come back whole although it is longer than the buffer. The smallest int
    // is written as a subtraction because 2147483648 does not fit an int.
    EXPECT_EQ(FormatConflictWarning(std::u16string(250, u'p') + u"%d%d", -2147483647 - 1, 2000000000),
              std::u16string(250, u'p') + u"-21474836482000000000");
}

TEST(PairEntryText, FindArrowsReplace) {
    EXPECT_EQ(PairEntryText({u"cat", u"dog"}), u"cat >> dog");
    EXPECT_EQ(PairEntryText({u"cat", u""}), u"cat >> ");
    const ReplacePair longest{std::u16string(511, u'f'), std::u16string(511, u'r')};
    // 511 units on each side and the four of " >> " make 1026.
    EXPECT_EQ(PairEntryText(longest).size(), 1026u);
}

} // namespace
