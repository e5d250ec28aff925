#include "search/memory_edit_target.h"
#include "search/regex_matcher.h"
#include "search/search_engine.h"

#include "replace_all_reference.h"

#include <gtest/gtest.h>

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
        {"a(?=b): replace does not see the b and searches on",
         u"ab",
         0,
         1,
         u"a(?=b)",
         u"X",
         kDown,
         true,
         true,
         false,
         u"ab",
         0,
         1,
         {NotFound(u"a(?=b)")}},
        {"lone circumflex is never found",
         u"a\r\nb",
         0,
         0,
         u"^",
         u"",
         kDown,
         true,
         false,
         false,
         u"a\r\nb",
         0,
         0,
         {NotFound(u"^")}},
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
         u"cat_ cat",
         1,
         1,
         u"cat",
         u"",
         kDown | kWord,
         true,
         false,
         true,
         u"\xDC00"
         u"cat_ cat",
         6,
         9,
         {}},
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
        {"CR LF: dollar matches after the CR",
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
         5,
         6,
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

TEST(IsWordChar, LettersDigitsAndUnderscore) {
    for (char16_t unit : {u'a', u'Z', u'0', u'9', u'_'})
        EXPECT_TRUE(IsWordChar(unit)) << int(unit);
    for (char16_t unit : {u' ', u'.', u'-', u'\r', u'\n', u'\0', u'$'})
        EXPECT_FALSE(IsWordChar(unit)) << int(unit);
#ifdef _WIN32
    // The platform's classification knows letters of every script, one code unit at a time.
    EXPECT_TRUE(IsWordChar(u'\u00E9'));
    EXPECT_TRUE(IsWordChar(u'\u3042'));
#endif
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
        {"direction up: not found, nothing replaced",
         u"aaa",
         u"a",
         u"b",
         kUp,
         false,
         u"aaa",
         0,
         0,
         {NotFound(u"a")},
         0},
        {"direction up, regex", u"aaa", u"a", u"b", kUp, true, u"aaa", 0, 0, {NotFound(u"a")}, 0},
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
        {"a(?=b): nothing replaced, the a stays selected", u"ab", u"a(?=b)", u"X", kDown, true, u"ab", 0, 1, {}, 0},
        {"a(?=b) twice: the last found stays selected", u"ab ab", u"a(?=b)", u"X", kDown, true, u"ab ab", 3, 4, {}, 0},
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
        {"last occurrence not replaced: it stays selected",
         u"xab",
         u"x|a(?=b)",
         u"X",
         kDown,
         true,
         u"Xab",
         1,
         2,
         {},
         1},
        {"the cut-off text ends after the a, so a$ takes it",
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
        {"look-behind sees the inserted text", u"aaa", u"(?<=b)a|^a", u"b", kDown, true, u"bbb", 3, 3, {}, 1},
        {"\\b sees the inserted text", u"a a", u"\\ba", u"xa", kDown, true, u"xa xa", 5, 5, {}, 1},
        {"circumflex after an inserted line break", u"ab", u"^.", u"\n", kDown, true, u"\n\n", 2, 2, {}, 1},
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
        {"empty match patterns are skipped", u"ab x", u"x*", u"y", kDown, true, u"ab y", 4, 4, {}, 1},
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
        {"a replacement that makes an unpaired surrogate stops the search",
         u"a\U0001F600aa",
         u"\\x{1F600}",
         u"\\x{D83D}",
         kDown,
         true,
         u"a\U0001F600aa",
         1,
         3,
         {},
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
        EXPECT_FALSE(ReplaceAllStepwise(request, stepwise, &stepwiseReporter));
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

} // namespace
