#pragma once
// The two batch-replacement lists that live for the whole process (owned through EditorState).
#include <string>
#include <vector>

using CyclicItemList = std::vector<std::u16string>;

struct ReplacePair {
    std::u16string find;    // non-empty, at most 511 units
    std::u16string replace; // may be empty, at most 511 units
};

using ReplacePairList = std::vector<ReplacePair>;
