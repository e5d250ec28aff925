#pragma once
// The one edit that Replace All and the batch runs share: every occurrence is found on the original text,
// from the start, and the new text of the span from the first to the last occurrence goes to the target as
// one undoable edit, after which the caret stands after the last replacement.
#include <cstdint>
#include <string>

#include "search/edit_target.h"
#include "search/search_engine.h"

// A replacement the library refused: its error code and the replacement as the user wrote it.
struct ReplacementRefusal {
    int errorCode = 0;
    std::u16string replacement;
};

// Where the occurrences and what is put in for them come from: a plain text, a regular expression, a
// batch list.
class OccurrenceSource {
public:
    virtual ~OccurrenceSource() = default;
    // The first occurrence at or after start in the original text; with notEmptyAtStart an empty one at
    // start does not count (the run has just replaced an empty occurrence there).
    virtual bool Next(uint32_t start, bool notEmptyAtStart, uint32_t* s, uint32_t* e) = 0;
    // The text to put in for the occurrence Next has just found, without a zero unit; null when the
    // library refuses the replacement, which *refusal then describes.
    virtual const std::u16string* Insert(ReplacementRefusal* refusal) = 0;
    // Whether the search ended because the library gave up, and its error code then.
    virtual bool StoppedByLimit() const { return false; }
    virtual int MatchError() const { return 0; }
};

// Runs source over the text lock holds (released before the edit) and makes the edit. Reports: nothing
// found (request's search text), the library giving up (after the edit of what was found before), and a
// replacement the library refuses (then nothing is replaced). Out of memory
// throws std::bad_alloc before the edit or instead of it.
void ReplaceEveryOccurrence(const SearchRequest& request, EditTarget& target, TextLock& lock, OccurrenceSource& source,
                            SearchReporter* reporter);
