#pragma once
// The list operations of the batch dialogs, on the working list alone; the dialog mirrors each change on its
// list box. A selection is an index, or -1 for none (the list box's own convention).
#include <cstddef>
#include <utility>
#include <vector>

#include "search/search_flags.h"

struct ListEdit {
    bool changed = false;
    int selection = -1; // what the list box selects afterwards (only meaningful when changed)
};

// Up: exchanges the selected entry with the one above it; nothing at the top or without a selection.
template <class T> ListEdit MoveEntryUp(std::vector<T>& list, int selection) {
    if (selection <= 0 || static_cast<size_t>(selection) >= list.size())
        return {};
    std::swap(list[selection - 1], list[selection]);
    return {true, selection - 1};
}

// Down: exchanges the selected entry with the one below it; nothing at the bottom or without a selection.
template <class T> ListEdit MoveEntryDown(std::vector<T>& list, int selection) {
    if (selection < 0 || static_cast<size_t>(selection) + 1 >= list.size())
        return {};
    std::swap(list[selection], list[selection + 1]);
    return {true, selection + 1};
}

// Remove: the entry that moves into the removed one's place is selected; none when the last one went.
template <class T> ListEdit RemoveEntry(std::vector<T>& list, int selection) {
    if (selection < 0 || static_cast<size_t>(selection) >= list.size())
        return {};
    list.erase(list.begin() + selection);
    return {true, static_cast<size_t>(selection) < list.size() ? selection : -1};
}

// The Flags of a batch run's own request: always downwards, whole word only inside the pattern, case as chosen.
inline unsigned BatchRunFlags(unsigned editorFlags, int matchCase) {
    unsigned flags = (editorFlags & ~(kFindWholeWord | kFindMatchCase)) | kFindDown;
    if (matchCase)
        flags |= kFindMatchCase;
    return flags;
}

// The editor's Flags after a run: the dialog's two choices written back, every other bit kept.
inline unsigned BatchStoredFlags(unsigned editorFlags, int matchCase, int wholeWord) {
    unsigned flags = editorFlags & ~(kFindWholeWord | kFindMatchCase);
    if (wholeWord)
        flags |= kFindWholeWord;
    if (matchCase)
        flags |= kFindMatchCase;
    return flags;
}
