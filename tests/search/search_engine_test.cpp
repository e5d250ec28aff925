/*
 * Checks single search steps, plain matching and Replace All on an in-memory edit target, mostly
 * through tables of named cases. A runner gives each case a fresh target, sets the selection,
 * builds the request and compares the text, selection and recorded messages left behind; the
 * selection has to be set before the call, since a step starts from it. Most Replace All cases
 * also go through the stepwise reference, so two computations and a written result have to agree.
 * Two tests draw random cases from fixed seeds and check general rules instead of written results.
 * Offsets count UTF-16 units, with the end exclusive.
 */
#include "document/utf_convert.h"
#include "support/memory_edit_target.h"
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
// Up has no bit of its own: it is the absence of kFindDown. So kUp | kWord equals kWord, and
// adding kUp to a value that holds kDown does not turn the search upwards.
constexpr uint32_t kUp = 0;
constexpr uint32_t kWord = kFindWholeWord;
constexpr uint32_t kCase = kFindMatchCase;

// One Find Next or Replace (replace) from the selection selStart..selEnd: what it returns, the text and the
// selection it leaves and what it says.
struct StepCase {
    // The cases use designated initializers, which C++ accepts only in the order of declaration,
    // so moving a field breaks the tables below. What a case leaves out keeps its default: a plain
    // Find Next downwards, ignoring case, from a caret at 0, with false as the expected result.
    const char* name;
    std::u16string text;
    // Equal values are a caret. In abab, 2..4 is the second ab.
    uint32_t selStart = 0, selEnd = 0;
    std::u16string find;
    std::u16string replaceWith = u"";
    uint32_t flags = kDown;
    bool regex = false;
    bool replace = false;
    // expected
    bool result = false;
    std::optional<std::u16string> finalText = std::nullopt; // absent: the text as it was
    // Not taken over from selStart and selEnd: a case that expects the selection to stay must
    // repeat it here, as the one with the caret at 3 in abc does. Left out, the expectation is a
    // caret at 0.
    uint32_t finalStart = 0, finalEnd = 0;
    // Compared as a whole list, so a case without messages demands silence, and a second message
    // fails a case that expects one.
    std::vector<Msg> messages = {};
};

// The subject is the search text as the request gives it, for a regular expression the pattern
// itself. A not-found message carries no detail.
Msg NotFound(std::u16string what) {
    return {Kind::NotFound, std::move(what), u""};
}

// One Find Next or Replace for each case, from its selection.
void RunStepCases(const std::vector<StepCase>& cases) {
    for (const StepCase& c : cases) {
        // All cases share the checks below, so the name is what tells which case a failing line
        // belongs to.
        SCOPED_TRACE(c.name);
        MemoryEditTarget target(c.text);
        target.SetSelection(c.selStart, c.selEnd);
        RecordingReporter reporter;
        // The request holds pointers into the case's strings, which outlive the call. wrapAround
        // is left at its default, and the tables need that to be off: a search for a in abc from
        // the caret at 3 must end in not found rather than come round to 0.
        SearchRequest request{c.flags, c.find.c_str(), c.replaceWith.c_str(), c.regex};
        // The last argument lets the step report. For a Replace the result says whether a next
        // occurrence was found, not whether the text changed, so the text has to be checked
        // separately.
        EXPECT_EQ(FindOrReplace(request, target, &reporter, c.replace, true), c.result);
        EXPECT_EQ(target.text, c.finalText.value_or(c.text));
        EXPECT_EQ(target.selStart, c.finalStart);
        EXPECT_EQ(target.selEnd, c.finalEnd);
        EXPECT_EQ(reporter.messages, c.messages);
        // The text must be unlocked again on each way out, not found included; a step that kept
        // the lock would show here.
        EXPECT_FALSE(target.locked);
    }
}

// Find Next with a plain search text, downwards: where it starts, whole word, the ASCII case rule.
TEST(FindOrReplaceStep, PlainText) {
    // One letter in lower and upper case, a single unit each. A plain search that ignores case
    // folds ASCII alone and must not take one for the other, while a regular expression is
    // expected to.
    const std::u16string eAcute = u"\u00E9", eAcuteUpper = u"\u00C9";
    // A downward search starts at the selection's end. In abab with 0..2 selected it begins at 2
    // and selects 2..4; from there nothing is left and the selection stays. Whole word judges the
    // characters on both sides of a candidate: in concat cat the cat at 3..6 follows an n and is
    // passed over for 7..10, and in cat_ cat the underscore rules out 0..3.
    RunStepCases({
        {.name = "empty document, plain", .text = u"", .find = u"x", .messages = {NotFound(u"x")}},
        {.name = "down with the caret at the end",
         .text = u"abc",
         .selStart = 3,
         .selEnd = 3,
         .find = u"a",
         .finalStart = 3,
         .finalEnd = 3,
         .messages = {NotFound(u"a")}},
        {.name = "abab: first", .text = u"abab", .find = u"ab", .result = true, .finalEnd = 2},
        {.name = "abab: second starts after the first's end",
         .text = u"abab",
         .selEnd = 2,
         .find = u"ab",
         .result = true,
         .finalStart = 2,
         .finalEnd = 4},
        {.name = "abab: then not found",
         .text = u"abab",
         .selStart = 2,
         .selEnd = 4,
         .find = u"ab",
         .finalStart = 2,
         .finalEnd = 4,
         .messages = {NotFound(u"ab")}},
        {.name = "whole word, plain: concat cat",
         .text = u"concat cat",
         .find = u"cat",
         .flags = kDown | kWord,
         .result = true,
         .finalStart = 7,
         .finalEnd = 10},
        {.name = "whole word rejects a following underscore",
         .text = u"cat_ cat",
         .find = u"cat",
         .flags = kDown | kWord,
         .result = true,
         .finalStart = 5,
         .finalEnd = 8},
        {.name = "whole word rejects a following digit",
         .text = u"cat1 cat.",
         .find = u"cat",
         .flags = kDown | kWord,
         .result = true,
         .finalStart = 5,
         .finalEnd = 8},
        {.name = "whole word accepts a following full stop",
         .text = u"cat.",
         .find = u"cat",
         .flags = kDown | kWord,
         .result = true,
         .finalEnd = 3},
        {.name = "plain ignore case folds ASCII",
         .text = u"xABC",
         .find = u"abc",
         .result = true,
         .finalStart = 1,
         .finalEnd = 4},
        {.name = "plain ignore case does not fold e acute",
         .text = u"x" + eAcuteUpper,
         .find = eAcute,
         .messages = {NotFound(eAcute)}},
        {.name = "plain match case",
         .text = u"xABC abc",
         .find = u"abc",
         .flags = kDown | kCase,
         .result = true,
         .finalStart = 5,
         .finalEnd = 8},
        {.name = "empty plain search text finds nothing",
         .text = u"abc",
         .selStart = 1,
         .selEnd = 1,
         .find = u"",
         .finalStart = 1,
         .finalEnd = 1,
         .messages = {NotFound(u"")}},
    });
}

// Find Next with a regular expression, downwards: whole word, case, look-around, empty matches, CR LF,
// unpaired surrogates.
TEST(FindOrReplaceStep, RegularExpression) {
    // In the texts below, \xDC00 is followed by a break in the literal wherever more text comes
    // after it. A hex escape takes in all the hex digits that follow, and the c and a of cat are
    // hex digits.
    const std::u16string eAcute = u"\u00E9", eAcuteUpper = u"\u00C9";
    // The library checks the text for valid UTF-16 from about the start of the search onwards, so
    // the place of an unpaired surrogate decides the result. At offset 0 with the caret at 2 it is
    // not looked at, and the search gets past cat_ to 7..10. Behind the caret it ends the search
    // as not found, with no error message. In the $ case the b at 1 of ab\r\nab ends its line
    // because the CR stands at 2.
    RunStepCases({
        {.name = "empty document, regex", .text = u"", .find = u"x", .regex = true, .messages = {NotFound(u"x")}},
        {.name = "whole word, regex: concat cat",
         .text = u"concat cat",
         .find = u"cat",
         .flags = kDown | kWord,
         .regex = true,
         .result = true,
         .finalStart = 7,
         .finalEnd = 10},
        {.name = "whole word, regex: underscore before",
         .text = u"_cat cat",
         .find = u"cat",
         .flags = kDown | kWord,
         .regex = true,
         .result = true,
         .finalStart = 5,
         .finalEnd = 8},
        {.name = "regex ignore case folds e acute",
         .text = u"x" + eAcuteUpper,
         .find = eAcute,
         .regex = true,
         .result = true,
         .finalStart = 1,
         .finalEnd = 2},
        {.name = "a(?=b): find next selects the a",
         .text = u"ab",
         .find = u"a(?=b)",
         .replaceWith = u"X",
         .regex = true,
         .result = true,
         .finalEnd = 1},
        // Empty matches are occurrences: the caret stands at 0 already, so the next line start is found.
        {.name = "a lone circumflex finds the next line start",
         .text = u"a\r\nb",
         .find = u"^",
         .regex = true,
         .result = true,
         .finalStart = 3,
         .finalEnd = 3},
        {.name = "empty regex finds nothing", .text = u"abc", .find = u"", .regex = true, .messages = {NotFound(u"")}},
        {.name = "regex down: an unpaired surrogate after the start stops it",
         .text = u"cat_ cat\xDC00",
         .find = u"cat",
         .flags = kDown | kWord,
         .regex = true,
         .messages = {NotFound(u"cat")}},
        {.name = "regex down: an unpaired surrogate before the start does not",
         .text = u"\xDC00"
                 u"-cat_ cat",
         .selStart = 2,
         .selEnd = 2,
         .find = u"cat",
         .flags = kDown | kWord,
         .regex = true,
         .result = true,
         .finalStart = 7,
         .finalEnd = 10},
        // Whole word looks at the character before the start, so the library checks it too.
        {.name = "regex down, whole word: an unpaired surrogate right before the start stops it",
         .text = u"\xDC00"
                 u"cat_ cat",
         .selStart = 1,
         .selEnd = 1,
         .find = u"cat",
         .flags = kDown | kWord,
         .regex = true,
         .finalStart = 1,
         .finalEnd = 1,
         .messages = {NotFound(u"cat")}},
        // Regression: under the library's default newline (LF) $ stood between the CR and the LF.
        {.name = "CR LF: dollar matches before the CR",
         .text = u"ab\r\nab",
         .find = u"b$",
         .regex = true,
         .result = true,
         .finalStart = 1,
         .finalEnd = 2},
    });
}

// Find Next upwards, plain and regular expression: the occurrence before the selection.
TEST(FindOrReplaceStep, Up) {
    // Upwards an occurrence counts when it starts before the selection's start, even if it reaches
    // into the selection. In aaa with 2..3 selected the answer is therefore 1..3 and not 0..2, and
    // in aaaa with 3..4 selected it is 2..4. A regular expression going up looks at the text from
    // 0 on and checks all of it: the unpaired surrogate at 3 stands behind the caret, and still
    // neither a before it is found.
    RunStepCases({
        {.name = "up with the caret at 0, plain",
         .text = u"abc",
         .find = u"a",
         .flags = kUp,
         .messages = {NotFound(u"a")}},
        {.name = "up with the caret at 0, regex",
         .text = u"abc",
         .find = u"a",
         .flags = kUp,
         .regex = true,
         .messages = {NotFound(u"a")}},
        {.name = "up finds the one before the selection",
         .text = u"abab",
         .selStart = 2,
         .selEnd = 4,
         .find = u"ab",
         .flags = kUp,
         .result = true,
         .finalEnd = 2},
        {.name = "up, plain: an occurrence reaching into the selection counts",
         .text = u"aaa",
         .selStart = 2,
         .selEnd = 3,
         .find = u"aa",
         .flags = kUp,
         .result = true,
         .finalStart = 1,
         .finalEnd = 3},
        {.name = "whole word, regex, up",
         .text = u"cat cat1",
         .selStart = 8,
         .selEnd = 8,
         .find = u"cat",
         .flags = kUp | kWord,
         .regex = true,
         .result = true,
         .finalEnd = 3},
        {.name = "regex up: the last match before the selection",
         .text = u"aXbXc",
         .selStart = 5,
         .selEnd = 5,
         .find = u"X.",
         .flags = kUp,
         .regex = true,
         .result = true,
         .finalStart = 3,
         .finalEnd = 5},
        {.name = "regex up: overlapping matches count",
         .text = u"aaaa",
         .selStart = 3,
         .selEnd = 4,
         .find = u"aa",
         .flags = kUp,
         .regex = true,
         .result = true,
         .finalStart = 2,
         .finalEnd = 4},
        {.name = "empty plain search text, up",
         .text = u"abc",
         .selStart = 1,
         .selEnd = 1,
         .find = u"",
         .flags = kUp,
         .finalStart = 1,
         .finalEnd = 1,
         .messages = {NotFound(u"")}},
        {.name = "regex up: an unpaired surrogate anywhere stops the search from 0",
         .text = u"a a\xD800",
         .selStart = 3,
         .selEnd = 3,
         .find = u"a",
         .flags = kUp,
         .regex = true,
         .finalStart = 3,
         .finalEnd = 3,
         .messages = {NotFound(u"a")}},
        {.name = "regex up over surrogate pairs",
         .text = u"\U0001F600a\U0001F600a",
         .selStart = 6,
         .selEnd = 6,
         .find = u"a",
         .flags = kUp,
         .regex = true,
         .result = true,
         .finalStart = 5,
         .finalEnd = 6},
    });
}

// Replace: the selection replaced when it is an occurrence, then the next one found.
TEST(FindOrReplaceStep, Replace) {
    // Replace changes the text only when the selection is itself an occurrence; otherwise it acts
    // as a Find Next and the text stays. After a replacement going down, the search goes on behind
    // the inserted text. Going up, the two modes differ: with a a, 2..3 selected and ba put in,
    // the text becomes a ba. The plain search then takes in the inserted text and selects 3..4,
    // while the regular expression looks before 2 alone and selects 0..1.
    RunStepCases({
        {.name = "replace with an empty selection finds next",
         .text = u"a a",
         .find = u"a",
         .replaceWith = u"b",
         .replace = true,
         .result = true,
         .finalEnd = 1},
        {.name = "replace with a non-occurrence selection finds next",
         .text = u"xa a",
         .selEnd = 1,
         .find = u"a",
         .replaceWith = u"b",
         .replace = true,
         .result = true,
         .finalStart = 1,
         .finalEnd = 2},
        {.name = "replace an occurrence then select the next",
         .text = u"a a",
         .selEnd = 1,
         .find = u"a",
         .replaceWith = u"b",
         .replace = true,
         .result = true,
         .finalText = u"b a",
         .finalStart = 2,
         .finalEnd = 3},
        {.name = "replace the last occurrence: not found although replaced",
         .text = u"a a",
         .selStart = 2,
         .selEnd = 3,
         .find = u"a",
         .replaceWith = u"b",
         .replace = true,
         .finalText = u"a b",
         .finalStart = 3,
         .finalEnd = 3,
         .messages = {NotFound(u"a")}},
        {.name = "upward replace, plain, finds inside the inserted text",
         .text = u"a a",
         .selStart = 2,
         .selEnd = 3,
         .find = u"a",
         .replaceWith = u"ba",
         .flags = kUp,
         .replace = true,
         .result = true,
         .finalText = u"a ba",
         .finalStart = 3,
         .finalEnd = 4},
        {.name = "upward replace, regex, only before the replaced range",
         .text = u"a a",
         .selStart = 2,
         .selEnd = 3,
         .find = u"a",
         .replaceWith = u"ba",
         .flags = kUp,
         .regex = true,
         .replace = true,
         .result = true,
         .finalText = u"a ba",
         .finalEnd = 1},
        {.name = "regex replacement expands groups",
         .text = u"ab ab",
         .selEnd = 2,
         .find = u"(a)(b)",
         .replaceWith = u"$2$1",
         .regex = true,
         .replace = true,
         .result = true,
         .finalText = u"ba ab",
         .finalStart = 3,
         .finalEnd = 5},
        {.name = "regex conditional replacement",
         .text = u"ab",
         .selEnd = 2,
         .find = u"(a)(x)?b",
         .replaceWith = u"${2:+yes:no}",
         .regex = true,
         .replace = true,
         .finalText = u"no",
         .finalStart = 2,
         .finalEnd = 2,
         .messages = {NotFound(u"(a)(x)?b")}},
        {.name = "plain replacement is literal",
         .text = u"ab",
         .selEnd = 2,
         .find = u"ab",
         .replaceWith = u"$1\\n",
         .replace = true,
         .finalText = u"$1\\n",
         .finalStart = 4,
         .finalEnd = 4,
         .messages = {NotFound(u"ab")}},
        // Regression: the occurrence test cut the text at the selection's end, so the look-ahead could not
        // see the b and the a was never replaced.
        {.name = "a(?=b): replace sees the b after the selection",
         .text = u"ab",
         .selEnd = 1,
         .find = u"a(?=b)",
         .replaceWith = u"X",
         .regex = true,
         .replace = true,
         .finalText = u"Xb",
         .finalStart = 1,
         .finalEnd = 1,
         .messages = {NotFound(u"a(?=b)")}},
        {.name = "regex up after a failed replace uses the selection start",
         .text = u"aab",
         .selStart = 1,
         .selEnd = 3,
         .find = u"a",
         .flags = kUp,
         .regex = true,
         .replace = true,
         .result = true,
         .finalEnd = 1},
    });
}

// Find Next again and again from the empty selection at from: the occurrences it visits, then not found.
struct FindCase {
    // The order of the fields is fixed by the designated initializers here too. A case describes a
    // complete walk: the runner asks for one step more than visits lists, so a missing occurrence
    // and an extra one both fail.
    const char* name;
    std::u16string text;
    uint32_t from = 0;
    std::u16string find;
    uint32_t flags = kDown;
    bool regex = false;
    // The selections in the order the steps must leave them, so an upward case lists them from the
    // last to the first. An empty list means that the very first step must already find nothing.
    std::vector<std::pair<uint32_t, uint32_t>> visits;
};

void RunFindCases(const std::vector<FindCase>& cases) {
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One target serves the whole walk. Each step starts from the selection the one before
        // left, so a search that returns the same place twice fails at the next pair.
        MemoryEditTarget target(c.text);
        target.SetSelection(c.from, c.from);
        SearchRequest request{c.flags, c.find.c_str(), u"", c.regex};
        for (const auto& [s, e] : c.visits) {
            // An ASSERT leaves the function, so a step that finds nothing also skips the rest of
            // the table. The pairs still to come would otherwise be compared with a selection that
            // had not moved.
            ASSERT_TRUE(FindOrReplace(request, target, nullptr, false, false));
            EXPECT_EQ(target.selStart, s);
            EXPECT_EQ(target.selEnd, e);
        }
        RecordingReporter reporter;
        // The walk has to end. An empty occurrence that was found again from its own caret would
        // show here as a step that still succeeds.
        EXPECT_FALSE(FindOrReplace(request, target, &reporter, false, true));
        EXPECT_EQ(reporter.messages, std::vector<Msg>{NotFound(c.find)});
    }
}

// Regression: after a match the engine stepped one unit on, into the middle of a surrogate pair, where the
// library refuses to start: the upward search stopped at the first match, whole word found nothing more.
TEST(FindOrReplace, CharactersOutsideTheBmpInEveryDirectionAndMode) {
    // One character in two units, so the offsets jump: in smile, space, a, space, smile the second
    // smile is at 5..7.
    const std::u16string smile = u"\U0001F600";     // D83D DE00
    const std::u16string ideograph = u"\U00020BB7"; // a letter: D842 DFB7
    const std::u16string bold = u"\U0001D400";      // MATHEMATICAL BOLD CAPITAL A
    // The two halves of smile as single units. As search texts they must be found where they stand
    // alone, as at 1..2 between an a and a b, and not inside a whole pair, where a replacement
    // would cut the character in two.
    const std::u16string high(1, char16_t(0xD83D)), low(1, char16_t(0xDE00));
    // Whole word looks at what stands beside a candidate: a smile before a space counts, one
    // before an x or an underscore does not. Empty matches are walked by whole characters. For x*
    // on two smiles and an x, from the caret at 0, the steps give 2..2, 4..5 and 5..5. Offsets 1
    // and 3 lie inside pairs and are passed over, and the empty match at 0 is not returned because
    // the caret already stands there.
    RunFindCases({
        {.name = "regex up",
         .text = smile + u" a " + smile + u" b",
         .from = 9,
         .find = smile,
         .flags = kUp,
         .regex = true,
         .visits = {{5, 7}, {0, 2}}},
        {.name = "regex down",
         .text = smile + u" a " + smile,
         .find = smile,
         .regex = true,
         .visits = {{0, 2}, {5, 7}}},
        {.name = "regex up, whole word",
         .text = smile + u" " + smile + u"x",
         .from = 6,
         .find = smile,
         .flags = kUp | kWord,
         .regex = true,
         .visits = {{0, 2}}},
        {.name = "regex down, whole word",
         .text = smile + u"x " + smile,
         .find = smile,
         .flags = kDown | kWord,
         .regex = true,
         .visits = {{4, 6}}},
        {.name = "regex down, whole word after a retry over pairs",
         .text = smile + smile + u"_ " + smile,
         .find = smile,
         .flags = kDown | kWord,
         .regex = true,
         .visits = {{0, 2}, {6, 8}}},
        {.name = "regex up, dot takes whole characters",
         .text = u"a" + smile + ideograph,
         .from = 5,
         .find = u".",
         .flags = kUp,
         .regex = true,
         .visits = {{3, 5}, {1, 3}, {0, 1}}},
        {.name = "regex down, dot", .text = ideograph + bold, .find = u".", .regex = true, .visits = {{0, 2}, {2, 4}}},
        // Empty matches are occurrences, never inside a pair; each step moves on.
        {.name = "regex up, empty matches between pairs",
         .text = smile + u"x" + smile + u"x",
         .from = 6,
         .find = u"x*",
         .flags = kUp,
         .regex = true,
         .visits = {{5, 6}, {3, 3}, {2, 3}, {0, 0}}},
        {.name = "regex down, empty matches between pairs",
         .text = smile + smile + u"x",
         .find = u"x*",
         .regex = true,
         .visits = {{2, 2}, {4, 5}, {5, 5}}},
        {.name = "regex down from inside a pair",
         .text = smile + u"x",
         .from = 1,
         .find = u"x",
         .regex = true,
         .visits = {{2, 3}}},
        {.name = "regex, a class of characters",
         .text = u"a" + bold + u"b",
         .find = u"[\\x{1D400}-\\x{1D419}]",
         .regex = true,
         .visits = {{1, 3}}},
        {.name = "plain down", .text = ideograph + u"a" + ideograph, .find = ideograph, .visits = {{0, 2}, {3, 5}}},
        {.name = "plain up",
         .text = ideograph + u"a" + ideograph,
         .from = 5,
         .find = ideograph,
         .flags = kUp,
         .visits = {{3, 5}, {0, 2}}},
        {.name = "plain down, whole word",
         .text = smile + u"x " + smile,
         .find = smile,
         .flags = kDown | kWord,
         .visits = {{4, 6}}},
        {.name = "plain up, whole word",
         .text = smile + u" " + smile + u"x",
         .from = 6,
         .find = smile,
         .flags = kUp | kWord,
         .visits = {{0, 2}}},
        {.name = "plain, never the first half of a pair", .text = smile + u"a", .find = high, .visits = {}},
        {.name = "plain, never the second half of a pair", .text = smile + u"a", .find = low, .visits = {}},
        {.name = "plain up, never half a pair",
         .text = u"a" + smile,
         .from = 3,
         .find = low,
         .flags = kUp,
         .visits = {}},
        {.name = "plain, a lone surrogate is found", .text = u"a" + high + u"b", .find = high, .visits = {{1, 2}}},
    });
}

// Regression: patterns were compiled with the library's default newline (LF) while lines end in CR LF.
TEST(FindOrReplace, RegularExpressionLinesEndInCrLf) {
    // A match may neither begin nor end between a CR and its LF. If the pattern can match in
    // another way, that way is taken: [^a-z\n]+ on ab!\r\ncd could reach 2..4, which ends behind
    // the CR, and settles for 2..3; \w\r? gives up its optional CR and selects 0..1. A CR or LF
    // without its partner is an ordinary unit: in a\rb\r\n the pattern \r finds 1..2 and not the
    // CR at 3.
    RunFindCases({
        {.name = "b$ before the CR", .text = u"ab\r\ncd", .find = u"b$", .regex = true, .visits = {{1, 2}}},
        {.name = "$ at each line end, up",
         .text = u"ab\r\nab",
         .from = 6,
         .find = u"b$",
         .flags = kUp,
         .regex = true,
         .visits = {{5, 6}, {1, 2}}},
        {.name = "^ after each CR LF", .text = u"a\r\na\r\n", .find = u"^a", .regex = true, .visits = {{0, 1}, {3, 4}}},
        {.name = "the dot stops before CR LF",
         .text = u"x1\r\nx2",
         .find = u"x.*",
         .regex = true,
         .visits = {{0, 2}, {4, 6}}},
        {.name = "\\R takes the pair", .text = u"a\r\nb", .find = u"\\R", .regex = true, .visits = {{1, 3}}},
        // Half a line break is never an occurrence: replacing it would leave a bare CR or LF.
        {.name = "a lone \\n", .text = u"a\r\nb", .find = u"\\n", .regex = true, .visits = {}},
        {.name = "a lone \\r", .text = u"a\r\nb", .find = u"\\r", .regex = true, .visits = {}},
        {.name = "a lone \\r, up",
         .text = u"a\r\nb",
         .from = 4,
         .find = u"\\r",
         .flags = kUp,
         .regex = true,
         .visits = {}},
        {.name = "a bare CR", .text = u"a\rb\r\n", .find = u"\\r", .regex = true, .visits = {{1, 2}}},
        {.name = "a bare LF", .text = u"a\nb\r\n", .find = u"\\n", .regex = true, .visits = {{1, 2}}},
        {.name = "\\s takes spaces, not half a line break",
         .text = u"a b\r\nc",
         .find = u"\\s",
         .regex = true,
         .visits = {{1, 2}}},
        {.name = "plain text ending in a CR", .text = u"a\r\nb", .find = u"a\r", .visits = {}},
        // The pattern backtracks to a match that keeps the line break whole, rather than losing the place.
        {.name = "a match that would end inside a CR LF gives way to a shorter one",
         .text = u"ab!\r\ncd",
         .find = u"[^a-z\\n]+",
         .regex = true,
         .visits = {{2, 3}}},
        {.name = "an optional CR is left out rather than the match",
         .text = u"a\r\nb",
         .find = u"\\w\\r?",
         .regex = true,
         .visits = {{0, 1}, {3, 4}}},
    });
}

// A reporter is passed, yet the false in the last place must silence it. A text that is not there
// and a pattern that does not compile are different messages, so both are tried, and one reporter
// collects whatever either call lets through.
TEST(FindOrReplace, ReportFalseShowsNothing) {
    MemoryEditTarget target(u"abc");
    RecordingReporter reporter;
    SearchRequest notFound{kDown, u"z", u"", false};
    EXPECT_FALSE(FindOrReplace(notFound, target, &reporter, false, false));
    SearchRequest invalid{kDown, u"(", u"", true};
    EXPECT_FALSE(FindOrReplace(invalid, target, &reporter, false, false));
    EXPECT_TRUE(reporter.messages.empty());
}

// The call is a Replace with the parenthesis at 1..2 selected. Replace has two uses for the
// pattern, judging the selection and finding the next occurrence, but the error may be said just
// once, and the selection has to survive it.
TEST(FindOrReplace, InvalidExpressionIsReportedWithTheLibraryText) {
    MemoryEditTarget target(u"a(b");
    target.SetSelection(1, 2);
    RecordingReporter reporter;
    SearchRequest request{kDown, u"(", u"", true};
    EXPECT_FALSE(FindOrReplace(request, target, &reporter, true, true));
    // An ASSERT, because the next line reads element 0, which an empty list does not have.
    ASSERT_EQ(reporter.messages.size(), 1u);
    // The detail is the library's own wording, so a library that words this error differently
    // breaks this line and the matching case in the Replace All table.
    EXPECT_EQ(reporter.messages[0], (Msg{Kind::InvalidExpression, u"(", u"missing closing parenthesis"}));
    EXPECT_EQ(target.selStart, 1u) << "nothing is selected";
    EXPECT_EQ(target.selEnd, 2u);
}

// When the text cannot be locked nothing has been searched, so neither call may claim that the b
// is missing; it does stand at 1. Both return false, leave the text alone and say nothing.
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

// The 5000 a's can be divided between the two plus signs in a vast number of ways, and the b at
// the end makes each of them fail at $. The library gives up at its match limit before it has an
// answer, so "not found" would be a claim that nobody checked.
TEST(FindOrReplace, ResourceLimitIsReportedAsAStopNotAsNotFound) {
    std::u16string text(5000, u'a');
    text += u'b';
    for (uint32_t flags : {kDown, kUp}) {
        MemoryEditTarget target(text);
        // The caret stands at the end the search moves away from: 0 going down, and 5001, the
        // length of the text, going up. The plain comparison with kUp works because no other flag
        // is set here.
        target.SetSelection(flags == kUp ? 5001 : 0, flags == kUp ? 5001 : 0);
        RecordingReporter reporter;
        SearchRequest request{flags, u"(a+)+$", u"", true};
        int stopCode = 0;
        // stopCode receives the library's error number. Both outcomes return false, so this number
        // is how a caller without a reporter can tell a search that was given up from one that
        // found nothing.
        EXPECT_FALSE(FindOrReplace(request, target, &reporter, false, true, &stopCode));
        EXPECT_EQ(stopCode, PCRE2_ERROR_MATCHLIMIT);
        ASSERT_EQ(reporter.messages.size(), 1u);
        EXPECT_EQ(reporter.messages[0].kind, Kind::SearchStopped);
        EXPECT_EQ(reporter.messages[0].detail, RegexErrorMessage(PCRE2_ERROR_MATCHLIMIT));
    }
}

// The numbers passed are the length of the text, 3, and the offset to try, 1. bcd would need units
// 1 to 3, and unit 3 is the string's terminator, so it must fail; bc ends exactly at 3 and fits.
// With whole word the same place is refused.
TEST(MatchPlainAt, StopsAtTheEndOfTheText) {
    const std::u16string text = u"abc"; // zero-terminated by the string
    SearchRequest request{kDown, u"bcd", u"", false};
    EXPECT_FALSE(MatchPlainAt(request, text.c_str(), 3, 1));
    request.findWhat = u"bc";
    EXPECT_TRUE(MatchPlainAt(request, text.c_str(), 3, 1));
    request.flags |= kWord;
    EXPECT_FALSE(MatchPlainAt(request, text.c_str(), 3, 1)) << "preceded by a";
}

// Replace All: the text and the caret it leaves, what it says and how many edits it made (one for the whole
// run, none when nothing was replaced).
struct ReplaceAllCase {
    // There is no field for the starting selection: the runner sets one caret for all cases, and
    // the results must not depend on it.
    const char* name;
    std::u16string text;
    std::u16string find;
    std::u16string replaceWith = u"";
    uint32_t flags = kDown;
    bool regex = false;
    // expected
    std::optional<std::u16string> finalText = std::nullopt; // absent: the text as it was
    // The caret behind the last replacement, counted in the new text: xaxxaxx with a replaced by
    // BB becomes xBBxxBBxx with the caret at 7. With nothing replaced the caret is expected at 0,
    // although the runner starts it at 1.
    uint32_t finalStart = 0, finalEnd = 0;
    std::vector<Msg> messages = {};
    int edits = 1;
};

// Each case through Replace All and through the stepwise loop of Replace steps it stands for, from a caret
// that is not at the start.
void RunReplaceAllCases(const std::vector<ReplaceAllCase>& cases) {
    for (const ReplaceAllCase& c : cases) {
        SCOPED_TRACE(c.name);
        SearchRequest request{c.flags, c.find.c_str(), c.replaceWith.c_str(), c.regex};
        MemoryEditTarget fast(c.text), stepwise(c.text);
        fast.SetSelection(1, 1);
        stepwise.SetSelection(1, 1);
        RecordingReporter fastReporter, stepwiseReporter;
        // Replace All returns false in each of these cases, whether it replaced something or not.
        // What it did has to be read from the text, the edit count and the messages.
        EXPECT_FALSE(ReplaceAll(request, fast, &fastReporter));
        // False means that the reference left its target untouched. The expected values are then
        // written into it so that the shared checks below hold, and the case tests the in-memory
        // run alone. In these tables x|a\Kb on xab goes this way: the b at 2..3 gets selected, but
        // taken by itself it does not match the pattern.
        if (!ReplaceAllStepwise(request, stepwise, &stepwiseReporter)) {
            // The single steps cannot take a \K match; the expected text alone holds it.
            stepwise.text = c.finalText.value_or(c.text);
            stepwise.SetSelection(c.finalStart, c.finalEnd);
            stepwiseReporter.messages = c.messages;
        }
        // First the reference is held to the written result, then the in-memory run. If both
        // groups fail, look at the written result or the single steps; if the second fails alone,
        // look at Replace All.
        EXPECT_EQ(stepwise.text, c.finalText.value_or(c.text));
        EXPECT_EQ(stepwise.selStart, c.finalStart);
        EXPECT_EQ(stepwise.selEnd, c.finalEnd);
        EXPECT_EQ(stepwiseReporter.messages, c.messages);
        EXPECT_EQ(fast.text, c.finalText.value_or(c.text));
        EXPECT_EQ(fast.selStart, c.finalStart);
        EXPECT_EQ(fast.selEnd, c.finalEnd);
        EXPECT_EQ(fastReporter.messages, c.messages);
        // Checked on the in-memory target alone. The reference stores its finished text in the
        // target directly instead of making an edit, so its count would say nothing.
        EXPECT_EQ(fast.replaceCount, c.edits);
        EXPECT_FALSE(fast.locked);
    }
}

// Plain search texts: the search goes on after each insertion, one edit, whole word and case.
TEST(ReplaceAllAgainstTheStepwiseLoop, PlainText) {
    // Inserted text is not searched: replacing a by aa in aaa makes three replacements and ends at
    // six units, where a search that read its own output would have no end. Whole word goes by the
    // original neighbours as well: in a a the second a still follows a space when the first has
    // become _a. The units behind the last occurrence stay outside the changed range, like the
    // final xx in xBBxxBBxx.
    RunReplaceAllCases({
        {.name = "aaa, a to b",
         .text = u"aaa",
         .find = u"a",
         .replaceWith = u"b",
         .finalText = u"bbb",
         .finalStart = 3,
         .finalEnd = 3},
        {.name = "aaa, a to aa: the search goes on after each insertion",
         .text = u"aaa",
         .find = u"a",
         .replaceWith = u"aa",
         .finalText = u"aaaaaa",
         .finalStart = 6,
         .finalEnd = 6},
        {.name = "one edit covers the first to the last replaced unit",
         .text = u"xaxxaxx",
         .find = u"a",
         .replaceWith = u"BB",
         .finalText = u"xBBxxBBxx",
         .finalStart = 7,
         .finalEnd = 7},
        {.name = "whole word, plain",
         .text = u"cat concat cat",
         .find = u"cat",
         .replaceWith = u"dog",
         .flags = kDown | kWord,
         .finalText = u"dog concat dog",
         .finalStart = 14,
         .finalEnd = 14},
        {.name = "whole word against inserted text",
         .text = u"a a",
         .find = u"a",
         .replaceWith = u"_a",
         .flags = kDown | kWord,
         .finalText = u"_a _a",
         .finalStart = 5,
         .finalEnd = 5},
        {.name = "case-insensitive plain",
         .text = u"Aa",
         .find = u"a",
         .replaceWith = u"b",
         .finalText = u"bb",
         .finalStart = 2,
         .finalEnd = 2},
    });
}

// Regular expressions: look-around, \b and ^ on the original text, \K, empty matches, a zero unit, pairs.
TEST(ReplaceAllAgainstTheStepwiseLoop, RegularExpression) {
    // With (?<=b)a|^a on aaa, replaced by b, the result is baa: the second a follows a b in the
    // result but an a in the original. For x* on ab x the occurrences are 0..0, 1..1, 2..2, 3..4
    // and 4..4, so five y go in, the text becomes yayby yy and the caret ends at 8. A zero unit
    // ends the replacement, so 1\x{0}2 puts in the 1 alone.
    RunReplaceAllCases({
        {.name = "aaa, regex a to aa",
         .text = u"aaa",
         .find = u"a",
         .replaceWith = u"aa",
         .regex = true,
         .finalText = u"aaaaaa",
         .finalStart = 6,
         .finalEnd = 6},
        {.name = "a(?=b): the look-ahead sees the b",
         .text = u"ab",
         .find = u"a(?=b)",
         .replaceWith = u"X",
         .regex = true,
         .finalText = u"Xb",
         .finalStart = 1,
         .finalEnd = 1},
        {.name = "a(?=b) twice",
         .text = u"ab ab",
         .find = u"a(?=b)",
         .replaceWith = u"X",
         .regex = true,
         .finalText = u"Xb Xb",
         .finalStart = 4,
         .finalEnd = 4},
        // \K keeps the a out of the match: only the b is replaced, as perl does.
        {.name = "\\K keeps the text before it",
         .text = u"xab",
         .find = u"x|a\\Kb",
         .replaceWith = u"X",
         .regex = true,
         .finalText = u"XaX",
         .finalStart = 3,
         .finalEnd = 3},
        {.name = "look-ahead and $ see the text after the match",
         .text = u"ab a",
         .find = u"a(?=b)|a$",
         .replaceWith = u"X",
         .regex = true,
         .finalText = u"Xb X",
         .finalStart = 4,
         .finalEnd = 4},
        // Every occurrence is found on the original text: nothing put in is looked at again.
        {.name = "look-behind sees the original text",
         .text = u"aaa",
         .find = u"(?<=b)a|^a",
         .replaceWith = u"b",
         .regex = true,
         .finalText = u"baa",
         .finalStart = 1,
         .finalEnd = 1},
        {.name = "\\b judges the original text",
         .text = u"a a",
         .find = u"\\ba",
         .replaceWith = u"xa",
         .regex = true,
         .finalText = u"xa xa",
         .finalStart = 5,
         .finalEnd = 5},
        {.name = "no circumflex after an inserted line break",
         .text = u"ab",
         .find = u"^.",
         .replaceWith = u"\\r\\n",
         .regex = true,
         .finalText = u"\r\nb",
         .finalStart = 2,
         .finalEnd = 2},
        {.name = "a lone LF is no line end",
         .text = u"ab",
         .find = u"^.",
         .replaceWith = u"\\n",
         .regex = true,
         .finalText = u"\nb",
         .finalStart = 1,
         .finalEnd = 1},
        {.name = "empty matches are occurrences",
         .text = u"ab x",
         .find = u"x*",
         .replaceWith = u"y",
         .regex = true,
         .finalText = u"yayby yy",
         .finalStart = 8,
         .finalEnd = 8},
        {.name = "replacement with a zero unit is cut there",
         .text = u"ab",
         .find = u"a",
         .replaceWith = u"1\\x{0}2",
         .regex = true,
         .finalText = u"1b",
         .finalStart = 1,
         .finalEnd = 1},
        {.name = "surrogate pairs",
         .text = u"\U0001F600a\U0001F600",
         .find = u".",
         .replaceWith = u"-",
         .regex = true,
         .finalText = u"---",
         .finalStart = 3,
         .finalEnd = 3},
    });
}

// The direction is for Find Next and Replace: Replace All replaces every occurrence either way.
TEST(ReplaceAllAgainstTheStepwiseLoop, Up) {
    // The caret expected behind the last replacement, not at 0, shows that the run goes down for
    // either direction. For a aa a as whole words that is 6, the end of b aa b; the two a's in the
    // middle stand next to each other, so neither is a word of its own.
    RunReplaceAllCases({
        // Regression: with direction up the caret went to 0 and the search ran upwards from there.
        {.name = "direction up replaces every occurrence too",
         .text = u"aaa",
         .find = u"a",
         .replaceWith = u"b",
         .flags = kUp,
         .finalText = u"bbb",
         .finalStart = 3,
         .finalEnd = 3},
        {.name = "direction up, regex",
         .text = u"aaa",
         .find = u"a",
         .replaceWith = u"b",
         .flags = kUp,
         .regex = true,
         .finalText = u"bbb",
         .finalStart = 3,
         .finalEnd = 3},
        {.name = "direction up, whole word",
         .text = u"a aa a",
         .find = u"a",
         .replaceWith = u"b",
         .flags = kUp | kWord,
         .finalText = u"b aa b",
         .finalStart = 6,
         .finalEnd = 6},
        {.name = "direction up, not found",
         .text = u"aaa",
         .find = u"z",
         .replaceWith = u"b",
         .flags = kUp,
         .regex = true,
         .messages = {NotFound(u"z")},
         .edits = 0},
    });
}

// Nothing found, an invalid expression, an empty search text and a refused replacement: one message each,
// and no edit.
TEST(ReplaceAllAgainstTheStepwiseLoop, NothingReplacedIsSaid) {
    // All cases here set edits to 0, since the default of one edit would fail them, and expect the
    // caret at 0. With the refused replacement the occurrence is found, but the run must still
    // leave the text whole, and the message names the replacement instead of the search text. An
    // unpaired surrogate in the text is reported as plain not found, although an a stands at 0.
    RunReplaceAllCases({
        {.name = "not found: one message",
         .text = u"abc",
         .find = u"z",
         .replaceWith = u"y",
         .messages = {NotFound(u"z")},
         .edits = 0},
        {.name = "invalid expression: one message",
         .text = u"abc",
         .find = u"(",
         .replaceWith = u"y",
         .regex = true,
         .messages = {{Kind::InvalidExpression, u"(", u"missing closing parenthesis"}},
         .edits = 0},
        {.name = "empty plain search text ends at once",
         .text = u"abc",
         .find = u"",
         .replaceWith = u"x",
         .messages = {NotFound(u"")},
         .edits = 0},
        {.name = "empty document",
         .text = u"",
         .find = u"a",
         .replaceWith = u"b",
         .regex = true,
         .messages = {NotFound(u"a")},
         .edits = 0},
        {.name = "unpaired surrogate: the regex finds nothing",
         .text = u"a\xD800",
         .find = u"a",
         .replaceWith = u"b",
         .regex = true,
         .messages = {NotFound(u"a")},
         .edits = 0},
        // Regression: a replacement the library refused left the occurrence as it was and said nothing.
        {.name = "a replacement of half a surrogate pair is refused and said",
         .text = u"a\U0001F600aa",
         .find = u"\\x{1F600}",
         .replaceWith = u"\\x{D83D}",
         .regex = true,
         .messages = {{Kind::InvalidReplacement, u"\\x{D83D}", RegexErrorMessage(PCRE2_ERROR_BADREPESCAPE)}},
         .edits = 0},
    });
}

// The issue's cases and their neighbours: line ends, characters outside the BMP, look-around at the edges
// of the occurrence and the direction, each in memory and stepwise.
TEST(ReplaceAll, SoundResultsOnLineEndsPairsLookAroundAndDirection) {
    // Two units, which shifts the results below. In smile x, space, smile, space, smile the first
    // is ruled out by the x behind it and the others are at 4..6 and 7..9; with an X for each the
    // text shrinks to seven units, where the caret ends.
    const std::u16string smile = u"\U0001F600";
    // Removing [\r\n] from a\r\nb\nc takes the lone LF at 4 and leaves the pair, so the caret ends
    // at 4. For a* over smile, a, smile, a the occurrences are 0..0, 2..3, 3..3, 5..6 and 6..6:
    // five b's and two pairs make nine units. \d+ as a whole word must not settle for part of a
    // number: in x42 the 4 follows a letter and the 2 a digit, and in 4_2 each digit has the
    // underscore beside it.
    const std::vector<ReplaceAllCase> cases = {
        {.name = "a$ on every line",
         .text = u"a\r\na",
         .find = u"a$",
         .replaceWith = u"X",
         .regex = true,
         .finalText = u"X\r\nX",
         .finalStart = 4,
         .finalEnd = 4},
        {.name = "x.* keeps the CR LFs",
         .text = u"x1\r\nx2\r\nx3",
         .find = u"x.*",
         .replaceWith = u"y",
         .regex = true,
         .finalText = u"y\r\ny\r\ny",
         .finalStart = 7,
         .finalEnd = 7},
        {.name = "\\s does not split line breaks",
         .text = u"a b\r\nc d",
         .find = u"\\s",
         .replaceWith = u"_",
         .regex = true,
         .finalText = u"a_b\r\nc_d",
         .finalStart = 7,
         .finalEnd = 7},
        {.name = "[\\r\\n] takes none of a pair",
         .text = u"a\r\nb\nc",
         .find = u"[\\r\\n]",
         .regex = true,
         .finalText = u"a\r\nbc",
         .finalStart = 4,
         .finalEnd = 4},
        {.name = "\\R joins lines",
         .text = u"a\r\nb",
         .find = u"\\R",
         .replaceWith = u" ",
         .regex = true,
         .finalText = u"a b",
         .finalStart = 2,
         .finalEnd = 2},
        {.name = "a match that would end inside a CR LF gives way to a shorter one",
         .text = u"ab!\r\ncd?\r\n",
         .find = u"[^a-z\\n]+",
         .replaceWith = u"_",
         .regex = true,
         .finalText = u"ab_\r\ncd_\r\n",
         .finalStart = 8,
         .finalEnd = 8},
        {.name = "whole word over pairs",
         .text = smile + u"x " + smile + u" " + smile,
         .find = smile,
         .replaceWith = u"X",
         .flags = kDown | kWord,
         .regex = true,
         .finalText = smile + u"x X X",
         .finalStart = 7,
         .finalEnd = 7},
        {.name = "plain whole word over pairs",
         .text = smile + u"x " + smile + u" " + smile,
         .find = smile,
         .replaceWith = u"X",
         .flags = kDown | kWord,
         .finalText = smile + u"x X X",
         .finalStart = 7,
         .finalEnd = 7},
        {.name = "empty matches over pairs",
         .text = smile + u"a" + smile + u"a",
         .find = u"a*",
         .replaceWith = u"b",
         .regex = true,
         .finalText = u"b" + smile + u"bb" + smile + u"bb",
         .finalStart = 9,
         .finalEnd = 9},
        {.name = "look-behind at the start",
         .text = u"a1 b22 c333 4",
         .find = u"(?<=[a-z])(\\d+)",
         .replaceWith = u"<$1>",
         .regex = true,
         .finalText = u"a<1> b<22> c<333> 4",
         .finalStart = 17,
         .finalEnd = 17},
        {.name = "look-ahead at the end",
         .text = u"ab",
         .find = u"a(?=b)",
         .replaceWith = u"X",
         .regex = true,
         .finalText = u"Xb",
         .finalStart = 1,
         .finalEnd = 1},
        {.name = "negative look-ahead at the end",
         .text = u"ab a",
         .find = u"a(?!b)",
         .replaceWith = u"X",
         .regex = true,
         .finalText = u"ab X",
         .finalStart = 4,
         .finalEnd = 4},
        {.name = "\\b at the end",
         .text = u"ab a",
         .find = u"a\\b",
         .replaceWith = u"X",
         .regex = true,
         .finalText = u"ab X",
         .finalStart = 4,
         .finalEnd = 4},
        {.name = "look-behind sees the original text",
         .text = u"ab",
         .find = u"(?<=X)b|a",
         .replaceWith = u"X",
         .regex = true,
         .finalText = u"Xb",
         .finalStart = 1,
         .finalEnd = 1},
        {.name = "look-behind does not see what was put in",
         .text = u"abb",
         .find = u"(?<=a)b",
         .replaceWith = u"a",
         .regex = true,
         .finalText = u"aab",
         .finalStart = 2,
         .finalEnd = 2},
        {.name = "whole word: \\d+ takes whole numbers only",
         .text = u"42 units x42 4_2",
         .find = u"\\d+",
         .replaceWith = u"N",
         .flags = kDown | kWord,
         .regex = true,
         .finalText = u"N units x42 4_2",
         .finalStart = 1,
         .finalEnd = 1},
        {.name = "up like down",
         .text = u"x x",
         .find = u"x",
         .replaceWith = u"y",
         .flags = kUp,
         .finalText = u"y y",
         .finalStart = 3,
         .finalEnd = 3},
        {.name = "up like down, regex whole word",
         .text = u"x xx x",
         .find = u"x",
         .replaceWith = u"y",
         .flags = kUp | kWord,
         .regex = true,
         .finalText = u"y xx y",
         .finalStart = 6,
         .finalEnd = 6},
    };
    // Unlike RunReplaceAllCases, this loop sets no selection and ignores the answer of the
    // reference. It can do without the answer because no pattern above uses \K; should the
    // reference give up on a case that replaces something, its unchanged text fails the
    // comparison.
    for (const ReplaceAllCase& c : cases) {
        SCOPED_TRACE(c.name);
        SearchRequest request{c.flags, c.find.c_str(), c.replaceWith.c_str(), c.regex};
        MemoryEditTarget fast(c.text), stepwise(c.text);
        RecordingReporter fastReporter, stepwiseReporter;
        ReplaceAll(request, fast, &fastReporter);
        ReplaceAllStepwise(request, stepwise, &stepwiseReporter);
        // Both runs are held to the written result rather than to each other, so an error they
        // share shows as well.
        for (const MemoryEditTarget* target : {&fast, &stepwise}) {
            EXPECT_EQ(target->text, c.finalText.value_or(c.text));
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
    // Each half looks for its own partner, so a whole pair adds nothing. In \r\r\n\n the first CR
    // is followed by another CR and the last LF is preceded by an LF, which makes 2.
    size_t bare = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))
            ++bare;
        // The test for i == 0 has to come first, as i - 1 would wrap to a huge index there.
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            ++bare;
    }
    return bare;
}

// Whatever the pattern, Replace All never leaves a bare CR or LF that came neither from the text nor from
// the replacement: on texts whose line breaks are all CR LF, with replacements that put in no line break
// and copy no group, the result has none.
TEST(ReplaceAll, NeverLeavesHalfALineBreak) {
    // Some of these ask for one half of a line break directly; others can reach it through a dot,
    // a class or an optional unit. (?<=\r) and (?=\n) match the empty place between the halves,
    // where an inserted x would part them. No entry has \K, which the reference could not judge,
    // and the comparison at the end of the loop depends on that.
    const char16_t* patterns[] = {u"\\r",   u"\\n",   u"[\\r\\n]", u"\\s",       u".",        u"[^a]",
                                  u"\\r?",  u"\\n?a", u"$",        u"^",         u"(?<=\\r)", u"(?=\\n)",
                                  u"\\v",   u"\\R",   u"\\s+",     u"[^b]{2}",   u"a\\r",     u"\\na",
                                  u"(?s).", u"\\X",   u"\\C",      u"(?<=\\r).", u".(?=\\n)", u"\\r\\n?"};
    // None of these holds a CR or LF or names a group, so a bare half in the result can only be
    // what is left of a pair. The draw below uses a literal 4, so a new entry needs that number
    // changed too.
    const char16_t* replacements[] = {u"", u"x", u"xy", u"\\x{1F600}"};
    // The line break is a single piece, so a drawn text starts without bare halves. The literal 5
    // in the loop is the length of this table.
    const char16_t* pieces[] = {u"a", u"b", u" ", u"\r\n", u"\U0001F600"};
    // With the seed fixed, the number printed by a failing check leads back to the same case on
    // the next run.
    std::mt19937 random(20261223);
    for (int i = 0; i < 4000; ++i) {
        std::u16string text;
        // The count is drawn once, when the loop starts: 0 to 11 pieces, so the empty text is
        // among the cases.
        for (int k = random() % 12; k > 0; --k)
            text += pieces[random() % 5];
        const char16_t* pattern = patterns[random() % (sizeof patterns / sizeof *patterns)];
        const char16_t* replacement = replacements[random() % 4];
        SearchRequest request{kDown | (random() % 2 ? kCase : 0u), pattern, replacement, true};
        MemoryEditTarget fast(text), stepwise(text);
        ReplaceAll(request, fast, nullptr);
        ReplaceAllStepwise(request, stepwise, nullptr);
        // The general rule comes first, then the agreement with the single steps. Agreement alone
        // would not do, as both runs could split a line break in the same way.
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
        // From here on the target turns edits down. The text does hold an a to replace, so the
        // exception comes from the refused edit and not from the search.
        all.replaceFails = true;
        EXPECT_THROW(ReplaceAll(request, all, nullptr), std::bad_alloc);
        EXPECT_EQ(all.text, u"a a");
        // The exception must not leave the text locked. The lock has to be released on this way
        // out as on an ordinary return.
        EXPECT_FALSE(all.locked);

        MemoryEditTarget step(u"a a");
        // The a at 0..1 has to be selected. From a caret, Replace would just find the next
        // occurrence, make no edit and throw nothing.
        step.SetSelection(0, 1);
        step.replaceFails = true;
        EXPECT_THROW(FindOrReplace(request, step, nullptr, true, true), std::bad_alloc);
        EXPECT_EQ(step.text, u"a a");
        EXPECT_FALSE(step.locked);
    }
}

// Rests on Replace All making one edit for the whole run. Three occurrences are replaced here; if
// each were an edit of its own, a single Undo would bring back just one of them and the last
// comparison would fail.
TEST(ReplaceAll, UndoRestoresTheWholeDocumentInOneStep) {
    MemoryEditTarget target(u"one two one two one");
    SearchRequest request{kDown, u"one", u"1", false};
    ReplaceAll(request, target, nullptr);
    EXPECT_EQ(target.text, u"1 two 1 two 1");
    ASSERT_TRUE(target.Undo());
    EXPECT_EQ(target.text, u"one two one two one");
}

// The b at the end keeps $ away from the a's, so there is nothing to replace, but the library
// gives up before it can tell. The kind of the message is spelled out here; its detail is checked
// through the comparison with the reference, which takes it from RegexErrorMessage.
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

// Here the limit is reached after a success. The b at 0 becomes x, then the search from 1 gives up
// among the a's, as the c keeps them from the end of the text. The replacement already found is
// kept, and the message tells the user that the rest was not searched.
TEST(ReplaceAll, StopAfterSomeReplacementsIsStillReported) {
    // The first b is replaced; the backtracking before the second gives up.
    std::u16string text = u"b" + std::u16string(5000, u'a') + u"c";
    SearchRequest request{kDown, u"b|(a+)+$", u"x", true};
    MemoryEditTarget fast(text), stepwise(text);
    RecordingReporter fastReporter, stepwiseReporter;
    ReplaceAll(request, fast, &fastReporter);
    ReplaceAllStepwise(request, stepwise, &stepwiseReporter);
    EXPECT_EQ(fast.text, stepwise.text);
    // Needed beside the comparison above: two runs that replaced nothing would agree as well.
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
    // The order of declaration binds the initializers here as in StepCase, but it is not the same
    // order: replaceWith follows replace in this struct, while in StepCase it stands before flags.
    const char* name;
    std::u16string text;
    Range from;
    std::u16string find;
    uint32_t flags = kDown;
    bool regex = false;
    bool replace = false; // every step is Replace
    std::u16string replaceWith = u"";
    // The selection expected after each step. A document with one occurrence lists the same pair
    // again and again, since each step comes round to it.
    std::vector<Range> steps;
    // In a Replace case this extra step still replaces the selected occurrence before it finds
    // nothing, so finalText has to include that replacement.
    bool thenNotFound = false;
    std::optional<std::u16string> finalText = std::nullopt; // the text as it was when absent
};

void RunWrapCases(const std::vector<WrapCase>& cases) {
    for (const WrapCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryEditTarget target(c.text);
        target.SetSelection(c.from.first, c.from.second);
        // The last true is wrapAround. The target is made once per case, so the steps build on one
        // another's text and selection.
        SearchRequest request{c.flags, c.find.c_str(), c.replaceWith.c_str(), c.regex, true};
        for (size_t k = 0; k < c.steps.size(); ++k) {
            // A new reporter for each step, so the check below speaks of this step alone. Coming
            // round to the other end must pass without a message.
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
            // A Replace that finds nothing more may still have changed the text, which moves the
            // selection. The selection is therefore compared for Find Next alone.
            if (!c.replace) {
                EXPECT_EQ(Range(target.selStart, target.selEnd), before) << "the selection stays";
            }
        }
        EXPECT_EQ(target.text, c.finalText.value_or(c.text));
        EXPECT_FALSE(target.locked);
    }
}

TEST(FindOrReplaceWrapAround, GoesOnFromTheOtherEndInBothDirections) {
    // The way round has to go far enough past the starting point to catch an occurrence that spans
    // it. In xbcay with the caret at 2, bca at 1..4 starts before the caret, so the search ahead
    // misses it, and a second part that stopped at 2 would miss it too. Going up from 3 it is
    // found at once, because it starts before the caret; there it is the second step that comes
    // round.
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
    // What counts is the selection the step starts from. On ax the occurrences of x* are 0..0,
    // 1..2 and 2..2. With 1..2 selected the empty one at 2 comes next, as it has not been visited;
    // with the caret at 2 it is passed over, nothing is left ahead and the search comes round to
    // 0..0. Going up from 0 the order is reversed and begins with 2..2.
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
    // In the upward whole word case this letter stands at 0..2 with another letter, U+91CE, right
    // behind it, and again by itself at 4..6. Only the second is a whole word, and the search has
    // to read the pair as one letter to tell.
    const std::u16string ideograph = u"\U00020BB7"; // a letter
    // With 6..9 selected in Cat x cat, match case passes over the Cat at 0 and comes back to 6..9
    // itself, while ignoring case selects 0..3. For U+00C9 x U+00E9 with 4..5 selected, the plain
    // search does not fold the two and returns to 4..5; the regular expression goes to 0..1. The
    // way round does not stop inside a pair either: on smile x, the pattern x* gives 0..0, 2..3
    // and 3..3, with nothing at 1.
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

// Each step changes the text first and searches afterwards. For a b a with 4..5 selected the first
// step leaves a b x and comes round to 0..1. The extra step turns that into x b x, finds no a any
// more and returns false with a message, although it did replace one.
TEST(FindOrReplaceWrapAround, ReplaceGoesOnFromTheOtherEnd) {
    // The positions refer to the text as already changed. For ^ on a\r\nb from the caret at 3, the
    // first step gives a\r\n> b and comes round to 0..0; the second puts its > there and selects
    // 5..5, the start of the second line moved on by two. In the last case ab becomes aab, the
    // search goes on at 2, and the a at 0..1 is reached by coming round.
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
    // No field holds an expected result, because all the cases must end alike: false, one message
    // with the search text, and the selection where it was.
    const struct {
        const char* name;
        std::u16string text;
        Range from;
        std::u16string find;
        uint32_t flags = kDown;
        bool regex = false;
    } cases[] = {
        {.name = "plain down", .text = u"abc", .from = {1, 1}, .find = u"z"},
        {.name = "plain up", .text = u"abc", .from = {1, 2}, .find = u"z", .flags = kUp},
        {.name = "regex down", .text = u"abc", .from = {3, 3}, .find = u"z+", .regex = true},
        {.name = "regex up", .text = u"abc", .from = {0, 0}, .find = u"z+", .flags = kUp, .regex = true},
        {.name = "whole word: only parts of words",
         .text = u"concat cat_",
         .from = {3, 3},
         .find = u"cat",
         .flags = kDown | kWord,
         .regex = true},
        {.name = "an empty document", .text = u"", .from = {0, 0}, .find = u"x", .flags = kUp},
        {.name = "half a line break is never an occurrence",
         .text = u"a\r\nb",
         .from = {4, 4},
         .find = u"\\n",
         .regex = true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryEditTarget target(c.text);
        target.SetSelection(c.from.first, c.from.second);
        RecordingReporter reporter;
        // With the last field, wrapAround, on, a false result speaks for the whole text. In the
        // regex case with the caret at 3 of abc nothing lies ahead, so the answer has to come from
        // the way round.
        SearchRequest request{c.flags, c.find.c_str(), u"", c.regex, true};
        EXPECT_FALSE(FindOrReplace(request, target, &reporter, false, true));
        EXPECT_EQ(reporter.messages, std::vector<Msg>{NotFound(c.find)});
        // The search may have gone through the whole text by now, yet the selection must not have
        // moved for a search that found nothing.
        EXPECT_EQ(Range(target.selStart, target.selEnd), c.from);
        EXPECT_FALSE(target.locked);
    }
}

// A search the library gave up on says so, before the wrap and on the way round, and is not taken for "not
// found".
TEST(FindOrReplaceWrapAround, TheLibraryGivingUpIsSaidNotWrappedOver) {
    // The b keeps $ from matching behind the 5000 a's, so (a+)+ runs into the match limit. The c
    // added to each text below is a real occurrence of the other alternative, and must not be
    // selected past a part that was given up.
    const std::u16string heavy = std::u16string(5000, u'a') + u"b";
    const struct {
        const char* name;
        std::u16string text;
        // A caret at 1 is just behind the c; 5002 is the end of the text: 5000 a's, the b and the
        // c.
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
        // One message is expected even when the step has searched both ahead and on the way round,
        // as in the last case.
        ASSERT_EQ(reporter.messages.size(), 1u);
        EXPECT_EQ(reporter.messages[0].kind, Kind::SearchStopped);
        EXPECT_EQ(Range(target.selStart, target.selEnd), Range(c.caret, c.caret));
    }
}

// The first occurrence of the whole text (down) or its last (up), made of steps without wrapping: the empty
// occurrence at that end when the caret there is one (Replace takes it), else Find Next from there.
std::optional<Range> OccurrenceAtTheOtherEnd(SearchRequest request, const std::u16string& text) {
    // The request came by value, so these settings do not reach the caller's. The replacement text
    // makes no difference: the count of edits is read below, not the text.
    request.wrapAround = false;
    request.replaceWith = u"";
    // The place where a search that has come round starts again: 0 going down, the end of the text
    // going up.
    const uint32_t end = (request.flags & kFindDown) ? 0 : static_cast<uint32_t>(text.size());
    MemoryEditTarget replaced(text);
    replaced.SetSelection(end, end);
    // Find Next does not return an empty occurrence at its own caret, so Replace serves as a
    // probe. It makes an edit only if the empty selection is itself an occurrence, which
    // replaceCount then shows. For $ going up on ab the caret at 2 is one, and the answer is 2..2.
    FindOrReplace(request, replaced, nullptr, true, false);
    if (replaced.replaceCount == 1)
        return Range(end, end);
    // A second target, since the probe may have moved the selection of the first one to a later
    // occurrence.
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
    // The draws in the loop use the table lengths as literals, 20 here and 10 for each of the two
    // tables below, so a table and its number have to change together. A pattern that does not
    // compile cannot be added: the check on Replace All's messages accepts not found and nothing
    // else.
    const char16_t* regexes[] = {u"a",   u"ab",    u"a*",     u"x*",         u"^",      u"$",      u"^|$",
                                 u"\\b", u"a|ab",  u".",      u"(?<=a)b",    u"b(?=a)", u"\\s",    u"[^a]",
                                 u"\\R", u"a\\r?", u"\u00E9", u"\\x{1F600}", u"b*?",    u"(?=b)|a"};
    const char16_t* plains[] = {u"a", u"ab", u"ba", u"A", u" ", u"\r\n", u"\U0001F600", u"\u00E9", u"aa", u"\u00C9"};
    const char16_t* pieces[] = {u"a", u"b", u"ab", u" ", u"\r\n", u"\U0001F600", u"\u00E9", u"\u00C9", u"A", u"x"};
    std::mt19937 random(20261127);
    int wrapped = 0, noneAtAll = 0;
    for (int i = 0; i < 4000; ++i) {
        std::u16string text;
        // Draws 0 to 7 pieces. In texts this short a step often has nothing left ahead of it,
        // which is what brings wrapping into play.
        for (int k = random() % 8; k > 0; --k)
            text += pieces[random() % 10];
        const bool regex = random() % 2;
        const char16_t* find = regex ? regexes[random() % 20] : plains[random() % 10];
        const uint32_t flags = (random() % 2 ? kDown : kUp) | (random() % 2 ? kWord : 0u) | (random() % 2 ? kCase : 0u);
        const bool replace = random() % 3 == 0;
        const uint32_t count = static_cast<uint32_t>(text.size());
        // The offsets may fall inside a pair or a CR LF, and a may be greater than b. Both targets
        // get the same two values, so the comparison stays fair.
        uint32_t a = random() % (count + 1), b = random() % (count + 1);
        if (random() % 2)
            b = a; // a caret, as after an empty occurrence
        const SearchRequest ahead{flags, find, u"-", regex, false};
        // The two requests differ in wrapAround alone, so a difference in the outcome can only
        // come from it.
        SearchRequest wrapping = ahead;
        wrapping.wrapAround = true;
        SCOPED_TRACE(testing::Message() << "case " << i);

        MemoryEditTarget without(text), with(text);
        without.SetSelection(a, b);
        with.SetSelection(a, b);
        RecordingReporter withoutSaid, withSaid;
        const bool foundWithout = FindOrReplace(ahead, without, &withoutSaid, replace, true);
        const bool foundWith = FindOrReplace(wrapping, with, &withSaid, replace, true);
        // Comes first because the checks further down use either text as if it were both: Replace
        // All runs on the one, the search from the other end on the other.
        ASSERT_EQ(with.text, without.text) << "the replacement does not depend on wrapping";
        // Something was found ahead, so wrapping must change nothing: same selection, same
        // messages.
        if (foundWithout) {
            ASSERT_TRUE(foundWith);
            ASSERT_EQ(Range(with.selStart, with.selEnd), Range(without.selStart, without.selEnd));
            ASSERT_EQ(withSaid.messages, withoutSaid.messages);
            continue;
        }
        // Replace All covers the whole text wherever the caret is, so it can tell whether any
        // occurrence exists. It runs on the text after the step, since a Replace may have used up
        // the last one.
        MemoryEditTarget all(without.text);
        RecordingReporter allSaid;
        ReplaceAll(ahead, all, &allSaid);
        ASSERT_TRUE(allSaid.messages.empty() || allSaid.messages[0].kind == Kind::NotFound);
        // A message here means that there is no occurrence anywhere. Both steps must then fail
        // alike. The selection is compared with that of the other step and not with a and b,
        // because a Replace may have moved it.
        if (!allSaid.messages.empty()) {
            ++noneAtAll;
            ASSERT_FALSE(foundWith);
            ASSERT_EQ(Range(with.selStart, with.selEnd), Range(without.selStart, without.selEnd));
            ASSERT_EQ(withSaid.messages, withoutSaid.messages);
            continue;
        }
        // Nothing ahead, but an occurrence somewhere in the text: this is where wrapping has to
        // make the difference, and without a message.
        ++wrapped;
        ASSERT_TRUE(foundWith) << "the text holds an occurrence";
        ASSERT_TRUE(withSaid.messages.empty());
        // Compared as optionals, so a helper that finds nothing counts as a mismatch instead of
        // being read as a range.
        ASSERT_EQ(std::optional<Range>(Range(with.selStart, with.selEnd)), OccurrenceAtTheOtherEnd(ahead, with.text));
        ASSERT_FALSE(with.locked);
    }
    // Enough of each kind for the rule to have been tried.
    EXPECT_GE(wrapped, 400);
    // A tenth of the cases at least for each kind. A change to the tables or the text length that
    // makes one of them rare fails here rather than leaving its branch all but untried.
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
        // These cases have no names, so the search text and the text, converted to UTF-8 for the
        // trace, identify them.
        SCOPED_TRACE(Utf16ToUtf8(c.find) + " on " + Utf16ToUtf8(c.text));
        SearchRequest request{c.flags, c.find.c_str(), c.replaceWith.c_str(), c.regex, false};
        MemoryEditTarget without(c.text), with(c.text), stepwise(c.text);
        // The caret is put away from the start, so a run that began at the caret would miss what
        // lies before it, such as the a at 0 in a b a.
        for (MemoryEditTarget* target : {&without, &with, &stepwise})
            target->SetSelection(2, 2);
        RecordingReporter withoutSaid, withSaid, stepwiseSaid;
        ReplaceAll(request, without, &withoutSaid);
        // The same request with one field turned on. The run before this line has to come first,
        // as its result is what the other two are measured against.
        request.wrapAround = true;
        ReplaceAll(request, with, &withSaid);
        // The reference is handed wrapAround as well and turns it off in its own copy. Left on,
        // its loop of Find Next steps would come round to the first occurrence again and have no
        // end.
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
