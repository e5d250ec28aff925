/*
 * Checks BuildCyclicReplacement by its output alone: the pattern, the replacement string, the
 * explanatory text and the flag that allows the run. Nothing is compiled or matched here, so a
 * change in the built strings fails these tests even if it would still find and replace the same
 * text. One table of cases covers pattern and replacement, a second the text and the flag, and
 * single tests cover cut templates, long chains and repeated calls. The quoting of replacement
 * text and the filling of number templates are also called directly. The tests share only constant
 * texts, so they can run in any order.
 */
#include "batch/cyclic_replacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The English string-table texts IDS_CYCLIC_TOO_FEW and IDS_CYCLIC_PREVIEW.
constexpr std::u16string_view kFewItems = u"Please add two or more items for cyclic replacement.";
// The info cases below spell this heading out again in their expected texts, so a change here has
// to be made there too.
constexpr std::u16string_view kHeading = u"We will perform the following cyclic replacement:\r\n\r\n";

// One list of items with the exact strings expected for it. The name becomes part of the test's
// name, so it must be unique in its table and hold only ASCII letters, digits and underscores.
struct PatternCase {
    const char* name;
    CyclicItemList items;
    int wholeWord;
    std::u16string pattern;
    std::u16string replacement;
};

class CyclicPatternTest : public testing::TestWithParam<PatternCase> {};

// The builder takes the too-few text before the heading; both are plain strings, so swapping them
// would still compile. Neither has an effect on the two strings compared here.
TEST_P(CyclicPatternTest, BuildsPatternAndReplacement) {
    const PatternCase& c = GetParam();
    const BatchReplacement built = BuildCyclicReplacement(c.items, c.wholeWord, kFewItems, kHeading);
    EXPECT_EQ(built.pattern, c.pattern);
    EXPECT_EQ(built.replacement, c.replacement);
}

// Look-arounds used on a side that ends in a word character (a letter, mark, number or connector of any
// script): no word character may stand next to it.
#define NOT_AFTER u"(?<![\\p{L}\\p{M}\\p{N}\\p{Pc}])"
// Both are macros because only literals join with the literals beside them into one string. They
// take up no text, so the group around them still captures just the item. A side that ends in
// punctuation or a blank gets neither: "x." has NOT_AFTER in front and nothing behind.
#define NOT_BEFORE u"(?![\\p{L}\\p{M}\\p{N}\\p{Pc}])"

// Item k is captured by group k, and the replacement has one conditional part per group:
// "${1:+b:}" gives "b" if group 1 took part in the match and nothing otherwise. For a, b, c a
// match of "b" sets only group 2, so the three parts together give "c"; the last part leads back
// to the first item. A colon ends the inserted text in this syntax, so "$x:" becomes "\$x\:"
// there, while the pattern leaves its colon bare.
INSTANTIATE_TEST_SUITE_P(
    Cases, CyclicPatternTest,
    testing::Values(
        PatternCase{"NoItems", {}, 0, u"()", u""}, PatternCase{"NoItemsWholeWord", {}, 1, u"()", u""},
        PatternCase{"OneItem", {u"a"}, 0, u"(a)", u"${1:+a:}"},
        PatternCase{"ThreeItems", {u"a", u"b", u"c"}, 0, u"(a)|(b)|(c)", u"${1:+b:}${2:+c:}${3:+a:}"},
        PatternCase{
            "ThreeItemsWholeWord",
            {u"a", u"b", u"c"},
            1,
            u"(" NOT_AFTER u"a" NOT_BEFORE u")|(" NOT_AFTER u"b" NOT_BEFORE u")|(" NOT_AFTER u"c" NOT_BEFORE u")",
            u"${1:+b:}${2:+c:}${3:+a:}"},
        PatternCase{"PlusDollarColon", {u"1+1", u"$x:"}, 0, u"(1\\+1)|(\\$x:)", u"${1:+\\$x\\::}${2:+1\\+1:}"},
        // braces and a backslash: escaped in the pattern, quoted (with the colon) in the replacement
        PatternCase{
            "BracesBackslash", {u"{a}", u"c:\\d"}, 0, u"(\\{a\\})|(c:\\\\d)", u"${1:+c\\:\\\\d:}${2:+\\{a\\}:}"},
        PatternCase{"EveryMetaCharacter",
                    {u"\\.^$*+?()[]{}|", u"-/# :"},
                    0,
                    u"(\\\\\\.\\^\\$\\*\\+\\?\\(\\)\\[\\]\\{\\}\\|)|(-/# :)",
                    u"${1:+-/# \\::}${2:+\\\\\\.\\^\\$\\*\\+\\?\\(\\)\\[\\]\\{\\}\\|:}"},
        PatternCase{"RepeatedItem", {u"a", u"a", u"b"}, 0, u"(a)|(a)|(b)", u"${1:+a:}${2:+b:}${3:+a:}"},
        PatternCase{"TwelveItemsNumberGroupsInDecimal",
                    {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j", u"k", u"l"},
                    0,
                    u"(a)|(b)|(c)|(d)|(e)|(f)|(g)|(h)|(i)|(j)|(k)|(l)",
                    u"${1:+b:}${2:+c:}${3:+d:}${4:+e:}${5:+f:}${6:+g:}${7:+h:}${8:+i:}${9:+j:}${10:+k:}${11:+l:}"
                    u"${12:+a:}"},
        // whole word: each side is judged by its own end character
        PatternCase{"WholeWordJapanese",
                    {u"猫", u"犬"},
                    1,
                    u"(" NOT_AFTER u"猫" NOT_BEFORE u")|(" NOT_AFTER u"犬" NOT_BEFORE u")",
                    u"${1:+犬:}${2:+猫:}"},
        PatternCase{"WholeWordAccentedEnd",
                    {u"café", u"x"},
                    1,
                    u"(" NOT_AFTER u"café" NOT_BEFORE u")|(" NOT_AFTER u"x" NOT_BEFORE u")",
                    u"${1:+x:}${2:+café:}"},
        PatternCase{"WholeWordPunctuationSides",
                    {u"(x)", u"x."},
                    1,
                    u"(\\(x\\))|(" NOT_AFTER u"x\\.)",
                    u"${1:+x\\.:}${2:+\\(x\\):}"},
        PatternCase{"WholeWordBlankSides",
                    {u" a ", u"_1"},
                    1,
                    u"( a )|(" NOT_AFTER u"_1" NOT_BEFORE u")",
                    u"${1:+_1:}${2:+ a :}"},
        // a combining mark ends a word too (e followed by U+0301 COMBINING ACUTE ACCENT)
        PatternCase{"WholeWordCombiningMarkEnd",
                    {u"cafe\u0301", u"x"},
                    1,
                    u"(" NOT_AFTER u"cafe\u0301" NOT_BEFORE u")|(" NOT_AFTER u"x" NOT_BEFORE u")",
                    u"${1:+x:}${2:+cafe\u0301:}"},
        // U+20BB7, a letter outside the Basic Multilingual Plane (a surrogate pair at either end)
        PatternCase{"WholeWordSurrogatePairLetter",
                    {u"\U00020BB7", u"b"},
                    1,
                    u"(" NOT_AFTER u"\U00020BB7" NOT_BEFORE u")|(" NOT_AFTER u"b" NOT_BEFORE u")",
                    u"${1:+b:}${2:+\U00020BB7:}"},
        // U+0661 ARABIC-INDIC DIGIT ONE is a digit like 1
        PatternCase{"WholeWordNonAsciiDigit",
                    {u"\u0661", u"1"},
                    1,
                    u"(" NOT_AFTER u"\u0661" NOT_BEFORE u")|(" NOT_AFTER u"1" NOT_BEFORE u")",
                    u"${1:+1:}${2:+\u0661:}"}),
    [](const testing::TestParamInfo<PatternCase>& info) { return std::string(info.param.name); });

// The info field is the whole expected text, heading included, and allowed is the expected
// replaceAllAllowed.
struct InfoCase {
    const char* name;
    CyclicItemList items;
    bool allowed;
    std::u16string info;
};

class CyclicInfoTest : public testing::TestWithParam<InfoCase> {};

TEST_P(CyclicInfoTest, InfoTextAndReplaceAllFlag) {
    const InfoCase& c = GetParam();
    // Whole word changes the pattern only, so both settings must give the same text and flag.
    for (int wholeWord : {0, 1}) {
        const BatchReplacement built = BuildCyclicReplacement(c.items, wholeWord, kFewItems, kHeading);
        EXPECT_EQ(built.infoText, c.info) << "wholeWord " << wholeWord;
        EXPECT_EQ(built.replaceAllAllowed, c.allowed) << "wholeWord " << wholeWord;
    }
}

// The limit lies between one and two items: below it the too-few text stands alone and the run is
// not allowed, from two on the heading is followed by the chain, which closes with its first item.
INSTANTIATE_TEST_SUITE_P(
    Cases, CyclicInfoTest,
    testing::Values(InfoCase{"NoItems", {}, false, std::u16string(kFewItems)},
                    InfoCase{"OneItem", {u"a"}, false, std::u16string(kFewItems)},
                    InfoCase{"TwoItems",
                             {u"a", u"b"},
                             true,
                             u"We will perform the following cyclic replacement:\r\n\r\n[a] >> [b] >> [a]"},
                    InfoCase{"ThreeItems",
                             {u"a", u"b", u"c"},
                             true,
                             u"We will perform the following cyclic replacement:\r\n\r\n[a] >> [b] >> [c] >> [a]"},
                    // items are shown as typed, not escaped
                    InfoCase{
                        "SpecialCharactersAsTyped",
                        {u"1+1", u"$x:", u"\\{"},
                        true,
                        u"We will perform the following cyclic replacement:\r\n\r\n[1+1] >> [$x:] >> [\\{] >> [1+1]"}),
    [](const testing::TestParamInfo<InfoCase>& info) { return std::string(info.param.name); });

// The cut applies to each template by itself, not to the finished text: of 600 units 511 remain,
// and the chain is still added in full behind them.
TEST(CyclicInfo, TemplatesAreCutTo511Units) {
    const std::u16string longTemplate(600, u'w');
    const BatchReplacement few = BuildCyclicReplacement({u"a"}, 0, longTemplate, kHeading);
    EXPECT_EQ(few.infoText, std::u16string(511, u'w'));
    const BatchReplacement chain = BuildCyclicReplacement({u"a", u"b"}, 0, kFewItems, longTemplate);
    EXPECT_EQ(chain.infoText, std::u16string(511, u'w') + u"[a] >> [b] >> [a]");
}

// The flag depends on the number of items, not on whether there are texts to show.
TEST(CyclicBuilder, EmptyTemplatesGiveEmptyHeading) {
    const BatchReplacement built = BuildCyclicReplacement({u"a", u"b"}, 0, u"", u"");
    EXPECT_EQ(built.infoText, u"[a] >> [b] >> [a]");
    EXPECT_TRUE(built.replaceAllAllowed);
}

// A long list's chain shows its first items, as many as fit, then how many it leaves out and the first item
// again; a short one is shown whole.
TEST(CyclicInfo, LongChainsShowTheirFirstItemsAndHowManyMore) {
    // Makes distinct items by number, padded with x: with 4 units, item 7 is "i7xx".
    auto numbered = [](size_t count, size_t units) {
        CyclicItemList items;
        for (size_t k = 0; k < count; ++k) {
            std::u16string item = u"i";
            for (char c : std::to_string(k))
                item.push_back(static_cast<char16_t>(c));
            // The larger of the two sizes is taken so that a long number is never cut, which could
            // make two items equal.
            item.resize(std::max(item.size(), units), u'x');
            items.push_back(item);
        }
        return items;
    };
    // Builds the expected chain independently of the builder: the first shown items, the notice if
    // there is one, then the first item again. An empty notice stands for a chain that is not cut.
    auto chain = [](const CyclicItemList& items, size_t shown, std::u16string_view more) {
        std::u16string text = u"[" + items[0] + u"]";
        for (size_t k = 1; k < shown; ++k)
            text += u" >> [" + items[k] + u"]";
        if (!more.empty())
            text += u" >> " + std::u16string(more);
        return text + u" >> [" + items[0] + u"]";
    };
    // Short items, so the number of items decides and not the length: the first takes 6 units and
    // each further one 10, far below 2,000.
    const CyclicItemList twenty = numbered(kInfoShownItems, 4);
    const CyclicItemList twentyOne = numbered(kInfoShownItems + 1, 4);
    const CyclicItemList thousandLong = numbered(1000, 511);
    // Three items of 511 units take 513 + 517 + 517 units, a fourth would pass 2,000.
    const CyclicItemList fitting = numbered(5, 661);    // 663 + 667 + 667 = 1,997 units
    // Exactly 2,000 units still fit. The closing first item and the heading are not part of that
    // sum, so the finished text is longer than the limit.
    const CyclicItemList atTheLimit = numbered(3, 662); // 664 + 668 + 668 = 2,000 units
    const struct {
        const char* name;
        const CyclicItemList* items;
        // Counts the items before the notice, without the closing repeat of the first; the notice
        // gives the rest, as in 1000 - 3 = 997.
        size_t shown;
        std::u16string more;
    } cases[] = {
        {"twenty short items, whole", &twenty, kInfoShownItems, u""},
        {"twenty-one short items", &twentyOne, kInfoShownItems, u"\u2026 and 1 more"},
        {"a thousand items of 511 units", &thousandLong, 3, u"\u2026 and 997 more"},
        {"cut where the next would pass the limit", &fitting, 3, u"\u2026 and 2 more"},
        {"a chain of exactly the limit, whole", &atTheLimit, 3, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BatchReplacement built = BuildCyclicReplacement(*c.items, 0, kFewItems, kHeading, u"\u2026 and %d more");
        // Compared inside EXPECT_TRUE, so a failure names the case through the trace and does not
        // print texts of thousands of units.
        EXPECT_TRUE(built.infoText == std::u16string(kHeading) + chain(*c.items, c.shown, c.more));
        EXPECT_TRUE(built.replaceAllAllowed);
        EXPECT_EQ(built.literals.size(), c.items->size()) << "the pattern holds every item";
    }
    // Here the template argument is left out, and the cut shows no count.
    EXPECT_TRUE(BuildCyclicReplacement(twentyOne, 0, u"", u"").infoText == chain(twentyOne, kInfoShownItems, u"\u2026"))
        << "without a template the cut is an ellipsis";
}

// Each %d takes the next number and %% gives one percent sign. With one number for two places the
// second %d stays as it is, and so does a lone percent sign at the end.
TEST(CyclicInfo, NumbersFillTheirTemplate) {
    const struct {
        std::u16string_view format;
        std::u16string text;
    } cases[] = {
        {u"\u2026 and %d more", u"\u2026 and 997 more"},
        {u"%d%%", u"997%"},
        {u"%d and %d", u"997 and %d"},
        {u"50%", u"50%"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(FillNumbers(c.format, {997}) == c.text);
}

struct QuoteCase {
    std::u16string text;
    std::u16string quoted;
};

// Every character with a meaning in the replacement syntax gets a backslash, so a text that looks
// like a group reference is inserted as typed: "$1" becomes "\$1". The colon is quoted as well,
// since it would otherwise end the conditional part early.
TEST(QuoteReplacementText, QuotesMetaCharactersAndColons) {
    const QuoteCase cases[] = {
        {u"", u""},
        {u"plain text", u"plain text"},
        {u"12:00", u"12\\:00"},
        {u"$1", u"\\$1"},
        {u"${1:+a:b}", u"\\$\\{1\\:\\+a\\:b\\}"},
        {u"a\\b", u"a\\\\b"},
        {u"\\.^$*+?()[]{}|:", u"\\\\\\.\\^\\$\\*\\+\\?\\(\\)\\[\\]\\{\\}\\|\\:"},
        // hyphen, slash, number sign, blanks and letters of other scripts stay as they are
        {u"-/# \t猫é", u"-/# \t猫é"},
    };
    for (const QuoteCase& c : cases)
        EXPECT_EQ(QuoteReplacementText(c.text), c.quoted);
}

// The first result is checked only after the list has shrunk and a second build has run, so it
// must not depend on either. The remaining item is its own successor, hence "${1:+a:}", and one
// item is too few to allow the run.
TEST(CyclicBuilder, RebuildsFromNothingEachCall) {
    CyclicItemList items = {u"a", u"b"};
    const BatchReplacement first = BuildCyclicReplacement(items, 0, kFewItems, kHeading);
    items.pop_back();
    const BatchReplacement second = BuildCyclicReplacement(items, 0, kFewItems, kHeading);
    EXPECT_EQ(first.pattern, u"(a)|(b)");
    EXPECT_EQ(second.pattern, u"(a)");
    EXPECT_EQ(second.replacement, u"${1:+a:}");
    EXPECT_FALSE(second.replaceAllAllowed);
}

} // namespace
