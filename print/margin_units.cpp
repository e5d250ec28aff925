/*
 * Converts the four margins between the stored unit and the dialog's, one edge at a time.
 */
#include "print/margin_units.h"

#include "shell/size_arithmetic.h"

namespace {

constexpr int32_t kHundredthsOfMmPerInch = 2540;
constexpr int32_t kThousandthsPerInch = 1000;

} // namespace

void MarginsToDialog(const int32_t stored[4], MarginUnit unit, int32_t shown[4]) {
    for (int i = 0; i < 4; ++i)
        shown[i] = unit == MarginUnit::HundredthsOfMillimetre
                       ? stored[i]
                       : MulDivRound(stored[i], kThousandthsPerInch, kHundredthsOfMmPerInch);
}

void MarginsFromDialog(const int32_t stored[4], const int32_t shownBefore[4], const int32_t shownAfter[4],
                       MarginUnit unit, int32_t result[4]) {
    for (int i = 0; i < 4; ++i) {
        // Converting back could shift a margin: 2000 shows as 787 thousandths and would return as
        // 1999. Each edge is read before its slot is written, so result may be the same array as
        // stored.
        if (shownAfter[i] == shownBefore[i])
            result[i] = stored[i];
        else if (unit == MarginUnit::HundredthsOfMillimetre)
            result[i] = shownAfter[i];
        else
            result[i] = MulDivRound(shownAfter[i], kHundredthsOfMmPerInch, kThousandthsPerInch);
    }
}
