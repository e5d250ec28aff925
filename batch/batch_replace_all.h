#pragma once
// A batch run (Cyclic Replace, Replace multiple at once) is an exchange on the original text: every match,
// word boundary and look-around is judged on the text as it was before the run, and nothing put in is looked
// at again. Plain Replace All, by contrast, searches on after each replacement in the changed text.
#include <vector>

#include "batch/cyclic_replacement.h"
#include "search/edit_target.h"
#include "search/search_engine.h"

// request: a pattern and replacement made by a batch builder (one group per find text, and a replacement
// that puts a fixed text in for each group); it is a regular expression with the request's case rule, and
// its direction and whole-word bits are not read (whole word lives inside the pattern). The new text of the
// span from the first to the last replaced unit goes to the target as one undoable edit, after which the
// caret stands after the last replacement (at 0 when nothing matched). Reports as Replace All does: not
// found with the pattern when nothing matches, a stop when the library gave up; a pattern that does not
// compile is a list too long for one run. Out of memory throws std::bad_alloc, as Replace All does.
// literals: the same list as plain text, from the builder that made the pattern (null when there is none);
// with it the run scans for the texts itself and gets the library's result without running the pattern.
void BatchReplaceAll(const SearchRequest& request, EditTarget& target, SearchReporter* reporter,
                     const std::vector<BatchLiteral>* literals = nullptr);
