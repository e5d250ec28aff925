#include "batch/batch_replace_all.h"

#include "batch/literal_scan.h"
#include "search/regex_matcher.h"
#include "search/text_positions.h"

#include <string>
#include <vector>

namespace {

// The expansion of a batch replacement depends only on the group that matched (each group's text is put
// in literally), so each group's text is expanded once, when it is first needed.
class GroupInserts {
public:
    // The text to put in for the match the matcher has just made; null when the library refuses it.
    const std::u16string* For(RegexMatcher& matcher, const char16_t* text, uint32_t count,
                              const char16_t* replacement) {
        const uint32_t group = matcher.MatchedGroup();
        if (group >= known.size()) {
            known.resize(group + 1, false);
            inserts.resize(group + 1);
        }
        if (!known[group]) {
            if (!matcher.SubstituteMatch(text, count, replacement, &inserts[group]))
                return nullptr;
            CutAtFirstZero(inserts[group]);
            known[group] = true;
        }
        return &inserts[group];
    }

private:
    std::vector<bool> known;
    std::vector<std::u16string> inserts;
};

} // namespace

void BatchReplaceAll(const SearchRequest& request, EditTarget& target, SearchReporter* reporter,
                     const std::vector<BatchLiteral>* literals) {
    target.SetSelection(0, 0);
    const bool ignoreCase = (request.flags & kFindMatchCase) == 0;
    RegexMatcher matcher;
    if (!matcher.Compile(request.findWhat, ignoreCase, nullptr)) {
        // The pattern is built from escaped literals, so only the library's limits can refuse it.
        if (reporter)
            reporter->ListTooLong();
        return;
    }
    // A list of plain texts is scanned for directly: the same occurrences, found without trying every
    // alternative of the pattern at every position.
    LiteralScan scan;
    bool scanning = literals && matcher.CaptureCount() == literals->size() && scan.Build(*literals, ignoreCase);
    TextLock lock(target);
    if (!lock.Acquire())
        return;
    const char16_t* text = lock.text;
    const uint32_t count = lock.count;
    if (scanning && text && !LiteralScan::Accepts(text, count))
        scanning = false; // the library refuses such a text; its own path says so as it always has

    GroupInserts inserts;
    std::u16string out; // the new text of the original's span spanStart..spanEnd
    uint32_t spanStart = 0, spanEnd = 0;
    bool replaced = false;
    bool checked = false; // the library has checked the text's UTF-16
    bool found = false;
    uint32_t lastStart = 0, lastEnd = 0; // the last occurrence, while it is not replaced
    bool stopped = false;
    int matchError = 0;
    uint32_t start = 0;
    while (text && start <= count) {
        uint32_t s = 0, e = 0, index = 0;
        bool match;
        if (scanning) {
            match = scan.FindNext(text, count, start, &s, &e, &index);
        } else {
            // The text does not change during the run, so one check of its UTF-16 covers every later search.
            match = checked ? matcher.FindNextPrevalidated(text, count, start, &s, &e)
                            : matcher.FindNext(text, count, start, &s, &e);
        }
        if (!match) {
            stopped = !scanning && matcher.StoppedByLimit();
            matchError = scanning ? 0 : matcher.LastMatchError();
            break;
        }
        checked = true;
        if (SplitsCharacterAt(text, count, s) || SplitsCharacterAt(text, count, e)) {
            start = NextCodePoint(text, count, s);
            continue;
        }
        found = true;
        start = e;
        const std::u16string* insert =
            scanning ? &(*literals)[index].insert : inserts.For(matcher, text, count, request.replaceWith);
        if (!insert) {
            lastStart = s;
            lastEnd = e;
            continue;
        }
        if (!replaced) {
            replaced = true;
            spanStart = spanEnd = s;
            const size_t rest = count - s;
            out.reserve(rest + rest / 8 + insert->size() + 16);
        }
        out.append(text + spanEnd, text + s);
        out.append(*insert);
        spanEnd = e;
        lastStart = lastEnd = 0;
    }
    lock.Release();

    if (!found) {
        ReportSearchEnd(request, reporter, stopped, matchError);
        return;
    }
    if (replaced) {
        target.SetSelection(spanStart, spanEnd);
        ReplaceSelectionOrThrow(target, out.c_str());
    }
    if (lastEnd > lastStart)
        target.SetSelection(lastStart, lastEnd);
    target.ScrollCaret();
    if (stopped && reporter)
        reporter->SearchStopped(RegexErrorMessage(matchError));
}
