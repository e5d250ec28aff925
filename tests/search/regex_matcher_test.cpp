/*
 * Checks a regular-expression matcher by running patterns on small texts and comparing positions,
 * expansions and error codes with expected ones. Table rows each get a fresh matcher, while the
 * single tests often compile again on the same one to show that old state does not linger. The
 * calls build on each other: Compile comes first, then FindNext or MatchesRange makes a match, and
 * SubstituteMatch, MatchedGroup and MatchAttemptStart answer for that match. Positions count
 * UTF-16 units, and an end is the unit after the last one matched.
 */
#include "search/regex_matcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// FindNext from start (an empty match there refused with notEmptyAtStart): whether it finds, and where.
struct FindCase {
    const char* name;
    std::u16string pattern;
    bool ignoreCase = false;
    std::u16string text;
    uint32_t start = 0;
    bool found = true;
    // A row that leaves both out expects an empty match at 0. They are not looked at when found is
    // false.
    uint32_t matchStart = 0, matchEnd = 0;
    bool notEmptyAtStart = false;
};

// ASSERT_TRUE returns from this function, so a pattern that does not compile ends the table there;
// a wrong position is only recorded and the next row still runs.
void RunFindCases(const std::vector<FindCase>& cases) {
    for (const FindCase& c : cases) {
        // The rows share the same checking lines, so the name is what tells a failing row from the
        // others.
        SCOPED_TRACE(c.name);
        RegexMatcher matcher;
        ASSERT_TRUE(matcher.Compile(c.pattern.c_str(), c.ignoreCase, nullptr));
        // 777 lies beyond the end of each table text, so it cannot be mistaken for a position: a
        // miss must leave it alone, and a hit that failed to set it would show.
        uint32_t s = 777, e = 777;
        bool found =
            matcher.FindNext(c.text.data(), static_cast<uint32_t>(c.text.size()), c.start, &s, &e, c.notEmptyAtStart);
        EXPECT_EQ(found, c.found);
        if (c.found) {
            EXPECT_EQ(s, c.matchStart);
            EXPECT_EQ(e, c.matchEnd);
        } else {
            EXPECT_EQ(s, 777u) << "out-parameters are written only on success";
            EXPECT_EQ(e, 777u);
        }
    }
}

// Empty matches are matches, and a start at or past the end of the text.
TEST(RegexMatcherFindNext, EmptyMatchesAndTheTextsEnd) {
    // In "ab x" the x is unit 3 and the end is 4. The rows are steps of a walk through the text:
    // each search starts where the last match ended and refuses an empty match there only if the
    // last one was empty. So after the x (3 to 4) the empty match at 4 still counts, and the
    // search after that one finds nothing. Without the refusal the walk would stay at the same
    // place for ever.
    RunFindCases({
        // Empty matches are matches; going on after one, the next may not be empty at the same place.
        {.name = "x* over ab x: the empty match at the start", .pattern = u"x*", .text = u"ab x"},
        {.name = "x* after an empty match at 0: the next empty one",
         .pattern = u"x*",
         .text = u"ab x",
         .matchStart = 1,
         .matchEnd = 1,
         .notEmptyAtStart = true},
        {.name = "x* after an empty match at 3: the x itself",
         .pattern = u"x*",
         .text = u"ab x",
         .start = 3,
         .matchStart = 3,
         .matchEnd = 4,
         .notEmptyAtStart = true},
        {.name = "x* after the x: empty at the end",
         .pattern = u"x*",
         .text = u"ab x",
         .start = 4,
         .matchStart = 4,
         .matchEnd = 4},
        {.name = "x* after an empty match at the end: nothing",
         .pattern = u"x*",
         .text = u"ab x",
         .start = 4,
         .found = false,
         .notEmptyAtStart = true},
        {.name = "a lone circumflex matches at a line start", .pattern = u"^", .text = u"abc\r\ndef"},
        {.name = "a lone circumflex, next: after the CR LF",
         .pattern = u"^",
         .text = u"abc\r\ndef",
         .matchStart = 5,
         .matchEnd = 5,
         .notEmptyAtStart = true},
        {.name = "a look-ahead alone matches empty", .pattern = u"(?=a)", .text = u"aaa"},
        {.name = "a look-ahead alone, next",
         .pattern = u"(?=a)",
         .text = u"aaa",
         .matchStart = 1,
         .matchEnd = 1,
         .notEmptyAtStart = true},
        {.name = "a*? prefers the empty match", .pattern = u"a*?", .text = u"aa"},
        {.name = "a*? refused the empty match takes one a",
         .pattern = u"a*?",
         .text = u"aa",
         .matchEnd = 1,
         .notEmptyAtStart = true},
        {.name = "start at length, empty match there",
         .pattern = u"x*",
         .text = u"ab",
         .start = 2,
         .matchStart = 2,
         .matchEnd = 2},
        {.name = "start at length, nothing left", .pattern = u"a", .text = u"ab", .start = 2, .found = false},
        {.name = "start past length", .pattern = u"a", .text = u"ab", .start = 3, .found = false},
        {.name = "empty text, empty match", .pattern = u"a*", .text = u""},
        {.name = "empty text, after the empty match",
         .pattern = u"a*",
         .text = u"",
         .found = false,
         .notEmptyAtStart = true},
    });
}

// A surrogate pair is one character and a CR LF one line break: no match starts or ends inside one.
TEST(RegexMatcherFindNext, SurrogatePairsAndCrLf) {
    const std::u16string pair = u"\U0001F600"; // one character outside the BMP: D83D DE00
    // With two pairs and an x, the pairs are units 0-1 and 2-3 and the x is 4, so a start of 1
    // lies inside the first pair and the search really begins at 2. In the CR LF row the empty
    // match at 1 is refused, 2 is between CR and LF, and the b stands at 3, which leaves the end
    // at 4. An unpaired surrogate after the start spoils the whole search, even though the b comes
    // before it; one far enough behind the start does not matter.
    RunFindCases({
        // After the empty match at 0 the search steps over the whole pair, not into it.
        {.name = "empty matches step over a surrogate pair whole",
         .pattern = u"x*",
         .text = pair + u"x",
         .matchStart = 2,
         .matchEnd = 3,
         .notEmptyAtStart = true},
        {.name = "empty matches step over several pairs",
         .pattern = u"x*",
         .text = pair + pair + u"x",
         .matchStart = 2,
         .matchEnd = 2,
         .notEmptyAtStart = true},
        {.name = "an empty match is never inside a pair",
         .pattern = u"x*",
         .text = pair + pair + u"x",
         .start = 1,
         .matchStart = 2,
         .matchEnd = 2},
        // The step over an empty match at a CR LF goes past both units.
        {.name = "the step after an empty match at CR LF",
         .pattern = u"$",
         .text = u"a\r\nb",
         .start = 1,
         .matchStart = 4,
         .matchEnd = 4,
         .notEmptyAtStart = true},
        {.name = "a pair matched as one character", .pattern = u".", .text = pair + u"x", .matchEnd = 2},
        {.name = "a start inside a pair begins after it",
         .pattern = u"x",
         .text = pair + u"x",
         .start = 1,
         .matchStart = 2,
         .matchEnd = 3},
        {.name = "a start inside a pair does not match the pair",
         .pattern = u"\\x{1F600}",
         .text = pair + pair,
         .start = 1,
         .matchStart = 2,
         .matchEnd = 4},
        {.name = "unpaired high surrogate after the start", .pattern = u"b", .text = u"ab\xD800", .found = false},
        {.name = "unpaired low surrogate after the start",
         .pattern = u"b",
         .text = std::u16string(u"ab") + char16_t(0xDC00),
         .found = false},
        {.name = "unpaired surrogate before the look-behind reach is ignored",
         .pattern = u"b",
         .text = std::u16string(1, char16_t(0xDC00)) + u"xxab",
         .start = 3,
         .matchStart = 4,
         .matchEnd = 5},
    });
}

// The library's case folding, line ends in CR LF, and what a pattern sees around its start.
TEST(RegexMatcherFindNext, CaseLinesAndLookAround) {
    // The pattern []a] is read as an empty class followed by two literal characters, so it can
    // match nothing. Read as a class of ] and a, it would match at 0. In the look-behind row the
    // search starts at 1 yet sees the a at 0, which works only because the whole text is passed
    // with a start offset instead of a cut-off tail.
    RunFindCases({
        {.name = "ignore case uses the library's folding",
         .pattern = u"\u00E9",
         .ignoreCase = true,
         .text = u"x\u00C9",
         .matchStart = 1,
         .matchEnd = 2},
        {.name = "case-sensitive", .pattern = u"\u00E9", .text = u"x\u00C9", .found = false},
        // Lines end in CR LF: $ meets the CR, ^ follows the LF, the dot stops before the pair.
        {.name = "dollar before CR LF", .pattern = u"b$", .text = u"ab\r\ncd", .matchStart = 1, .matchEnd = 2},
        {.name = "dollar at each line end", .pattern = u"a$", .text = u"a\r\na", .matchEnd = 1},
        {.name = "dollar is not between CR and LF", .pattern = u"a\\r$", .text = u"a\r\nb", .found = false},
        {.name = "dot stops before CR LF", .pattern = u"a.", .text = u"a\r\n", .found = false},
        {.name = "dot takes a lone CR", .pattern = u"a.", .text = u"a\rb", .matchEnd = 2},
        {.name = "dot takes a lone LF", .pattern = u"a.", .text = u"a\nb", .matchEnd = 2},
        {.name = "dot-star ends each line", .pattern = u"x.*", .text = u"x1\r\nx2", .matchEnd = 2},
        {.name = "circumflex after CR LF", .pattern = u"^b", .text = u"ab\r\nb", .matchStart = 4, .matchEnd = 5},
        {.name = "circumflex not after a lone LF", .pattern = u"^b", .text = u"ab\nb", .found = false},
        {.name = "empty class never matches", .pattern = u"[]a]", .text = u"a]]a[]a]", .found = false},
        {.name = "word boundary", .pattern = u"\\bfoo", .text = u"xfoo foo", .matchStart = 5, .matchEnd = 8},
        {.name = "look-behind sees text before start",
         .pattern = u"(?<=a)b",
         .text = u"ab",
         .start = 1,
         .matchStart = 1,
         .matchEnd = 2},
    });
}

// On text without unpaired surrogates the two search calls must give the same answer. Seven
// patterns, 12 starts and both settings of the empty-match refusal make 168 comparisons.
TEST(RegexMatcherFindNext, PrevalidatedAgreesOnValidText) {
    const std::u16string pair = u"\U0001F600";
    // The units are a 0, b 1, a pair 2-3, x 4, CR 5, LF 6, x 7, y 8 and a pair 9-10. The starts
    // therefore include the awkward ones: 3 and 10 inside a pair, and 6 between CR and LF.
    const std::u16string text = u"ab" + pair + u"x\r\nxy" + pair;
    for (const char16_t* pattern : {u"x*", u".", u"(?<=b).", u"\\bx", u"^x", u"y$", u"(?=x)"}) {
        RegexMatcher matcher;
        ASSERT_TRUE(matcher.Compile(pattern, false, nullptr));
        // The end of the text is a valid start, since an empty match can stand there, so the loop
        // includes it.
        for (uint32_t start = 0; start <= text.size(); ++start) {
            for (bool notEmpty : {false, true}) {
                SCOPED_TRACE(testing::Message() << "start " << start << (notEmpty ? ", not empty there" : ""));
                uint32_t s1 = 0, e1 = 0, s2 = 0, e2 = 0;
                const uint32_t n = static_cast<uint32_t>(text.size());
                bool a = matcher.FindNext(text.data(), n, start, &s1, &e1, notEmpty);
                bool b = matcher.FindNextPrevalidated(text.data(), n, start, &s2, &e2, notEmpty);
                // Stops at the first disagreement, because positions can be compared only when
                // both calls found something.
                ASSERT_EQ(a, b);
                if (a) {
                    EXPECT_EQ(s1, s2);
                    EXPECT_EQ(e1, e2);
                }
            }
        }
    }
}

TEST(RegexMatcherFindNext, ResourceLimitIsToldApartFromNoMatch) {
    // Nested quantifiers on a long run of a's that ends in b: the backtracking hits the library's match
    // limit. The search must end, report no match, and say why.
    std::u16string text(5000, u'a');
    // The b makes $ fail after the a's however the two quantifiers share them out, and that
    // failure is what sends the library back to try each division.
    text += u'b';
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Compile(u"(a+)+$", false, nullptr));
    uint32_t s = 0, e = 0;
    EXPECT_FALSE(matcher.FindNext(text.data(), static_cast<uint32_t>(text.size()), 0, &s, &e));
    // FindNext returns false for a miss and for a stop alike, so a caller that must not report
    // "not found" after a stop has to ask here.
    EXPECT_TRUE(matcher.StoppedByLimit());
    EXPECT_FALSE(RegexErrorMessage(matcher.LastMatchError()).empty());

    // A plain miss is not a stop.
    ASSERT_TRUE(matcher.Compile(u"z", false, nullptr));
    // The same matcher searches again, so this also shows that the earlier stop is forgotten.
    EXPECT_FALSE(matcher.FindNext(text.data(), static_cast<uint32_t>(text.size()), 0, &s, &e));
    EXPECT_FALSE(matcher.StoppedByLimit());
    EXPECT_EQ(matcher.LastMatchError(), 0);
}

// The third way for FindNext to return false. A miss leaves error 0, a limit sets an error and
// StoppedByLimit, and invalid text sets an error alone. The b at 1 is not reported, although the
// unpaired surrogate comes after it.
TEST(RegexMatcherFindNext, UtfErrorIsNotAStop) {
    std::u16string text = u"ab\xD800";
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Compile(u"b", false, nullptr));
    uint32_t s = 0, e = 0;
    EXPECT_FALSE(matcher.FindNext(text.data(), static_cast<uint32_t>(text.size()), 0, &s, &e));
    EXPECT_FALSE(matcher.StoppedByLimit());
    EXPECT_NE(matcher.LastMatchError(), 0);
}

// Before the first Compile, each matching call must return false instead of handing the library a
// missing pattern.
TEST(RegexMatcher, NothingCompiledFindsNothing) {
    RegexMatcher matcher;
    std::u16string text = u"abc";
    std::u16string result = u"untouched";
    uint32_t s = 0, e = 0;
    EXPECT_FALSE(matcher.FindNext(text.data(), 3, 0, &s, &e));
    EXPECT_FALSE(matcher.MatchesRange(text.data(), 3, 0, 1));
    EXPECT_FALSE(matcher.SubstituteMatch(text.data(), 3, u"x", &result));
}

// The range runs from start up to but not including end; equal values make an empty range. A row
// matches only if the match begins at start and ends exactly at end.
struct RangeCase {
    const char* name;
    std::u16string pattern;
    std::u16string text;
    uint32_t start = 0;
    uint32_t end;
    bool matches;
};

// MatchesRange asks what the pattern matches at start and then compares the end; it does not look
// for another match that would fit better. So a|ab on "ab" takes the first branch, ends at 1 and
// fails for the range 0 to 2. In the same way a+ on "aaa" runs to 3 and fails for a range that
// ends at 2.
TEST(RegexMatcherMatchesRange, TableOfCases) {
    // For the lazy a*? the kind of range decides. Over 0 to 1 the empty match is refused, one a is
    // taken and the end fits; over 0 to 2 that same single a ends too early. In the \K row the
    // match covers both units but reports its start as 1, not 0, so the range does not fit.
    const std::vector<RangeCase> cases = {
        // The whole text is visible: look-around, \b and $ see the units on both sides of the range.
        {.name = "foo$ sees the text after the range",
         .pattern = u"foo$",
         .text = u"foo bar",
         .end = 3,
         .matches = false},
        {.name = "foo$ before a line end", .pattern = u"foo$", .text = u"foo\r\nbar", .end = 3, .matches = true},
        {.name = "\\bfoo preceded by x: the text before is visible",
         .pattern = u"\\bfoo",
         .text = u"xfoo",
         .start = 1,
         .end = 4,
         .matches = false},
        {.name = "\\bfoo preceded by a space",
         .pattern = u"\\bfoo",
         .text = u" foo",
         .start = 1,
         .end = 4,
         .matches = true},
        {.name = "foo\\b followed by a letter", .pattern = u"foo\\b", .text = u"foox", .end = 3, .matches = false},
        {.name = "look-ahead sees past the range", .pattern = u"a(?=b)", .text = u"ab", .end = 1, .matches = true},
        {.name = "negative look-ahead sees past the range",
         .pattern = u"a(?!b)",
         .text = u"ab",
         .end = 1,
         .matches = false},
        {.name = "look-behind sees before the start",
         .pattern = u"(?<=a)b",
         .text = u"ab",
         .start = 1,
         .end = 2,
         .matches = true},
        {.name = "match shorter than the range", .pattern = u"a", .text = u"aa", .end = 2, .matches = false},
        {.name = "match must start at start", .pattern = u"b", .text = u"ab", .end = 2, .matches = false},
        {.name = "greedy match reaching the end", .pattern = u"a+", .text = u"aaa", .end = 3, .matches = true},
        {.name = "greedy match running past the range", .pattern = u"a+", .text = u"aaa", .end = 2, .matches = false},
        {.name = "alternation takes the first branch that works",
         .pattern = u"a|ab",
         .text = u"ab",
         .end = 2,
         .matches = false},
        {.name = "\\K moves the match's start off the range's",
         .pattern = u"a\\Kb",
         .text = u"ab",
         .end = 2,
         .matches = false},
        // A non-empty range is matched by a non-empty match, an empty range by an empty one.
        {.name = "a*? over a non-empty range", .pattern = u"a*?", .text = u"aab", .end = 2, .matches = false},
        {.name = "a*? over a one-unit range", .pattern = u"a*?", .text = u"aab", .end = 1, .matches = true},
        {.name = "a*? over an empty range", .pattern = u"a*?", .text = u"aab", .start = 1, .end = 1, .matches = true},
        {.name = "a* prefers the non-empty match, so the empty range is no occurrence",
         .pattern = u"a*",
         .text = u"aab",
         .end = 0,
         .matches = false},
        {.name = "a* over an empty range before b",
         .pattern = u"a*",
         .text = u"aab",
         .start = 2,
         .end = 2,
         .matches = true},
        {.name = "^ over the empty range at a line start",
         .pattern = u"^",
         .text = u"a\r\nb",
         .start = 3,
         .end = 3,
         .matches = true},
        {.name = "^ over an empty range inside a line",
         .pattern = u"^",
         .text = u"a\r\nb",
         .start = 1,
         .end = 1,
         .matches = false},
        {.name = "range past the text", .pattern = u"a", .text = u"a", .end = 2, .matches = false},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RegexMatcher matcher;
        ASSERT_TRUE(matcher.Compile(c.pattern.c_str(), false, nullptr));
        // The length is that of the whole text, not the end of the range. Cut off at 3, "foo bar"
        // would let foo$ match.
        const uint32_t length = static_cast<uint32_t>(c.text.size());
        EXPECT_EQ(matcher.MatchesRange(c.text.data(), length, c.start, c.end), c.matches);
    }
}

// The replacement's expansion for the match start..end; a refused one (ok false) leaves the result alone.
struct SubstituteCase {
    const char* name;
    std::u16string pattern;
    std::u16string text;
    uint32_t start = 0;
    uint32_t end;
    std::u16string replacement;
    // When false, the test does not compare the text and looks at the error code instead.
    bool ok = true;
    std::u16string result = u"";
};

// The expansion of the match MatchesRange has just made: only the replacement comes back.
TEST(RegexMatcherSubstituteMatch, TableOfCases) {
    const std::u16string hundred(100, u'q');
    // The look-around row matches only the x of "1x2", yet its groups hold the digits outside the
    // range, so $2$1 gives "21". A group that exists but took no part inserts nothing, which turns
    // [$1] into "[]"; a group number the pattern does not have is an error. The form ${1:+one:two}
    // chooses by whether group 1 took part: "a" gives one and "b" gives two.
    const std::vector<SubstituteCase> cases = {
        {.name = "look-behind sees before the range",
         .pattern = u"(?<=a)b",
         .text = u"ab",
         .start = 1,
         .end = 2,
         .replacement = u"X",
         .result = u"X"},
        {.name = "look-ahead sees after the range",
         .pattern = u"a(?=b)",
         .text = u"ab",
         .end = 1,
         .replacement = u"X",
         .result = u"X"},
        {.name = "look-around groups at both edges",
         .pattern = u"(?<=(\\d))x(?=(\\d))",
         .text = u"1x2",
         .start = 1,
         .end = 2,
         .replacement = u"$2$1",
         .result = u"21"},
        {.name = "only the replacement, not the rest of the text",
         .pattern = u"a",
         .text = u"aa",
         .end = 1,
         .replacement = u"X",
         .result = u"X"},
        // 100 + 2*6 + 64 = 176 units first; 300 needed, so the retry is taken.
        {.name = "(.*) with $1$1$1 takes the retry",
         .pattern = u"(.*)",
         .text = hundred,
         .end = 100,
         .replacement = u"$1$1$1",
         .result = hundred + hundred + hundred},
        {.name = "group reference",
         .pattern = u"(a)(b)",
         .text = u"xab",
         .start = 1,
         .end = 3,
         .replacement = u"$2$1",
         .result = u"ba"},
        {.name = "conditional, group set",
         .pattern = u"(a)|b",
         .text = u"a",
         .end = 1,
         .replacement = u"${1:+one:two}",
         .result = u"one"},
        {.name = "conditional, group unset",
         .pattern = u"(a)|b",
         .text = u"b",
         .end = 1,
         .replacement = u"${1:+one:two}",
         .result = u"two"},
        {.name = "unset group inserts nothing",
         .pattern = u"(a)|b",
         .text = u"b",
         .end = 1,
         .replacement = u"[$1]",
         .result = u"[]"},
        {.name = "case forcing", .pattern = u"(ab)", .text = u"ab", .end = 2, .replacement = u"\\U$1", .result = u"AB"},
        {.name = "backslash escape",
         .pattern = u"a",
         .text = u"a",
         .end = 1,
         .replacement = u"x\\ty",
         .result = u"x\ty"},
        {.name = "empty range",
         .pattern = u"a*",
         .text = u"bbb",
         .start = 1,
         .end = 1,
         .replacement = u"X",
         .result = u"X"},
        {.name = "unknown group is refused",
         .pattern = u"a",
         .text = u"a",
         .end = 1,
         .replacement = u"$9",
         .ok = false},
        {.name = "a group past the last is refused",
         .pattern = u"(a)",
         .text = u"a",
         .end = 1,
         .replacement = u"$2",
         .ok = false},
        {.name = "an unfinished group reference is refused",
         .pattern = u"(a)",
         .text = u"a",
         .end = 1,
         .replacement = u"${1",
         .ok = false},
        {.name = "a lone backslash is refused",
         .pattern = u"a",
         .text = u"a",
         .end = 1,
         .replacement = u"\\",
         .ok = false},
        {.name = "an unfinished conditional is refused",
         .pattern = u"(a)",
         .text = u"a",
         .end = 1,
         .replacement = u"${1:+x",
         .ok = false},
    };
    for (const SubstituteCase& c : cases) {
        SCOPED_TRACE(c.name);
        RegexMatcher matcher;
        ASSERT_TRUE(matcher.Compile(c.pattern.c_str(), false, nullptr));
        const uint32_t length = static_cast<uint32_t>(c.text.size());
        // This call makes the match that SubstituteMatch expands, so it has to come first, on the
        // same matcher and the same text.
        ASSERT_TRUE(matcher.MatchesRange(c.text.data(), length, c.start, c.end));
        // Starts non-empty so that an expansion that appended would show up as "previousX" instead
        // of "X".
        std::u16string result = u"previous";
        int errorCode = 0;
        EXPECT_EQ(matcher.SubstituteMatch(c.text.data(), length, c.replacement.c_str(), &result, &errorCode), c.ok);
        if (c.ok) {
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(errorCode, 0);
        } else {
            // The library's error codes are negative, so a refusal can be told from the 0 of a
            // success.
            EXPECT_LT(errorCode, 0) << "the library's reason comes back";
            EXPECT_FALSE(RegexErrorMessage(errorCode).empty());
        }
    }
}

// A match made by FindNext can be expanded directly, with no MatchesRange in between.
TEST(RegexMatcherSubstituteMatch, ExpandsTheMatchFindNextMade) {
    const std::u16string text = u"a1 b22 c333 4";
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Compile(u"(?<=[a-z])(\\d+)", false, nullptr));
    uint32_t s = 0, e = 0;
    // Unit 3 is the b, so the search has already passed the digit at 1. The look-behind accepts
    // the b, and the match is the "22" at 4 to 6.
    ASSERT_TRUE(matcher.FindNext(text.data(), static_cast<uint32_t>(text.size()), 3, &s, &e));
    EXPECT_EQ(s, 4u);
    EXPECT_EQ(e, 6u);
    std::u16string result;
    ASSERT_TRUE(matcher.SubstituteMatch(text.data(), static_cast<uint32_t>(text.size()), u"<$1>", &result));
    EXPECT_EQ(result, u"<22>");
    // Asked after the expansion on purpose: SubstituteMatch must leave the match's group data
    // usable.
    EXPECT_EQ(matcher.MatchedGroup(), 1u);
}

// With one group around each alternative, the number tells which alternative matched. Here only
// (b) takes part, so the answer is 2 although group 1 stayed unset.
TEST(RegexMatcher, MatchedGroupIsTheOneThatTookPart) {
    const std::u16string text = u"x b";
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Compile(u"(a)|(b)|(c)", false, nullptr));
    uint32_t s = 0, e = 0;
    ASSERT_TRUE(matcher.FindNext(text.data(), 3, 0, &s, &e));
    EXPECT_EQ(matcher.MatchedGroup(), 2u);
    // Compiling again on the same matcher must not leave the group number of the earlier pattern
    // behind.
    ASSERT_TRUE(matcher.Compile(u"b", false, nullptr));
    ASSERT_TRUE(matcher.FindNext(text.data(), 3, 0, &s, &e));
    EXPECT_EQ(matcher.MatchedGroup(), 0u) << "no group";
}

TEST(RegexMatcherCompile, ErrorTextAndOptions) {
    RegexMatcher matcher;
    std::u16string error = u"unchanged";
    EXPECT_TRUE(matcher.Compile(u"a+", false, &error));
    EXPECT_EQ(error, u"unchanged") << "untouched on success";

    EXPECT_FALSE(matcher.Compile(u"(", false, &error));
    // The wording is the library's own, so a library that phrases this error differently fails
    // here.
    EXPECT_EQ(error, u"missing closing parenthesis");
    // The error pointer is optional, on failure as well as on success.
    EXPECT_FALSE(matcher.Compile(u"(", false, nullptr));

    // A failed compile leaves nothing compiled behind.
    uint32_t s = 0, e = 0;
    EXPECT_FALSE(matcher.FindNext(u"(", 1, 0, &s, &e));

    // The matcher can be used again after a failed compile. The pattern is in capitals and the
    // text in small letters, so finding it at 1 depends on the ignore-case argument.
    EXPECT_TRUE(matcher.Compile(u"ABC", true, nullptr));
    EXPECT_TRUE(matcher.FindNext(u"xabc", 4, 0, &s, &e));
    EXPECT_EQ(s, 1u);
}

// Whole word holds the pattern between look-arounds, so the library backtracks into it for a match that is a
// whole word. The pattern is compiled alone first: its own error is the one reported, and the look-arounds
// neither make an invalid pattern valid nor change what a valid one means.
TEST(RegexMatcherCompile, WholeWordKeepsWhatThePatternMeans) {
    // Many rows are patterns that careless wrapping would change. Put in parentheses, a)(b would
    // become valid as two groups. An extended-mode comment or an open \Q would swallow whatever is
    // appended on the same line. Settings such as (*UTF) count only at the very start, so the
    // look-behind has to go after them. A numbered group around the pattern would shift \1 in the
    // back reference rows.
    const struct {
        const char* name;
        std::u16string pattern;
        std::u16string text;
        bool compiles;
        std::u16string errorOrFirstMatch; // the library's message, or the text of the first match ("" none)
        // False for the pattern with (?R): it recurses into the whole pattern, so look-arounds
        // added around it would be applied again at each inner level and change the meaning.
        // EdgesInPattern then tells the caller that the match was made without them.
        bool edgesInPattern = true;
    } cases[] = {
        {"an alternative that is a whole word", u"free|freedom", u"freedom free", true, u"freedom"},
        {"a letter outside the BMP is a letter", u"\u91CE", u"\U00020BB7\u91CE \u91CE", true, u"\u91CE"},
        {"a closing parenthesis of the pattern's own", u"a)(b", u"a b", false, u"unmatched closing parenthesis"},
        {"a trailing backslash", u"ab\\", u"ab", false, u"\\ at end of pattern"},
        {"an open group", u"(ab", u"ab", false, u"missing closing parenthesis"},
        {"a comment in extended mode does not swallow the edges", u"(?x) cat # the animal", u"cats cat", true, u"cat"},
        {"an open quotation does not take the edges in", u"\\Qa.b", u"a.bc a.b", true, u"a.b"},
        {"a quotation of the closing text stays text", u"\\Q)(?!\\E", u"x )(?! y", true, u")(?!"},
        {"\\K reports the rest; the edges are the whole match's", u"foo\\Kbar", u"foobarx foobar", true, u"bar"},
        {"branch reset groups keep their numbers", u"(?|(a)|(b))\\1", u"ab aa", true, u"aa"},
        {"a back reference by number", u"(\\w)\\1", u"abba xx", true, u"xx"},
        {"settings at the start stay at the start", u"(*UTF)(*LIMIT_MATCH=100000)cat", u"concat cat", true, u"cat"},
        {"a newline setting at the start", u"(*CR)(*BSR_ANYCRLF)cat", u"cat_ cat", true, u"cat"},
        {"a backtracking verb at the start is not a setting", u"(*COMMIT)b|a", u"ab", true, u""},
        {"a pattern that recurses as a whole is left as it is", u"\\((?:[^()]++|(?R))*\\)", u"x (a(b)c) y", true,
         u"(a(b)c)", false},
        {"an empty alternative gives way to a whole word", u"|cat", u"cat", true, u"cat"},
    };
    // Some rows show the backtracking at work. On "freedom free" the branch free matches first,
    // but a d follows, so the library goes back and takes freedom. In |cat the empty branch fails
    // at the edge and cat is tried next. With (*COMMIT)b|a on "ab" the b fails at 0 and the verb
    // forbids any further attempt, so nothing is found, not even the a.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RegexMatcher matcher;
        std::u16string error;
        ASSERT_EQ(matcher.Compile(c.pattern.c_str(), false, &error, PatternEdges::LinesAndWords), c.compiles);
        if (!c.compiles) {
            EXPECT_EQ(error, c.errorOrFirstMatch);
            // A second matcher compiles the pattern without the word edges, to get the message it
            // gives by itself.
            RegexMatcher alone;
            std::u16string aloneError;
            EXPECT_FALSE(alone.Compile(c.pattern.c_str(), false, &aloneError));
            EXPECT_EQ(error, aloneError) << "the same error as without whole word";
            continue;
        }
        EXPECT_EQ(matcher.EdgesInPattern(), c.edgesInPattern);
        uint32_t s = 0, e = 0;
        const uint32_t n = static_cast<uint32_t>(c.text.size());
        // A miss is compared with the empty expectation, so a row that names a match fails here
        // instead of passing unnoticed.
        if (matcher.FindNext(c.text.data(), n, 0, &s, &e))
            EXPECT_EQ(c.text.substr(s, e - s), c.errorOrFirstMatch);
        else
            EXPECT_EQ(c.errorOrFirstMatch, u"") << "nothing found";
    }
}

// \K moves the reported start but not the place where matching began. In "xx foobar" foo starts at
// 3 and bar at 6, so the match is 6 to 9 and the attempt starts at 3. A check of what stands
// before the match needs the 3, since at 6 it would see the o of foo.
TEST(RegexMatcher, MatchAttemptStartIsBeforeKeep) {
    const std::u16string text = u"xx foobar";
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Compile(u"foo\\Kbar", false, nullptr));
    uint32_t s = 0, e = 0;
    ASSERT_TRUE(matcher.FindNext(text.data(), static_cast<uint32_t>(text.size()), 0, &s, &e));
    EXPECT_EQ(s, 6u);
    EXPECT_EQ(e, 9u);
    EXPECT_EQ(matcher.MatchAttemptStart(), 3u);
    ASSERT_TRUE(matcher.Compile(u"bar", false, nullptr));
    ASSERT_TRUE(matcher.FindNext(text.data(), static_cast<uint32_t>(text.size()), 0, &s, &e));
    // Without \K the two starts are the same.
    EXPECT_EQ(matcher.MatchAttemptStart(), 6u);
}

// Characters that are special in an ordinary pattern gain a backslash, and the backslash itself is
// doubled. The hyphen is special only inside a class, and # and blanks only in extended mode, so
// they pass unchanged.
TEST(EscapeRegex, Examples) {
    const struct {
        std::u16string in;
        std::u16string out;
    } cases[] = {
        {u"a.b*(c)", u"a\\.b\\*\\(c\\)"},
        {u"a\\b", u"a\\\\b"},
        {u"", u""},
        {u"^$+?[]{}|", u"\\^\\$\\+\\?\\[\\]\\{\\}\\|"},
        {u"-/#: \t", u"-/#: \t"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EscapeRegex(c.in), c.out);

    // The escaped text matches itself literally.
    const std::u16string literal = u"x(1+1)*[a]{2}|$.^\\";
    RegexMatcher matcher;
    // The literal ends in a backslash, which would not even compile if left unescaped.
    ASSERT_TRUE(matcher.Compile(EscapeRegex(literal).c_str(), false, nullptr));
    const uint32_t length = static_cast<uint32_t>(literal.size());
    // Asks for the whole length, so a pattern that matched only part of the literal would fail.
    EXPECT_TRUE(matcher.MatchesRange(literal.data(), length, 0, length));
}

} // namespace
