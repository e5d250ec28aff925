// Both builders end to end: the built pattern and replacement run as a batch run on an in-memory edit
// target, as the batch commands run them on the edit control.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "batch/batch_replace_all.h"
#include "batch/cyclic_replacement.h"
#include "batch/list_edits.h"
#include "batch/multiple_replacement.h"
#include "document/utf_convert.h"
#include "support/memory_edit_target.h"
#include "search/regex_matcher.h"
#include "search/search_engine.h"
#include "support/batch_runs.h"

namespace {

struct RunResult {
    std::u16string text;
    std::vector<RecordedSearchMessage> messages;
    int edits;
};

// With the builder's literals, as the commands run it.
RunResult RunBuilt(const BatchReplacement& built, std::u16string text, bool matchCase) {
    MemoryEditTarget target(std::move(text));
    RecordingReporter reporter;
    BatchReplaceAll(BatchRequest(built, matchCase), target, &reporter, &built.literals);
    EXPECT_FALSE(target.locked);
    return {target.text, reporter.messages, target.replaceCount};
}

RunResult RunCyclic(const CyclicItemList& items, const std::u16string& text, bool matchCase, int wholeWord) {
    return RunBuilt(BuildCyclicReplacement(items, wholeWord, u"", u""), text, matchCase);
}

RunResult RunMultiple(const ReplacePairList& pairs, const std::u16string& text, bool matchCase, int wholeWord) {
    return RunBuilt(BuildMultipleReplacement(pairs, wholeWord, u"", u""), text, matchCase);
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
    BatchReplaceAll(BatchRequest(built, true), target, nullptr, &built.literals);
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

// Items that start or end with letters outside ASCII are found and expanded, with and without whole word.
TEST(BatchEndToEnd, NonAsciiItemsAreFoundAndExpanded) {
    struct Case {
        CyclicItemList items;
        int wholeWord;
        std::u16string text;
        uint32_t start, end; // the occurrence in text
        std::u16string substituted;
    } const cases[] = {
        {.items = {u"猫", u"犬"}, .wholeWord = 0, .text = u"子猫だ", .start = 1, .end = 2, .substituted = u"犬"},
        {.items = {u"猫", u"犬"}, .wholeWord = 1, .text = u"の 猫 だ", .start = 2, .end = 3, .substituted = u"犬"},
        {.items = {u"東京", u"大阪"}, .wholeWord = 1, .text = u"東京", .start = 0, .end = 2, .substituted = u"大阪"},
        {.items = {u"café", u"thé"}, .wholeWord = 1, .text = u"un café.", .start = 3, .end = 7, .substituted = u"thé"},
        {.items = {u"\U00020BB7", u"x"},
         .wholeWord = 1,
         .text = u" \U00020BB7 ",
         .start = 1,
         .end = 3,
         .substituted = u"x"},
    };
    for (const Case& c : cases) {
        const BatchReplacement built = BuildCyclicReplacement(c.items, c.wholeWord, u"", u"");
        RegexMatcher matcher;
        ASSERT_TRUE(matcher.Compile(built.pattern.c_str(), false, nullptr));
        const uint32_t length = static_cast<uint32_t>(c.text.size());
        uint32_t s = 0, e = 0;
        ASSERT_TRUE(matcher.FindNext(c.text.c_str(), length, 0, &s, &e));
        EXPECT_EQ(s, c.start);
        EXPECT_EQ(e, c.end);
        EXPECT_TRUE(matcher.MatchesRange(c.text.c_str(), length, s, e));
        std::u16string result;
        ASSERT_TRUE(matcher.SubstituteMatch(c.text.c_str(), length, built.replacement.c_str(), &result));
        EXPECT_EQ(result, c.substituted);
    }
}

// Regression: "\b" on both sides of an item made of Japanese letters never holds (\b knows only ASCII word
// characters), so whole word left such items unchanged. The look-arounds over Unicode classes keep it.
TEST(BatchEndToEnd, WholeWordJapaneseItemIsNotLeftUnchanged) {
    RegexMatcher asciiBoundaries;
    ASSERT_TRUE(asciiBoundaries.Compile(u"(\\b猫\\b)", false, nullptr));
    const std::u16string text = u" 猫 ";
    EXPECT_FALSE(asciiBoundaries.MatchesRange(text.c_str(), 3, 1, 2)); // why the plain "\b" form fails
    EXPECT_EQ(RunCyclic({u"猫", u"犬"}, text, true, 1).text, u" 犬 ");
}

// Regression: the run searched on after each replacement in the changed text, so whole word judged the
// boundaries against the text just put in ("cat-cat cat" became "dogcat dog").
TEST(BatchEndToEnd, WholeWordIsJudgedOnTheOriginalText) {
    EXPECT_EQ(RunMultiple({{u"cat", u"dog"}, {u"-", u""}}, u"cat-cat cat", true, 1).text, u"dogdog dog");
    EXPECT_EQ(RunMultiple({{u"a", u"b"}, {u"x", u"xx"}, {u" ", u""}}, u"x a x", true, 1).text, u"xxbxx");
    EXPECT_EQ(RunCyclic({u"a", u"b", u" "}, u"a b", true, 1).text, u"ba ");
    // Nothing put in is looked at again, with or without whole word.
    EXPECT_EQ(RunMultiple({{u"a", u"b a"}, {u"b", u"c"}}, u"a b", true, 1).text, u"b a c");
}

// The reference: an exchange worked out on the original text alone, position by position, with the
// builders' whole-word rule for each end of a find text (a word character, a letter or digit of any script
// or the underscore, wants no word character beside it; anything else nothing). Its alphabet is small
// enough to classify by hand.
class OriginalTextExchange {
public:
    OriginalTextExchange(std::vector<std::u16string> finds, std::vector<std::u16string> inserts, bool matchCase,
                         bool wholeWord)
        : finds(std::move(finds)), inserts(std::move(inserts)), matchCase(matchCase), wholeWord(wholeWord) {}

    std::u16string Run(const std::u16string& text) const {
        std::u16string out;
        size_t p = 0;
        while (p < text.size()) {
            bool replaced = false;
            for (size_t i = 0; i < finds.size() && !replaced; ++i) {
                if (MatchesAt(text, p, finds[i])) {
                    out += inserts[i];
                    p += finds[i].size();
                    replaced = true;
                }
            }
            if (!replaced) {
                const size_t n = CharAt(text, p).size();
                out += text.substr(p, n);
                p += n;
            }
        }
        return out;
    }

private:
    static char16_t Fold(char16_t unit) {
        if (unit >= u'A' && unit <= u'Z')
            return char16_t(unit + 32);
        return unit == u'\u00C9' ? u'\u00E9' : unit;
    }
    static std::u16string CharAt(const std::u16string& text, size_t p) {
        return text.substr(p, (IsHighSurrogate(text[p]) && p + 1 < text.size()) ? 2 : 1);
    }
    static std::u16string CharBefore(const std::u16string& text, size_t p) {
        return (p >= 2 && IsLowSurrogate(text[p - 1])) ? text.substr(p - 2, 2) : text.substr(p - 1, 1);
    }
    static bool IsAsciiWord(const std::u16string& c) {
        return c.size() == 1 && (std::isalnum(c[0] < 0x80 ? int(c[0]) : 0) || c[0] == u'_');
    }
    static bool IsOtherLetter(const std::u16string& c) {
        return c == u"\u00E9" || c == u"\u00C9" || c == u"\u65E5" || c == u"\U00020BB7";
    }
    static bool IsWord(const std::u16string& c) { return IsAsciiWord(c) || IsOtherLetter(c); }
    // What a neighbour of an end of the find text must not be, by the kind of that end's character.
    static bool Refuses(const std::u16string& edge, const std::u16string& neighbour) {
        return IsWord(edge) && IsWord(neighbour);
    }
    bool MatchesAt(const std::u16string& text, size_t p, const std::u16string& find) const {
        if (p + find.size() > text.size())
            return false;
        for (size_t k = 0; k < find.size(); ++k)
            if (matchCase ? text[p + k] != find[k] : Fold(text[p + k]) != Fold(find[k]))
                return false;
        if (!wholeWord)
            return true;
        const size_t e = p + find.size();
        if (p > 0 && Refuses(CharAt(find, 0), CharBefore(text, p)))
            return false;
        if (e < text.size() && Refuses(CharBefore(find, find.size()), CharAt(text, e)))
            return false;
        return true;
    }

    std::vector<std::u16string> finds, inserts;
    bool matchCase, wholeWord;
};

TEST(BatchEndToEnd, GeneratedRunsAgreeWithAnExchangeOnTheOriginalText) {
    const char16_t* findPieces[] = {u"a",      u"b",       u"ab",     u"A",          u"-", u"a-", u"_a",        u" ",
                                    u"\u00E9", u"\u00C9b", u"\u65E5", u"\U00020BB7", u"1", u"b.", u"\U0001F600"};
    const char16_t* textPieces[] = {u"a",      u"b",      u"a",      u"A",          u"-", u"_", u" ",          u" ",
                                    u"\u00E9", u"\u00C9", u"\u65E5", u"\U00020BB7", u"1", u".", u"\U0001F600", u"\r\n"};
    const char16_t* insertPieces[] = {u"", u"x", u"_", u"a", u" ", u"\u65E5", u"b-"};
    std::mt19937 random(20261224);
    auto pick = [&](const auto& pieces) { return std::u16string(pieces[random() % std::size(pieces)]); };
    int failures = 0;
    for (int i = 0; i < 3000 && failures < 5; ++i) {
        const bool cyclic = random() % 2 == 0;
        const bool matchCase = random() % 2 == 0;
        const int wholeWord = random() % 4 != 0 ? 1 : 0;
        std::vector<std::u16string> finds, inserts;
        for (int k = 2 + random() % 3; k > 0; --k) {
            std::u16string find = pick(findPieces);
            if (random() % 3 == 0)
                find += pick(findPieces);
            finds.push_back(find);
        }
        BatchReplacement built;
        if (cyclic) {
            for (size_t k = 0; k < finds.size(); ++k)
                inserts.push_back(finds[(k + 1) % finds.size()]);
            built = BuildCyclicReplacement(CyclicItemList(finds.begin(), finds.end()), wholeWord, u"", u"");
        } else {
            ReplacePairList pairs;
            for (const std::u16string& find : finds) {
                inserts.push_back(pick(insertPieces));
                pairs.push_back({find, inserts.back()});
            }
            built = BuildMultipleReplacement(pairs, wholeWord, u"", u"");
        }
        std::u16string text;
        for (int k = random() % 16; k > 0; --k)
            text += pick(textPieces);
        const std::u16string expected = OriginalTextExchange(finds, inserts, matchCase, wholeWord != 0).Run(text);
        const RunResult result = RunBuilt(built, text, matchCase);
        if (result.text != expected) {
            ++failures;
            ADD_FAILURE() << "case " << i << ": pattern " << Utf16ToUtf8(built.pattern) << " on \"" << Utf16ToUtf8(text)
                          << "\" gave \"" << Utf16ToUtf8(result.text) << "\", not \"" << Utf16ToUtf8(expected) << "\"";
        }
        EXPECT_LE(result.edits, 1);
    }
}

// Regression: PCRE2 was built with 2-byte links and the patterns compiled with automatic callouts, so a
// list of 25 items of 511 units, or 1,000 items of 8, was refused as "regular expression is too large".
// Every list the dialogs accept, up to 1,000 items of 511 units, runs.
TEST(BatchEndToEnd, ListsOfAThousandLongItemsRun) {
    struct Size {
        size_t items;
        size_t units;
    } const sizes[] = {{25, 511}, {1000, 8}, {1000, 511}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.items << " items of " << size.units << " units");
        // Distinct items: a number in front, then letters and a few characters the pattern escapes.
        CyclicItemList items;
        for (size_t k = 0; k < size.items; ++k) {
            std::u16string item = Utf8ToUtf16(std::to_string(k) + "_");
            while (item.size() < size.units)
                item += (item.size() % 7 == 0) ? u'.' : char16_t(u'a' + item.size() % 26);
            items.push_back(item.substr(0, size.units));
        }
        const std::u16string text = items[0] + u" " + items[size.items - 1] + u" " + items[size.items / 2];
        const std::u16string expected = items[1] + u" " + items[0] + u" " + items[size.items / 2 + 1];
        for (int wholeWord : {0, 1}) {
            const RunResult result = RunCyclic(items, text, true, wholeWord);
            EXPECT_TRUE(result.text == expected) << "whole word " << wholeWord;
            EXPECT_TRUE(result.messages.empty()) << "whole word " << wholeWord;
        }
        ReplacePairList pairs;
        for (const std::u16string& item : items)
            pairs.push_back({item, item.substr(0, 3)});
        const RunResult result = RunMultiple(pairs, text, true, 1);
        EXPECT_TRUE(result.text == items[0].substr(0, 3) + u" " + items[size.items - 1].substr(0, 3) + u" " +
                                       items[size.items / 2].substr(0, 3));
        EXPECT_TRUE(result.messages.empty());
    }
}

// The builders' replacements never reach the invalid-replacement box: every text a user can type, the
// replacement syntax's own characters included, is put in literally, on the scan's path and on the
// library's (which a caseless list in another script takes).
TEST(BatchEndToEnd, BuiltReplacementsAreNeverRefused) {
    const std::vector<std::u16string> texts = {
        u"$1", u"${1:+a:b}", u"${2:-z}",    u"\\", u"\\U\\E", u"{}", u":", u"$$", u"\\x{41}", u"a\\",
        u"$",  u"\\Q",       u"\U0001F600", u"猫", u"Ä",      u"${", u"}", u"\\", u"()",      u"|",
    };
    for (bool matchCase : {true, false}) {
        for (bool withLiterals : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << (matchCase ? "match case" : "ignore case") << (withLiterals ? ", scan" : ", library"));
            ReplacePairList pairs;
            std::u16string text, expected;
            for (size_t k = 0; k < texts.size(); ++k) {
                // Find texts with a letter outside ASCII, so that a caseless list takes the library's path.
                const std::u16string find = u"é" + Utf8ToUtf16(std::to_string(k));
                pairs.push_back({find, texts[k]});
                text += find + u" ";
                expected += texts[k] + u" ";
            }
            const BatchReplacement built = BuildMultipleReplacement(pairs, 1, u"", u"");
            MemoryEditTarget target(text);
            RecordingReporter reporter;
            BatchReplaceAll(BatchRequest(built, matchCase), target, &reporter,
                            withLiterals ? &built.literals : nullptr);
            EXPECT_TRUE(target.text == expected);
            EXPECT_TRUE(reporter.messages.empty());
        }
    }
}

TEST(BatchEndToEnd, ARefusedEditIsOutOfMemory) {
    const BatchReplacement built = BuildCyclicReplacement({u"cat", u"dog"}, 0, u"", u"");
    MemoryEditTarget target(u"cat dog");
    target.replaceFails = true;
    EXPECT_THROW(BatchReplaceAll(BatchRequest(built, true), target, nullptr, &built.literals), std::bad_alloc);
    EXPECT_EQ(target.text, u"cat dog");
    EXPECT_FALSE(target.locked);
}

// A list the library still refuses (more groups than it can number) is reported as too long, in the
// program's words; the built pattern is never quoted.
TEST(BatchEndToEnd, AListTheLibraryRefusesIsTooLong) {
    CyclicItemList items;
    for (int k = 0; k < 70000; ++k)
        items.push_back(Utf8ToUtf16(std::to_string(k)));
    const RunResult result = RunCyclic(items, u"1 2 3", true, 0);
    EXPECT_EQ(result.text, u"1 2 3");
    EXPECT_EQ(result.messages, (std::vector<RecordedSearchMessage>{{SearchMessageKind::ListTooLong, u"", u""}}));
    EXPECT_EQ(result.edits, 0);
}

} // namespace
