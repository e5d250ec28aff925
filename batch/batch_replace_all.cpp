#include "batch/batch_replace_all.h"

#include "batch/literal_scan.h"
#include "search/regex_matcher.h"
#include "search/regex_occurrences.h"
#include "search/replace_all.h"
#include "search/text_positions.h"

#include <string>
#include <vector>

namespace {

// A list of plain texts, scanned for directly: the same occurrences as the pattern's, found without trying
// every alternative of the pattern at every position, and each literal's own text put in.
class LiteralSource : public OccurrenceSource {
public:
    LiteralSource(LiteralScan& scan, const std::vector<BatchLiteral>& literals, const char16_t* text, uint32_t count)
        : scan(scan), literals(literals), text(text), count(count) {}

    bool Next(uint32_t start, bool, uint32_t* s, uint32_t* e) override {
        while (scan.FindNext(text, count, start, s, e, &index)) {
            // A find text that begins with an LF or ends with a CR is no occurrence inside a CR LF.
            if (!SplitsCharacterAt(text, count, *s) && !SplitsCharacterAt(text, count, *e))
                return true;
            start = NextCodePoint(text, count, *s);
        }
        return false;
    }
    const std::u16string* Insert(ReplacementRefusal*) override { return &literals[index].insert; }

private:
    LiteralScan& scan;
    const std::vector<BatchLiteral>& literals;
    const char16_t* text;
    uint32_t count;
    uint32_t index = 0;
};

// The library's path. The expansion of a batch replacement depends only on the group that matched (each
// group's text is put in literally), so each group's text is expanded once, when it is first needed.
class PatternSource : public OccurrenceSource {
public:
    PatternSource(RegexMatcher& matcher, const SearchRequest& request, const std::vector<BatchLiteral>* literals,
                  const char16_t* text, uint32_t count)
        : matcher(matcher), occurrences(matcher, text, count, false), request(request), literals(literals), text(text),
          count(count) {}

    bool Next(uint32_t start, bool notEmptyAtStart, uint32_t* s, uint32_t* e) override {
        return occurrences.Down(start, notEmptyAtStart, s, e);
    }

    const std::u16string* Insert(ReplacementRefusal* refusal) override {
        const uint32_t group = matcher.MatchedGroup();
        if (group >= known.size()) {
            known.resize(group + 1, false);
            inserts.resize(group + 1);
        }
        if (!known[group]) {
            if (!matcher.SubstituteMatch(text, count, request.replaceWith, &inserts[group], &refusal->errorCode)) {
                // Only a text the library cannot insert at all gets here (half a surrogate pair): the box
                // names the item's own text, not the built replacement.
                refusal->replacement = literals && group >= 1 && group <= literals->size()
                                           ? (*literals)[group - 1].insert
                                           : std::u16string(request.replaceWith);
                return nullptr;
            }
            CutAtFirstZero(inserts[group]);
            known[group] = true;
        }
        return &inserts[group];
    }

    bool StoppedByLimit() const override { return occurrences.StoppedByLimit(); }
    int MatchError() const override { return occurrences.MatchError(); }

private:
    RegexMatcher& matcher;
    RegexOccurrences occurrences;
    const SearchRequest& request;
    const std::vector<BatchLiteral>* literals;
    const char16_t* text;
    uint32_t count;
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
    LiteralScan scan;
    bool scanning = literals && matcher.CaptureCount() == literals->size() && scan.Build(*literals, ignoreCase);
    TextLock lock(target);
    if (!lock.Acquire())
        return;
    const char16_t* text = lock.text ? lock.text : u"";
    if (scanning && !LiteralScan::Accepts(text, lock.count))
        scanning = false; // the library refuses such a text; its own path says so as it always has
    if (scanning) {
        LiteralSource source(scan, *literals, text, lock.count);
        ReplaceEveryOccurrence(request, target, lock, source, reporter);
    } else {
        PatternSource source(matcher, request, literals, text, lock.count);
        ReplaceEveryOccurrence(request, target, lock, source, reporter);
    }
}
