/*
 * Turns the pair list into a batch replacement by handing the find and replacement texts to
 * BuildGroups, then sets the info text and whether Replace All may run. An empty list forbids the
 * run; a conflict between pairs only produces a warning.
 */
#include "batch/multiple_replacement.h"

bool FindFirstConflict(const ReplacePairList& pairs, size_t* upper, size_t* lower) {
    const size_t n = pairs.size();
    // Writing the bound as i + 1 < n keeps an empty list from wrapping the unsigned count.
    for (size_t i = 0; i + 1 < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            // Equal find texts count as a conflict too. "ab" before "abc" is reported, but "abc"
            // before "ab" is not, since the longer text is then tried first.
            if (pairs[j].find.find(pairs[i].find) != std::u16string::npos) {
                *upper = i;
                *lower = j;
                return true;
            }
        }
    }
    return false;
}

std::u16string FormatConflictWarning(std::u16string_view conflictTemplate, int upperItem, int lowerItem) {
    std::u16string text = FillNumbers(conflictTemplate.substr(0, kConflictTemplateMaxUnits), {upperItem, lowerItem});
    if (text.size() > kConflictTextMaxUnits)
        text.resize(kConflictTextMaxUnits);
    return text;
}

std::u16string PairEntryText(const ReplacePair& pair) {
    return pair.find + u" >> " + pair.replace;
}

BatchReplacement BuildMultipleReplacement(const ReplacePairList& pairs, int wholeWord, std::u16string_view noPairsText,
                                          std::u16string_view conflictTemplate) {
    BatchReplacement result;
    const size_t n = pairs.size();

    // These views borrow the strings in pairs, which must stay unchanged while BuildGroups reads
    // them.
    std::vector<std::u16string_view> finds;
    std::vector<std::u16string_view> inserts;
    for (const ReplacePair& pair : pairs) {
        finds.push_back(pair.find);
        inserts.push_back(pair.replace);
    }
    BuildGroups(finds, inserts, wholeWord != 0, result);

    if (n == 0) {
        result.infoText = noPairsText.substr(0, kInfoTemplateMaxUnits);
        result.replaceAllAllowed = false;
        return result;
    }
    result.replaceAllAllowed = true;
    size_t upper = 0;
    size_t lower = 0;
    // Positions count from 0 but the warning numbers items from 1: for "cat", "dog", "concat" it
    // names 1 and 3.
    if (FindFirstConflict(pairs, &upper, &lower))
        result.infoText =
            FormatConflictWarning(conflictTemplate, static_cast<int>(upper + 1), static_cast<int>(lower + 1));
    return result;
}
