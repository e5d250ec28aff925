/*
 * Checks the list edits (up, down, remove) and the two functions that derive search flags for a
 * batch run and for storing afterwards. Each edit case works on its own copy of the list through
 * one shared checker. In the flag tables 0x01 is the downward direction, 0x02 whole word and 0x04
 * match case.
 */
#include "batch/list_edits.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using List = std::vector<std::string>;

struct EditCase {
    const char* name;
    List before;
    int selection;
    bool changed;
    // Compared only when changed is true; the 0 in the other rows is a filler.
    int newSelection;
    List after;
};

void CheckEdit(const EditCase& c, ListEdit (*edit)(List&, int)) {
    List list = c.before;
    const ListEdit result = edit(list, c.selection);
    EXPECT_EQ(result.changed, c.changed) << c.name;
    if (c.changed) {
        EXPECT_EQ(result.selection, c.newSelection) << c.name;
    }
    // Checked for refused edits too, since they must leave the list as it was.
    EXPECT_EQ(list, c.after) << c.name;
}

// The selection follows the moved entry: c goes from index 2 to 1.
TEST(ListEdits, Up) {
    const EditCase cases[] = {
        {"NoSelection", {"a", "b", "c"}, -1, false, 0, {"a", "b", "c"}},
        {"First", {"a", "b", "c"}, 0, false, 0, {"a", "b", "c"}},
        {"Index2", {"a", "b", "c"}, 2, true, 1, {"a", "c", "b"}},
        {"Index1", {"a", "b", "c"}, 1, true, 0, {"b", "a", "c"}},
        {"PastTheEnd", {"a", "b"}, 2, false, 0, {"a", "b"}},
        {"Empty", {}, 0, false, 0, {}},
    };
    for (const EditCase& c : cases)
        CheckEdit(c, &MoveEntryUp<std::string>);
}

TEST(ListEdits, Down) {
    const EditCase cases[] = {
        {"NoSelection", {"a", "b", "c"}, -1, false, 0, {"a", "b", "c"}},
        {"Last", {"a", "b", "c"}, 2, false, 0, {"a", "b", "c"}},
        {"First", {"a", "b", "c"}, 0, true, 1, {"b", "a", "c"}},
        {"Middle", {"a", "b", "c"}, 1, true, 2, {"a", "c", "b"}},
        {"Single", {"a"}, 0, false, 0, {"a"}},
    };
    for (const EditCase& c : cases)
        CheckEdit(c, &MoveEntryDown<std::string>);
}

// The index stays and now names the next entry: removing b from a, b, c leaves 1, which is c.
// After removing the last entry no such index exists, hence -1.
TEST(ListEdits, Remove) {
    const EditCase cases[] = {
        {"NoSelection", {"a", "b"}, -1, false, 0, {"a", "b"}},
        {"First", {"a", "b", "c"}, 0, true, 0, {"b", "c"}},
        {"Middle", {"a", "b", "c"}, 1, true, 1, {"a", "c"}},
        {"LastLeavesNoSelection", {"a", "b", "c"}, 2, true, -1, {"a", "b"}},
        {"Only", {"a"}, 0, true, -1, {}},
        {"PastTheEnd", {"a"}, 1, false, 0, {"a"}},
    };
    for (const EditCase& c : cases)
        CheckEdit(c, &RemoveEntry<std::string>);
}

// For 0x06 with case on, 0x02 is dropped, 0x04 kept and 0x01 added, giving 0x05.
TEST(BatchFlags, RunRequestIsDownwardsWithCaseAsChosen) {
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

// Unlike the run request, this never adds the direction bit: 0x06 with only whole word chosen
// gives 0x02.
TEST(BatchFlags, StoredFlagsKeepDirectionAndTakeBothChoices) {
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
