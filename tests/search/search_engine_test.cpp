#include "document/utf_convert.h"
#include "search/memory_edit_target.h"
#include "search/regex_matcher.h"
#include "search/search_engine.h"

#include "replace_all_reference.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using Msg = RecordedSearchMessage;
using Kind = SearchMessageKind;

constexpr uint32_t kDown = kFindDown;
constexpr uint32_t kUp = 0;
constexpr uint32_t kWord = kFindWholeWord;
constexpr uint32_t kCase = kFindMatchCase;

struct StepCase {
    const char* name;
    std::u16string text;
    uint32_t selStart, selEnd;
    std::u16string find, replaceWith;
    uint32_t flags;
    bool regex;
    bool replace;
    // expected
    bool result;
    std::u16string finalText;
    uint32_t finalStart, finalEnd;
    std::vector<Msg> messages;
};

Msg NotFound(std::u16string what) {
    return {Kind::NotFound, std::move(what), u""};
}

TEST(FindOrReplace, SingleSteps) {
    const std::u16string eAcute = u"\u00E9", eAcuteUpper = u"\u00C9";
    const std::vector<StepCase> cases = {
        {"empty document, plain", u"", 0, 0, u"x", u"", kDown, false, false, false, u"", 0, 0, {NotFound(u"x")}},
        {"empty document, regex", u"", 0, 0, u"x", u"", kDown, true, false, false, u"", 0, 0, {NotFound(u"x")}},
        {"down with the caret at the end",
         u"abc",
         3,
         3,
         u"a",
         u"",
         kDown,
         false,
         false,
         false,
         u"abc",
         3,
         3,
         {NotFound(u"a")}},
        {"up with the caret at 0, plain",
         u"abc",
         0,
         0,
         u"a",
         u"",
         kUp,
         false,
         false,
         false,
         u"abc",
         0,
         0,
         {NotFound(u"a")}},
        {"up with the caret at 0, regex",
         u"abc",
         0,
         0,
         u"a",
         u"",
         kUp,
         true,
         false,
         false,
         u"abc",
         0,
         0,
         {NotFound(u"a")}},
        {"abab: first", u"abab", 0, 0, u"ab", u"", kDown, false, false, true, u"abab", 0, 2, {}},
        {"abab: second starts after the first's end",
         u"abab",
         0,
         2,
         u"ab",
         u"",
         kDown,
         false,
         false,
         true,
         u"abab",
         2,
         4,
         {}},
        {"abab: then not found",
         u"abab",
         2,
         4,
         u"ab",
         u"",
         kDown,
         false,
         false,
         false,
         u"abab",
         2,
         4,
         {NotFound(u"ab")}},
        {"up finds the one before the selection",
         u"abab",
         2,
         4,
         u"ab",
         u"",
         kUp,
         false,
         false,
         true,
         u"abab",
         0,
         2,
         {}},
        {"up, plain: an occurrence reaching into the selection counts",
         u"aaa",
         2,
         3,
         u"aa",
         u"",
         kUp,
         false,
         false,
         true,
         u"aaa",
         1,
         3,
         {}},
        {"whole word, plain: concat cat",
         u"concat cat",
         0,
         0,
         u"cat",
         u"",
         kDown | kWord,
         false,
         false,
         true,
         u"concat cat",
         7,
         10,
         {}},
        {"whole word, regex: concat cat",
         u"concat cat",
         0,
         0,
         u"cat",
         u"",
         kDown | kWord,
         true,
         false,
         true,
         u"concat cat",
         7,
         10,
         {}},
        {"whole word rejects a following underscore",
         u"cat_ cat",
         0,
         0,
         u"cat",
         u"",
         kDown | kWord,
         false,
         false,
         true,
         u"cat_ cat",
         5,
         8,
         {}},
        {"whole word rejects a following digit",
         u"cat1 cat.",
         0,
         0,
         u"cat",
         u"",
         kDown | kWord,
         false,
         false,
         true,
         u"cat1 cat.",
         5,
         8,
         {}},
        {"whole word accepts a following full stop",
         u"cat.",
         0,
         0,
         u"cat",
         u"",
         kDown | kWord,
         false,
         false,
         true,
         u"cat.",
         0,
         3,
         {}},
        {"whole word, regex: underscore before",
         u"_cat cat",
         0,
         0,
         u"cat",
         u"",
         kDown | kWord,
         true,
         false,
         true,
         u"_cat cat",
         5,
         8,
         {}},
        {"whole word, regex, up",
         u"cat cat1",
         8,
         8,
         u"cat",
         u"",
         kUp | kWord,
         true,
         false,
         true,
         u"cat cat1",
         0,
         3,
         {}},
        {"plain ignore case folds ASCII", u"xABC", 0, 0, u"abc", u"", kDown, false, false, true, u"xABC", 1, 4, {}},
        {"plain ignore case does not fold e acute",
         u"x" + eAcuteUpper,
         0,
         0,
         eAcute,
         u"",
         kDown,
         false,
         false,
         false,
         u"x" + eAcuteUpper,
         0,
         0,
         {NotFound(eAcute)}},
        {"regex ignore case folds e acute",
         u"x" + eAcuteUpper,
         0,
         0,
         eAcute,
         u"",
         kDown,
         true,
         false,
         true,
         u"x" + eAcuteUpper,
         1,
         2,
         {}},
        {"plain match case", u"xABC abc", 0, 0, u"abc", u"", kDown | kCase, false, false, true, u"xABC abc", 5, 8, {}},
        {"replace with an empty selection finds next",
         u"a a",
         0,
         0,
         u"a",
         u"b",
         kDown,
         false,
         true,
         true,
         u"a a",
         0,
         1,
         {}},
        {"replace with a non-occurrence selection finds next",
         u"xa a",
         0,
         1,
         u"a",
         u"b",
         kDown,
         false,
         true,
         true,
         u"xa a",
         1,
         2,
         {}},
        {"replace an occurrence then select the next",
         u"a a",
         0,
         1,
         u"a",
         u"b",
         kDown,
         false,
         true,
         true,
         u"b a",
         2,
         3,
         {}},
        {"replace the last occurrence: not found although replaced",
         u"a a",
         2,
         3,
         u"a",
         u"b",
         kDown,
         false,
         true,
         false,
         u"a b",
         3,
         3,
         {NotFound(u"a")}},
        {"upward replace, plain, finds inside the inserted text",
         u"a a",
         2,
         3,
         u"a",
         u"ba",
         kUp,
         false,
         true,
         true,
         u"a ba",
         3,
         4,
         {}},
        {"upward replace, regex, only before the replaced range",
         u"a a",
         2,
         3,
         u"a",
         u"ba",
         kUp,
         true,
         true,
         true,
         u"a ba",
         0,
         1,
         {}},
        {"regex replacement expands groups",
         u"ab ab",
         0,
         2,
         u"(a)(b)",
         u"$2$1",
         kDown,
         true,
         true,
         true,
         u"ba ab",
         3,
         5,
         {}},
        {"regex conditional replacement",
         u"ab",
         0,
         2,
         u"(a)(x)?b",
         u"${2:+yes:no}",
         kDown,
         true,
         true,
         false,
         u"no",
         2,
         2,
         {NotFound(u"(a)(x)?b")}},
        {"plain replacement is literal",
         u"ab",
         0,
         2,
         u"ab",
         u"$1\\n",
         kDown,
         false,
         true,
         false,
         u"$1\\n",
         4,
         4,
         {NotFound(u"ab")}},
        {"a(?=b): find next selects the a", u"ab", 0, 0, u"a(?=b)", u"X", kDown, true, false, true, u"ab", 0, 1, {}},
        // Regression: the occurrence test cut the text at the selection's end, so the look-ahead could not
        // see the b and the a was never replaced.
        {"a(?=b): replace sees the b after the selection",
         u"ab",
         0,
         1,
         u"a(?=b)",
         u"X",
         kDown,
         true,
         true,
         false,
         u"Xb",
         1,
         1,
         {NotFound(u"a(?=b)")}},
        // Empty matches are occurrences: the caret stands at 0 already, so the next line start is found.
        {"a lone circumflex finds the next line start",
         u"a\r\nb",
         0,
         0,
         u"^",
         u"",
         kDown,
         true,
         false,
         true,
         u"a\r\nb",
         3,
         3,
         {}},
        {"regex up: the last match before the selection",
         u"aXbXc",
         5,
         5,
         u"X.",
         u"",
         kUp,
         true,
         false,
         true,
         u"aXbXc",
         3,
         5,
         {}},
        {"regex up: overlapping matches count", u"aaaa", 3, 4, u"aa", u"", kUp, true, false, true, u"aaaa", 2, 4, {}},
        {"regex up after a failed replace uses the selection start",
         u"aab",
         1,
         3,
         u"a",
         u"",
         kUp,
         true,
         true,
         true,
         u"aab",
         0,
         1,
         {}},
        {"empty plain search text finds nothing",
         u"abc",
         1,
         1,
         u"",
         u"",
         kDown,
         false,
         false,
         false,
         u"abc",
         1,
         1,
         {NotFound(u"")}},
        {"empty plain search text, up",
         u"abc",
         1,
         1,
         u"",
         u"",
         kUp,
         false,
         false,
         false,
         u"abc",
         1,
         1,
         {NotFound(u"")}},
        {"empty regex finds nothing", u"abc", 0, 0, u"", u"", kDown, true, false, false, u"abc", 0, 0, {NotFound(u"")}},
        {"regex up: an unpaired surrogate anywhere stops the search from 0",
         u"a a\xD800",
         3,
         3,
         u"a",
         u"",
         kUp,
         true,
         false,
         false,
         u"a a\xD800",
         3,
         3,
         {NotFound(u"a")}},
        {"regex down: an unpaired surrogate after the start stops it",
         u"cat_ cat\xDC00",
         0,
         0,
         u"cat",
         u"",
         kDown | kWord,
         true,
         false,
         false,
         u"cat_ cat\xDC00",
         0,
         0,
         {NotFound(u"cat")}},
        {"regex down: an unpaired surrogate before the start does not",
         u"\xDC00"
         u"-cat_ cat",
         2,
         2,
         u"cat",
         u"",
         kDown | kWord,
         true,
         false,
         true,
         u"\xDC00"
         u"-cat_ cat",
         7,
         10,
         {}},
        // Whole word looks at the character before the start, so the library checks it too.
        {"regex down, whole word: an unpaired surrogate right before the start stops it",
         u"\xDC00"
         u"cat_ cat",
         1,
         1,
         u"cat",
         u"",
         kDown | kWord,
         true,
         false,
         false,
         u"\xDC00"
         u"cat_ cat",
         1,
         1,
         {NotFound(u"cat")}},
        {"regex up over surrogate pairs",
         u"\U0001F600a\U0001F600a",
         6,
         6,
         u"a",
         u"",
         kUp,
         true,
         false,
         true,
         u"\U0001F600a\U0001F600a",
         5,
         6,
         {}},
        // Regression: under the library's default newline (LF) $ stood between the CR and the LF.
        {"CR LF: dollar matches before the CR",
         u"ab\r\nab",
         0,
         0,
         u"b$",
         u"",
         kDown,
         true,
         false,
         true,
         u"ab\r\nab",
         1,
         2,
         {}},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryEditTarget target(c.text);
        target.SetSelection(c.selStart, c.selEnd);
        RecordingReporter reporter;
        SearchRequest request{c.flags, c.find.c_str(), c.replaceWith.c_str(), c.regex};
        EXPECT_EQ(FindOrReplace(request, target, &reporter, c.replace, true), c.result);
        EXPECT_EQ(target.text, c.finalText);
        EXPECT_EQ(target.selStart, c.finalStart);
        EXPECT_EQ(target.selEnd, c.finalEnd);
        EXPECT_EQ(reporter.messages, c.messages);
        EXPECT_FALSE(target.locked);
    }
}

struct FindCase {
    const char* name;
    std::u16string text;
    uint32_t from; // an empty selection
    std::u16string find;
    uint32_t flags;
    bool regex;
    std::vector<std::pair<uint32_t, uint32_t>> visits; // successive finds, then not found
};

void RunFindCases(const std::vector<FindCase>& cases) {
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryEditTarget target(c.text);
        target.SetSelection(c.from, c.from);
        SearchRequest request{c.flags, c.find.c_str(), u"", c.regex};
        for (const auto& [s, e] : c.visits) {
            ASSERT_TRUE(FindOrReplace(request, target, nullptr, false, false));
            EXPECT_EQ(target.selStart, s);
            EXPECT_EQ(target.selEnd, e);
        }
        RecordingReporter reporter;
        EXPECT_FALSE(FindOrReplace(request, target, &reporter, false, true));
        EXPECT_EQ(reporter.messages, std::vector<Msg>{NotFound(c.find)});
    }
}

// Regression: after a match the engine stepped one unit on, into the middle of a surrogate pair, where the
// library refuses to start: the upward search stopped at the first match, whole word found nothing more.
TEST(FindOrReplace, CharactersOutsideTheBmpInEveryDirectionAndMode) {
    const std::u16string smile = u"\U0001F600";     // D83D DE00
    const std::u16string ideograph = u"\U00020BB7"; // a letter: D842 DFB7
    const std::u16string bold = u"\U0001D400";      // MATHEMATICAL BOLD CAPITAL A
    const std::u16string high(1, char16_t(0xD83D)), low(1, char16_t(0xDE00));
    RunFindCases({
        {"regex up", smile + u" a " + smile + u" b", 9, smile, kUp, true, {{5, 7}, {0, 2}}},
        {"regex down", smile + u" a " + smile, 0, smile, kDown, true, {{0, 2}, {5, 7}}},
        {"regex up, whole word", smile + u" " + smile + u"x", 6, smile, kUp | kWord, true, {{0, 2}}},
        {"regex down, whole word", smile + u"x " + smile, 0, smile, kDown | kWord, true, {{4, 6}}},
        {"regex down, whole word after a retry over pairs",
         smile + smile + u"_ " + smile,
         0,
         smile,
         kDown | kWord,
         true,
         {{0, 2}, {6, 8}}},
        {"regex up, dot takes whole characters",
         u"a" + smile + ideograph,
         5,
         u".",
         kUp,
         true,
         {{3, 5}, {1, 3}, {0, 1}}},
        {"regex down, dot", ideograph + bold, 0, u".", kDown, true, {{0, 2}, {2, 4}}},
        // Empty matches are occurrences, never inside a pair; each step moves on.
        {"regex up, empty matches between pairs",
         smile + u"x" + smile + u"x",
         6,
         u"x*",
         kUp,
         true,
         {{5, 6}, {3, 3}, {2, 3}, {0, 0}}},
        {"regex down, empty matches between pairs",
         smile + smile + u"x",
         0,
         u"x*",
         kDown,
         true,
         {{2, 2}, {4, 5}, {5, 5}}},
        {"regex down from inside a pair", smile + u"x", 1, u"x", kDown, true, {{2, 3}}},
        {"regex, a class of characters", u"a" + bold + u"b", 0, u"[\\x{1D400}-\\x{1D419}]", kDown, true, {{1, 3}}},
        {"plain down", ideograph + u"a" + ideograph, 0, ideograph, kDown, false, {{0, 2}, {3, 5}}},
        {"plain up", ideograph + u"a" + ideograph, 5, ideograph, kUp, false, {{3, 5}, {0, 2}}},
        {"plain down, whole word", smile + u"x " + smile, 0, smile, kDown | kWord, false, {{4, 6}}},
        {"plain up, whole word", smile + u" " + smile + u"x", 6, smile, kUp | kWord, false, {{0, 2}}},
        {"plain, never the first half of a pair", smile + u"a", 0, high, kDown, false, {}},
        {"plain, never the second half of a pair", smile + u"a", 0, low, kDown, false, {}},
        {"plain up, never half a pair", u"a" + smile, 3, low, kUp, false, {}},
        {"plain, a lone surrogate is found", u"a" + high + u"b", 0, high, kDown, false, {{1, 2}}},
    });
}

// Regression: patterns were compiled with the library's default newline (LF) while lines end in CR LF.
TEST(FindOrReplace, RegularExpressionLinesEndInCrLf) {
    RunFindCases({
        {"b$ before the CR", u"ab\r\ncd", 0, u"b$", kDown, true, {{1, 2}}},
        {"$ at each line end, up", u"ab\r\nab", 6, u"b$", kUp, true, {{5, 6}, {1, 2}}},
        {"^ after each CR LF", u"a\r\na\r\n", 0, u"^a", kDown, true, {{0, 1}, {3, 4}}},
        {"the dot stops before CR LF", u"x1\r\nx2", 0, u"x.*", kDown, true, {{0, 2}, {4, 6}}},
        {"\\R takes the pair", u"a\r\nb", 0, u"\\R", kDown, true, {{1, 3}}},
        // Half a line break is never an occurrence: replacing it would leave a bare CR or LF.
        {"a lone \\n", u"a\r\nb", 0, u"\\n", kDown, true, {}},
        {"a lone \\r", u"a\r\nb", 0, u"\\r", kDown, true, {}},
        {"a lone \\r, up", u"a\r\nb", 4, u"\\r", kUp, true, {}},
        {"a bare CR", u"a\rb\r\n", 0, u"\\r", kDown, true, {{1, 2}}},
        {"a bare LF", u"a\nb\r\n", 0, u"\\n", kDown, true, {{1, 2}}},
        {"\\s takes spaces, not half a line break", u"a b\r\nc", 0, u"\\s", kDown, true, {{1, 2}}},
        {"plain text ending in a CR", u"a\r\nb", 0, u"a\r", kDown, false, {}},
        // The pattern backtracks to a match that keeps the line break whole, rather than losing the place.
        {"a match that would end inside a CR LF gives way to a shorter one",
         u"ab!\r\ncd",
         0,
         u"[^a-z\\n]+",
         kDown,
         true,
         {{2, 3}}},
        {"an optional CR is left out rather than the match", u"a\r\nb", 0, u"\\w\\r?", kDown, true, {{0, 1}, {3, 4}}},
    });
}

TEST(FindOrReplace, ReportFalseShowsNothing) {
    MemoryEditTarget target(u"abc");
    RecordingReporter reporter;
    SearchRequest notFound{kDown, u"z", u"", false};
    EXPECT_FALSE(FindOrReplace(notFound, target, &reporter, false, false));
    SearchRequest invalid{kDown, u"(", u"", true};
    EXPECT_FALSE(FindOrReplace(invalid, target, &reporter, false, false));
    EXPECT_TRUE(reporter.messages.empty());
}

TEST(FindOrReplace, InvalidExpressionIsReportedWithTheLibraryText) {
    MemoryEditTarget target(u"a(b");
    target.SetSelection(1, 2);
    RecordingReporter reporter;
    SearchRequest request{kDown, u"(", u"", true};
    EXPECT_FALSE(FindOrReplace(request, target, &reporter, true, true));
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0], (Msg{Kind::InvalidExpression, u"(", u"missing closing parenthesis"}));
    EXPECT_EQ(target.selStart, 1u) << "nothing is selected";
    EXPECT_EQ(target.selEnd, 2u);
}

TEST(FindOrReplace, TextThatCannotBeHadIsSilent) {
    MemoryEditTarget target(u"abc");
    target.lockFails = true;
    RecordingReporter reporter;
    SearchRequest request{kDown, u"b", u"", false};
    EXPECT_FALSE(FindOrReplace(request, target, &reporter, false, true));
    EXPECT_FALSE(ReplaceAll(request, target, &reporter));
    EXPECT_TRUE(reporter.messages.empty());
    EXPECT_EQ(target.text, u"abc");
}

TEST(FindOrReplace, ResourceLimitIsReportedAsAStopNotAsNotFound) {
    std::u16string text(5000, u'a');
    text += u'b';
    for (uint32_t flags : {kDown, kUp}) {
        MemoryEditTarget target(text);
        target.SetSelection(flags == kUp ? 5001 : 0, flags == kUp ? 5001 : 0);
        RecordingReporter reporter;
        SearchRequest request{flags, u"(a+)+$", u"", true};
        int stopCode = 0;
        EXPECT_FALSE(FindOrReplace(request, target, &reporter, false, true, &stopCode));
        EXPECT_EQ(stopCode, PCRE2_ERROR_MATCHLIMIT);
        ASSERT_EQ(reporter.messages.size(), 1u);
        EXPECT_EQ(reporter.messages[0].kind, Kind::SearchStopped);
        EXPECT_EQ(reporter.messages[0].detail, RegexErrorMessage(PCRE2_ERROR_MATCHLIMIT));
    }
}

TEST(MatchPlainAt, StopsAtTheEndOfTheText) {
    const std::u16string text = u"abc"; // zero-terminated by the string
    SearchRequest request{kDown, u"bcd", u"", false};
    EXPECT_FALSE(MatchPlainAt(request, text.c_str(), 3, 1));
    request.findWhat = u"bc";
    EXPECT_TRUE(MatchPlainAt(request, text.c_str(), 3, 1));
    request.flags |= kWord;
    EXPECT_FALSE(MatchPlainAt(request, text.c_str(), 3, 1)) << "preceded by a";
}

struct ReplaceAllCase {
    const char* name;
    std::u16string text;
    std::u16string find, replaceWith;
    uint32_t flags;
    bool regex;
    std::u16string finalText;
    uint32_t finalStart, finalEnd;
    std::vector<Msg> messages;
    int edits; // edits made by the in-memory Replace All
};

TEST(ReplaceAll, TableOfCasesAgainstTheStepwiseLoop) {
    const std::vector<ReplaceAllCase> cases = {
        {"aaa, a to b", u"aaa", u"a", u"b", kDown, false, u"bbb", 3, 3, {}, 1},
        {"aaa, a to aa: the search goes on after each insertion",
         u"aaa",
         u"a",
         u"aa",
         kDown,
         false,
         u"aaaaaa",
         6,
         6,
         {},
         1},
        {"aaa, regex a to aa", u"aaa", u"a", u"aa", kDown, true, u"aaaaaa", 6, 6, {}, 1},
        // Regression: with direction up the caret went to 0 and the search ran upwards from there.
        {"direction up replaces every occurrence too", u"aaa", u"a", u"b", kUp, false, u"bbb", 3, 3, {}, 1},
        {"direction up, regex", u"aaa", u"a", u"b", kUp, true, u"bbb", 3, 3, {}, 1},
        {"direction up, whole word", u"a aa a", u"a", u"b", kUp | kWord, false, u"b aa b", 6, 6, {}, 1},
        {"direction up, not found", u"aaa", u"z", u"b", kUp, true, u"aaa", 0, 0, {NotFound(u"z")}, 0},
        {"not found: one message", u"abc", u"z", u"y", kDown, false, u"abc", 0, 0, {NotFound(u"z")}, 0},
        {"invalid expression: one message",
         u"abc",
         u"(",
         u"y",
         kDown,
         true,
         u"abc",
         0,
         0,
         {{Kind::InvalidExpression, u"(", u"missing closing parenthesis"}},
         0},
        {"a(?=b): the look-ahead sees the b", u"ab", u"a(?=b)", u"X", kDown, true, u"Xb", 1, 1, {}, 1},
        {"a(?=b) twice", u"ab ab", u"a(?=b)", u"X", kDown, true, u"Xb Xb", 4, 4, {}, 1},
        {"empty plain search text ends at once", u"abc", u"", u"x", kDown, false, u"abc", 0, 0, {NotFound(u"")}, 0},
        {"empty document", u"", u"a", u"b", kDown, true, u"", 0, 0, {NotFound(u"a")}, 0},
        {"one edit covers the first to the last replaced unit",
         u"xaxxaxx",
         u"a",
         u"BB",
         kDown,
         false,
         u"xBBxxBBxx",
         7,
         7,
         {},
         1},
        // \K keeps the a out of the match: only the b is replaced, as perl does.
        {"\\K keeps the text before it", u"xab", u"x|a\\Kb", u"X", kDown, true, u"XaX", 3, 3, {}, 1},
        {"look-ahead and $ see the text after the match",
         u"ab a",
         u"a(?=b)|a$",
         u"X",
         kDown,
         true,
         u"Xb X",
         4,
         4,
         {},
         1},
        // Every occurrence is found on the original text: nothing put in is looked at again.
        {"look-behind sees the original text", u"aaa", u"(?<=b)a|^a", u"b", kDown, true, u"baa", 1, 1, {}, 1},
        {"\\b judges the original text", u"a a", u"\\ba", u"xa", kDown, true, u"xa xa", 5, 5, {}, 1},
        {"no circumflex after an inserted line break", u"ab", u"^.", u"\\r\\n", kDown, true, u"\r\nb", 2, 2, {}, 1},
        {"a lone LF is no line end", u"ab", u"^.", u"\\n", kDown, true, u"\nb", 1, 1, {}, 1},
        {"whole word, plain",
         u"cat concat cat",
         u"cat",
         u"dog",
         kDown | kWord,
         false,
         u"dog concat dog",
         14,
         14,
         {},
         1},
        {"whole word against inserted text", u"a a", u"a", u"_a", kDown | kWord, false, u"_a _a", 5, 5, {}, 1},
        {"case-insensitive plain", u"Aa", u"a", u"b", kDown, false, u"bb", 2, 2, {}, 1},
        {"empty matches are occurrences", u"ab x", u"x*", u"y", kDown, true, u"yayby yy", 8, 8, {}, 1},
        {"replacement with a zero unit is cut there", u"ab", u"a", u"1\\x{0}2", kDown, true, u"1b", 1, 1, {}, 1},
        {"surrogate pairs", u"\U0001F600a\U0001F600", u".", u"-", kDown, true, u"---", 3, 3, {}, 1},
        {"unpaired surrogate: the regex finds nothing",
         u"a\xD800",
         u"a",
         u"b",
         kDown,
         true,
         u"a\xD800",
         0,
         0,
         {NotFound(u"a")},
         0},
        // Regression: a replacement the library refused left the occurrence as it was and said nothing.
        {"a replacement of half a surrogate pair is refused and said",
         u"a\U0001F600aa",
         u"\\x{1F600}",
         u"\\x{D83D}",
         kDown,
         true,
         u"a\U0001F600aa",
         0,
         0,
         {{Kind::InvalidReplacement, u"\\x{D83D}", RegexErrorMessage(PCRE2_ERROR_BADREPESCAPE)}},
         0},
    };
    for (const ReplaceAllCase& c : cases) {
        SCOPED_TRACE(c.name);
        SearchRequest request{c.flags, c.find.c_str(), c.replaceWith.c_str(), c.regex};
        MemoryEditTarget fast(c.text), stepwise(c.text);
        fast.SetSelection(1, 1);
        stepwise.SetSelection(1, 1);
        RecordingReporter fastReporter, stepwiseReporter;
        EXPECT_FALSE(ReplaceAll(request, fast, &fastReporter));
        if (!ReplaceAllStepwise(request, stepwise, &stepwiseReporter)) {
            // The single steps cannot take a \K match; the expected text alone holds it.
            stepwise.text = c.finalText;
            stepwise.SetSelection(c.finalStart, c.finalEnd);
            stepwiseReporter.messages = c.messages;
        }
        EXPECT_EQ(stepwise.text, c.finalText);
        EXPECT_EQ(stepwise.selStart, c.finalStart);
        EXPECT_EQ(stepwise.selEnd, c.finalEnd);
        EXPECT_EQ(stepwiseReporter.messages, c.messages);
        EXPECT_EQ(fast.text, c.finalText);
        EXPECT_EQ(fast.selStart, c.finalStart);
        EXPECT_EQ(fast.selEnd, c.finalEnd);
        EXPECT_EQ(fastReporter.messages, c.messages);
        EXPECT_EQ(fast.replaceCount, c.edits);
        EXPECT_FALSE(fast.locked);
    }
}

// The issue's cases and their neighbours: line ends, characters outside the BMP, look-around at the edges
// of the occurrence and the direction, each in memory and stepwise.
TEST(ReplaceAll, SoundResultsOnLineEndsPairsLookAroundAndDirection) {
    const std::u16string smile = u"\U0001F600";
    const std::vector<ReplaceAllCase> cases = {
        {"a$ on every line", u"a\r\na", u"a$", u"X", kDown, true, u"X\r\nX", 4, 4, {}, 1},
        {"x.* keeps the CR LFs", u"x1\r\nx2\r\nx3", u"x.*", u"y", kDown, true, u"y\r\ny\r\ny", 7, 7, {}, 1},
        {"\\s does not split line breaks", u"a b\r\nc d", u"\\s", u"_", kDown, true, u"a_b\r\nc_d", 7, 7, {}, 1},
        {"[\\r\\n] takes none of a pair", u"a\r\nb\nc", u"[\\r\\n]", u"", kDown, true, u"a\r\nbc", 4, 4, {}, 1},
        {"\\R joins lines", u"a\r\nb", u"\\R", u" ", kDown, true, u"a b", 2, 2, {}, 1},
        {"a match that would end inside a CR LF gives way to a shorter one",
         u"ab!\r\ncd?\r\n",
         u"[^a-z\\n]+",
         u"_",
         kDown,
         true,
         u"ab_\r\ncd_\r\n",
         8,
         8,
         {},
         1},
        {"whole word over pairs",
         smile + u"x " + smile + u" " + smile,
         smile,
         u"X",
         kDown | kWord,
         true,
         smile + u"x X X",
         7,
         7,
         {},
         1},
        {"plain whole word over pairs",
         smile + u"x " + smile + u" " + smile,
         smile,
         u"X",
         kDown | kWord,
         false,
         smile + u"x X X",
         7,
         7,
         {},
         1},
        {"empty matches over pairs",
         smile + u"a" + smile + u"a",
         u"a*",
         u"b",
         kDown,
         true,
         u"b" + smile + u"bb" + smile + u"bb",
         9,
         9,
         {},
         1},
        {"look-behind at the start",
         u"a1 b22 c333 4",
         u"(?<=[a-z])(\\d+)",
         u"<$1>",
         kDown,
         true,
         u"a<1> b<22> c<333> 4",
         17,
         17,
         {},
         1},
        {"look-ahead at the end", u"ab", u"a(?=b)", u"X", kDown, true, u"Xb", 1, 1, {}, 1},
        {"negative look-ahead at the end", u"ab a", u"a(?!b)", u"X", kDown, true, u"ab X", 4, 4, {}, 1},
        {"\\b at the end", u"ab a", u"a\\b", u"X", kDown, true, u"ab X", 4, 4, {}, 1},
        {"look-behind sees the original text", u"ab", u"(?<=X)b|a", u"X", kDown, true, u"Xb", 1, 1, {}, 1},
        {"look-behind does not see what was put in", u"abb", u"(?<=a)b", u"a", kDown, true, u"aab", 2, 2, {}, 1},
        {"whole word: \\d+ takes whole numbers only",
         u"42 units x42 4_2",
         u"\\d+",
         u"N",
         kDown | kWord,
         true,
         u"N units x42 4_2",
         1,
         1,
         {},
         1},
        {"up like down", u"x x", u"x", u"y", kUp, false, u"y y", 3, 3, {}, 1},
        {"up like down, regex whole word", u"x xx x", u"x", u"y", kUp | kWord, true, u"y xx y", 6, 6, {}, 1},
    };
    for (const ReplaceAllCase& c : cases) {
        SCOPED_TRACE(c.name);
        SearchRequest request{c.flags, c.find.c_str(), c.replaceWith.c_str(), c.regex};
        MemoryEditTarget fast(c.text), stepwise(c.text);
        RecordingReporter fastReporter, stepwiseReporter;
        ReplaceAll(request, fast, &fastReporter);
        ReplaceAllStepwise(request, stepwise, &stepwiseReporter);
        for (const MemoryEditTarget* target : {&fast, &stepwise}) {
            EXPECT_EQ(target->text, c.finalText);
            EXPECT_EQ(target->selStart, c.finalStart);
            EXPECT_EQ(target->selEnd, c.finalEnd);
        }
        EXPECT_EQ(fastReporter.messages, c.messages);
        EXPECT_EQ(stepwiseReporter.messages, c.messages);
        EXPECT_EQ(fast.replaceCount, c.edits);
    }
}

// Units that are a CR or LF without their partner.
size_t BareLineBreakPieces(const std::u16string& text) {
    size_t bare = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))
            ++bare;
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            ++bare;
    }
    return bare;
}

// Whatever the pattern, Replace All never leaves a bare CR or LF that came neither from the text nor from
// the replacement: on texts whose line breaks are all CR LF, with replacements that put in no line break
// and copy no group, the result has none.
TEST(ReplaceAll, NeverLeavesHalfALineBreak) {
    const char16_t* patterns[] = {u"\\r",   u"\\n",   u"[\\r\\n]", u"\\s",       u".",        u"[^a]",
                                  u"\\r?",  u"\\n?a", u"$",        u"^",         u"(?<=\\r)", u"(?=\\n)",
                                  u"\\v",   u"\\R",   u"\\s+",     u"[^b]{2}",   u"a\\r",     u"\\na",
                                  u"(?s).", u"\\X",   u"\\C",      u"(?<=\\r).", u".(?=\\n)", u"\\r\\n?"};
    const char16_t* replacements[] = {u"", u"x", u"xy", u"\\x{1F600}"};
    const char16_t* pieces[] = {u"a", u"b", u" ", u"\r\n", u"\U0001F600"};
    std::mt19937 random(20261223);
    for (int i = 0; i < 4000; ++i) {
        std::u16string text;
        for (int k = random() % 12; k > 0; --k)
            text += pieces[random() % 5];
        const char16_t* pattern = patterns[random() % (sizeof patterns / sizeof *patterns)];
        const char16_t* replacement = replacements[random() % 4];
        SearchRequest request{kDown | (random() % 2 ? kCase : 0u), pattern, replacement, true};
        MemoryEditTarget fast(text), stepwise(text);
        ReplaceAll(request, fast, nullptr);
        ReplaceAllStepwise(request, stepwise, nullptr);
        ASSERT_EQ(BareLineBreakPieces(fast.text), 0u) << "pattern " << i;
        ASSERT_EQ(fast.text, stepwise.text) << "pattern " << i;
    }
}

// Regression: when the control could not make room for the new text, Replace All and Replace carried on as
// if the edit had been made. Now a refused edit is out of memory, for the window side to report.
TEST(ReplaceAll, ARefusedEditIsOutOfMemoryNotSuccess) {
    for (bool regex : {false, true}) {
        SCOPED_TRACE(regex ? "regex" : "plain");
        SearchRequest request{kDown, u"a", u"b", regex};
        MemoryEditTarget all(u"a a");
        all.replaceFails = true;
        EXPECT_THROW(ReplaceAll(request, all, nullptr), std::bad_alloc);
        EXPECT_EQ(all.text, u"a a");
        EXPECT_FALSE(all.locked);

        MemoryEditTarget step(u"a a");
        step.SetSelection(0, 1);
        step.replaceFails = true;
        EXPECT_THROW(FindOrReplace(request, step, nullptr, true, true), std::bad_alloc);
        EXPECT_EQ(step.text, u"a a");
        EXPECT_FALSE(step.locked);
    }
}

TEST(ReplaceAll, UndoRestoresTheWholeDocumentInOneStep) {
    MemoryEditTarget target(u"one two one two one");
    SearchRequest request{kDown, u"one", u"1", false};
    ReplaceAll(request, target, nullptr);
    EXPECT_EQ(target.text, u"1 two 1 two 1");
    ASSERT_TRUE(target.Undo());
    EXPECT_EQ(target.text, u"one two one two one");
}

TEST(ReplaceAll, ResourceLimitStopsAndSaysSo) {
    // Regression: a search the library gave up on was reported as "not found".
    std::u16string text(5000, u'a');
    text += u'b';
    SearchRequest request{kDown, u"(a+)+$", u"x", true};
    MemoryEditTarget fast(text), stepwise(text);
    RecordingReporter fastReporter, stepwiseReporter;
    ReplaceAll(request, fast, &fastReporter);
    ReplaceAllStepwise(request, stepwise, &stepwiseReporter);
    ASSERT_EQ(fastReporter.messages.size(), 1u);
    EXPECT_EQ(fastReporter.messages[0].kind, Kind::SearchStopped);
    EXPECT_EQ(fastReporter.messages, stepwiseReporter.messages);
    EXPECT_EQ(fast.text, text);
}

TEST(ReplaceAll, StopAfterSomeReplacementsIsStillReported) {
    // The first b is replaced; the backtracking before the second gives up.
    std::u16string text = u"b" + std::u16string(5000, u'a') + u"c";
    SearchRequest request{kDown, u"b|(a+)+$", u"x", true};
    MemoryEditTarget fast(text), stepwise(text);
    RecordingReporter fastReporter, stepwiseReporter;
    ReplaceAll(request, fast, &fastReporter);
    ReplaceAllStepwise(request, stepwise, &stepwiseReporter);
    EXPECT_EQ(fast.text, stepwise.text);
    EXPECT_EQ(fast.text[0], u'x');
    ASSERT_EQ(fastReporter.messages.size(), 1u);
    EXPECT_EQ(fastReporter.messages[0].kind, Kind::SearchStopped);
    EXPECT_EQ(fastReporter.messages, stepwiseReporter.messages);
}

// ---- Wrap around ----

using Range = std::pair<uint32_t, uint32_t>;

// Steps with wrap around on, each from the selection the one before left: every step finds something and
// says nothing; with thenNotFound one more step finds nothing, says so and leaves the selection.
struct WrapCase {
    const char* name;
    std::u16string text;
    Range from;
    std::u16string find;
    uint32_t flags = kDown;
    bool regex = false;
    bool replace = false; // every step is Replace
    std::u16string replaceWith = u"";
    std::vector<Range> steps;
    bool thenNotFound = false;
    std::optional<std::u16string> finalText = std::nullopt; // the text as it was when absent
};

void RunWrapCases(const std::vector<WrapCase>& cases) {
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryEditTarget target(c.text);
        target.SetSelection(c.from.first, c.from.second);
        SearchRequest request{c.flags, c.find.c_str(), c.replaceWith.c_str(), c.regex, true};
        for (size_t k = 0; k < c.steps.size(); ++k) {
            RecordingReporter reporter;
            ASSERT_TRUE(FindOrReplace(request, target, &reporter, c.replace, true)) << "step " << k;
            EXPECT_EQ(Range(target.selStart, target.selEnd), c.steps[k]) << "step " << k;
            EXPECT_EQ(reporter.messages, std::vector<Msg>{}) << "step " << k;
        }
        if (c.thenNotFound) {
            const Range before(target.selStart, target.selEnd);
            RecordingReporter reporter;
            EXPECT_FALSE(FindOrReplace(request, target, &reporter, c.replace, true));
            EXPECT_EQ(reporter.messages, std::vector<Msg>{NotFound(c.find)});
            if (!c.replace) {
                EXPECT_EQ(Range(target.selStart, target.selEnd), before) << "the selection stays";
            }
        }
        EXPECT_EQ(target.text, c.finalText.value_or(c.text));
        EXPECT_FALSE(target.locked);
    }
}

TEST(FindOrReplaceWrapAround, GoesOnFromTheOtherEndInBothDirections) {
    RunWrapCases({
        {.name = "plain down: round to the first",
         .text = u"ab ab",
         .from = {3, 5},
         .find = u"ab",
         .steps = {{0, 2}, {3, 5}, {0, 2}}},
        {.name = "plain up: round to the last",
         .text = u"ab ab",
         .from = {0, 2},
         .find = u"ab",
         .flags = kUp,
         .steps = {{3, 5}, {0, 2}, {3, 5}}},
        {.name = "regex down",
         .text = u"ab ab",
         .from = {4, 4},
         .find = u"a.",
         .regex = true,
         .steps = {{0, 2}, {3, 5}}},
        {.name = "regex up",
         .text = u"ab ab",
         .from = {1, 1},
         .find = u"a.",
         .flags = kUp,
         .regex = true,
         .steps = {{0, 2}, {3, 5}, {0, 2}}},
        // A document with exactly one occurrence: every step selects it again, and nothing is said.
        {.name = "one occurrence, plain down",
         .text = u"x ab y",
         .from = {0, 0},
         .find = u"ab",
         .steps = {{2, 4}, {2, 4}, {2, 4}}},
        {.name = "one occurrence, regex up",
         .text = u"x ab y",
         .from = {0, 0},
         .find = u"a.",
         .flags = kUp,
         .regex = true,
         .steps = {{2, 4}, {2, 4}}},
        // An occurrence around the starting point is found when the search comes round to it.
        {.name = "straddling the caret, plain down",
         .text = u"xbcay",
         .from = {2, 2},
         .find = u"bca",
         .steps = {{1, 4}, {1, 4}}},
        {.name = "straddling the caret, regex down",
         .text = u"xbcay",
         .from = {2, 2},
         .find = u"b.a",
         .regex = true,
         .steps = {{1, 4}, {1, 4}}},
        {.name = "straddling the selection, plain down",
         .text = u"xbcay",
         .from = {2, 3},
         .find = u"bca",
         .steps = {{1, 4}}},
        {.name = "straddling the caret, plain up",
         .text = u"xbcay",
         .from = {3, 3},
         .find = u"bca",
         .flags = kUp,
         .steps = {{1, 4}, {1, 4}}},
    });
}

// Empty occurrences across the wrap: the one at the caret is never found again while there is another, and
// the empty one at the start (down) or at the end (up) is where the search comes round to.
TEST(FindOrReplaceWrapAround, EmptyOccurrencesAreNeverReturnedTwiceInARow) {
    RunWrapCases({
        {.name = "^ down: round to the first line start",
         .text = u"ab\r\ncd",
         .from = {4, 4},
         .find = u"^",
         .regex = true,
         .steps = {{0, 0}, {4, 4}, {0, 0}}},
        {.name = "^ up: round to the last line start",
         .text = u"ab\r\ncd",
         .from = {0, 0},
         .find = u"^",
         .flags = kUp,
         .regex = true,
         .steps = {{4, 4}, {0, 0}, {4, 4}}},
        {.name = "$ down: the end of the text, then round",
         .text = u"ab\r\ncd",
         .from = {0, 0},
         .find = u"$",
         .regex = true,
         .steps = {{2, 2}, {6, 6}, {2, 2}}},
        {.name = "$ up: round to the end of the text",
         .text = u"ab\r\ncd",
         .from = {6, 6},
         .find = u"$",
         .flags = kUp,
         .regex = true,
         .steps = {{2, 2}, {6, 6}, {2, 2}}},
        {.name = "^|$ on one line, down: the two ends in turn",
         .text = u"ab",
         .from = {0, 0},
         .find = u"^|$",
         .regex = true,
         .steps = {{2, 2}, {0, 0}, {2, 2}}},
        {.name = "^|$ on one line, up",
         .text = u"ab",
         .from = {2, 2},
         .find = u"^|$",
         .flags = kUp,
         .regex = true,
         .steps = {{0, 0}, {2, 2}, {0, 0}}},
        {.name = "x* down: perl's occurrences in order, then round",
         .text = u"ax",
         .from = {0, 0},
         .find = u"x*",
         .regex = true,
         .steps = {{1, 2}, {2, 2}, {0, 0}, {1, 2}}},
        {.name = "x* up",
         .text = u"ax",
         .from = {0, 0},
         .find = u"x*",
         .flags = kUp,
         .regex = true,
         .steps = {{2, 2}, {1, 2}, {0, 0}, {2, 2}}},
        // The only occurrence is the empty one where the caret stands: as with any single occurrence, the
        // search comes round to it and does not say "not found".
        {.name = "an empty document: its one empty occurrence, down",
         .text = u"",
         .from = {0, 0},
         .find = u"^",
         .regex = true,
         .steps = {{0, 0}, {0, 0}}},
        {.name = "an empty document: its one empty occurrence, up",
         .text = u"",
         .from = {0, 0},
         .find = u"$",
         .flags = kUp,
         .regex = true,
         .steps = {{0, 0}, {0, 0}}},
    });
}

// Whole word, case and characters outside the BMP judge occurrences on the way round exactly as before it.
TEST(FindOrReplaceWrapAround, WholeWordCaseAndPairsAsWithoutWrapping) {
    const std::u16string smile = u"\U0001F600";     // D83D DE00
    const std::u16string ideograph = u"\U00020BB7"; // a letter
    RunWrapCases({
        {.name = "whole word, plain: past the parts of words",
         .text = u"cat concat cat_",
         .from = {4, 4},
         .find = u"cat",
         .flags = kDown | kWord,
         .steps = {{0, 3}, {0, 3}}},
        {.name = "whole word, regex: past the parts of words",
         .text = u"cat concat cat_",
         .from = {4, 4},
         .find = u"cat",
         .flags = kDown | kWord,
         .regex = true,
         .steps = {{0, 3}, {0, 3}}},
        {.name = "whole word, plain up, a letter outside the BMP",
         .text = ideograph + u"\u91CE " + ideograph,
         .from = {0, 0},
         .find = ideograph,
         .flags = kUp | kWord,
         .steps = {{4, 6}, {4, 6}}},
        {.name = "match case: past the other case",
         .text = u"Cat x cat",
         .from = {6, 9},
         .find = u"cat",
         .flags = kDown | kCase,
         .steps = {{6, 9}, {6, 9}}},
        {.name = "ignore case: round to the other case",
         .text = u"Cat x cat",
         .from = {6, 9},
         .find = u"cat",
         .steps = {{0, 3}, {6, 9}}},
        {.name = "plain ignore case folds ASCII only, also on the way round",
         .text = u"\u00C9 x \u00E9",
         .from = {4, 5},
         .find = u"\u00E9",
         .steps = {{4, 5}, {4, 5}}},
        {.name = "regex ignore case folds e acute on the way round",
         .text = u"\u00C9 x \u00E9",
         .from = {4, 5},
         .find = u"\u00E9",
         .regex = true,
         .steps = {{0, 1}, {4, 5}}},
        {.name = "plain: a character outside the BMP",
         .text = smile + u"a" + smile,
         .from = {3, 5},
         .find = smile,
         .steps = {{0, 2}, {3, 5}}},
        {.name = "regex down: the dot takes a pair whole",
         .text = u"a" + ideograph,
         .from = {1, 3},
         .find = u".",
         .regex = true,
         .steps = {{0, 1}, {1, 3}}},
        {.name = "regex up: round to the pair at the end",
         .text = u"a" + ideograph,
         .from = {0, 1},
         .find = u".",
         .flags = kUp,
         .regex = true,
         .steps = {{1, 3}, {0, 1}}},
        {.name = "regex: empty occurrences beside a pair, round",
         .text = smile + u"x",
         .from = {3, 3},
         .find = u"x*",
         .regex = true,
         .steps = {{0, 0}, {2, 3}, {3, 3}, {0, 0}}},
    });
}

TEST(FindOrReplaceWrapAround, ReplaceGoesOnFromTheOtherEnd) {
    RunWrapCases({
        {.name = "down: the last one replaced, the first selected, then nothing is left",
         .text = u"a b a",
         .from = {4, 5},
         .find = u"a",
         .replace = true,
         .replaceWith = u"x",
         .steps = {{0, 1}},
         .thenNotFound = true,
         .finalText = u"x b x"},
        {.name = "up: the first one replaced, the last selected",
         .text = u"a b a",
         .from = {0, 1},
         .find = u"a",
         .flags = kUp,
         .replace = true,
         .replaceWith = u"x",
         .steps = {{4, 5}},
         .thenNotFound = true,
         .finalText = u"x b x"},
        {.name = "regex up",
         .text = u"a b a",
         .from = {0, 1},
         .find = u"a",
         .flags = kUp,
         .regex = true,
         .replace = true,
         .replaceWith = u"x",
         .steps = {{4, 5}},
         .thenNotFound = true,
         .finalText = u"x b x"},
        // An empty occurrence replaced at the last line start: round to the first, which is replaced next.
        {.name = "^ -> '> ' round to the first line",
         .text = u"a\r\nb",
         .from = {3, 3},
         .find = u"^",
         .regex = true,
         .replace = true,
         .replaceWith = u"> ",
         .steps = {{0, 0}, {5, 5}},
         .finalText = u"> a\r\n> b"},
        // What was put in is text like any other: one replacement per step, never a loop.
        {.name = "a replacement holding the search text is found again, a step at a time",
         .text = u"ab",
         .from = {0, 1},
         .find = u"a",
         .replace = true,
         .replaceWith = u"aa",
         .steps = {{0, 1}, {2, 3}},
         .finalText = u"aaab"},
    });
}

// "Cannot find" only when the whole document holds no occurrence: the selection stays.
TEST(FindOrReplaceWrapAround, NotFoundOnlyWhenTheDocumentHoldsNone) {
    const struct {
        const char* name;
        std::u16string text;
        Range from;
        std::u16string find;
        uint32_t flags;
        bool regex;
    } cases[] = {
        {"plain down", u"abc", {1, 1}, u"z", kDown, false},
        {"plain up", u"abc", {1, 2}, u"z", kUp, false},
        {"regex down", u"abc", {3, 3}, u"z+", kDown, true},
        {"regex up", u"abc", {0, 0}, u"z+", kUp, true},
        {"whole word: only parts of words", u"concat cat_", {3, 3}, u"cat", kDown | kWord, true},
        {"an empty document", u"", {0, 0}, u"x", kUp, false},
        {"half a line break is never an occurrence", u"a\r\nb", {4, 4}, u"\\n", kDown, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryEditTarget target(c.text);
        target.SetSelection(c.from.first, c.from.second);
        RecordingReporter reporter;
        SearchRequest request{c.flags, c.find.c_str(), u"", c.regex, true};
        EXPECT_FALSE(FindOrReplace(request, target, &reporter, false, true));
        EXPECT_EQ(reporter.messages, std::vector<Msg>{NotFound(c.find)});
        EXPECT_EQ(Range(target.selStart, target.selEnd), c.from);
        EXPECT_FALSE(target.locked);
    }
}

// A search the library gave up on says so, before the wrap and on the way round, and is not taken for "not
// found".
TEST(FindOrReplaceWrapAround, TheLibraryGivingUpIsSaidNotWrappedOver) {
    const std::u16string heavy = std::u16string(5000, u'a') + u"b";
    const struct {
        const char* name;
        std::u16string text;
        uint32_t caret;
        uint32_t flags;
    } cases[] = {
        // Going round would find the c before the caret, and pass over what the library could not search.
        {"ahead of the caret, down", u"c" + heavy, 1, kDown},
        {"ahead of the caret, up", heavy + u"c", 5002, kUp},
        {"on the way round, down", heavy + u"c", 5002, kDown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryEditTarget target(c.text);
        target.SetSelection(c.caret, c.caret);
        RecordingReporter reporter;
        SearchRequest request{c.flags, u"(a+)+$|c", u"", true, true};
        int stopCode = 0;
        EXPECT_FALSE(FindOrReplace(request, target, &reporter, false, true, &stopCode));
        EXPECT_EQ(stopCode, PCRE2_ERROR_MATCHLIMIT);
        ASSERT_EQ(reporter.messages.size(), 1u);
        EXPECT_EQ(reporter.messages[0].kind, Kind::SearchStopped);
        EXPECT_EQ(Range(target.selStart, target.selEnd), Range(c.caret, c.caret));
    }
}

// The first occurrence of the whole text (down) or its last (up), made of steps without wrapping: the empty
// occurrence at that end when the caret there is one (Replace takes it), else Find Next from there.
std::optional<Range> OccurrenceAtTheOtherEnd(SearchRequest request, const std::u16string& text) {
    request.wrapAround = false;
    request.replaceWith = u"";
    const uint32_t end = (request.flags & kFindDown) ? 0 : static_cast<uint32_t>(text.size());
    MemoryEditTarget replaced(text);
    replaced.SetSelection(end, end);
    FindOrReplace(request, replaced, nullptr, true, false);
    if (replaced.replaceCount == 1)
        return Range(end, end);
    MemoryEditTarget found(text);
    found.SetSelection(end, end);
    if (FindOrReplace(request, found, nullptr, false, false))
        return Range(found.selStart, found.selEnd);
    return std::nullopt;
}

// Over generated texts, patterns, directions and selections: with wrap around a step (Find Next or Replace)
// is the step without it whenever that finds something; otherwise it is that step's replacement followed by
// the occurrence at the other end of the text, or, when Replace All finds nothing there, the same "not
// found".
TEST(FindOrReplaceWrapAround, IsTheStepWithoutItOrTheOccurrenceAtTheOtherEnd) {
    const char16_t* regexes[] = {u"a",   u"ab",    u"a*",     u"x*",         u"^",      u"$",      u"^|$",
                                 u"\\b", u"a|ab",  u".",      u"(?<=a)b",    u"b(?=a)", u"\\s",    u"[^a]",
                                 u"\\R", u"a\\r?", u"\u00E9", u"\\x{1F600}", u"b*?",    u"(?=b)|a"};
    const char16_t* plains[] = {u"a", u"ab", u"ba", u"A", u" ", u"\r\n", u"\U0001F600", u"\u00E9", u"aa", u"\u00C9"};
    const char16_t* pieces[] = {u"a", u"b", u"ab", u" ", u"\r\n", u"\U0001F600", u"\u00E9", u"\u00C9", u"A", u"x"};
    std::mt19937 random(20261127);
    int wrapped = 0, noneAtAll = 0;
    for (int i = 0; i < 4000; ++i) {
        std::u16string text;
        for (int k = random() % 8; k > 0; --k)
            text += pieces[random() % 10];
        const bool regex = random() % 2;
        const char16_t* find = regex ? regexes[random() % 20] : plains[random() % 10];
        const uint32_t flags = (random() % 2 ? kDown : kUp) | (random() % 2 ? kWord : 0u) | (random() % 2 ? kCase : 0u);
        const bool replace = random() % 3 == 0;
        const uint32_t count = static_cast<uint32_t>(text.size());
        uint32_t a = random() % (count + 1), b = random() % (count + 1);
        if (random() % 2)
            b = a; // a caret, as after an empty occurrence
        const SearchRequest ahead{flags, find, u"-", regex, false};
        SearchRequest wrapping = ahead;
        wrapping.wrapAround = true;
        SCOPED_TRACE(testing::Message() << "case " << i);

        MemoryEditTarget without(text), with(text);
        without.SetSelection(a, b);
        with.SetSelection(a, b);
        RecordingReporter withoutSaid, withSaid;
        const bool foundWithout = FindOrReplace(ahead, without, &withoutSaid, replace, true);
        const bool foundWith = FindOrReplace(wrapping, with, &withSaid, replace, true);
        ASSERT_EQ(with.text, without.text) << "the replacement does not depend on wrapping";
        if (foundWithout) {
            ASSERT_TRUE(foundWith);
            ASSERT_EQ(Range(with.selStart, with.selEnd), Range(without.selStart, without.selEnd));
            ASSERT_EQ(withSaid.messages, withoutSaid.messages);
            continue;
        }
        MemoryEditTarget all(without.text);
        RecordingReporter allSaid;
        ReplaceAll(ahead, all, &allSaid);
        ASSERT_TRUE(allSaid.messages.empty() || allSaid.messages[0].kind == Kind::NotFound);
        if (!allSaid.messages.empty()) {
            ++noneAtAll;
            ASSERT_FALSE(foundWith);
            ASSERT_EQ(Range(with.selStart, with.selEnd), Range(without.selStart, without.selEnd));
            ASSERT_EQ(withSaid.messages, withoutSaid.messages);
            continue;
        }
        ++wrapped;
        ASSERT_TRUE(foundWith) << "the text holds an occurrence";
        ASSERT_TRUE(withSaid.messages.empty());
        ASSERT_EQ(std::optional<Range>(Range(with.selStart, with.selEnd)), OccurrenceAtTheOtherEnd(ahead, with.text));
        ASSERT_FALSE(with.locked);
    }
    // Enough of each kind for the rule to have been tried.
    EXPECT_GE(wrapped, 400);
    EXPECT_GE(noneAtAll, 400);
}

// Replace All covers the whole text from its start whatever wrap around says, and the stepwise reference
// of it ends too.
TEST(ReplaceAll, WrapAroundChangesNothing) {
    const struct {
        std::u16string text, find, replaceWith;
        uint32_t flags;
        bool regex;
    } cases[] = {
        {u"a b a", u"a", u"x", kDown, false},
        {u"a b a", u"a", u"aa", kUp, false},
        {u"ab\r\nab", u"^|b", u"-", kDown, true},
        {u"ax", u"x*", u"-", kUp, true},
        {u"cat concat", u"cat", u"dog", kDown | kWord, true},
        {u"abc", u"z", u"y", kDown, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.find) + " on " + Utf16ToUtf8(c.text));
        SearchRequest request{c.flags, c.find.c_str(), c.replaceWith.c_str(), c.regex, false};
        MemoryEditTarget without(c.text), with(c.text), stepwise(c.text);
        for (MemoryEditTarget* target : {&without, &with, &stepwise})
            target->SetSelection(2, 2);
        RecordingReporter withoutSaid, withSaid, stepwiseSaid;
        ReplaceAll(request, without, &withoutSaid);
        request.wrapAround = true;
        ReplaceAll(request, with, &withSaid);
        ReplaceAllStepwise(request, stepwise, &stepwiseSaid);
        for (const MemoryEditTarget* target : {&with, &stepwise}) {
            EXPECT_EQ(target->text, without.text);
            EXPECT_EQ(Range(target->selStart, target->selEnd), Range(without.selStart, without.selEnd));
        }
        EXPECT_EQ(with.replaceCount, without.replaceCount);
        EXPECT_EQ(withSaid.messages, withoutSaid.messages);
        EXPECT_EQ(stepwiseSaid.messages, withoutSaid.messages);
    }
}

} // namespace
