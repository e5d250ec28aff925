#include "search/word_characters.h"

#include "document/utf_convert.h"
#include "search/regex_matcher.h"

#include <string>
#include <vector>

namespace {

// One bit per code point of a range, read off the library's own answers: every code point of the range is
// written into one text and the runs the class matches are marked. The planes in use (0 to 3) take a few
// milliseconds; the rest, almost all unassigned, is read only when a character from there is asked about.
class WordTable {
public:
    WordTable(uint32_t first, uint32_t end) : first(first), bits((end - first + 63) / 64, 0) {
        std::u16string text;
        std::vector<uint32_t> codePoints; // of each unit's character
        text.reserve(2 * size_t(end - first));
        codePoints.reserve(2 * size_t(end - first));
        for (uint32_t c = first; c < end; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF) {
                text.push_back(u' '); // surrogate code points are never characters of a text
                codePoints.push_back(c);
            } else if (c < 0x10000) {
                text.push_back(static_cast<char16_t>(c));
                codePoints.push_back(c);
            } else {
                text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
                text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
                codePoints.push_back(c);
                codePoints.push_back(c);
            }
        }
        RegexMatcher runs;
        const std::u16string pattern = std::u16string(kWordCharacterClass) + u"++";
        if (!runs.Compile(pattern.c_str(), false, nullptr))
            return;
        const uint32_t count = static_cast<uint32_t>(text.size());
        uint32_t start = 0, s = 0, e = 0;
        while (start < count && runs.FindNext(text.data(), count, start, &s, &e) && s < e) {
            for (uint32_t k = s; k < e; ++k)
                Set(codePoints[k]);
            start = e;
        }
    }

    bool Has(uint32_t codePoint) const {
        const uint32_t i = codePoint - first;
        return (bits[i / 64] >> (i % 64)) & 1;
    }

private:
    void Set(uint32_t codePoint) {
        const uint32_t i = codePoint - first;
        bits[i / 64] |= uint64_t(1) << (i % 64);
    }

    uint32_t first;
    std::vector<uint64_t> bits;
};

constexpr uint32_t kCommonEnd = 0x40000;
constexpr uint32_t kCodeSpaceEnd = 0x110000;

uint32_t CodePointOf(char16_t high, char16_t low) {
    return 0x10000 + ((static_cast<uint32_t>(high) - 0xD800) << 10) + (static_cast<uint32_t>(low) - 0xDC00);
}

} // namespace

bool IsWordCodePoint(uint32_t codePoint) {
    if (codePoint < kCommonEnd) {
        static const WordTable common(0, kCommonEnd);
        return common.Has(codePoint);
    }
    if (codePoint < kCodeSpaceEnd) {
        static const WordTable rare(kCommonEnd, kCodeSpaceEnd);
        return rare.Has(codePoint);
    }
    return false;
}

bool IsWordCharacterBefore(const char16_t* text, uint32_t pos) {
    const char16_t last = text[pos - 1];
    if (pos >= 2 && IsLowSurrogate(last) && IsHighSurrogate(text[pos - 2]))
        return IsWordCodePoint(CodePointOf(text[pos - 2], last));
    return IsWordCodePoint(last);
}

bool IsWordCharacterAt(const char16_t* text, uint32_t count, uint32_t pos) {
    const char16_t first = text[pos];
    if (pos + 1 < count && IsHighSurrogate(first) && IsLowSurrogate(text[pos + 1]))
        return IsWordCodePoint(CodePointOf(first, text[pos + 1]));
    return IsWordCodePoint(first);
}

bool HasWordEdges(const char16_t* text, uint32_t count, uint32_t s, uint32_t e) {
    if (s > 0 && IsWordCharacterBefore(text, s))
        return false;
    if (e < count && IsWordCharacterAt(text, count, e))
        return false;
    return true;
}
