// Replace All computed in memory. The result is what repeated FindOrReplace calls (replace on, direction
// down whatever the request says, starting from an empty selection at 0) would leave behind: the same text,
// the same selection and the same messages. Instead of one edit per occurrence, which the edit control makes slow, the
// new text of the span from the first to the last replaced unit goes to the control as one edit.
//
// The stepwise loop searches the changed text after each replacement, so look-behind, \b and ^ see the
// inserted text. The text being worked on is kept as "out" (everything before the search position, already
// final) followed by the untouched rest of the original. The rest stays where it is in one buffer; the few
// units of out that the pattern may look back at are copied just before it, over original units that have
// already been consumed, so each search sees one contiguous subject without copying the text again.
#include "search/search_engine.h"

#include "document/utf_convert.h"
#include "search/regex_matcher.h"
#include "search/text_positions.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

class ReplaceAllRun {
public:
    ReplaceAllRun(const SearchRequest& request, RegexMatcher* matcher, const char16_t* text, uint32_t count)
        : request(request), matcher(matcher), n(count) {
        findLen = static_cast<uint32_t>(std::char_traits<char16_t>::length(request.findWhat));
        wholeWord = (request.flags & kFindWholeWord) != 0;
        uint32_t lookbehind = matcher ? std::min<uint32_t>(matcher->MaxLookbehind(), 0x10000) : 0;
        reach = 2 * lookbehind + 4;
        headroom = reach + 2;
        buf.reserve(size_t(headroom) + n + 1);
        buf.assign(headroom, u'\0');
        buf.append(text, n);
        buf.push_back(u'\0');
        if (matcher)
            FindOriginalFaults();
    }

    // Runs the steps; returns true when something was replaced.
    bool Run(bool* stoppedAtEnd, int* matchError) {
        uint32_t s = 0, e = 0;
        bool stopped = false;
        bool found = SearchFrom(0, &s, &e, &stopped);
        firstStepFound = found;
        lastFoundStart = s;
        lastFoundEnd = e;
        std::u16string insert; // reused: most replacements are short
        while (found) {
            if (IsOccurrence(s, e, &insert)) {
                Replace(s, e, insert);
                lastWasReplacement = true;
                found = SearchFrom(Position(), &s, &e, &stopped);
            } else {
                lastWasReplacement = false;
                found = SearchFrom(e, &s, &e, &stopped);
            }
            if (found) {
                lastFoundStart = s;
                lastFoundEnd = e;
            }
        }
        *stoppedAtEnd = stopped;
        *matchError = lastMatchError;
        return replacedAny;
    }

    bool firstStepFound = false;
    bool replacedAny = false;
    bool lastWasReplacement = false;
    uint32_t lastFoundStart = 0, lastFoundEnd = 0; // in final coordinates once the run has ended
    uint32_t spanStart = 0;                        // original coordinates of the first replaced unit
    uint32_t spanEnd = 0;                          // original coordinates of the end of the last replaced range
    std::u16string out;                            // the final text up to the caret after the last insertion

private:
    // Virtual text: out followed by buf[headroom + q ...]. p = out.size() is the position of the seam.
    uint32_t Position() const { return static_cast<uint32_t>(out.size()); }
    uint32_t Count() const { return Position() + (n - q); }
    char16_t UnitAt(uint32_t v) const { return v < Position() ? out[v] : buf[headroom + q + (v - Position())]; }

    // The window given to the library: it starts w units before the seam and runs to the end.
    const char16_t* Window() const { return buf.data() + headroom + q - w; }
    uint32_t WindowOrigin() const { return Position() - w; }
    uint32_t WindowLength() const { return w + (n - q); }

    bool SearchFrom(uint32_t start, uint32_t* s, uint32_t* e, bool* stopped) {
        *stopped = false;
        if (!matcher)
            return findLen > 0 && SearchPlain(start, s, e);
        const uint32_t count = Count();
        while (start <= count) {
            uint32_t ms = 0, me = 0;
            bool asked = false;
            if (!FindNext(start, &ms, &me, &asked)) {
                *stopped = asked && matcher->StoppedByLimit();
                lastMatchError = asked ? matcher->LastMatchError() : 0;
                return false;
            }
            if (IsOccurrenceAt(ms, me)) {
                *s = ms;
                *e = me;
                return true;
            }
            start = NextCodePointAfter(ms);
        }
        return false;
    }

    // FindOrReplace's rule for a match of the regular expression, on the virtual text.
    bool IsOccurrenceAt(uint32_t s, uint32_t e) const {
        if (SplitsCharacterAtV(s) || SplitsCharacterAtV(e))
            return false;
        if (!wholeWord)
            return true;
        if (s > 0 && IsWordChar(UnitAt(s - 1)))
            return false;
        if (e < Count() && IsWordChar(UnitAt(e)))
            return false;
        return true;
    }

    bool SplitsCharacterAtV(uint32_t v) const {
        return v > 0 && v < Count() && SplitsCharacter(UnitAt(v - 1), UnitAt(v));
    }

    uint32_t NextCodePointAfter(uint32_t v) const {
        return (v + 1 < Count() && IsHighSurrogate(UnitAt(v)) && IsLowSurrogate(UnitAt(v + 1))) ? v + 2 : v + 1;
    }

    bool SearchPlain(uint32_t start, uint32_t* s, uint32_t* e) const {
        const char16_t* window = Window();
        const uint32_t origin = WindowOrigin();
        const uint32_t length = WindowLength();
        const char16_t* find = request.findWhat;
        const bool matchCase = (request.flags & kFindMatchCase) != 0;
        const char16_t first = matchCase ? find[0] : FoldAsciiCase(find[0]);
        const char16_t firstUpper = (first >= u'a' && first <= u'z') ? char16_t(first - 32) : first;
        for (uint32_t pos = start - origin; pos < length; ++pos) {
            // Look for the first unit quickly, then compare in full.
            const char16_t* at = window + pos;
            const char16_t* end = window + length;
            if (matchCase || first == firstUpper)
                at = std::char_traits<char16_t>::find(at, end - at, first);
            else
                at = std::find_if(at, end, [&](char16_t u) { return u == first || u == firstUpper; });
            if (!at || at == end)
                return false;
            pos = static_cast<uint32_t>(at - window);
            if (MatchPlainAt(request, window, length, pos)) {
                *s = origin + pos;
                *e = origin + pos + findLen;
                return true;
            }
        }
        return false;
    }

    // FindNext on the virtual text. Rather than let the library check the UTF-16 of the whole rest of the
    // text on every call, the faults are tracked here and the library is told the text is valid; the call
    // fails exactly when the library's own check would.
    bool FindNext(uint32_t start, uint32_t* s, uint32_t* e, bool* asked) {
        const uint32_t count = Count();
        if (start > count)
            return false;
        // Faulty text within the library's check: its call would fail, and with a UTF error, not a stop.
        if (HasFaultFrom(CheckStart(start)))
            return false;
        uint32_t ms = 0, me = 0;
        const uint32_t origin = WindowOrigin();
        *asked = true;
        if (!matcher->FindNextPrevalidated(Window(), WindowLength(), start - origin, &ms, &me))
            return false;
        *s = origin + ms;
        *e = origin + me;
        return true;
    }

    // Where the library starts its UTF-16 check for a match from start: its longest look-behind back.
    uint32_t CheckStart(uint32_t start) const {
        uint32_t at = start;
        for (uint32_t i = matcher->MaxLookbehind(); i > 0 && at > 0; --i) {
            --at;
            while (at > 0 && IsLowSurrogate(UnitAt(at)))
                --at;
        }
        return at;
    }

    // A unit that the library's UTF-16 check rejects: a high surrogate not followed by a low one, or a low
    // surrogate not preceded by a high one.
    bool IsFault(uint32_t v) const {
        char16_t unit = UnitAt(v);
        if (IsHighSurrogate(unit))
            return v + 1 >= Count() || !IsLowSurrogate(UnitAt(v + 1));
        if (IsLowSurrogate(unit))
            return v == 0 || !IsHighSurrogate(UnitAt(v - 1));
        return false;
    }

    void FindOriginalFaults() {
        for (uint32_t i = 0; i < n; ++i) {
            char16_t unit = buf[headroom + i];
            bool fault = IsHighSurrogate(unit)  ? (i + 1 >= n || !IsLowSurrogate(buf[headroom + i + 1]))
                         : IsLowSurrogate(unit) ? (i == 0 || !IsHighSurrogate(buf[headroom + i - 1]))
                                                : false;
            if (fault)
                lastOriginalFault = int64_t(i);
        }
    }

    // Whether any unit at or after v is a fault. Faults in out are listed; in the untouched rest only the
    // unit at the seam can differ from the original's judgement, because only its left neighbour changed.
    bool HasFaultFrom(uint32_t v) const {
        if (!outFaults.empty() && outFaults.back() >= v)
            return true;
        const uint32_t p = Position();
        if (q < n && v <= p && IsFault(p))
            return true;
        int64_t firstIndex = int64_t(q) + 1 + (v > p + 1 ? int64_t(v) - p - 1 : 0);
        return lastOriginalFault >= firstIndex;
    }

    bool IsOccurrence(uint32_t s, uint32_t e, std::u16string* insert) {
        if (!matcher) {
            // The plain search found it at s in the same text, so the test of the selection succeeds.
            insert->assign(request.replaceWith);
            return true;
        }
        // The search that found s..e had the library check the text from before s to the end, and the text
        // has not changed since.
        const uint32_t origin = WindowOrigin();
        if (!matcher->MatchesRangePrevalidated(Window(), WindowLength(), s - origin, e - origin))
            return false;
        if (!IsOccurrenceAt(s, e))
            return false;
        if (!matcher->SubstituteMatch(Window(), WindowLength(), request.replaceWith, insert))
            return false;
        CutAtFirstZero(*insert);
        return true;
    }

    void Replace(uint32_t s, uint32_t e, const std::u16string& insert) {
        const uint32_t p = Position();
        if (!replacedAny) {
            replacedAny = true;
            spanStart = s; // nothing before s has changed yet
            out.reserve(size_t(n) + n / 8 + insert.size() + 16);
        }
        out.append(buf, headroom + q, s - p);
        out.append(insert);
        q += e - p;
        spanEnd = q;
        if (matcher) {
            // Units whose fault status may have changed: around the old seam and from s - 1 on.
            while (!outFaults.empty() && outFaults.back() + 1 >= p)
                outFaults.pop_back();
            const uint32_t newP = Position();
            uint32_t from = p > 0 ? p - 1 : 0;
            for (uint32_t v = from; v < std::min(p + 1, newP); ++v)
                if (IsFault(v))
                    outFaults.push_back(v);
            uint32_t next = std::max(s > 0 ? s - 1 : 0, std::min(p + 1, newP));
            for (uint32_t v = next; v < newP; ++v)
                if (IsFault(v))
                    outFaults.push_back(v);
        }
        // Copy what the pattern may look back at in front of the untouched rest.
        const uint32_t newP = Position();
        w = std::min(newP, reach);
        if (w < newP && w < headroom && IsLowSurrogate(out[newP - w]))
            ++w; // do not start the window between the two units of a pair
        std::copy(out.end() - w, out.end(), buf.begin() + (headroom + q - w));
    }

    const SearchRequest& request;
    RegexMatcher* matcher; // null for a plain search
    const uint32_t n;      // length of the original text
    uint32_t findLen = 0;
    bool wholeWord = false;
    uint32_t reach = 0;    // units of out copied before the rest
    uint32_t headroom = 0; // room for them at the front of buf
    std::u16string buf;    // headroom, the original text, a terminating zero
    uint32_t q = 0;        // index of the untouched rest in the original text
    uint32_t w = 0;        // units of out copied in front of it
    std::vector<uint32_t> outFaults;
    int64_t lastOriginalFault = -1;
    int lastMatchError = 0;
};

} // namespace

bool ReplaceAll(const SearchRequest& asked, EditTarget& target, SearchReporter* reporter) {
    // Every occurrence in the document, whatever the direction: the direction is for Find Next and Replace.
    SearchRequest request = asked;
    request.flags |= kFindDown;
    target.SetSelection(0, 0);
    const uint32_t findLen = static_cast<uint32_t>(std::char_traits<char16_t>::length(request.findWhat));
    // An empty plain search text finds nothing: one step says so.
    if (!request.useRegex && findLen == 0)
        return FindOrReplace(request, target, reporter, true, true);

    RegexMatcher matcher;
    if (!CompileRequestPattern(request, matcher, reporter))
        return false;
    TextLock lock(target);
    if (!lock.Acquire())
        return false;
    if (lock.count == 0) {
        ReportSearchEnd(request, reporter, false, 0);
        return false;
    }
    ReplaceAllRun run(request, request.useRegex ? &matcher : nullptr, lock.text, lock.count);
    lock.Release();

    bool stopped = false;
    int matchError = 0;
    bool replaced = run.Run(&stopped, &matchError);
    if (!run.firstStepFound) {
        ReportSearchEnd(request, reporter, stopped, matchError);
        return false;
    }
    if (replaced) {
        target.SetSelection(run.spanStart, run.spanEnd);
        ReplaceSelectionOrThrow(target, run.out.c_str() + run.spanStart);
    }
    if (!replaced || !run.lastWasReplacement)
        target.SetSelection(run.lastFoundStart, run.lastFoundEnd);
    target.ScrollCaret();
    // Later steps do not report "not found"; but a Replace All that the library cut short must say so.
    if (stopped && reporter)
        reporter->SearchStopped(RegexErrorMessage(matchError));
    return false;
}
