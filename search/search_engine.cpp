#include "search/search_engine.h"

#include "search/regex_matcher.h"
#include "search/regex_occurrences.h"
#include "search/text_positions.h"
#include "search/word_characters.h"

#include <algorithm>
#include <string>
#include <string_view>

bool MatchPlainAt(const SearchRequest& request, const char16_t* text, uint32_t count, uint32_t pos) {
    const char16_t* find = request.findWhat;
    size_t n = std::char_traits<char16_t>::length(find);
    const char16_t* at = text + pos;
    bool matchCase = (request.flags & kFindMatchCase) != 0;
    // Like wcsncmp and _wcsnicmp: stop at the first difference or at a zero unit, so the comparison never
    // runs past the text's terminating zero.
    for (size_t i = 0; i < n; ++i) {
        char16_t a = at[i], b = find[i];
        if (matchCase ? a != b : FoldAsciiCase(a) != FoldAsciiCase(b))
            return false;
        if (a == 0)
            break;
    }
    const uint32_t end = static_cast<uint32_t>(std::min<uint64_t>(uint64_t(pos) + n, count));
    if (SplitsCharacterAt(text, count, pos) || SplitsCharacterAt(text, count, end))
        return false;
    if (request.flags & kFindWholeWord)
        return HasWordEdges(text, count, pos, end);
    return true;
}

namespace {

struct Occurrence {
    bool found = false;
    uint32_t start = 0;
    uint32_t end = 0;
};

enum class ReplaceStep { Kept, Replaced, Refused, TextLost };

// Replace's first half: the selection selStart..selEnd, when it is an occurrence, becomes the replacement
// text. lock holds the text anew after a replacement; TextLost when it can no longer be had, Refused (with
// the library's error code in *refusal) when the library refuses the replacement.
ReplaceStep ReplaceSelectedOccurrence(const SearchRequest& request, RegexMatcher& matcher, EditTarget& target,
                                      TextLock& lock, uint32_t selStart, uint32_t selEnd, int* refusal) {
    const char16_t* text = lock.text ? lock.text : u"";
    const uint32_t count = lock.count;
    const uint32_t findLen = static_cast<uint32_t>(std::char_traits<char16_t>::length(request.findWhat));
    std::u16string result;
    const char16_t* insert = nullptr;
    if (!request.useRegex) {
        if (findLen > 0 && findLen == selEnd - selStart && MatchPlainAt(request, text, count, selStart))
            insert = request.replaceWith;
    } else if (selEnd <= count && matcher.MatchesRange(text, count, selStart, selEnd) &&
               IsRegexOccurrence(text, count, selStart, selStart, selEnd, (request.flags & kFindWholeWord) != 0)) {
        if (!matcher.SubstituteMatch(text, count, request.replaceWith, &result, refusal))
            return ReplaceStep::Refused;
        insert = result.c_str();
    }
    if (!insert)
        return ReplaceStep::Kept;
    lock.Release();
    ReplaceSelectionOrThrow(target, insert);
    return lock.Acquire() ? ReplaceStep::Replaced : ReplaceStep::TextLost;
}

// The next plain occurrence after the selection, or the last one before it when searching up. The search
// text is not empty.
Occurrence FindPlain(const SearchRequest& request, const char16_t* text, uint32_t count, uint32_t selStart,
                     uint32_t selEnd) {
    const uint32_t findLen = static_cast<uint32_t>(std::char_traits<char16_t>::length(request.findWhat));
    if (request.flags & kFindDown) {
        for (uint32_t pos = selEnd; pos < count; ++pos) {
            if (MatchPlainAt(request, text, count, pos))
                return {true, pos, pos + findLen};
        }
    } else {
        for (uint32_t pos = selStart; pos-- > 0;) {
            if (MatchPlainAt(request, text, count, pos))
                return {true, pos, pos + findLen};
        }
    }
    return {};
}

// The next regular-expression occurrence after the selection (down) or the last one before upLimit (up),
// and with wrapAround, when there is none, the first or the last of the whole text. limitStop and
// matchError tell whether the last scan ended because the library gave up.
Occurrence FindRegex(const SearchRequest& request, RegexMatcher& matcher, const char16_t* text, uint32_t count,
                     uint32_t selEnd, uint32_t upLimit, bool notEmptyAtStart, bool* limitStop, int* matchError) {
    const bool down = (request.flags & kFindDown) != 0;
    const bool wholeWord = (request.flags & kFindWholeWord) != 0;
    Occurrence found;
    RegexOccurrences scan(matcher, text, count, wholeWord);
    found.found = down ? scan.Down(selEnd, notEmptyAtStart, &found.start, &found.end)
                       : scan.Up(upLimit, &found.start, &found.end);
    *limitStop = !found.found && scan.StoppedByLimit();
    *matchError = scan.MatchError();
    // A search the library gave up on says so rather than going round.
    if (found.found || !request.wrapAround || *limitStop)
        return found;
    // A scan of its own: the first one's check of the text's UTF-16 reached only from where it began. From
    // the start nothing is skipped (an empty occurrence at 0 is the first), and up every occurrence, an empty
    // one at the end too, begins before count + 1.
    RegexOccurrences wrapped(matcher, text, count, wholeWord);
    found.found =
        down ? wrapped.Down(0, false, &found.start, &found.end) : wrapped.Up(count + 1, &found.start, &found.end);
    *limitStop = !found.found && wrapped.StoppedByLimit();
    *matchError = wrapped.MatchError();
    return found;
}

} // namespace

bool CompileRequestPattern(const SearchRequest& request, RegexMatcher& matcher, SearchReporter* reporter) {
    if (!request.useRegex)
        return true;
    std::u16string errorText;
    const PatternEdges edges = (request.flags & kFindWholeWord) ? PatternEdges::LinesAndWords : PatternEdges::Lines;
    if (matcher.Compile(request.findWhat, (request.flags & kFindMatchCase) == 0, &errorText, edges))
        return true;
    if (reporter)
        reporter->InvalidExpression(request.findWhat, errorText);
    return false;
}

void ReportSearchEnd(const SearchRequest& request, SearchReporter* reporter, bool stopped, int matchError) {
    if (!reporter)
        return;
    if (stopped)
        reporter->SearchStopped(RegexErrorMessage(matchError));
    else
        reporter->NotFound(request.findWhat);
}

bool FindOrReplace(const SearchRequest& request, EditTarget& target, SearchReporter* reporter, bool replace,
                   bool report, int* stopCode) {
    if (stopCode)
        *stopCode = 0;
    RegexMatcher matcher;
    if (!CompileRequestPattern(request, matcher, report ? reporter : nullptr))
        return false;
    TextLock lock(target);
    if (!lock.Acquire())
        return false;
    uint32_t selStart = 0, selEnd = 0;
    target.GetSelection(&selStart, &selEnd);
    // Searching up, a regular expression stops before where the selection began, also after a replacement.
    const uint32_t upLimit = selStart;
    // The caret stands at an empty occurrence already (one just found, or just replaced): going on, the
    // search may not find it again.
    const bool notEmptyAtStart = selStart == selEnd;
    // An empty search text finds nothing, in either mode: an empty pattern would "find" the caret itself.
    const bool nothingToFind = request.findWhat[0] == 0;
    if (replace && !nothingToFind) {
        int refusal = 0;
        const ReplaceStep step = ReplaceSelectedOccurrence(request, matcher, target, lock, selStart, selEnd, &refusal);
        if (step == ReplaceStep::TextLost)
            return false;
        if (step == ReplaceStep::Refused) {
            if (report && reporter)
                reporter->InvalidReplacement(request.replaceWith, RegexErrorMessage(refusal));
            return false;
        }
        if (step == ReplaceStep::Replaced)
            target.GetSelection(&selStart, &selEnd);
    }

    Occurrence found;
    bool limitStop = false;
    int matchError = 0;
    if (nothingToFind) {
        // not found
    } else if (!request.useRegex) {
        if (lock.text) {
            found = FindPlain(request, lock.text, lock.count, selStart, selEnd);
            if (!found.found && request.wrapAround) {
                // From the other end: down from the start, up from the end.
                const uint32_t from = (request.flags & kFindDown) ? 0 : lock.count;
                found = FindPlain(request, lock.text, lock.count, from, from);
            }
        }
    } else {
        // An empty document still has the empty text, where ^ or $ match.
        found = FindRegex(request, matcher, lock.text ? lock.text : u"", lock.count, selEnd, upLimit, notEmptyAtStart,
                          &limitStop, &matchError);
    }
    lock.Release();

    if (found.found) {
        target.SetSelection(found.start, found.end);
        target.ScrollCaret();
        return true;
    }
    if (stopCode && limitStop)
        *stopCode = matchError;
    if (report)
        ReportSearchEnd(request, reporter, limitStop, matchError);
    return false;
}
