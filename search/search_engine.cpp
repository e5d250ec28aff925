#include "search/search_engine.h"

#include "search/regex_matcher.h"
#include "search/text_positions.h"

#include <algorithm>
#include <cwctype>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace {

char16_t FoldAscii(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') ? char16_t(unit + 32) : unit;
}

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

void ReportEnd(const SearchRequest& request, SearchReporter* reporter, bool stopped, int matchError) {
    if (!reporter)
        return;
    if (stopped)
        reporter->SearchStopped(RegexErrorMessage(matchError));
    else
        reporter->NotFound(request.findWhat);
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
        if (matchCase ? a != b : FoldAscii(a) != FoldAscii(b))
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

bool FindOrReplace(const SearchRequest& request, EditTarget& target, SearchReporter* reporter, bool replace,
                   bool report, int* stopCode) {
    if (stopCode)
        *stopCode = 0;
    RegexMatcher matcher;
    const uint32_t findLen = static_cast<uint32_t>(std::char_traits<char16_t>::length(request.findWhat));
    const bool wholeWord = (request.flags & kFindWholeWord) != 0;
    if (request.useRegex) {
        std::u16string errorText;
        if (!matcher.Compile(request.findWhat, (request.flags & kFindMatchCase) == 0, &errorText)) {
            if (report && reporter)
                reporter->InvalidExpression(request.findWhat, errorText);
            return false;
        }
    }

    TextLock lock(target);
    if (!lock.Acquire())
        return false;
    uint32_t selStart = 0, selEnd = 0;
    target.GetSelection(&selStart, &selEnd);

    bool replaced = false;
    uint32_t replacedStart = 0;
    if (replace && selStart < selEnd) {
        const char16_t* text = lock.text;
        const uint32_t count = lock.count;
        std::u16string result;
        const char16_t* insert = nullptr;
        if (!request.useRegex) {
            if (findLen == selEnd - selStart && text && MatchPlainAt(request, text, count, selStart))
                insert = request.replaceWith;
        } else if (text && selEnd <= count && matcher.MatchesRange(text, count, selStart, selEnd) &&
                   IsRegexOccurrence(text, count, selStart, selEnd, wholeWord) &&
                   matcher.SubstituteMatch(text, count, request.replaceWith, &result)) {
            insert = result.c_str();
        }
        if (insert) {
            lock.Release();
            if (!target.ReplaceSelection(insert))
                throw std::bad_alloc(); // the control is out of memory; the window side says so
            if (!lock.Acquire())
                return false;
            replacedStart = selStart;
            replaced = true;
            target.GetSelection(&selStart, &selEnd);
        }
    }

    const char16_t* text = lock.text;
    const uint32_t count = lock.count;
    bool found = false;
    bool limitStop = false;
    uint32_t s = 0, e = 0;
    if (text && !request.useRegex && findLen > 0) {
        // An empty search text finds nothing: a zero-length "occurrence" would never move on.
        if (request.flags & kFindDown) {
            for (uint32_t pos = selEnd; pos < count && !found; ++pos) {
                if (MatchPlainAt(request, text, count, pos)) {
                    found = true;
                    s = pos;
                    e = pos + findLen;
                }
            }
        } else {
            for (uint32_t pos = selStart; pos-- > 0;) {
                if (MatchPlainAt(request, text, count, pos)) {
                    found = true;
                    s = pos;
                    e = pos + findLen;
                    break;
                }
            }
        }
    } else if (text && request.useRegex) {
        // After the first call has found something, the library has checked the UTF-16 of every later
        // call's reach; letting it check again would make these loops quadratic in the text length.
        bool checked = false;
        auto findNext = [&](uint32_t start, uint32_t* ms, uint32_t* me) {
            bool found = checked ? matcher.FindNextPrevalidated(text, count, start, ms, me)
                                 : matcher.FindNext(text, count, start, ms, me);
            checked = checked || found;
            return found;
        };
        if (request.flags & kFindDown) {
            uint32_t start = selEnd;
            while (start <= count) {
                uint32_t ms = 0, me = 0;
                if (!findNext(start, &ms, &me)) {
                    limitStop = matcher.StoppedByLimit();
                    break;
                }
                if (IsRegexOccurrence(text, count, ms, me, wholeWord)) {
                    found = true;
                    s = ms;
                    e = me;
                    break;
                }
                start = NextCodePoint(text, count, ms);
            }
        } else {
            const uint32_t limit = replaced ? replacedStart : selStart;
            uint32_t start = 0;
            for (;;) {
                uint32_t ms = 0, me = 0;
                if (!findNext(start, &ms, &me)) {
                    limitStop = matcher.StoppedByLimit();
                    break;
                }
                if (ms >= limit)
                    break;
                if (IsRegexOccurrence(text, count, ms, me, wholeWord)) {
                    found = true;
                    s = ms;
                    e = me;
                }
                if (ms >= count)
                    break;
                start = NextCodePoint(text, count, ms);
            }
            // A candidate seen before the library gave up need not be the last one before the limit.
            if (limitStop)
                found = false;
        }
    }
    const int matchError = matcher.LastMatchError();
    lock.Release();

    if (found) {
        target.SetSelection(s, e);
        target.ScrollCaret();
        return true;
    }
    if (stopCode && limitStop)
        *stopCode = matchError;
    if (report)
        ReportEnd(request, reporter, limitStop, matchError);
    return false;
}
