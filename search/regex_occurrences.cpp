#include "search/regex_occurrences.h"

#include "search/text_positions.h"
#include "search/word_characters.h"

bool RegexOccurrences::Next(uint32_t start, bool notEmptyAtStart, uint32_t* s, uint32_t* e) {
    // After the first call has found something, the library has checked the UTF-16 of every later call's
    // reach; letting it check again would make long scans quadratic in the text length.
    const bool found = checked ? matcher.FindNextPrevalidated(text, count, start, s, e, notEmptyAtStart)
                               : matcher.FindNext(text, count, start, s, e, notEmptyAtStart);
    checked = checked || found;
    stoppedByLimit = !found && matcher.StoppedByLimit();
    matchError = found ? 0 : matcher.LastMatchError();
    return found;
}

bool IsRegexOccurrence(const char16_t* text, uint32_t count, uint32_t attemptStart, uint32_t s, uint32_t e,
                       bool wholeWord) {
    if (SplitsCharacterAt(text, count, s) || SplitsCharacterAt(text, count, e))
        return false;
    // The look-arounds the matcher put around the pattern have judged the edges already, except where the
    // pattern ended the match itself ((*ACCEPT)), moved its start (\K) or could not have them; these tests
    // keep the rules then too.
    return !wholeWord || HasWordEdges(text, count, attemptStart, e);
}

bool RegexOccurrences::Down(uint32_t from, bool notEmptyAtStart, uint32_t* s, uint32_t* e) {
    uint32_t start = from;
    bool notEmpty = notEmptyAtStart;
    while (start <= count) {
        uint32_t ms = 0, me = 0;
        if (!Next(start, notEmpty, &ms, &me))
            return false;
        if (IsRegexOccurrence(text, count, matcher.MatchAttemptStart(), ms, me, wholeWord)) {
            *s = ms;
            *e = me;
            return true;
        }
        // Not an occurrence: try again from the character after where that attempt began.
        const uint32_t attempt = matcher.MatchAttemptStart();
        if (attempt >= count)
            return false;
        start = NextCodePoint(text, count, attempt);
        notEmpty = false;
    }
    return false;
}

bool RegexOccurrences::Up(uint32_t limit, uint32_t* s, uint32_t* e) {
    bool found = false;
    for (uint32_t start = 0;;) {
        uint32_t ms = 0, me = 0;
        if (!Next(start, false, &ms, &me))
            break;
        // Attempts go forward; one that began at the limit or later cannot report an earlier start.
        const uint32_t attempt = matcher.MatchAttemptStart();
        if (attempt >= limit)
            break;
        if (ms < limit && IsRegexOccurrence(text, count, attempt, ms, me, wholeWord)) {
            *s = ms;
            *e = me;
            found = true;
        }
        if (attempt >= count)
            break;
        start = NextCodePoint(text, count, attempt);
    }
    // A candidate seen before the library gave up need not be the last one before the limit.
    return found && !stoppedByLimit;
}
