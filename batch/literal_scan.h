#pragma once
// The batch run's own search when every alternative of its pattern is plain text: a trie of the find texts
// (with case ignored, of ASCII find texts keyed as the library matches them) walked from each position a find text can
// start at, skipping the others through a table of first code units. It finds exactly what the built pattern finds with
// the library: the leftmost occurrence and, among the find texts that occur there, the first in list order (the
// alternation is ordered, not longest), with the same whole-word conditions judged on the same characters.
#include <cstdint>
#include <vector>

#include "batch/cyclic_replacement.h"

// Hashes a trie edge (the parent node in the high half, the folded character in the low) from both halves.
// std::hash of a 64-bit key is its low half where size_t has 32 bits, as in the program's own build: every
// edge of one character would share a bucket, and a list of a thousand long items took minutes to build.
struct TrieEdgeHash {
    size_t operator()(uint64_t edge) const {
        const uint64_t mixed = edge * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(mixed ^ (mixed >> 32));
    }
};

class LiteralScan {
public:
    // False when the list is not one the scan can decide as the library does: an empty find text (an empty
    // alternative hides every later one), a zero unit in a find or insert text (the pattern and replacement
    // strings end there), an insert that is not well-formed UTF-16 (the library refuses the replacement), or
    // ignored case with a find text that is not all ASCII (such lists keep the library's path).
    bool Build(const std::vector<BatchLiteral>& literals, bool ignoreCase);
    // Whether the scan may search text: it must be well-formed UTF-16, as the library requires before it
    // matches anything.
    static bool Accepts(const char16_t* text, uint32_t count);
    // The first occurrence at or after start (a start inside a surrogate pair begins after it): s..e and the
    // index of the literal found.
    bool FindNext(const char16_t* text, uint32_t count, uint32_t start, uint32_t* s, uint32_t* e, uint32_t* index);

private:
    struct Node {
        uint32_t childBegin = 0, childCount = 0; // in edges, sorted by key
        uint32_t termBegin = 0, termCount = 0;   // in terms: the literals that end here, in list order
        uint32_t minBelow = UINT32_MAX;          // the first literal that ends here or further down
    };
    struct Edge {
        uint32_t key;
        uint32_t child;
    };

    static constexpr size_t kMaxVectorFirstUnits = 6;

    // Build's steps, in order. AddFindTexts makes the trie's nodes and its edges unsorted, and gives the node
    // each find text ends at and every node's parent; SortEdges puts each node's edges together, by key;
    // ListTerms lists the literals each node ends; MarkFirstUnits the code units a find text can start with.
    std::vector<uint32_t> AddFindTexts(const std::vector<BatchLiteral>& list, size_t units,
                                       std::vector<uint32_t>* parents);
    void SortEdges(const std::vector<uint32_t>& parents);
    void ListTerms(const std::vector<uint32_t>& ends, const std::vector<uint32_t>& parents);
    void MarkFirstUnits(const std::vector<BatchLiteral>& list);

    // The first position at or after p whose unit can start a find text; count when there is none.
    uint32_t NextCandidate(const char16_t* text, uint32_t count, uint32_t p) const;
    bool MatchAt(const char16_t* text, uint32_t count, uint32_t p, uint32_t* e, uint32_t* index);
    static bool EdgesHold(const BatchLiteral& literal, const char16_t* text, uint32_t count, uint32_t s, uint32_t e);
    uint32_t Key(uint32_t codePoint) const;

    const std::vector<BatchLiteral>* literals = nullptr;
    bool ignoreCase = false;
    std::vector<Node> nodes; // nodes[0] is the root
    std::vector<Edge> edges;
    std::vector<uint32_t> terms;
    std::vector<uint8_t> firstUnits;     // indexed by a code unit: can a find text start with it
    std::vector<char16_t> fewFirstUnits; // the same units listed, when there are only a few
};
