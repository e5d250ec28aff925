#pragma once
// The occurrences of a compiled regular expression in one text, for Find, Replace, Replace All and the batch
// runs alike. An occurrence is a match, empty or not, that begins and ends between characters (never inside
// a surrogate pair or a CR LF, where replacing would leave half a character or a bare CR or LF) and, for
// whole word, has no word character on either side of what the pattern matched (from where its attempt
// began, so that \K keeps the edges the pattern was judged on).
#include <cstdint>

#include "search/regex_matcher.h"

// Whether the match s..e, whose attempt began at attemptStart, is an occurrence under the rules above.
bool IsRegexOccurrence(const char16_t* text, uint32_t count, uint32_t attemptStart, uint32_t s, uint32_t e,
                       bool wholeWord);

class RegexOccurrences {
public:
    // matcher: compiled with wholeWord when wholeWord is set; text: count units, unchanged while this is used.
    RegexOccurrences(RegexMatcher& matcher, const char16_t* text, uint32_t count, bool wholeWord)
        : matcher(matcher), text(text), count(count), wholeWord(wholeWord) {}

    // The first occurrence at or after from; with notEmptyAtStart an empty one at from does not count, so a
    // search that goes on after an empty occurrence never finds it again. The matcher then holds the match,
    // for SubstituteMatch.
    bool Down(uint32_t from, bool notEmptyAtStart, uint32_t* s, uint32_t* e);
    // The last occurrence that begins before limit, the first match from every start tried, so that
    // overlapping ones count.
    bool Up(uint32_t limit, uint32_t* s, uint32_t* e);

    // Whether the last search ended because the library gave up rather than because nothing is there, and
    // the library's error code then.
    bool StoppedByLimit() const { return stoppedByLimit; }
    int MatchError() const { return matchError; }

private:
    bool Next(uint32_t start, bool notEmptyAtStart, uint32_t* s, uint32_t* e);

    RegexMatcher& matcher;
    const char16_t* text;
    uint32_t count;
    bool wholeWord;
    bool checked = false; // the library has checked the text's UTF-16 once
    bool stoppedByLimit = false;
    int matchError = 0;
};
