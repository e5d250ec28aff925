#pragma once
// Replace multiple at once: an ordered pair list becomes one alternation pattern (one group per pair, in list
// order) and one conditional replacement string, plus the Info box text that warns about the first pair
// that an earlier pair hides.
#include <string>
#include <string_view>

#include "batch/cyclic_replacement.h"
#include "batch/replacement_lists.h"

// The warning template comes through a 256-unit buffer and is formatted into 512 units.
inline constexpr size_t kConflictTemplateMaxUnits = 255;
inline constexpr size_t kConflictTextMaxUnits = 511;

// noPairsText: IDS_MULTIPLE_TOO_FEW; conflictTemplate: IDS_MULTIPLE_CONFLICT ("... Item %d and item %d ...").
BatchReplacement BuildMultipleReplacement(const ReplacePairList& pairs, int wholeWord, std::u16string_view noPairsText,
                                          std::u16string_view conflictTemplate);

// The first positions i < j (counted from 0) where the find text of pair i lies inside that of pair j,
// scanning i upwards and, for each i, j upwards; false when no pairs conflict.
bool FindFirstConflict(const ReplacePairList& pairs, size_t* upper, size_t* lower);

// Fills the two %d of the warning template with the item numbers, "%%" giving one "%", cut to 511 units.
std::u16string FormatConflictWarning(std::u16string_view conflictTemplate, int upperItem, int lowerItem);

// The list-box entry of a pair: its find text, " >> ", its replacement text.
std::u16string PairEntryText(const ReplacePair& pair);
