#pragma once
// Replace All made of the product's own single steps on the original text: Find Next walks the occurrences on
// an unchanged copy, and Replace, on a fresh copy of the original with one occurrence selected, gives the text
// put in for it (so every occurrence is judged and expanded with the original text around it). The in-memory
// Replace All must leave exactly what this leaves: text, selection and messages.
#include "support/memory_edit_target.h"
#include "search/search_engine.h"

// False when the steps cannot tell: Replace did not take an occurrence that Find Next selected (a \K match,
// whose selection alone is no match of the pattern); target is then left as it was. occurrences (when given)
// receives the number of occurrences replaced.
bool ReplaceAllStepwise(const SearchRequest& request, MemoryEditTarget& target, SearchReporter* reporter,
                        size_t* occurrences = nullptr);
