#pragma once
// The page margins are kept (in EditorState and the registry) in hundredths of a millimetre, the unit the
// print job converts. The Page Setup dialog is opened in the unit of the user's locale: hundredths of a
// millimetre in metric locales, thousandths of an inch otherwise, and its values are converted on the way
// in and out.
#include <cstdint>

enum class MarginUnit {
    HundredthsOfMillimetre,
    ThousandthsOfInch,
};

// stored: left, top, right, bottom in hundredths of a millimetre; shown: the same in `unit`.
void MarginsToDialog(const int32_t stored[4], MarginUnit unit, int32_t shown[4]);

// The margins after the dialog. An edge the dialog gave back unchanged keeps its stored value, so that
// opening and closing the dialog in inches never moves a margin by a rounding step.
void MarginsFromDialog(const int32_t stored[4], const int32_t shownBefore[4], const int32_t shownAfter[4],
                       MarginUnit unit, int32_t result[4]);
