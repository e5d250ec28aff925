#include "replace_all_reference.h"

#include "search/regex_matcher.h"

bool ReplaceAllStepwise(const SearchRequest& asked, EditTarget& target, SearchReporter* reporter) {
    // Replace All covers the whole document: the steps go down whatever the request's direction.
    SearchRequest request = asked;
    request.flags |= kFindDown;
    target.SetSelection(0, 0);
    int stopCode = 0;
    bool first = FindOrReplace(request, target, reporter, true, true, &stopCode);
    bool result = first;
    while (result)
        result = FindOrReplace(request, target, reporter, true, false, &stopCode);
    // Only the first step reports; a later step that the library cut short is still told.
    if (first && stopCode && reporter)
        reporter->SearchStopped(RegexErrorMessage(stopCode));
    return result;
}
