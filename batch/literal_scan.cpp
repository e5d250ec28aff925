#include "batch/literal_scan.h"

#include <algorithm>
#include <array>
#include <utility>
#include <bit>
#include <string>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "document/utf_convert.h"
#include "search/regex_matcher.h"
#include "search/text_positions.h"
#include "search/word_characters.h"

namespace {

#if defined(__SSE2__)
inline __m128i Load(const char16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
#endif

uint32_t CodePointOf(char16_t high, char16_t low) {
    return 0x10000 + ((static_cast<uint32_t>(high) - 0xD800) << 10) + (static_cast<uint32_t>(low) - 0xDC00);
}

char16_t FirstUnitOf(uint32_t codePoint) {
    return codePoint < 0x10000 ? static_cast<char16_t>(codePoint)
                               : static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
}

// The code points of a well-formed text, in order.
template <class Visit> void ForEachCodePoint(const std::u16string& text, Visit visit) {
    for (size_t k = 0; k < text.size(); ++k) {
        if (IsHighSurrogate(text[k]) && k + 1 < text.size() && IsLowSurrogate(text[k + 1])) {
            visit(CodePointOf(text[k], text[k + 1]));
            ++k;
        } else {
            visit(static_cast<uint32_t>(text[k]));
        }
    }
}

// Caseless matching of ASCII find texts as the library does it: each character's key is the smallest ASCII
// character it matches caselessly (itself when none). Besides the ASCII letters' other cases the library
// matches a few other characters with ASCII ones (the Kelvin sign with k, the long s with s), so the whole
// code space is put to the library once and the keys are read off its answers.
class AsciiCaseKeys {
public:
    AsciiCaseKeys() {
        // One group per ASCII character, in order: the first that matches a character is its key.
        RegexMatcher groups;
        std::u16string pattern;
        for (char16_t c = 1; c < 0x80; ++c)
            pattern += (c == 1 ? u"(" : u")|(") + EscapeRegex(std::u16string(1, c));
        pattern += u")";
        if (!groups.Compile(pattern.c_str(), true, nullptr))
            return;
        for (uint32_t c = 0; c < bmp.size(); ++c)
            bmp[c] = static_cast<char16_t>(c);
        auto keyOf = [&](const char16_t* units, uint32_t length) -> uint32_t {
            return groups.MatchesRange(units, length, 0, length) ? groups.MatchedGroup() : 0;
        };
        for (char16_t c = 1; c < 0x80; ++c)
            bmp[c] = static_cast<char16_t>(keyOf(&c, 1));

        // The other characters that match any ASCII one, found in one pass over all of them.
        std::u16string all;
        all.reserve(0x220000);
        for (uint32_t c = 0x80; c < 0x110000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            if (c < 0x10000) {
                all.push_back(static_cast<char16_t>(c));
            } else {
                all.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
                all.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
            }
        }
        // The run of characters before each one is skipped in one go, and the last match is the end of the
        // text, so that no position is tried twice (a match tried at every position of the million would cost
        // a noticeable moment on the first caseless run; this way it is some 35 ms, once).
        RegexMatcher anyAscii;
        if (!anyAscii.Compile(u"[^\\x{1}-\\x{7F}]*+(?:([\\x{1}-\\x{7F}])|\\z)", true, nullptr))
            return;
        uint32_t start = 0, s = 0, e = 0;
        const uint32_t count = static_cast<uint32_t>(all.size());
        while (start < count && anyAscii.FindNext(all.data(), count, start, &s, &e) && anyAscii.MatchedGroup() == 1) {
            s = (e >= 2 && IsLowSurrogate(all[e - 1])) ? e - 2 : e - 1; // the matching character ends the match
            const uint32_t key = keyOf(all.data() + s, e - s);
            const uint32_t codePoint = e - s == 2 ? CodePointOf(all[s], all[s + 1]) : all[s];
            if (key == 0)
                return; // the two patterns disagree: no keys, and caseless lists take the library's path
            if (codePoint < 0x10000)
                bmp[codePoint] = static_cast<char16_t>(key);
            else
                others.emplace_back(codePoint, key);
            mates.emplace_back(codePoint, key);
            start = e;
        }
        ready = true;
    }

    bool ready = false;
    std::array<char16_t, 0x10000> bmp{};
    std::vector<std::pair<uint32_t, uint32_t>> others; // outside the BMP (none in Unicode today)
    std::vector<std::pair<uint32_t, uint32_t>> mates;  // every non-ASCII character with an ASCII key

    uint32_t Key(uint32_t codePoint) const {
        if (codePoint < 0x10000)
            return bmp[codePoint];
        for (const auto& [c, key] : others)
            if (c == codePoint)
                return key;
        return codePoint;
    }
};

const AsciiCaseKeys& CaseKeys() {
    static const AsciiCaseKeys keys;
    return keys;
}

} // namespace

bool LiteralScan::Accepts(const char16_t* text, uint32_t count) {
    uint32_t k = 0;
    while (k < count) {
#if defined(__SSE2__)
        // Sixteen units at a time while none of them is a surrogate.
        const __m128i mask = _mm_set1_epi16(static_cast<short>(0xF800));
        const __m128i surrogate = _mm_set1_epi16(static_cast<short>(0xD800));
        while (k + 16 <= count) {
            const __m128i a = _mm_and_si128(Load(text + k), mask);
            const __m128i b = _mm_and_si128(Load(text + k + 8), mask);
            if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(a, surrogate), _mm_cmpeq_epi16(b, surrogate))))
                break;
            k += 16;
        }
        // The scalar loop below takes the block with the surrogate, then the vector loop goes on.
        const uint32_t stop = std::min(count, k + 16);
#else
        const uint32_t stop = count;
#endif
        for (; k < stop; ++k) {
            const char16_t unit = text[k];
            if ((unit & 0xF800) != 0xD800)
                continue;
            if (!IsHighSurrogate(unit) || k + 1 == count || !IsLowSurrogate(text[k + 1]))
                return false;
            ++k;
        }
    }
    return true;
}

uint32_t LiteralScan::Key(uint32_t codePoint) const {
    return ignoreCase ? CaseKeys().Key(codePoint) : codePoint;
}

namespace {

// Whether the scan decides the list as the library would (see Build), and the find texts' units in all.
bool ScanDecides(const std::vector<BatchLiteral>& list, bool ignoreCase, size_t* units) {
    for (const BatchLiteral& literal : list) {
        if (literal.find.empty() || literal.find.find(u'\0') != std::u16string::npos ||
            literal.insert.find(u'\0') != std::u16string::npos)
            return false;
        if (!LiteralScan::Accepts(literal.find.data(), static_cast<uint32_t>(literal.find.size())) ||
            !LiteralScan::Accepts(literal.insert.data(), static_cast<uint32_t>(literal.insert.size())))
            return false;
        // Caseless, only ASCII find texts: the classes of other characters are the library's own Unicode
        // tables, which a list in another script leaves to the library itself.
        if (ignoreCase && std::any_of(literal.find.begin(), literal.find.end(), [](char16_t u) { return u >= 0x80; }))
            return false;
        *units += literal.find.size();
    }
    return true;
}

} // namespace

bool LiteralScan::Build(const std::vector<BatchLiteral>& list, bool caseless) {
    literals = &list;
    ignoreCase = caseless;
    if (ignoreCase && !CaseKeys().ready)
        return false;
    size_t units = 0;
    if (!ScanDecides(list, ignoreCase, &units))
        return false;
    std::vector<uint32_t> parents;
    const std::vector<uint32_t> ends = AddFindTexts(list, units, &parents);
    SortEdges(parents);
    ListTerms(ends, parents);
    MarkFirstUnits(list);
    return true;
}

std::vector<uint32_t> LiteralScan::AddFindTexts(const std::vector<BatchLiteral>& list, size_t units,
                                                std::vector<uint32_t>* parents) {
    // A node for every distinct folded prefix; a child always comes after its parent.
    nodes.assign(1, Node{});
    std::unordered_map<uint64_t, uint32_t, TrieEdgeHash> children;
    children.reserve(units);
    std::vector<uint32_t> ends(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        uint32_t node = 0;
        ForEachCodePoint(list[i].find, [&](uint32_t codePoint) {
            const uint64_t edge = (static_cast<uint64_t>(node) << 32) | Key(codePoint);
            const auto [it, added] = children.try_emplace(edge, static_cast<uint32_t>(nodes.size()));
            if (added)
                nodes.emplace_back();
            node = it->second;
        });
        ends[i] = node;
    }

    edges.clear();
    edges.reserve(children.size());
    parents->assign(nodes.size(), 0);
    for (const auto& [edge, child] : children) {
        (*parents)[child] = static_cast<uint32_t>(edge >> 32);
        edges.push_back({static_cast<uint32_t>(edge), child});
    }
    return ends;
}

void LiteralScan::SortEdges(const std::vector<uint32_t>& parents) {
    std::sort(edges.begin(), edges.end(), [&](const Edge& a, const Edge& b) {
        return parents[a.child] != parents[b.child] ? parents[a.child] < parents[b.child] : a.key < b.key;
    });
    for (uint32_t k = 0; k < edges.size(); ++k) {
        Node& parent = nodes[parents[edges[k].child]];
        if (parent.childCount++ == 0)
            parent.childBegin = k;
    }
}

void LiteralScan::ListTerms(const std::vector<uint32_t>& ends, const std::vector<uint32_t>& parents) {
    // Each node's literals in list order (duplicates and texts equal but for case share a node; the first
    // that holds wins).
    for (uint32_t end : ends)
        ++nodes[end].termCount;
    uint32_t next = 0;
    for (Node& node : nodes) {
        node.termBegin = next;
        next += node.termCount;
        node.termCount = 0;
    }
    terms.assign(next, 0);
    for (uint32_t i = 0; i < ends.size(); ++i) {
        Node& node = nodes[ends[i]];
        terms[node.termBegin + node.termCount++] = i;
        node.minBelow = std::min(node.minBelow, i);
    }
    for (uint32_t child = static_cast<uint32_t>(nodes.size()); child-- > 1;)
        nodes[parents[child]].minBelow = std::min(nodes[parents[child]].minBelow, nodes[child].minBelow);
}

void LiteralScan::MarkFirstUnits(const std::vector<BatchLiteral>& list) {
    // Of every character that folds as a find text's first character does.
    firstUnits.assign(0x10000, 0);
    for (const BatchLiteral& literal : list) {
        const std::u16string& find = literal.find;
        const uint32_t codePoint = (find.size() >= 2 && IsHighSurrogate(find[0]) && IsLowSurrogate(find[1]))
                                       ? CodePointOf(find[0], find[1])
                                       : find[0];
        if (ignoreCase) {
            const uint32_t key = Key(codePoint);
            for (char16_t c = 1; c < 0x80; ++c)
                if (Key(c) == key)
                    firstUnits[c] = 1;
            for (const auto& [mate, mateKey] : CaseKeys().mates)
                if (mateKey == key)
                    firstUnits[FirstUnitOf(mate)] = 1;
        } else {
            firstUnits[FirstUnitOf(codePoint)] = 1;
        }
    }
    fewFirstUnits.clear();
    for (uint32_t unit = 0; unit < firstUnits.size(); ++unit)
        if (firstUnits[unit])
            fewFirstUnits.push_back(static_cast<char16_t>(unit));
    if (fewFirstUnits.size() > kMaxVectorFirstUnits)
        fewFirstUnits.clear();
}

bool LiteralScan::EdgesHold(const BatchLiteral& literal, const char16_t* text, uint32_t count, uint32_t s, uint32_t e) {
    // Judged on the characters of the text, as the look-arounds in the pattern judge them.
    if (literal.before == WordEdge::NoWordCharacter && s > 0 && IsWordCharacterBefore(text, s))
        return false;
    if (literal.after == WordEdge::NoWordCharacter && e < count && IsWordCharacterAt(text, count, e))
        return false;
    return true;
}

bool LiteralScan::MatchAt(const char16_t* text, uint32_t count, uint32_t p, uint32_t* e, uint32_t* index) {
    uint32_t best = UINT32_MAX, bestEnd = 0;
    uint32_t node = 0;
    uint32_t q = p;
    while (q < count) {
        uint32_t codePoint = text[q];
        uint32_t length = 1;
        if (IsHighSurrogate(text[q]) && q + 1 < count && IsLowSurrogate(text[q + 1])) {
            codePoint = CodePointOf(text[q], text[q + 1]);
            length = 2;
        }
        const uint32_t key = Key(codePoint);
        const Node& from = nodes[node];
        const Edge* first = edges.data() + from.childBegin;
        const Edge* last = first + from.childCount;
        const Edge* found;
        if (from.childCount <= 8) {
            found = first;
            while (found != last && found->key != key)
                ++found;
        } else {
            found = std::lower_bound(first, last, key, [](const Edge& edge, uint32_t k) { return edge.key < k; });
            if (found != last && found->key != key)
                found = last;
        }
        if (found == last)
            break;
        node = found->child;
        q += length;
        const Node& here = nodes[node];
        if (here.minBelow >= best)
            break;
        for (uint32_t t = here.termBegin; t < here.termBegin + here.termCount; ++t) {
            const uint32_t i = terms[t];
            if (i >= best)
                break;
            if (EdgesHold((*literals)[i], text, count, p, q)) {
                best = i;
                bestEnd = q;
                break;
            }
        }
    }
    if (best == UINT32_MAX)
        return false;
    *e = bestEnd;
    *index = best;
    return true;
}

uint32_t LiteralScan::NextCandidate(const char16_t* text, uint32_t count, uint32_t p) const {
#if defined(__SSE2__)
    // Few first units (the usual list): compared eight at a time instead of looked up one by one.
    if (!fewFirstUnits.empty()) {
        __m128i wanted[kMaxVectorFirstUnits];
        const size_t n = fewFirstUnits.size();
        for (size_t k = 0; k < n; ++k)
            wanted[k] = _mm_set1_epi16(static_cast<short>(fewFirstUnits[k]));
        for (; p + 8 <= count; p += 8) {
            const __m128i units = Load(text + p);
            __m128i hits = _mm_cmpeq_epi16(units, wanted[0]);
            for (size_t k = 1; k < n; ++k)
                hits = _mm_or_si128(hits, _mm_cmpeq_epi16(units, wanted[k]));
            if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)))
                return p + static_cast<uint32_t>(std::countr_zero(mask)) / 2;
        }
    }
#endif
    const uint8_t* starts = firstUnits.data();
    while (p < count && !starts[text[p]])
        ++p;
    return p;
}

bool LiteralScan::FindNext(const char16_t* text, uint32_t count, uint32_t start, uint32_t* s, uint32_t* e,
                           uint32_t* index) {
    uint32_t p = start;
    if (p > 0 && p < count && IsHighSurrogate(text[p - 1]) && IsLowSurrogate(text[p]))
        ++p;
    // A low surrogate never starts a find text, so every position tried lies between characters.
    for (; (p = NextCandidate(text, count, p)) < count; ++p) {
        if (MatchAt(text, count, p, e, index)) {
            *s = p;
            return true;
        }
    }
    return false;
}
