#include "search/selection_search_text.h"

#include "search/regex_matcher.h"

std::optional<std::u16string> SearchTextFromSelection(std::u16string_view selection, bool regex, size_t limit) {
    // Escaping only lengthens the text, so a selection too long as it stands is too long either way; checked
    // first, a whole document selected is not scanned.
    if (selection.empty() || selection.size() > limit)
        return std::nullopt;
    if (selection.find_first_of(u"\r\n") != std::u16string_view::npos)
        return std::nullopt;
    std::u16string text = regex ? EscapeRegex(selection) : std::u16string(selection);
    if (text.size() > limit)
        return std::nullopt;
    return text;
}
