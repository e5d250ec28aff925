/*
 * Turns the ordered pair list into the pattern and replacement that BuildGroups writes into a
 * BatchReplacement, then sets the info text and whether Replace All may run. An empty list gives
 * the no-pairs text and forbids the run; a conflict only adds a warning, and the run stays
 * allowed.
 */
#include "batch/multiple_replacement.h"

namespace {

void AppendDecimal(std::u16string& out, long long value) {
    for (char c : std::to_string(value))
        out.push_back(static_cast<char16_t>(c));
}

} // namespace

bool FindFirstConflict(const ReplacePairList& pairs, size_t* upper, size_t* lower) {
    const size_t n = pairs.size();
    // Written as i + 1 < n because n - 1 would wrap around for an empty list.
    for (size_t i = 0; i + 1 < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            // Equal find texts count as a conflict too. With finds "cat", "dog", "catalog" the
            // result is upper 0, lower 2.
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
    const std::u16string_view format = conflictTemplate.substr(0, kConflictTemplateMaxUnits);
    const int numbers[2] = {upperItem, lowerItem};
    int used = 0;
    std::u16string text;
    for (size_t k = 0; k < format.size(); ++k) {
        if (format[k] == u'%' && k + 1 < format.size()) {
            if (format[k + 1] == u'%') {
                text.push_back(u'%');
                ++k;
                continue;
            }
            // Once both numbers are used, a further %d is copied as it stands, as is a lone % at
            // the end.
            if (format[k + 1] == u'd' && used < 2) {
                AppendDecimal(text, numbers[used++]);
                ++k;
                continue;
            }
        }
        text.push_back(format[k]);
    }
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

    // These views borrow the strings in pairs, so pairs must stay unchanged until BuildGroups
    // returns.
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
    // Positions count from 0 but the user sees items from 1: positions 0 and 2 are shown as 1 and
    // 3.
    if (FindFirstConflict(pairs, &upper, &lower))
        result.infoText =
            FormatConflictWarning(conflictTemplate, static_cast<int>(upper + 1), static_cast<int>(lower + 1));
    return result;
}
