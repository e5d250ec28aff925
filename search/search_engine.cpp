#include "search/search_engine.h"

#include "search/regex_matcher.h"
#include "search/text_positions.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Neither neighbour of s..e is a word character; the match's own units do not count.
bool IsWholeWord(const char16_t* text, uint32_t count, uint32_t s, uint32_t e) {
    if (s > 0 && IsWordChar(text[s - 1]))
        return false;
    if (e < count && IsWordChar(text[e]))
        return false;
    return true;
}

// Whether the match s..e of a regular expression is an occurrence: it neither begins nor ends inside a
// character, and it is a whole word when the request asks for one.
bool IsRegexOccurrence(const char16_t* text, uint32_t count, uint32_t s, uint32_t e, bool wholeWord) {
    if (SplitsCharacterAt(text, count, s) || SplitsCharacterAt(text, count, e))
        return false;
    return !wholeWord || IsWholeWord(text, count, s, e);
}

} // namespace

bool IsWordChar(char16_t unit) {
    return unit == u'_' || std::iswalnum(static_cast<wint_t>(unit));
}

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
        return IsWholeWord(text, count, pos, end);
    return true;
}

namespace {

struct Occurrence {
    bool found = false;
    uint32_t start = 0;
    uint32_t end = 0;
};

enum class ReplaceStep { Kept, Replaced, TextLost };

// Replace's first half: the selection selStart..selEnd, when it is an occurrence, becomes the replacement
// text. lock holds the text anew after a replacement; TextLost when it can no longer be had.
ReplaceStep ReplaceSelectedOccurrence(const SearchRequest& request, RegexMatcher& matcher, EditTarget& target,
                                      TextLock& lock, uint32_t selStart, uint32_t selEnd) {
    const char16_t* text = lock.text;
    const uint32_t count = lock.count;
    const uint32_t findLen = static_cast<uint32_t>(std::char_traits<char16_t>::length(request.findWhat));
    std::u16string result;
    const char16_t* insert = nullptr;
    if (!request.useRegex) {
        if (findLen == selEnd - selStart && text && MatchPlainAt(request, text, count, selStart))
            insert = request.replaceWith;
    } else if (text && selEnd <= count && matcher.MatchesRange(text, count, selStart, selEnd) &&
               IsRegexOccurrence(text, count, selStart, selEnd, (request.flags & kFindWholeWord) != 0) &&
               matcher.SubstituteMatch(text, count, request.replaceWith, &result)) {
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

// The occurrences of a compiled regular expression in one text, down from a position or up to one.
class RegexScan {
public:
    RegexScan(RegexMatcher& matcher, const char16_t* text, uint32_t count, bool wholeWord)
        : matcher_(matcher), text_(text), count_(count), wholeWord_(wholeWord) {}

    // The first occurrence at or after from.
    Occurrence Down(uint32_t from) {
        for (uint32_t start = from; start <= count_;) {
            uint32_t ms = 0, me = 0;
            if (!Next(start, &ms, &me))
                break;
            if (IsRegexOccurrence(text_, count_, ms, me, wholeWord_))
                return {true, ms, me};
            start = NextCodePoint(text_, count_, ms);
        }
        return {};
    }

    // The last occurrence that begins before limit.
    Occurrence Up(uint32_t limit) {
        Occurrence last;
        for (uint32_t start = 0;;) {
            uint32_t ms = 0, me = 0;
            if (!Next(start, &ms, &me) || ms >= limit)
                break;
            if (IsRegexOccurrence(text_, count_, ms, me, wholeWord_))
                last = {true, ms, me};
            if (ms >= count_)
                break;
            start = NextCodePoint(text_, count_, ms);
        }
        // A candidate seen before the library gave up need not be the last one before the limit.
        return stoppedByLimit_ ? Occurrence{} : last;
    }

    // Whether the scan ended because the library gave up rather than because nothing is there.
    bool StoppedByLimit() const { return stoppedByLimit_; }

private:
    bool Next(uint32_t start, uint32_t* ms, uint32_t* me) {
        // After the first call has found something, the library has checked the UTF-16 of every later
        // call's reach; letting it check again would make the scans quadratic in the text length.
        const bool found = checked_ ? matcher_.FindNextPrevalidated(text_, count_, start, ms, me)
                                    : matcher_.FindNext(text_, count_, start, ms, me);
        checked_ = checked_ || found;
        if (!found)
            stoppedByLimit_ = matcher_.StoppedByLimit();
        return found;
    }

    RegexMatcher& matcher_;
    const char16_t* text_;
    uint32_t count_;
    bool wholeWord_;
    bool checked_ = false;
    bool stoppedByLimit_ = false;
};

} // namespace

bool CompileRequestPattern(const SearchRequest& request, RegexMatcher& matcher, SearchReporter* reporter) {
    if (!request.useRegex)
        return true;
    std::u16string errorText;
    if (matcher.Compile(request.findWhat, (request.flags & kFindMatchCase) == 0, &errorText))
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
    if (replace && selStart < selEnd) {
        const ReplaceStep step = ReplaceSelectedOccurrence(request, matcher, target, lock, selStart, selEnd);
        if (step == ReplaceStep::TextLost)
            return false;
        if (step == ReplaceStep::Replaced)
            target.GetSelection(&selStart, &selEnd);
    }

    Occurrence found;
    bool limitStop = false;
    // An empty search text finds nothing: a zero-length "occurrence" would never move on.
    if (lock.text && !request.useRegex && request.findWhat[0] != 0) {
        found = FindPlain(request, lock.text, lock.count, selStart, selEnd);
    } else if (lock.text && request.useRegex) {
        RegexScan scan(matcher, lock.text, lock.count, (request.flags & kFindWholeWord) != 0);
        found = (request.flags & kFindDown) ? scan.Down(selEnd) : scan.Up(upLimit);
        limitStop = scan.StoppedByLimit();
    }
    const int matchError = matcher.LastMatchError();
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
