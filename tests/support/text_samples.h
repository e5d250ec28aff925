#pragma once
// Generated texts for the codec's tests: units and bytes that reach every rule, in runs long enough for
// the vector paths and with the special pieces at every offset.
#include <cstdint>
#include <string>

struct Random {
    uint64_t state;
    uint32_t Below(uint32_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33) % bound;
    }
};

// UTF-16 units with line breaks, NUL, non-ASCII, both halves of a pair apart and together, mostly 'x'.
inline std::u16string RandomUnits(Random& random, size_t length) {
    static const char16_t kAlphabet[] = {u'a', u'b', u' ', u'\r', u'\n', 0, 0x00E9, 0x65E5, 0xD83D, 0xDE00, 0x7F};
    std::u16string text;
    for (size_t k = 0; k < length; ++k)
        text += random.Below(3) == 0 ? kAlphabet[random.Below(sizeof kAlphabet / sizeof kAlphabet[0])] : u'x';
    return text;
}

// Bytes that reach every rule of the UTF-8 reading: well-formed characters of each length, bytes that cannot
// lead, leads followed by too few or out-of-range trail bytes, line breaks and NUL around them.
inline std::string RandomUtf8(Random& random, size_t pieces, bool illFormed) {
    using namespace std::string_literals;
    static const std::string kWellFormed[] = {"a"s,
                                              "\n"s,
                                              "\r"s,
                                              "\r\n"s,
                                              "\0"s,
                                              "\xC3\xA9"s,
                                              "\xDF\xBF"s,
                                              "\xE6\x97\xA5"s,
                                              "\xEF\xBF\xBD"s,
                                              "\xED\x9F\xBF"s,
                                              "\xF0\x9F\x98\x80"s,
                                              "\xF4\x8F\xBF\xBF"s,
                                              "\xE0\xA0\x80"s};
    static const std::string kIllFormed[] = {"\x80"s,         "\xBF"s,         "\xC0"s,         "\xC1\xBF"s,
                                             "\xF5"s,         "\xFF"s,         "\xC2"s,         "\xE2\x82"s,
                                             "\xE0\x80"s,     "\xE0\x9F\xBF"s, "\xED\xA0\x80"s, "\xF0\x8F"s,
                                             "\xF4\x90\x80"s, "\xF0\x9F\x98"s, "\xF1\x80"s};
    std::string text;
    for (size_t k = 0; k < pieces; ++k) {
        uint32_t pick = random.Below(8);
        if (pick == 0)
            text += kWellFormed[random.Below(sizeof kWellFormed / sizeof kWellFormed[0])];
        else if (pick == 1 && illFormed)
            text += kIllFormed[random.Below(sizeof kIllFormed / sizeof kIllFormed[0])];
        else
            text += 'x';
    }
    return text;
}
