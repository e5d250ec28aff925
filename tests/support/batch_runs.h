#pragma once
// A batch run as the commands make it, on an in-memory edit target: the request they give the engine, and
// the whole outcome of one run with the builder's literals (the scan) or without them (the library).
#include <string>
#include <vector>

#include "batch/batch_replace_all.h"
#include "batch/cyclic_replacement.h"
#include "batch/list_edits.h"
#include "support/memory_edit_target.h"
#include "search/search_engine.h"

// Regular expression, downwards, case as chosen; whole word never reaches the engine.
inline SearchRequest BatchRequest(const BatchReplacement& built, bool matchCase) {
    SearchRequest request;
    request.flags = BatchRunFlags(kFindWholeWord, matchCase);
    request.findWhat = built.pattern.c_str();
    request.replaceWith = built.replacement.c_str();
    request.useRegex = true;
    return request;
}

struct BatchOutcome {
    std::u16string text;
    std::vector<RecordedSearchMessage> messages;
    int edits;
    uint32_t selStart, selEnd;
    bool operator==(const BatchOutcome& other) const {
        if (text != other.text || edits != other.edits || selStart != other.selStart || selEnd != other.selEnd ||
            messages.size() != other.messages.size())
            return false;
        for (size_t k = 0; k < messages.size(); ++k) {
            const RecordedSearchMessage& a = messages[k];
            const RecordedSearchMessage& b = other.messages[k];
            // A refused replacement is named by the item's own text where the run has the list, and by the
            // built replacement where it has only the pattern (the library's path without literals).
            const bool sameSubject = a.subject == b.subject || a.kind == SearchMessageKind::InvalidReplacement;
            if (a.kind != b.kind || a.detail != b.detail || !sameSubject)
                return false;
        }
        return true;
    }
};

inline BatchOutcome RunBatch(const BatchReplacement& built, const std::u16string& text, bool matchCase,
                             bool withLiterals) {
    MemoryEditTarget target(text);
    RecordingReporter reporter;
    BatchReplaceAll(BatchRequest(built, matchCase), target, &reporter, withLiterals ? &built.literals : nullptr);
    return {target.text, reporter.messages, target.replaceCount, target.selStart, target.selEnd};
}
