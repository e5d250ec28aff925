#include "search/regex_matcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct FindCase {
    const char* name;
    std::u16string pattern;
    bool ignoreCase;
    std::u16string text;
    uint32_t start;
    bool found;
    uint32_t matchStart;
    uint32_t matchEnd;
    bool notEmptyAtStart = false;
};

TEST(RegexMatcherFindNext, TableOfCases) {
    const std::u16string pair = u"\U0001F600"; // one character outside the BMP: D83D DE00
    const std::vector<FindCase> cases = {
        // Empty matches are matches; going on after one, the next may not be empty at the same place.
        {"x* over ab x: the empty match at the start", u"x*", false, u"ab x", 0, true, 0, 0},
        {"x* after an empty match at 0: the next empty one", u"x*", false, u"ab x", 0, true, 1, 1, true},
        {"x* after an empty match at 3: the x itself", u"x*", false, u"ab x", 3, true, 3, 4, true},
        {"x* after the x: empty at the end", u"x*", false, u"ab x", 4, true, 4, 4},
        {"x* after an empty match at the end: nothing", u"x*", false, u"ab x", 4, false, 0, 0, true},
        {"a lone circumflex matches at a line start", u"^", false, u"abc\r\ndef", 0, true, 0, 0},
        {"a lone circumflex, next: after the CR LF", u"^", false, u"abc\r\ndef", 0, true, 5, 5, true},
        {"a look-ahead alone matches empty", u"(?=a)", false, u"aaa", 0, true, 0, 0},
        {"a look-ahead alone, next", u"(?=a)", false, u"aaa", 0, true, 1, 1, true},
        {"a*? prefers the empty match", u"a*?", false, u"aa", 0, true, 0, 0},
        {"a*? refused the empty match takes one a", u"a*?", false, u"aa", 0, true, 0, 1, true},
        {"start at length, empty match there", u"x*", false, u"ab", 2, true, 2, 2},
        {"start at length, nothing left", u"a", false, u"ab", 2, false, 0, 0},
        {"start past length", u"a", false, u"ab", 3, false, 0, 0},
        {"empty text, empty match", u"a*", false, u"", 0, true, 0, 0},
        {"empty text, after the empty match", u"a*", false, u"", 0, false, 0, 0, true},
        // After the empty match at 0 the search steps over the whole pair, not into it.
        {"empty matches step over a surrogate pair whole", u"x*", false, pair + u"x", 0, true, 2, 3, true},
        {"empty matches step over several pairs", u"x*", false, pair + pair + u"x", 0, true, 2, 2, true},
        {"an empty match is never inside a pair", u"x*", false, pair + pair + u"x", 1, true, 2, 2},
        // The step over an empty match at a CR LF goes past both units.
        {"the step after an empty match at CR LF", u"$", false, u"a\r\nb", 1, true, 4, 4, true},
        {"a pair matched as one character", u".", false, pair + u"x", 0, true, 0, 2},
        {"a start inside a pair begins after it", u"x", false, pair + u"x", 1, true, 2, 3},
        {"a start inside a pair does not match the pair", u"\\x{1F600}", false, pair + pair, 1, true, 2, 4},
        {"unpaired high surrogate after the start", u"b", false, u"ab\xD800", 0, false, 0, 0},
        {"unpaired low surrogate after the start", u"b", false, std::u16string(u"ab") + char16_t(0xDC00), 0, false, 0,
         0},
        {"unpaired surrogate before the look-behind reach is ignored", u"b", false,
         std::u16string(1, char16_t(0xDC00)) + u"xxab", 3, true, 4, 5},
        {"ignore case uses the library's folding", u"\u00E9", true, u"x\u00C9", 0, true, 1, 2},
        {"case-sensitive", u"\u00E9", false, u"x\u00C9", 0, false, 0, 0},
        // Lines end in CR LF: $ meets the CR, ^ follows the LF, the dot stops before the pair.
        {"dollar before CR LF", u"b$", false, u"ab\r\ncd", 0, true, 1, 2},
        {"dollar at each line end", u"a$", false, u"a\r\na", 0, true, 0, 1},
        {"dollar is not between CR and LF", u"a\\r$", false, u"a\r\nb", 0, false, 0, 0},
        {"dot stops before CR LF", u"a.", false, u"a\r\n", 0, false, 0, 0},
        {"dot takes a lone CR", u"a.", false, u"a\rb", 0, true, 0, 2},
        {"dot takes a lone LF", u"a.", false, u"a\nb", 0, true, 0, 2},
        {"dot-star ends each line", u"x.*", false, u"x1\r\nx2", 0, true, 0, 2},
        {"circumflex after CR LF", u"^b", false, u"ab\r\nb", 0, true, 4, 5},
        {"circumflex not after a lone LF", u"^b", false, u"ab\nb", 0, false, 0, 0},
        {"empty class never matches", u"[]a]", false, u"a]]a[]a]", 0, false, 0, 0},
        {"word boundary", u"\\bfoo", false, u"xfoo foo", 0, true, 5, 8},
        {"look-behind sees text before start", u"(?<=a)b", false, u"ab", 1, true, 1, 2},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        RegexMatcher matcher;
        ASSERT_TRUE(matcher.Compile(c.pattern.c_str(), c.ignoreCase, nullptr));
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

TEST(RegexMatcherFindNext, PrevalidatedAgreesOnValidText) {
    const std::u16string pair = u"\U0001F600";
    const std::u16string text = u"ab" + pair + u"x\r\nxy" + pair;
    for (const char16_t* pattern : {u"x*", u".", u"(?<=b).", u"\\bx", u"^x", u"y$", u"(?=x)"}) {
        RegexMatcher matcher;
        ASSERT_TRUE(matcher.Compile(pattern, false, nullptr));
        for (uint32_t start = 0; start <= text.size(); ++start) {
            for (bool notEmpty : {false, true}) {
                SCOPED_TRACE(testing::Message() << "start " << start << (notEmpty ? ", not empty there" : ""));
                uint32_t s1 = 0, e1 = 0, s2 = 0, e2 = 0;
                const uint32_t n = static_cast<uint32_t>(text.size());
                bool a = matcher.FindNext(text.data(), n, start, &s1, &e1, notEmpty);
                bool b = matcher.FindNextPrevalidated(text.data(), n, start, &s2, &e2, notEmpty);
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
    text += u'b';
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Compile(u"(a+)+$", false, nullptr));
    uint32_t s = 0, e = 0;
    EXPECT_FALSE(matcher.FindNext(text.data(), static_cast<uint32_t>(text.size()), 0, &s, &e));
    EXPECT_TRUE(matcher.StoppedByLimit());
    EXPECT_FALSE(RegexErrorMessage(matcher.LastMatchError()).empty());

    // A plain miss is not a stop.
    ASSERT_TRUE(matcher.Compile(u"z", false, nullptr));
    EXPECT_FALSE(matcher.FindNext(text.data(), static_cast<uint32_t>(text.size()), 0, &s, &e));
    EXPECT_FALSE(matcher.StoppedByLimit());
    EXPECT_EQ(matcher.LastMatchError(), 0);
}

TEST(RegexMatcherFindNext, UtfErrorIsNotAStop) {
    std::u16string text = u"ab\xD800";
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Compile(u"b", false, nullptr));
    uint32_t s = 0, e = 0;
    EXPECT_FALSE(matcher.FindNext(text.data(), static_cast<uint32_t>(text.size()), 0, &s, &e));
    EXPECT_FALSE(matcher.StoppedByLimit());
    EXPECT_NE(matcher.LastMatchError(), 0);
}

TEST(RegexMatcher, NothingCompiledFindsNothing) {
    RegexMatcher matcher;
    std::u16string text = u"abc";
    std::u16string result = u"untouched";
    uint32_t s = 0, e = 0;
    EXPECT_FALSE(matcher.FindNext(text.data(), 3, 0, &s, &e));
    EXPECT_FALSE(matcher.MatchesRange(text.data(), 3, 0, 1));
    EXPECT_FALSE(matcher.SubstituteMatch(text.data(), 3, u"x", &result));
}

struct RangeCase {
    const char* name;
    std::u16string pattern;
    std::u16string text;
    uint32_t start;
    uint32_t end;
    bool matches;
};

TEST(RegexMatcherMatchesRange, TableOfCases) {
    const std::vector<RangeCase> cases = {
        // The whole text is visible: look-around, \b and $ see the units on both sides of the range.
        {"foo$ sees the text after the range", u"foo$", u"foo bar", 0, 3, false},
        {"foo$ before a line end", u"foo$", u"foo\r\nbar", 0, 3, true},
        {"\\bfoo preceded by x: the text before is visible", u"\\bfoo", u"xfoo", 1, 4, false},
        {"\\bfoo preceded by a space", u"\\bfoo", u" foo", 1, 4, true},
        {"foo\\b followed by a letter", u"foo\\b", u"foox", 0, 3, false},
        {"look-ahead sees past the range", u"a(?=b)", u"ab", 0, 1, true},
        {"negative look-ahead sees past the range", u"a(?!b)", u"ab", 0, 1, false},
        {"look-behind sees before the start", u"(?<=a)b", u"ab", 1, 2, true},
        {"match shorter than the range", u"a", u"aa", 0, 2, false},
        {"match must start at start", u"b", u"ab", 0, 2, false},
        {"greedy match reaching the end", u"a+", u"aaa", 0, 3, true},
        {"greedy match running past the range", u"a+", u"aaa", 0, 2, false},
        {"alternation takes the first branch that works", u"a|ab", u"ab", 0, 2, false},
        {"\\K moves the match's start off the range's", u"a\\Kb", u"ab", 0, 2, false},
        // A non-empty range is matched by a non-empty match, an empty range by an empty one.
        {"a*? over a non-empty range", u"a*?", u"aab", 0, 2, false},
        {"a*? over a one-unit range", u"a*?", u"aab", 0, 1, true},
        {"a*? over an empty range", u"a*?", u"aab", 1, 1, true},
        {"a* prefers the non-empty match, so the empty range is no occurrence", u"a*", u"aab", 0, 0, false},
        {"a* over an empty range before b", u"a*", u"aab", 2, 2, true},
        {"^ over the empty range at a line start", u"^", u"a\r\nb", 3, 3, true},
        {"^ over an empty range inside a line", u"^", u"a\r\nb", 1, 1, false},
        {"range past the text", u"a", u"a", 0, 2, false},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RegexMatcher matcher;
        ASSERT_TRUE(matcher.Compile(c.pattern.c_str(), false, nullptr));
        const uint32_t length = static_cast<uint32_t>(c.text.size());
        EXPECT_EQ(matcher.MatchesRange(c.text.data(), length, c.start, c.end), c.matches);
    }
}

struct SubstituteCase {
    const char* name;
    std::u16string pattern;
    std::u16string text;
    uint32_t start;
    uint32_t end;
    std::u16string replacement;
    bool ok;
    std::u16string result;
};

// The expansion of the match MatchesRange has just made: only the replacement comes back.
TEST(RegexMatcherSubstituteMatch, TableOfCases) {
    const std::u16string hundred(100, u'q');
    const std::vector<SubstituteCase> cases = {
        {"look-behind sees before the range", u"(?<=a)b", u"ab", 1, 2, u"X", true, u"X"},
        {"look-ahead sees after the range", u"a(?=b)", u"ab", 0, 1, u"X", true, u"X"},
        {"look-around groups at both edges", u"(?<=(\\d))x(?=(\\d))", u"1x2", 1, 2, u"$2$1", true, u"21"},
        {"only the replacement, not the rest of the text", u"a", u"aa", 0, 1, u"X", true, u"X"},
        // 100 + 2*6 + 64 = 176 units first; 300 needed, so the retry is taken.
        {"(.*) with $1$1$1 takes the retry", u"(.*)", hundred, 0, 100, u"$1$1$1", true, hundred + hundred + hundred},
        {"group reference", u"(a)(b)", u"xab", 1, 3, u"$2$1", true, u"ba"},
        {"conditional, group set", u"(a)|b", u"a", 0, 1, u"${1:+one:two}", true, u"one"},
        {"conditional, group unset", u"(a)|b", u"b", 0, 1, u"${1:+one:two}", true, u"two"},
        {"unset group inserts nothing", u"(a)|b", u"b", 0, 1, u"[$1]", true, u"[]"},
        {"case forcing", u"(ab)", u"ab", 0, 2, u"\\U$1", true, u"AB"},
        {"backslash escape", u"a", u"a", 0, 1, u"x\\ty", true, u"x\ty"},
        {"empty range", u"a*", u"bbb", 1, 1, u"X", true, u"X"},
        {"unknown group is refused", u"a", u"a", 0, 1, u"$9", false, u""},
        {"a group past the last is refused", u"(a)", u"a", 0, 1, u"$2", false, u""},
        {"an unfinished group reference is refused", u"(a)", u"a", 0, 1, u"${1", false, u""},
        {"a lone backslash is refused", u"a", u"a", 0, 1, u"\\", false, u""},
        {"an unfinished conditional is refused", u"(a)", u"a", 0, 1, u"${1:+x", false, u""},
    };
    for (const SubstituteCase& c : cases) {
        SCOPED_TRACE(c.name);
        RegexMatcher matcher;
        ASSERT_TRUE(matcher.Compile(c.pattern.c_str(), false, nullptr));
        const uint32_t length = static_cast<uint32_t>(c.text.size());
        ASSERT_TRUE(matcher.MatchesRange(c.text.data(), length, c.start, c.end));
        std::u16string result = u"previous";
        int errorCode = 0;
        EXPECT_EQ(matcher.SubstituteMatch(c.text.data(), length, c.replacement.c_str(), &result, &errorCode), c.ok);
        if (c.ok) {
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(errorCode, 0);
        } else {
            EXPECT_LT(errorCode, 0) << "the library's reason comes back";
            EXPECT_FALSE(RegexErrorMessage(errorCode).empty());
        }
    }
}

TEST(RegexMatcherSubstituteMatch, ExpandsTheMatchFindNextMade) {
    const std::u16string text = u"a1 b22 c333 4";
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Compile(u"(?<=[a-z])(\\d+)", false, nullptr));
    uint32_t s = 0, e = 0;
    ASSERT_TRUE(matcher.FindNext(text.data(), static_cast<uint32_t>(text.size()), 3, &s, &e));
    EXPECT_EQ(s, 4u);
    EXPECT_EQ(e, 6u);
    std::u16string result;
    ASSERT_TRUE(matcher.SubstituteMatch(text.data(), static_cast<uint32_t>(text.size()), u"<$1>", &result));
    EXPECT_EQ(result, u"<22>");
    EXPECT_EQ(matcher.MatchedGroup(), 1u);
}

TEST(RegexMatcher, MatchedGroupIsTheOneThatTookPart) {
    const std::u16string text = u"x b";
    RegexMatcher matcher;
    ASSERT_TRUE(matcher.Compile(u"(a)|(b)|(c)", false, nullptr));
    uint32_t s = 0, e = 0;
    ASSERT_TRUE(matcher.FindNext(text.data(), 3, 0, &s, &e));
    EXPECT_EQ(matcher.MatchedGroup(), 2u);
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
    EXPECT_EQ(error, u"missing closing parenthesis");
    EXPECT_FALSE(matcher.Compile(u"(", false, nullptr));

    // A failed compile leaves nothing compiled behind.
    uint32_t s = 0, e = 0;
    EXPECT_FALSE(matcher.FindNext(u"(", 1, 0, &s, &e));

    EXPECT_TRUE(matcher.Compile(u"ABC", true, nullptr));
    EXPECT_TRUE(matcher.FindNext(u"xabc", 4, 0, &s, &e));
    EXPECT_EQ(s, 1u);
}

// Whole word holds the pattern between look-arounds, so the library backtracks into it for a match that is a
// whole word. The pattern is compiled alone first: its own error is the one reported, and the look-arounds
// neither make an invalid pattern valid nor change what a valid one means.
TEST(RegexMatcherCompile, WholeWordKeepsWhatThePatternMeans) {
    const struct {
        const char* name;
        std::u16string pattern;
        std::u16string text;
        bool compiles;
        std::u16string errorOrFirstMatch; // the library's message, or the text of the first match ("" none)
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RegexMatcher matcher;
        std::u16string error;
        ASSERT_EQ(matcher.Compile(c.pattern.c_str(), false, &error, PatternEdges::LinesAndWords), c.compiles);
        if (!c.compiles) {
            EXPECT_EQ(error, c.errorOrFirstMatch);
            RegexMatcher alone;
            std::u16string aloneError;
            EXPECT_FALSE(alone.Compile(c.pattern.c_str(), false, &aloneError));
            EXPECT_EQ(error, aloneError) << "the same error as without whole word";
            continue;
        }
        EXPECT_EQ(matcher.EdgesInPattern(), c.edgesInPattern);
        uint32_t s = 0, e = 0;
        const uint32_t n = static_cast<uint32_t>(c.text.size());
        if (matcher.FindNext(c.text.data(), n, 0, &s, &e))
            EXPECT_EQ(c.text.substr(s, e - s), c.errorOrFirstMatch);
        else
            EXPECT_EQ(c.errorOrFirstMatch, u"") << "nothing found";
    }
}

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
    EXPECT_EQ(matcher.MatchAttemptStart(), 6u);
}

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
    ASSERT_TRUE(matcher.Compile(EscapeRegex(literal).c_str(), false, nullptr));
    const uint32_t length = static_cast<uint32_t>(literal.size());
    EXPECT_TRUE(matcher.MatchesRange(literal.data(), length, 0, length));
}

} // namespace
