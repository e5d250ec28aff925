#include "search/replace_all.h"

#include "search/regex_matcher.h"
#include "search/regex_occurrences.h"

#include <algorithm>
#include <string>

namespace {

// A plain search text, found left to right without overlaps, and put in literally.
class PlainSource : public OccurrenceSource {
public:
    PlainSource(const SearchRequest& request, const char16_t* text, uint32_t count)
        : request(request), text(text), count(count), insert(request.replaceWith),
          findLen(static_cast<uint32_t>(std::char_traits<char16_t>::length(request.findWhat))) {
        const bool matchCase = (request.flags & kFindMatchCase) != 0;
        first = matchCase ? request.findWhat[0] : FoldAsciiCase(request.findWhat[0]);
        firstUpper = (!matchCase && first >= u'a' && first <= u'z') ? char16_t(first - 32) : first;
    }

    bool Next(uint32_t start, bool, uint32_t* s, uint32_t* e) override {
        const char16_t* end = text + count;
        for (const char16_t* at = text + start; at < end; ++at) {
            // Look for the first unit quickly, then compare in full.
            if (first == firstUpper)
                at = std::char_traits<char16_t>::find(at, end - at, first);
            else
                at = std::find_if(at, end, [&](char16_t u) { return u == first || u == firstUpper; });
            if (!at || at == end)
                return false;
            const uint32_t pos = static_cast<uint32_t>(at - text);
            if (MatchPlainAt(request, text, count, pos)) {
                *s = pos;
                *e = pos + findLen;
                return true;
            }
        }
        return false;
    }

    const std::u16string* Insert(ReplacementRefusal*) override { return &insert; }

private:
    const SearchRequest& request;
    const char16_t* text;
    uint32_t count;
    std::u16string insert;
    uint32_t findLen;
    char16_t first, firstUpper;
};

// A regular expression's occurrences, each replaced by the library's expansion of the replacement.
class RegexSource : public OccurrenceSource {
public:
    RegexSource(RegexMatcher& matcher, const SearchRequest& request, const char16_t* text, uint32_t count)
        : matcher(matcher), occurrences(matcher, text, count, (request.flags & kFindWholeWord) != 0),
          replacement(request.replaceWith), text(text), count(count) {}

    bool Next(uint32_t start, bool notEmptyAtStart, uint32_t* s, uint32_t* e) override {
        return occurrences.Down(start, notEmptyAtStart, s, e);
    }

    const std::u16string* Insert(ReplacementRefusal* refusal) override {
        if (!matcher.SubstituteMatch(text, count, replacement, &insert, &refusal->errorCode)) {
            refusal->replacement = replacement;
            return nullptr;
        }
        CutAtFirstZero(insert);
        return &insert;
    }

    bool StoppedByLimit() const override { return occurrences.StoppedByLimit(); }
    int MatchError() const override { return occurrences.MatchError(); }

private:
    RegexMatcher& matcher;
    RegexOccurrences occurrences;
    const char16_t* replacement;
    const char16_t* text;
    uint32_t count;
    std::u16string insert; // reused: most replacements are short
};

// The one edit a run builds while it goes through the original text: the new text of the span from the
// first occurrence's start to the last one's end, and where the search goes on.
struct PendingEdit {
    std::u16string out;
    uint32_t spanStart = 0, spanEnd = 0;
    bool found = false;
    uint32_t start = 0;           // where the next search begins
    bool notEmptyAtStart = false; // and whether an empty occurrence there counts

    // Puts insert in for the occurrence s..e of text (count units).
    void Add(const char16_t* text, uint32_t count, uint32_t s, uint32_t e, const std::u16string& insert) {
        if (!found) {
            found = true;
            spanStart = spanEnd = s;
            const size_t rest = count - s;
            out.reserve(rest + rest / 8 + insert.size() + 16);
        }
        out.append(text + spanEnd, text + s);
        out.append(insert);
        spanEnd = e;
        // After an empty occurrence the next one may not be empty at the same place.
        start = e;
        notEmptyAtStart = s == e;
    }
};

} // namespace

void ReplaceEveryOccurrence(const SearchRequest& request, EditTarget& target, TextLock& lock, OccurrenceSource& source,
                            SearchReporter* reporter) {
    const char16_t* text = lock.text ? lock.text : u"";
    const uint32_t count = lock.count;
    PendingEdit edit;
    uint32_t s = 0, e = 0;
    while (edit.start <= count && source.Next(edit.start, edit.notEmptyAtStart, &s, &e)) {
        ReplacementRefusal refusal;
        const std::u16string* insert = source.Insert(&refusal);
        if (!insert) {
            lock.Release();
            if (reporter)
                reporter->InvalidReplacement(refusal.replacement.c_str(), RegexErrorMessage(refusal.errorCode));
            return;
        }
        edit.Add(text, count, s, e, *insert);
    }
    const bool stopped = source.StoppedByLimit();
    const int matchError = source.MatchError();
    lock.Release();

    if (!edit.found) {
        ReportSearchEnd(request, reporter, stopped, matchError);
        return;
    }
    target.SetSelection(edit.spanStart, edit.spanEnd);
    ReplaceSelectionOrThrow(target, edit.out.c_str());
    target.ScrollCaret();
    // Replace All says "not found" only when nothing was there; but a run that the library cut short must
    // say so.
    if (stopped && reporter)
        reporter->SearchStopped(RegexErrorMessage(matchError));
}

bool ReplaceAll(const SearchRequest& asked, EditTarget& target, SearchReporter* reporter) {
    // Every occurrence in the document, whatever the direction: the direction is for Find Next and Replace.
    SearchRequest request = asked;
    request.flags |= kFindDown;
    target.SetSelection(0, 0);
    // An empty search text finds nothing: one step says so.
    if (request.findWhat[0] == 0)
        return FindOrReplace(request, target, reporter, true, true);

    RegexMatcher matcher;
    if (!CompileRequestPattern(request, matcher, reporter))
        return false;
    TextLock lock(target);
    if (!lock.Acquire())
        return false;
    const char16_t* text = lock.text ? lock.text : u"";
    if (request.useRegex) {
        RegexSource source(matcher, request, text, lock.count);
        ReplaceEveryOccurrence(request, target, lock, source, reporter);
    } else {
        PlainSource source(request, text, lock.count);
        ReplaceEveryOccurrence(request, target, lock, source, reporter);
    }
    return false;
}
