#include "replace_all_reference.h"

#include "search/regex_matcher.h"

#include <string>
#include <vector>

namespace {

struct Piece {
    uint32_t start, end;
    std::u16string insert;
};

// Forwards what a step reported, except "not found": a step that finds nothing more is how the walk ends.
void Forward(const RecordingReporter& from, SearchReporter* to) {
    if (!to)
        return;
    for (const RecordedSearchMessage& m : from.messages) {
        switch (m.kind) {
        case SearchMessageKind::InvalidExpression: to->InvalidExpression(m.subject.c_str(), m.detail); break;
        case SearchMessageKind::InvalidReplacement: to->InvalidReplacement(m.subject.c_str(), m.detail); break;
        case SearchMessageKind::SearchStopped: to->SearchStopped(m.detail); break;
        case SearchMessageKind::ListTooLong: to->ListTooLong(); break;
        case SearchMessageKind::NotFound: break;
        }
    }
}

bool Has(const RecordingReporter& reporter, SearchMessageKind kind) {
    for (const RecordedSearchMessage& m : reporter.messages)
        if (m.kind == kind)
            return true;
    return false;
}

} // namespace

bool ReplaceAllStepwise(const SearchRequest& asked, MemoryEditTarget& target, SearchReporter* reporter,
                        size_t* occurrences) {
    if (occurrences)
        *occurrences = 0;
    // Replace All covers the whole document: the steps go down whatever the request's direction, and end
    // at its end whatever the request says of wrapping around.
    SearchRequest request = asked;
    request.flags |= kFindDown;
    request.wrapAround = false;
    const std::u16string original = target.text;
    const uint32_t count = static_cast<uint32_t>(original.size());

    // Replace on a fresh copy of the original with s..e selected: the text it puts in there, if it takes it.
    auto replaceOn = [&](uint32_t s, uint32_t e, std::u16string* insert, RecordingReporter* said) {
        MemoryEditTarget copy(original);
        copy.SetSelection(s, e);
        FindOrReplace(request, copy, said, true, true);
        if (copy.replaceCount != 1)
            return false;
        *insert = copy.text.substr(s, copy.text.size() - count + (e - s));
        return true;
    };

    std::vector<Piece> pieces;
    // The caret at 0 may stand at an empty occurrence itself, which Find Next from there would not find.
    RecordingReporter first;
    std::u16string insert;
    if (replaceOn(0, 0, &insert, &first))
        pieces.push_back({0, 0, insert});
    if (Has(first, SearchMessageKind::InvalidExpression) || Has(first, SearchMessageKind::InvalidReplacement)) {
        target.SetSelection(0, 0);
        Forward(first, reporter);
        return true;
    }

    MemoryEditTarget walker(original);
    walker.SetSelection(0, 0);
    int stopCode = 0;
    RecordingReporter walk;
    while (FindOrReplace(request, walker, &walk, false, true, &stopCode)) {
        const uint32_t s = walker.selStart, e = walker.selEnd;
        RecordingReporter said;
        if (!replaceOn(s, e, &insert, &said)) {
            if (Has(said, SearchMessageKind::InvalidReplacement)) {
                target.SetSelection(0, 0);
                Forward(said, reporter);
                return true;
            }
            return false;
        }
        pieces.push_back({s, e, insert});
    }

    target.SetSelection(0, 0);
    if (pieces.empty()) {
        // What the first Find Next would have said: not found, or that the library gave up.
        if (reporter) {
            if (stopCode)
                reporter->SearchStopped(RegexErrorMessage(stopCode));
            else
                reporter->NotFound(request.findWhat);
        }
        return true;
    }
    std::u16string text;
    uint32_t at = 0, caret = 0;
    for (const Piece& piece : pieces) {
        text.append(original, at, piece.start - at);
        text += piece.insert;
        caret = static_cast<uint32_t>(text.size());
        at = piece.end;
    }
    text.append(original, at, std::u16string::npos);
    target.text = text;
    target.SetSelection(caret, caret);
    if (occurrences)
        *occurrences = pieces.size();
    if (stopCode && reporter)
        reporter->SearchStopped(RegexErrorMessage(stopCode));
    return true;
}
