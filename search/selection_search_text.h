#pragma once
// What opening Find or Replace puts into "Find what" from the document's selection.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The selected text as the search text, when it lies on one line and fits the field's limit (in units).
// For a regular expression it is escaped, so that the search finds what was selected; the escaped text must
// fit too. Nothing (the field keeps its text) for an empty selection, one holding a CR or LF, or one too long.
std::optional<std::u16string> SearchTextFromSelection(std::u16string_view selection, bool regex, size_t limit);
