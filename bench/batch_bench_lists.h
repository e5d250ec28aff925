#pragma once
// The lists of the batch benchmarks, the same for the core and the command under Wine (batch.bench.sh gives
// perl the same ones): three cycle items; twenty pairs kwNN -> zzNN; and a list of 1,000 pairs, the twenty
// followed by 980 pairs kxNNNyz -> zyNNN whose find texts never occur in the text, so that its result is the
// twenty pairs' result.
#include <string>

#include "batch/replacement_lists.h"

inline CyclicItemList BenchCycleItems() {
    return {u"alpha", u"bravo", u"charlie"};
}

inline ReplacePairList BenchPairs(int count) {
    auto digits = [](int value, int width) {
        std::u16string text;
        for (int k = 0, scale = 1; k < width; ++k, scale *= 10)
            text.insert(text.begin(), static_cast<char16_t>(u'0' + value / scale % 10));
        return text;
    };
    ReplacePairList pairs;
    for (int k = 0; k < 20 && k < count; ++k)
        pairs.push_back({u"kw" + digits(k, 2), u"zz" + digits(k, 2)});
    for (int k = 0; k + 20 < count; ++k)
        pairs.push_back({u"kx" + digits(k, 3) + u"yz", u"zy" + digits(k, 3)});
    return pairs;
}

// The list of a benchmark mode: "cyclic", "multiple" (20 pairs) or "multiple1000".
inline bool IsBenchMode(const std::string& mode) {
    return mode == "cyclic" || mode == "multiple" || mode == "multiple1000";
}
inline int BenchPairCount(const std::string& mode) {
    return mode == "multiple1000" ? 1000 : 20;
}
