// What the platform's text services promise on both sides: the Win32 API under Wine, our own natively; and
// the platform's UTF-8 conversion that the codec's kernels are held to.
#include "document/text_services.h"

#include <gtest/gtest.h>

#include <string>

#include "document/file_access.h"
#include "support/platform_utf8.h"

using namespace std::string_literals;

namespace {

const TextServices& Services() {
    return PlatformTextServices();
}

// A null output of size 0 asks only for the number of units. The result 0 stands for refusal, so
// an empty string, which also has 0 units, could not be told from a refused one and has no place
// in the table.
uint32_t StrictUnits(const std::string& bytes) {
    return platform_utf8::ToUtf16(true, reinterpret_cast<const uint8_t*>(bytes.data()),
                                  static_cast<uint32_t>(bytes.size()), nullptr, 0);
}

struct ValidationCase {
    const char* name;
    std::string bytes;
    uint32_t units; // 0: not valid UTF-8
};

class StrictUtf8 : public testing::TestWithParam<ValidationCase> {};

TEST_P(StrictUtf8, AcceptsWellFormedAndRefusesTheRest) {
    const ValidationCase& c = GetParam();
    EXPECT_EQ(c.units, StrictUnits(c.bytes));
}

// The accepted rows sit on the edges of each length: C2 80 is U+0080, DF BF is U+07FF, and ED 9F
// BF and EE 80 80 are U+D7FF and U+E000, either side of the surrogates. Four bytes count as 2
// units because they become a surrogate pair: F0 90 80 80 is U+10000, or D800 DC00. The overlong
// rows ending in AF spell "/" (U+002F) in two, three and four bytes.
const ValidationCase kValidationCases[] = {
    {"Ascii", "abc"s, 3},
    {"NulIsValid", "a\0b"s, 3},
    {"SmallestTwoByte", "\xC2\x80"s, 1},
    {"LargestTwoByte", "\xDF\xBF"s, 1},
    {"SmallestThreeByte", "\xE0\xA0\x80"s, 1},
    {"LastBeforeSurrogates", "\xED\x9F\xBF"s, 1},
    {"FirstAfterSurrogates", "\xEE\x80\x80"s, 1},
    {"SmallestFourByte", "\xF0\x90\x80\x80"s, 2},
    {"LargestFourByte", "\xF4\x8F\xBF\xBF"s, 2},
    {"LoneContinuation", "a\x80"s, 0},
    {"OverlongTwoByte", "\xC0\xAF"s, 0},
    {"OverlongC1", "\xC1\xBF"s, 0},
    {"OverlongThreeByte", "\xE0\x80\xAF"s, 0},
    {"OverlongFourByte", "\xF0\x80\x80\xAF"s, 0},
    {"EncodedSurrogate", "\xED\xA0\x80"s, 0},
    {"AboveLastCodePoint", "\xF4\x90\x80\x80"s, 0},
    {"LeadF5", "\xF5\x80\x80\x80"s, 0},
    {"LeadFF", "\xFF"s, 0},
    {"TruncatedAtEnd", "ab\xE2\x82"s, 0},
    {"TruncatedBeforeAscii",
     "\xE2\x82"
     "ab"s,
     0},
    {"Latin1Byte", "caf\xE9"s, 0},
};

INSTANTIATE_TEST_SUITE_P(Sequences, StrictUtf8, testing::ValuesIn(kValidationCases),
                         [](const testing::TestParamInfo<ValidationCase>& info) {
                             // The row's name becomes part of the test's name, so it must be
                             // unique in the table and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST(TextServices, ConversionNeedsNoMoreUnitsThanBytes) {
    // The decoder converts n bytes into n units; check the worst inputs of each kind fit.
    for (const std::string& bytes : {"abc"s, "\xF0\x9F\x98\x80"s, "\x80\x80\x80"s, "\xE9\xE9"s, "\xC3\xA9"s}) {
        for (bool ansi : {false, true}) {
            // The output has exactly as many units as the input has bytes. A conversion that
            // needed more would fail and return 0, which the first check below catches. Three
            // stray 0x80 bytes are the tight case in UTF-8, as each can become a U+FFFD of its
            // own, while the four bytes of an emoji need only two units.
            std::u16string out(bytes.size(), u'\0');
            const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
            const uint32_t size = static_cast<uint32_t>(bytes.size());
            uint32_t n = ansi ? Services().AnsiToUtf16(data, size, out.data(), size)
                              : platform_utf8::ToUtf16(false, data, size, out.data(), size);
            EXPECT_NE(0u, n) << (ansi ? "ANSI" : "UTF-8");
            EXPECT_LE(n, bytes.size());
        }
    }
}

TEST(PlatformUtf8, LenientUtf8ReplacesAStrayByte) {
    // The literal is split because b is a hex digit and would be drawn into the \x80 escape.
    std::string bytes = "a\x80"
                        "b"s;
    // Room for exactly three units and no terminator, which is why the string below is built with
    // a count.
    char16_t out[3];
    ASSERT_EQ(3u, platform_utf8::ToUtf16(false, reinterpret_cast<const uint8_t*>(bytes.data()), 3, out, 3));
    EXPECT_EQ(u"a\uFFFDb", std::u16string(out, 3));
}

TEST(PlatformUtf8, Utf8EncodingOfSurrogates) {
    struct {
        std::u16string text;
        std::string bytes;
    } cases[] = {
        {u"\U0001F600", "\xF0\x9F\x98\x80"s},
        {u"a\xD800"
         "b",
         "a\xEF\xBF\xBD"
         "b"s},                       // a lone high surrogate becomes U+FFFD
        {u"\xDC00", "\xEF\xBF\xBD"s}, // a lone low surrogate too
    };
    for (const auto& c : cases) {
        uint8_t out[16];
        // The first call only measures and the second converts, and both must agree with the
        // expected length. The longest result is 5 bytes (a, three for U+FFFD, b), well within the
        // 16.
        uint32_t needed = platform_utf8::FromUtf16(c.text.data(), static_cast<uint32_t>(c.text.size()), nullptr, 0);
        uint32_t n = platform_utf8::FromUtf16(c.text.data(), static_cast<uint32_t>(c.text.size()), out, sizeof out);
        EXPECT_EQ(c.bytes.size(), needed);
        EXPECT_EQ(c.bytes, std::string(reinterpret_cast<char*>(out), n));
    }
}

TEST(TextServices, TooSmallOutputFailsWithInsufficientBuffer) {
    // One byte short: "abc" needs three in either encoding.
    uint8_t out[2];
    SetLastErrorCode(0);
    EXPECT_EQ(0u, Services().AnsiFromUtf16(u"abc", 3, out, 2));
    EXPECT_EQ(kErrorInsufficientBuffer, LastErrorCode());
    // Cleared again, so that the code left by the ANSI call cannot pass for that of the UTF-8
    // call.
    SetLastErrorCode(0);
    EXPECT_EQ(0u, platform_utf8::FromUtf16(u"abc", 3, out, 2));
    EXPECT_EQ(kErrorInsufficientBuffer, LastErrorCode());
}

// The flags go both ways: on entry they name the tests to run, on return they hold those that
// matched. The return value is the verdict for little-endian text, so a reverse match shows only
// in the flags.
bool Statistical(const std::string& bytes, int32_t* flags) {
    *flags = kTextUnicodeStatistics | kTextUnicodeReverseStatistics;
    return Services().IsTextUnicode(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()),
                                    flags);
}

// Gives each character a zero high byte, so it suits ASCII only: "T" becomes 54 00, or 00 54 when
// big-endian. The braces matter, since they make a string of two characters, where parentheses
// would mean a count and a fill character.
std::string Widened(const std::string& text, bool bigEndian) {
    std::string out;
    for (char c : text)
        out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}

TEST(TextServices, StatisticalTestTakesLatinUtf16LittleEndian) {
    int32_t flags;
    EXPECT_TRUE(Statistical(Widened("The quick brown fox jumps over the lazy dog.\r\n", false), &flags));
}

TEST(TextServices, StatisticalTestDoesNotTakeBigEndianForLittleEndian) {
    int32_t flags;
    // The same sentence with its bytes swapped must be refused, although the reverse test was
    // asked for as well.
    EXPECT_FALSE(Statistical(Widened("The quick brown fox jumps over the lazy dog.\r\n", true), &flags));
#ifndef _WIN32
    // Our own test also reports the reverse order; the platform's may not (Wine's does not).
    EXPECT_EQ(kTextUnicodeReverseStatistics, flags & kTextUnicodeReverseMask);
#endif
}

TEST(TextServices, StatisticalTestRefusesByteText) {
    // Three kinds of byte text: one with a zero byte inside, as widened text has, one in Latin-1
    // and one in UTF-8.
    for (const std::string& bytes : {"hello\0world"s, "caf\xE9 au lait"s, "caf\xC3\xA9 \xE6\x97\xA5"s}) {
        int32_t flags;
        EXPECT_FALSE(Statistical(bytes, &flags));
        EXPECT_NE(kTextUnicodeReverseStatistics, flags & kTextUnicodeReverseMask);
    }
}

// A default character and a look-alike (best fit) both lose the character; the ANSI fixtures are
// Windows-1252, which is the code page of an English Wine and of the portable services.
TEST(TextServices, AnsiHoldsOnlyWhatHasACharacterOfItsOwn) {
    if (Services().AnsiCodePage() != 1252)
        GTEST_SKIP() << "the fixtures are Windows-1252; the ANSI code page is " << Services().AnsiCodePage();
    const struct {
        std::u16string text;
        bool held;
    } cases[] = {
        {u"plain ASCII?", true},  {u"caf\u00e9 \u20ac \u0178", true}, // é, the euro sign and Ÿ are in Windows-1252
        {u"\u65e5\u672c", false},                                     // 日本
        {u"a\U0001F600", false},                                      // a character outside the BMP
        {u"\u0101", false},                                           // ā: Windows-1252 has only a look-alike "a"
        {u"\xD800", false},                                           // a lone surrogate
    };
    for (const auto& c : cases) {
        // The count is in UTF-16 units, not characters: "a" with the emoji after it is 3.
        uint32_t count = static_cast<uint32_t>(c.text.size());
        EXPECT_EQ(Services().AnsiHolds(c.text.data(), count), c.held) << testing::PrintToString(c.text);
    }
}

TEST(TextServices, BlocksHoldWhatWasAskedFor) {
    // The size is in bytes, so 64 hold 32 two-byte units, and index 31 is the last.
    void* block = Services().AllocateBlock(64);
    ASSERT_NE(nullptr, block);
    char16_t* units = Services().LockBlock(block);
    ASSERT_NE(nullptr, units);
    for (int k = 0; k < 32; ++k)
        units[k] = static_cast<char16_t>(k);
    Services().UnlockBlock(block);
    // Locked afresh instead of reusing the old pointer, which is good only while the lock is held.
    // The contents must survive the unlocking in between.
    units = Services().LockBlock(block);
    EXPECT_EQ(31, units[31]);
    Services().UnlockBlock(block);
    Services().FreeBlock(block);
}

} // namespace
