#pragma once
// Replace All done the slow, literal way: one FindOrReplace step after another, each editing the target.
// The in-memory Replace All must leave exactly what this leaves.
#include "search/search_engine.h"

bool ReplaceAllStepwise(const SearchRequest& request, EditTarget& target, SearchReporter* reporter);
