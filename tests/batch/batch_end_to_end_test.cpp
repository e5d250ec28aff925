// Both builders end to end: the built pattern and replacement run through the search engine's Replace All
// on an in-memory edit target, as the batch commands run them on the edit control.
#include <gtest/gtest.h>

#include "batch/cyclic_replacement.h"
#include "batch/list_edits.h"
#include "batch/multiple_replacement.h"
#include "search/memory_edit_target.h"
#include "search/regex_matcher.h"
#include "search/search_engine.h"

namespace {

struct RunResult {
    std::u16string text;
    std::vector<RecordedSearchMessage> messages;
    int edits;
};

// The request the commands give to Replace All: regular expression, downwards, case as chosen.
RunResult Run(const BatchReplacement& built, std::u16string text, bool matchCase) {
    MemoryEditTarget target(std::move(text));
    RecordingReporter reporter;
    SearchRequest request;
    request.flags = BatchRunFlags(kFlagWholeWord, matchCase); // whole word never reaches the engine
    request.findWhat = built.pattern.c_str();
    request.replaceWith = built.replacement.c_str();
    request.useRegex = true;
    ReplaceAll(request, target, &reporter);
    return {target.text, reporter.messages, target.replaceCount};
}

RunResult RunCyclic(const CyclicItemList& items, const std::u16string& text, bool matchCase, int wholeWord) {
    return Run(BuildCyclicReplacement(items, wholeWord, u"", u""), text, matchCase);
}

RunResult RunMultiple(const ReplacePairList& pairs, const std::u16string& text, bool matchCase, int wholeWord) {
    return Run(BuildMultipleReplacement(pairs, wholeWord, u"", u""), text, matchCase);
}

struct CyclicCase {
    const char* name;
    CyclicItemList items;
    bool matchCase;
    int wholeWord;
    std::u16string text;
    std::u16string expected;
};

class CyclicEndToEnd : public testing::TestWithParam<CyclicCase> {};

TEST_P(CyclicEndToEnd, ReplacesInOnePass) {
    const CyclicCase& c = GetParam();
    const RunResult result = RunCyclic(c.items, c.text, c.matchCase, c.wholeWord);
    EXPECT_EQ(result.text, c.expected);
    EXPECT_TRUE(result.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CyclicEndToEnd,
    testing::Values(
        CyclicCase{"CatDog", {u"cat", u"dog"}, true, 0, u"cat dog cat", u"dog cat dog"},
        CyclicCase{"NothingReplacedTwice", {u"x", u"y"}, true, 0, u"xyyx", u"yxxy"},
        CyclicCase{"ThreeWay", {u"a", u"b", u"c"}, true, 0, u"abc cba", u"bca acb"},
        // the earlier item wins where both start: "ab" is never found, its "a" becomes "ab"
        CyclicCase{"PrefixItemFirst", {u"a", u"ab"}, true, 0, u"ab", u"abb"},
        // group 1 always wins for "a", so "a" is put back as the second item (also "a"); "b" becomes "a"
        CyclicCase{"RepeatedItem", {u"a", u"a", u"b"}, true, 0, u"ab ba", u"aa aa"},
        CyclicCase{"PlusAndDollarColon", {u"1+1", u"$x:"}, true, 0, u"1+1 = $x:", u"$x: = 1+1"},
        CyclicCase{"BracesAndBackslashes",
                   {u"{a}", u"c:\\d", u"${1:+z:}"},
                   true,
                   0,
                   u"{a} c:\\d ${1:+z:}",
                   u"c:\\d ${1:+z:} {a}"},
        // case-insensitive matching inserts the next item exactly as typed
        CyclicCase{"IgnoreCaseInsertsAsTyped", {u"cat", u"dog"}, false, 0, u"Cat DOG cAt", u"dog cat dog"},
        CyclicCase{"MatchCase", {u"cat", u"dog"}, true, 0, u"Cat dog CAT", u"Cat cat CAT"},
        CyclicCase{
            "WholeWordAscii", {u"cat", u"dog"}, true, 1, u"concat cat dogs dog_ dog.", u"concat dog dogs dog_ cat."},
        CyclicCase{"NoWholeWordAscii", {u"cat", u"dog"}, true, 0, u"concat dogs", u"condog cats"},
        // items in Japanese: without whole word every occurrence changes
        CyclicCase{"JapaneseAnywhere", {u"猫", u"犬"}, true, 0, u"子猫と犬です", u"子犬と猫です"},
        // with whole word a neighbouring letter of any script refuses the match; blanks and punctuation do not
        CyclicCase{"JapaneseWholeWord",
                   {u"猫", u"犬"},
                   true,
                   1,
                   u"子猫 猫 犬です、犬。1猫 _犬",
                   u"子猫 犬 犬です、猫。1猫 _犬"},
        CyclicCase{"AccentedWholeWord",
                   {u"café", u"thé"},
                   false,
                   1,
                   u"café cafés thé théâtre Café",
                   u"thé cafés café théâtre thé"},
        CyclicCase{"PunctuationEdgesWholeWord", {u"(x)", u"[y]"}, true, 1, u"a(x)b [y]", u"a[y]b (x)"},
        // U+20BB7, a letter written as a surrogate pair
        CyclicCase{"SurrogatePairWholeWord",
                   {u"\U00020BB7", u"x"},
                   true,
                   1,
                   u"\U00020BB7 x a\U00020BB7",
                   u"x \U00020BB7 a\U00020BB7"}),
    [](const testing::TestParamInfo<CyclicCase>& info) { return std::string(info.param.name); });

struct MultipleCase {
    const char* name;
    ReplacePairList pairs;
    bool matchCase;
    int wholeWord;
    std::u16string text;
    std::u16string expected;
};

class MultipleEndToEnd : public testing::TestWithParam<MultipleCase> {};

TEST_P(MultipleEndToEnd, ReplacesInOnePass) {
    const MultipleCase& c = GetParam();
    const RunResult result = RunMultiple(c.pairs, c.text, c.matchCase, c.wholeWord);
    EXPECT_EQ(result.text, c.expected);
    EXPECT_TRUE(result.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MultipleEndToEnd,
    testing::Values(
        MultipleCase{"Swap", {{u"cat", u"dog"}, {u"dog", u"cat"}}, true, 0, u"cat and dog", u"dog and cat"},
        MultipleCase{"UpperPairHidesLonger", {{u"a", u"x"}, {u"ab", u"y"}}, true, 0, u"ab", u"xb"},
        MultipleCase{"LongerOnTop", {{u"ab", u"y"}, {u"a", u"x"}}, true, 0, u"ab a", u"y x"},
        MultipleCase{"ColonInReplacement", {{u"x", u"12:00"}}, true, 0, u"x, x", u"12:00, 12:00"},
        MultipleCase{"EmptyReplacementDeletes", {{u"-", u""}, {u"b", u"B"}}, true, 0, u"a-b-c", u"aBc"},
        MultipleCase{
            "SpecialReplacementLiteral", {{u"x", u"$1{}\\:|"}, {u"y", u"${1:-q}"}}, true, 0, u"xy", u"$1{}\\:|${1:-q}"},
        MultipleCase{"SpecialFindLiteral", {{u"a.b", u"1"}, {u"(?)", u"2"}}, true, 0, u"a.b axb (?)", u"1 axb 2"},
        // the scan is case-sensitive, the matching here is not: "A" takes the "a" of "ab"
        MultipleCase{"IgnoreCaseUpperPairWins", {{u"A", u"1"}, {u"ab", u"2"}}, false, 0, u"ab", u"1b"},
        MultipleCase{"WholeWord", {{u"cat", u"dog"}}, true, 1, u"cat concat cats", u"dog concat cats"},
        MultipleCase{"JapaneseAnywhere", {{u"東京", u"大阪"}}, true, 0, u"東京都と東京", u"大阪都と大阪"},
        MultipleCase{"JapaneseWholeWord", {{u"東京", u"大阪"}}, true, 1, u"東京都 東京。", u"東京都 大阪。"}),
    [](const testing::TestParamInfo<MultipleCase>& info) { return std::string(info.param.name); });

TEST(BatchEndToEnd, OneUndoableEditRestoresTheText) {
    const BatchReplacement built = BuildCyclicReplacement({u"cat", u"dog"}, 0, u"", u"");
    MemoryEditTarget target(u"cat dog cat");
    SearchRequest request;
    request.flags = kFlagDown | kFlagMatchCase;
    request.findWhat = built.pattern.c_str();
    request.replaceWith = built.replacement.c_str();
    request.useRegex = true;
    ReplaceAll(request, target, nullptr);
    ASSERT_EQ(target.text, u"dog cat dog");
    ASSERT_TRUE(target.Undo());
    EXPECT_EQ(target.text, u"cat dog cat");
}

TEST(BatchEndToEnd, NoOccurrenceReportsTheBuiltPattern) {
    const RunResult result = RunCyclic({u"cat", u"dog"}, u"bird", true, 0);
    EXPECT_EQ(result.text, u"bird");
    ASSERT_EQ(result.messages.size(), 1u);
    EXPECT_EQ(result.messages[0].kind, SearchMessageKind::NotFound);
    EXPECT_EQ(result.messages[0].subject, u"(cat)|(dog)");
}

// The engine replaces a selection only after the exact-range test (the text cut off after the match) and
// the substitution on the range alone (the text before it invisible). Items that start or end with letters
// outside ASCII must pass both, with and without whole word.
TEST(BatchEndToEnd, NonAsciiItemsPassTheRangeTestAndTheRangeSubstitution) {
    struct Case {
        CyclicItemList items;
        int wholeWord;
        std::u16string text;
        uint32_t start, end; // the occurrence in text
        std::u16string substituted;
    } const cases[] = {
        {{u"猫", u"犬"}, 0, u"子猫だ", 1, 2, u"犬"},
        {{u"猫", u"犬"}, 1, u"の 猫 だ", 2, 3, u"犬"},
        {{u"東京", u"大阪"}, 1, u"東京", 0, 2, u"大阪"},
        {{u"café", u"thé"}, 1, u"un café.", 3, 7, u"thé"},
        {{u"\U00020BB7", u"x"}, 1, u" \U00020BB7 ", 1, 3, u"x"},
    };
    for (const Case& c : cases) {
        const BatchReplacement built = BuildCyclicReplacement(c.items, c.wholeWord, u"", u"");
        RegexMatcher matcher;
        ASSERT_TRUE(matcher.Compile(built.pattern.c_str(), false, nullptr));
        uint32_t s = 0, e = 0;
        ASSERT_TRUE(matcher.FindNext(c.text.c_str(), static_cast<uint32_t>(c.text.size()), 0, &s, &e));
        EXPECT_EQ(s, c.start);
        EXPECT_EQ(e, c.end);
        EXPECT_TRUE(matcher.MatchesRange(c.text.c_str(), s, e));
        std::u16string result;
        ASSERT_TRUE(matcher.SubstituteRange(c.text.c_str(), s, e, built.replacement.c_str(), &result));
        EXPECT_EQ(result, c.substituted);
    }
}

// Regression: "\b" on both sides of an item made of Japanese letters can never hold inside the range the
// engine tests, so whole word left such items unchanged. The look-arounds over Unicode classes keep it.
TEST(BatchEndToEnd, WholeWordJapaneseItemIsNotLeftUnchanged) {
    RegexMatcher asciiBoundaries;
    ASSERT_TRUE(asciiBoundaries.Compile(u"(\\b猫\\b)", false, nullptr));
    const std::u16string text = u" 猫 ";
    EXPECT_FALSE(asciiBoundaries.MatchesRange(text.c_str(), 1, 2)); // why the plain "\b" form fails
    EXPECT_EQ(RunCyclic({u"猫", u"犬"}, text, true, 1).text, u" 犬 ");
}

} // namespace
