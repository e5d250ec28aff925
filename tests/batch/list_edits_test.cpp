/*
 * Checks the batch list's move and remove edits and the two functions that derive search flags
 * from the dialog's choices. Each test walks a table of cases. The edit tests pass each row and
 * the edit as a function pointer to one shared checker, which runs it on a copy of the list, while
 * the flag tests compare the returned bits directly.
 */
#include "batch/list_edits.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using List = std::vector<std::string>;

// An edit of the list before with the entry selection selected: whether it changed the list, the new
// selection (read only when it did) and the list after it.
struct EditCase {
    const char* name;
    List before;
    int selection;
    bool changed = false;
    int newSelection = 0;
    // Absent and empty differ: the removal case "Only" gives List{} to demand an empty list, while
    // leaving this out demands the list unchanged.
    std::optional<List> after = std::nullopt; // absent: the list as it was
};

void CheckEdit(const EditCase& c, ListEdit (*edit)(List&, int)) {
    // The edit works in place, so it gets a copy; c.before must stay intact as the fallback
    // expectation below.
    List list = c.before;
    const ListEdit result = edit(list, c.selection);
    EXPECT_EQ(result.changed, c.changed) << c.name;
    if (c.changed) {
        EXPECT_EQ(result.selection, c.newSelection) << c.name;
    }
    // Checked for refused edits too, so an edit that reports no change but touches the list fails.
    EXPECT_EQ(list, c.after.value_or(c.before)) << c.name;
}

TEST(ListEdits, Up) {
    // Selection 2 in a list of two equals its size and must be refused, as must 0 in an empty
    // list. Index1 leaves newSelection at its default, which is the expected 1 - 1 = 0.
    const EditCase cases[] = {
        {.name = "NoSelection", .before = {"a", "b", "c"}, .selection = -1},
        {.name = "First", .before = {"a", "b", "c"}, .selection = 0},
        {.name = "Index2",
         .before = {"a", "b", "c"},
         .selection = 2,
         .changed = true,
         .newSelection = 1,
         .after = List{"a", "c", "b"}},
        {.name = "Index1", .before = {"a", "b", "c"}, .selection = 1, .changed = true, .after = List{"b", "a", "c"}},
        {.name = "PastTheEnd", .before = {"a", "b"}, .selection = 2},
        {.name = "Empty", .before = {}, .selection = 0},
    };
    for (const EditCase& c : cases)
        CheckEdit(c, &MoveEntryUp<std::string>);
}

TEST(ListEdits, Down) {
    const EditCase cases[] = {
        {.name = "NoSelection", .before = {"a", "b", "c"}, .selection = -1},
        {.name = "Last", .before = {"a", "b", "c"}, .selection = 2},
        {.name = "First",
         .before = {"a", "b", "c"},
         .selection = 0,
         .changed = true,
         .newSelection = 1,
         .after = List{"b", "a", "c"}},
        {.name = "Middle",
         .before = {"a", "b", "c"},
         .selection = 1,
         .changed = true,
         .newSelection = 2,
         .after = List{"a", "c", "b"}},
        {.name = "Single", .before = {"a"}, .selection = 0},
    };
    for (const EditCase& c : cases)
        CheckEdit(c, &MoveEntryDown<std::string>);
}

TEST(ListEdits, Remove) {
    // The selection keeps its index and so lands on the following entry: removing "b" at 1 from a,
    // b, c leaves 1, now "c". Removing the last entry gives -1, not the entry before it.
    const EditCase cases[] = {
        {.name = "NoSelection", .before = {"a", "b"}, .selection = -1},
        {.name = "First", .before = {"a", "b", "c"}, .selection = 0, .changed = true, .after = List{"b", "c"}},
        {.name = "Middle",
         .before = {"a", "b", "c"},
         .selection = 1,
         .changed = true,
         .newSelection = 1,
         .after = List{"a", "c"}},
        {.name = "LastLeavesNoSelection",
         .before = {"a", "b", "c"},
         .selection = 2,
         .changed = true,
         .newSelection = -1,
         .after = List{"a", "b"}},
        {.name = "Only", .before = {"a"}, .selection = 0, .changed = true, .newSelection = -1, .after = List{}},
        {.name = "PastTheEnd", .before = {"a"}, .selection = 1},
    };
    for (const EditCase& c : cases)
        CheckEdit(c, &RemoveEntry<std::string>);
}

TEST(BatchFlags, RunRequestIsDownwardsWithCaseAsChosen) {
    // Bit 0x01 is set whatever the editor had, 0x02 is dropped and 0x04 comes from matchCase
    // alone: 0x06 with matchCase 1 loses 0x02, keeps 0x04 and gains 0x01, giving 0x05.
    struct Case {
        unsigned editorFlags;
        int matchCase;
        unsigned expected;
    } const cases[] = {
        {0x00, 0, 0x01}, {0x00, 1, 0x05},
        {0x07, 0, 0x01},                  // whole word never reaches the engine, case follows the dialog
        {0x06, 1, 0x05}, {0x21, 0, 0x21}, // other bits are copied
    };
    for (const Case& c : cases)
        EXPECT_EQ(BatchRunFlags(c.editorFlags, c.matchCase), c.expected) << std::hex << c.editorFlags;
}

TEST(BatchFlags, StoredFlagsKeepDirectionAndTakeBothChoices) {
    // Unlike the run's flags, 0x01 is not forced, so 0x00 with neither choice stays 0x00. Old
    // choices are overwritten, not merged: 0x06 with only whole word chosen loses 0x04 and gives
    // 0x02.
    struct Case {
        unsigned editorFlags;
        int matchCase;
        int wholeWord;
        unsigned expected;
    } const cases[] = {
        {0x00, 0, 0, 0x00}, {0x00, 1, 0, 0x04}, {0x00, 0, 1, 0x02},
        {0x01, 1, 1, 0x07}, {0x07, 0, 0, 0x01}, // the direction bit stays as it was
        {0x06, 0, 1, 0x02},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BatchStoredFlags(c.editorFlags, c.matchCase, c.wholeWord), c.expected) << std::hex << c.editorFlags;
}

} // namespace
