/*
 * Checks the conversion of four margins between stored hundredths of a millimetre and the unit a
 * dialog works in, thousandths of an inch or the stored unit itself. The first table covers the
 * way to the dialog. The second makes the round trip: MarginsToDialog gives the values shown at
 * first, and MarginsFromDialog needs these next to the dialog's answer to tell which edges
 * changed.
 */
#include "print/margin_units.h"

#include <gtest/gtest.h>

namespace {

struct ToDialogCase {
    MarginUnit unit;
    int32_t stored[4];
    int32_t shown[4];
};

class MarginsShown : public testing::TestWithParam<ToDialogCase> {};

TEST_P(MarginsShown, InTheUnitOfTheLocale) {
    const ToDialogCase& c = GetParam();
    int32_t shown[4];
    MarginsToDialog(c.stored, c.unit, shown);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.shown[i], shown[i]) << "edge " << i;
}

// Small margins can vanish on display: 1 / 2.54 = 0.39 -> 0, while 127 / 2.54 is exactly 50.
INSTANTIATE_TEST_SUITE_P(Units, MarginsShown,
                         testing::Values(
                             // 750 / 2.54 = 295.3 -> 295; 1000 / 2.54 = 393.7 -> 394; 2540 is one inch.
                             ToDialogCase{MarginUnit::ThousandthsOfInch, {750, 1000, 750, 1000}, {295, 394, 295, 394}},
                             ToDialogCase{MarginUnit::ThousandthsOfInch, {0, 2540, 127, 1}, {0, 1000, 50, 0}},
                             ToDialogCase{
                                 MarginUnit::HundredthsOfMillimetre, {750, 1000, 750, 1000}, {750, 1000, 750, 1000}}));

// An index stands for the same edge in all three arrays.
struct FromDialogCase {
    const char* name;
    MarginUnit unit;
    int32_t stored[4];
    int32_t after[4]; // what the dialog gave back
    int32_t result[4];
};

class MarginsTaken : public testing::TestWithParam<FromDialogCase> {};

TEST_P(MarginsTaken, BackInHundredthsOfAMillimetre) {
    const FromDialogCase& c = GetParam();
    int32_t before[4];
    // Computed here rather than listed in the table, so an edge counts as unchanged only if its
    // "after" value equals this result, such as 295 for a stored 750.
    MarginsToDialog(c.stored, c.unit, before);
    int32_t result[4];
    MarginsFromDialog(c.stored, before, c.after, c.unit, result);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c.result[i], result[i]) << "edge " << i;
}

// Each edge is decided on its own: in the second row 1000 becomes 2540 and 500 becomes 1270, but
// the untouched 394 returns the stored 1000, where converting it would give 1000.76 -> 1001.
INSTANTIATE_TEST_SUITE_P(Units, MarginsTaken,
                         testing::Values(
                             // Unchanged edges keep the stored value: 295 thousandths would come back as 749, not 750.
                             FromDialogCase{"UnchangedInchesKeepTheStoredValue",
                                            MarginUnit::ThousandthsOfInch,
                                            {750, 1000, 750, 1000},
                                            {295, 394, 295, 394},
                                            {750, 1000, 750, 1000}},
                             FromDialogCase{"ChangedInchesAreConverted",
                                            MarginUnit::ThousandthsOfInch,
                                            {750, 1000, 750, 1000},
                                            {1000, 394, 500, 0},
                                            {2540, 1000, 1270, 0}},
                             FromDialogCase{"MillimetresTakenAsTheyAre",
                                            MarginUnit::HundredthsOfMillimetre,
                                            {750, 1000, 750, 1000},
                                            {2000, 1000, 5, 1000},
                                            {2000, 1000, 5, 1000}}),
                         [](const testing::TestParamInfo<FromDialogCase>& info) { return info.param.name; });

} // namespace
