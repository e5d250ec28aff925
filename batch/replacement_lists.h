#pragma once
// The two batch-replacement lists that live for the whole process (owned through EditorState).
#include <string>
#include <vector>

// Classes rather than aliases, so that the state record can name them without this header.
struct CyclicItemList : std::vector<std::u16string> {
    using vector::vector;
};

struct ReplacePair {
    std::u16string find;    // non-empty, at most 511 units
    std::u16string replace; // may be empty, at most 511 units
};

struct ReplacePairList : std::vector<ReplacePair> {
    using vector::vector;
};
