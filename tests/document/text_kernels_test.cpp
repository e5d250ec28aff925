// The codec's vector loops against plain models of the same rules, over many generated inputs whose
// special units fall at every offset of the 8- and 16-unit blocks.
#include "document/text_kernels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/utf_convert.h"

using namespace std::string_literals;

namespace {

struct Random {
    uint64_t state;
    uint32_t Below(uint32_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33) % bound;
    }
};

std::u16string RandomUnits(Random& random, size_t length) {
    static const char16_t kAlphabet[] = {u'a', u'b', u' ', u'\r', u'\n', 0, 0x00E9, 0x65E5, 0xD83D, 0xDE00, 0x7F};
    std::u16string text;
    for (size_t k = 0; k < length; ++k)
        text += random.Below(3) == 0 ? kAlphabet[random.Below(sizeof kAlphabet / sizeof kAlphabet[0])] : u'x';
    return text;
}

// The counting pass as a running flag, unit by unit.
LineBreakCounts ModelCount(std::u16string& text) {
    LineBreakCounts c;
    bool afterCr = false;
    for (char16_t& u : text) {
        if (u == 0) {
            u = u' ';
            afterCr = false;
        } else if (u == u'\r') {
            ++c.loneCr;
            afterCr = true;
        } else if (u == u'\n') {
            if (afterCr) {
                ++c.pairs;
                --c.loneCr;
            } else {
                ++c.loneLf;
            }
            afterCr = false;
        } else {
            afterCr = false;
        }
    }
    return c;
}

std::u16string ModelNormalise(const std::u16string& text) {
    std::u16string out;
    bool afterCr = false;
    for (char16_t u : text) {
        if (u == u'\r') {
            out += u"\r\n";
            afterCr = true;
        } else if (u == u'\n') {
            if (!afterCr)
                out += u"\r\n";
            afterCr = false;
        } else {
            out += u;
            afterCr = false;
        }
    }
    return out;
}

std::vector<size_t> Lengths() {
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 70; ++n)
        lengths.push_back(n);
    lengths.push_back(1000);
    lengths.push_back(4099);
    return lengths;
}

TEST(TextKernels, CountLineBreaksMatchesTheRunningFlag) {
    Random random{1};
    for (size_t length : Lengths()) {
        for (int trial = 0; trial < 30; ++trial) {
            std::u16string text = RandomUnits(random, length);
            std::u16string expectedText = text;
            LineBreakCounts expected = ModelCount(expectedText);
            LineBreakCounts counts = CountLineBreaks(text.data(), text.size());
            ASSERT_EQ(expected.pairs, counts.pairs) << length;
            ASSERT_EQ(expected.loneCr, counts.loneCr) << length;
            ASSERT_EQ(expected.loneLf, counts.loneLf) << length;
            ASSERT_EQ(expectedText, text) << length;
        }
    }
}

TEST(TextKernels, NormaliseMatchesTheModelAndFillsExactly) {
    Random random{2};
    for (size_t length : Lengths()) {
        for (int trial = 0; trial < 30; ++trial) {
            std::u16string text = RandomUnits(random, length);
            LineBreakCounts counts = CountLineBreaks(text.data(), text.size());
            std::u16string expected = ModelNormalise(text);
            size_t size = text.size() + counts.loneCr + counts.loneLf;
            ASSERT_EQ(expected.size(), size);
            // A guard unit past the exact size must stay untouched.
            std::u16string out(size + 1, u'#');
            NormaliseLineBreaks(text.data(), text.size(), out.data());
            ASSERT_EQ(u'#', out[size]);
            out.resize(size);
            ASSERT_EQ(expected, out) << length;
        }
    }
}

TEST(TextKernels, FindCrLfFindsTheFirstPairOnly) {
    Random random{3};
    for (size_t length : Lengths()) {
        for (int trial = 0; trial < 30; ++trial) {
            std::u16string text = RandomUnits(random, length);
            size_t from = length ? random.Below(static_cast<uint32_t>(length)) : 0;
            size_t expected = text.size();
            for (size_t i = from; i + 1 < text.size(); ++i) {
                if (text[i] == u'\r' && text[i + 1] == u'\n') {
                    expected = i;
                    break;
                }
            }
            ASSERT_EQ(expected, FindCrLf(text.data(), from, text.size()));
        }
    }
    // A CR at the very end is followed by the terminator, not by LF.
    std::u16string endsInCr = u"abcdefghijklmnop\r";
    EXPECT_EQ(endsInCr.size(), FindCrLf(endsInCr.c_str(), 0, endsInCr.size()));
}

TEST(TextKernels, SevenBitTestFindsOneBadByteAnywhere) {
    for (size_t length = 1; length <= 200; length += 7) {
        std::string bytes(length, 'a');
        EXPECT_TRUE(IsSevenBitText(reinterpret_cast<const uint8_t*>(bytes.data()), length));
        for (size_t at = 0; at < length; ++at) {
            for (char bad : {'\0', '\x80', '\xFF'}) {
                std::string copy = bytes;
                copy[at] = bad;
                ASSERT_FALSE(IsSevenBitText(reinterpret_cast<const uint8_t*>(copy.data()), length)) << at;
            }
        }
    }
    EXPECT_TRUE(IsSevenBitText(reinterpret_cast<const uint8_t*>("\x01\x7F"), 2));
}

std::string RandomUtf8(Random& random, size_t characters) {
    static const char* const kCharacters[] = {"a",
                                              "\n",
                                              "\xC3\xA9",
                                              "\xDF\xBF",
                                              "\xE6\x97\xA5",
                                              "\xEF\xBF\xBD",
                                              "\xF0\x9F\x98\x80",
                                              "\xF4\x8F\xBF\xBF",
                                              "\xE0\xA0\x80"};
    std::string text;
    for (size_t k = 0; k < characters; ++k)
        text += random.Below(4) == 0 ? kCharacters[random.Below(9)] : "x";
    return text;
}

std::u16string DecodeAll(const std::string& bytes, bool strict, Utf8DecodeStatus* status = nullptr) {
    std::u16string out(bytes.size(), u'\0');
    Utf8DecodeResult r =
        DecodeUtf8(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out.data(), out.size(), strict);
    if (status)
        *status = r.status;
    out.resize(r.units);
    return out;
}

TEST(TextKernels, Utf8DecodingOfValidTextMatchesTheReference) {
    Random random{4};
    for (size_t length : Lengths()) {
        std::string bytes = RandomUtf8(random, length);
        std::u16string expected = Utf8ToUtf16(bytes);
        Utf8DecodeResult counted =
            DecodeUtf8(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), nullptr, 0, true);
        ASSERT_EQ(Utf8DecodeStatus::Ok, counted.status);
        ASSERT_EQ(expected.size(), counted.units);
        for (bool strict : {true, false}) {
            Utf8DecodeStatus status;
            ASSERT_EQ(expected, DecodeAll(bytes, strict, &status)) << length;
            ASSERT_EQ(Utf8DecodeStatus::Ok, status);
        }
        if (!expected.empty()) {
            std::u16string small(expected.size() - 1, u'\0');
            EXPECT_EQ(Utf8DecodeStatus::NoRoom, DecodeUtf8(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                           small.data(), small.size(), false)
                                                    .status);
        }
    }
}

TEST(TextKernels, Utf8ReplacesEachMaximalIllFormedPart) {
    struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"\xE2\x82"
         "a"s,
         u"\uFFFDa"},                             // a truncated sequence is one part
        {"\xF0\x80\x80"s, u"\uFFFD\uFFFD\uFFFD"}, // 80 cannot follow F0: three parts
        {"\xED\xA0\x80"s, u"\uFFFD\uFFFD\uFFFD"}, // a surrogate's form
        {"\xC0\xAF"s, u"\uFFFD\uFFFD"},           // overlong
        {"a\xFF"
         "b"s,
         u"a\uFFFDb"},
        {"\xF4\x8F\xBF"s, u"\uFFFD"}, // a four-byte form cut at its end
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, DecodeAll(c.bytes, false));
        Utf8DecodeStatus status;
        DecodeAll(c.bytes, true, &status);
        EXPECT_EQ(Utf8DecodeStatus::Invalid, status);
    }
}

TEST(TextKernels, Utf8EncodingMatchesTheReference) {
    Random random{5};
    for (size_t length : Lengths()) {
        std::u16string text = RandomUnits(random, length); // lone surrogates included
        std::string expected = Utf16ToUtf8(text);
        ASSERT_EQ(expected.size(), Utf8LengthOfUtf16(text.data(), text.size()));
        std::string out(expected.size(), '\0');
        uint32_t n = EncodeUtf8(text.data(), text.size(), reinterpret_cast<uint8_t*>(out.data()), out.size());
        ASSERT_EQ(expected.size(), n);
        ASSERT_EQ(expected, out);
        if (!expected.empty()) {
            EXPECT_EQ(0u, EncodeUtf8(text.data(), text.size(), reinterpret_cast<uint8_t*>(out.data()), out.size() - 1));
        }
    }
}

TEST(TextKernels, SwapUnitBytesSwapsEveryPair) {
    for (size_t units = 0; units <= 40; ++units) {
        std::string in;
        for (size_t k = 0; k < units; ++k)
            in += std::string{static_cast<char>(k), static_cast<char>(0x80 + k)};
        std::string out(in.size(), '\0');
        SwapUnitBytes(in.data(), out.data(), units);
        for (size_t k = 0; k < units; ++k) {
            ASSERT_EQ(in[2 * k], out[2 * k + 1]);
            ASSERT_EQ(in[2 * k + 1], out[2 * k]);
        }
    }
}

} // namespace
