#include "document/text_decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/utf_convert.h"
#include "support/fake_codec_platform.h"

using namespace std::string_literals;

namespace {

constexpr int32_t kUnset = 77; // what the outputs hold before a call

struct Decoded {
    bool ok = false;
    int32_t encoding = kUnset;
    int32_t lineEnding = kUnset;
    std::u16string text;
};

Decoded Decode(const std::string& bytes, const TextServices& services = PlatformTextServices()) {
    Decoded d;
    void* block =
        DecodeText(services, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &d.encoding, &d.lineEnding);
    d.ok = block != nullptr;
    if (block)
        d.text = TakeText(services, block);
    return d;
}

std::string Printable(const std::u16string& text) {
    std::string out;
    for (char16_t u : text) {
        if (u == u'\r')
            out += "\\r";
        else if (u == u'\n')
            out += "\\n";
        else if (u < 0x80)
            out += static_cast<char>(u);
        else
            out += "\\u" + std::to_string(static_cast<unsigned>(u));
    }
    return out;
}

struct DecodeCase {
    const char* name;
    std::string bytes;
    TextEncoding encoding;
    LineEnding lineEnding;
    std::u16string text;   // as the edit control gets it
    bool ansi1252 = false; // the text holds ANSI bytes read as Windows-1252
};

class DecodeTable : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, DetectsDecodesAndNormalises) {
    const DecodeCase& c = GetParam();
    Decoded d = Decode(c.bytes);
    ASSERT_TRUE(d.ok) << "last error " << LastErrorCode();
    EXPECT_EQ(c.encoding, d.encoding);
    EXPECT_EQ(c.lineEnding, d.lineEnding);
    if (c.ansi1252 && PlatformTextServices().AnsiCodePage() != 1252)
        return; // the ANSI text itself depends on the code page; the decision above does not
    EXPECT_EQ(Printable(c.text), Printable(d.text));
}

const DecodeCase kDecodeCases[] = {
    // Encoding decisions.
    {"Empty", ""s, Utf8, CrLf, u""},
    {"Utf8MarkOnly", "\xEF\xBB\xBF"s, Utf8Bom, CrLf, u""},
    {"LittleEndianMarkOnly", "\xFF\xFE"s, Utf16Le, CrLf, u""},
    {"BigEndianMarkOnly", "\xFE\xFF"s, Utf16Be, CrLf, u""},
    {"OneLetter", "A"s, Utf8, CrLf, u"A"},
    {"OneByteAboveSevenBits", "\x80"s, Ansi, CrLf, u"\u20AC", true},
    {"OneNulByte", "\0"s, Utf8, CrLf, u" "},
    // EF BB is two bytes of a mark that is not there: not valid UTF-8, so ANSI.
    {"HalfUtf8Mark", "\xEF\xBB"s, Ansi, CrLf, u"\u00EF\u00BB", true},
    // mark FF FE, 'A' as 41 00, then one odd byte that is dropped
    {"LittleEndianOddLength",
     "\xFF\xFE"
     "A\0"
     "B"s,
     Utf16Le, CrLf, u"A"},
    // mark FE FF, 'A' as 00 41, then one odd byte
    {"BigEndianOddLength",
     "\xFE\xFF"
     "\0A"
     "\0"s,
     Utf16Be, CrLf, u"A"},
    {"SevenBit", "Hello, world"s, Utf8, CrLf, u"Hello, world"},
    {"NulInSevenBit", "hello\0world"s, Utf8, CrLf, u"hello world"},
    // a lone E9 (Latin-1 e acute) between letters is no UTF-8
    {"InvalidUtf8IsAnsi",
     "caf\xE9"
     " ok"s,
     Ansi, CrLf, u"caf\u00E9 ok", true},
    // C3 A9 e acute, E6 97 A5 a CJK ideograph, F0 9F 98 80 an emoji (a surrogate pair)
    {"ValidMultibyteUtf8", "caf\xC3\xA9 \xE6\x97\xA5\xF0\x9F\x98\x80"s, Utf8, CrLf, u"caf\u00E9 \u65E5\U0001F600"},
    // "Hello" CR LF in UTF-16LE, no mark
    {"Utf16LeWithoutMark", "H\0e\0l\0l\0o\0\r\0\n\0"s, Utf16Le, CrLf, u"Hello\r\n"},
    // mark FE FF, 'A', LF, 'B' as big-endian units
    {"BigEndianWithMark",
     "\xFE\xFF"
     "\0A"
     "\0\n"
     "\0B"s,
     Utf16Be, Lf, u"A\r\nB"},
    // mark FF FE, 'A', a NUL unit, 'B'
    {"NulUnitBecomesSpace",
     "\xFF\xFE"
     "A\0"
     "\0\0"
     "B\0"s,
     Utf16Le, CrLf, u"A B"},
    // after the UTF-8 mark nothing is validated: a stray continuation byte 80 becomes the replacement character
    {"Utf8MarkNotValidated",
     "\xEF\xBB\xBF"
     "a\x80"
     "b"s,
     Utf8Bom, CrLf, u"a\uFFFDb"},
    // mark, 'a', LF, then E2 (a three-byte lead) cut off by the end with the file's last LF after it
    {"RegressionLeadCutOffByTheEndKeepsTheLastLineBreak",
     "\xEF\xBB\xBF"
     "a\n\xE2\n"s,
     Utf8Bom, Lf, u"a\r\n\uFFFD\r\n"},
    {"Utf8MarkThenText",
     "\xEF\xBB\xBF"
     "x\r\ny"s,
     Utf8Bom, CrLf, u"x\r\ny"},
    // Line-ending decisions.
    {"OneBreakOfEachKind", "a\rb\nc\r\n"s, Utf8, CrLf, u"a\r\nb\r\nc\r\n"},
    {"LoneCrBeatsMoreLoneLf", "a\nb\nc\r"s, Utf8, Cr, u"a\r\nb\r\nc\r\n"},
    {"OnlyLf", "one\ntwo\nthree\n"s, Utf8, Lf, u"one\r\ntwo\r\nthree\r\n"},
    {"OnlyCr", "a\rb\r"s, Utf8, Cr, u"a\r\nb\r\n"},
    {"OnlyCrLf", "a\r\nb"s, Utf8, CrLf, u"a\r\nb"},
    {"TieOfPairsAndLf", "a\r\nb\n"s, Utf8, CrLf, u"a\r\nb\r\n"},
    {"TieOfPairsAndCr", "a\rb\r\n"s, Utf8, CrLf, u"a\r\nb\r\n"},
    {"LfThenCrAreTwoBreaks", "a\n\rb"s, Utf8, Cr, u"a\r\n\r\nb"},
    {"CrCrLf", "a\r\r\nb"s, Utf8, CrLf, u"a\r\n\r\nb"},
    {"NoBreak", "abc"s, Utf8, CrLf, u"abc"},
    {"OnlyBreaks", "\n\n\r\n"s, Utf8, Lf, u"\r\n\r\n\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, DecodeTable, testing::ValuesIn(kDecodeCases),
                         [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(DecodeText, LongTextsGoThroughTheVectorPathsAlike) {
    // Line breaks and non-ASCII characters at every offset around the 8- and 16-unit blocks.
    for (int shift = 0; shift < 40; ++shift) {
        std::string bytes(static_cast<size_t>(shift), 'x');
        std::u16string expected(static_cast<size_t>(shift), u'x');
        for (int line = 0; line < 30; ++line) {
            bytes += "word \xC3\xA9 more text here";
            expected += u"word \u00E9 more text here";
            bytes += line % 3 == 0 ? "\r\n" : "\n";
            expected += u"\r\n";
        }
        Decoded d = Decode(bytes);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(Utf8, d.encoding);
        EXPECT_EQ(Lf, d.lineEnding);
        EXPECT_EQ(expected, d.text) << "shift " << shift;
    }
}

// Steps 6 and 7 rest on the platform's statistical test: its answers are scripted here.
struct StatisticsCase {
    bool result;
    int32_t flagsOut;
    TextEncoding encoding;
};

class StatisticalDecision : public testing::TestWithParam<StatisticsCase> {};

TEST_P(StatisticalDecision, FollowsTheResultAndTheReverseBit) {
    const StatisticsCase& c = GetParam();
    ScriptedTextServices services;
    uint32_t seenSize = 0;
    int32_t seenFlags = 0;
    services.isTextUnicode = [&](const uint8_t*, uint32_t size, int32_t* flags) {
        seenSize = size;
        seenFlags = *flags;
        *flags = c.flagsOut;
        return c.result;
    };
    // C3 A9 'a' 'b': valid UTF-8 and not 7-bit
    Decoded d = Decode("\xC3\xA9"
                       "ab"s,
                       services);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(4u, seenSize);
    EXPECT_EQ(0x0022, seenFlags);
    EXPECT_EQ(c.encoding, d.encoding);
    if (c.encoding == Utf16Le) {
        EXPECT_EQ(u"\uA9C3\u6261", d.text);
    }
    if (c.encoding == Utf16Be) {
        EXPECT_EQ(u"\uC3A9\u6162", d.text);
    }
    if (c.encoding == Utf8) {
        EXPECT_EQ(u"\u00E9ab", d.text);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, StatisticalDecision,
                         testing::Values(StatisticsCase{true, 0x0002, Utf16Le}, StatisticsCase{true, 0x0022, Utf16Le},
                                         StatisticsCase{false, 0x0020, Utf16Be}, StatisticsCase{false, 0x0022, Utf16Be},
                                         StatisticsCase{false, 0x00A0, Utf8}, StatisticsCase{false, 0x0030, Utf8},
                                         StatisticsCase{false, 0x0002, Utf8}, StatisticsCase{false, 0x0000, Utf8}));

TEST(DecodeText, SevenBitAndMarkedFilesSkipTheStatisticalTest) {
    for (const std::string& bytes : {"plain"s,
                                     "\xFF\xFE"
                                     "a\0"s,
                                     "\xFE\xFF"s,
                                     "\xEF\xBB\xBF"
                                     "\xE9"s}) {
        ScriptedTextServices services;
        Decoded d = Decode(bytes, services);
        EXPECT_TRUE(d.ok);
        EXPECT_EQ(0, services.statisticalCalls);
    }
}

TEST(DecodeText, RegressionSingleByteIsNeverDecodedToNothing) {
    // One byte holds no UTF-16 unit; were it taken for UTF-16 the byte would vanish, and a save would lose it.
    ScriptedTextServices services;
    services.isTextUnicode = [](const uint8_t*, uint32_t, int32_t* flags) {
        *flags = 0x0020;
        return true;
    };
    Decoded d = Decode("\xE9"s, services);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(Ansi, d.encoding);
    EXPECT_EQ(1u, d.text.size());
    EXPECT_EQ(0, services.statisticalCalls);
}

TEST(DecodeText, Utf16WithoutMarkIsFoundByThePlatformTest) {
    // "Hello world, again." in UTF-16LE without a mark: both the platform's test and ours take it.
    std::string bytes;
    for (char c : "Hello world, again. A longer line of plain text."s)
        bytes += std::string{c, '\0'};
    Decoded d = Decode(bytes);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(Utf16Le, d.encoding);
    EXPECT_EQ(u"Hello world, again. A longer line of plain text.", d.text);
}

// Reading through the file seam: sizes are simulated, so no test needs a file of gigabytes.
struct ReadResult {
    void* block = nullptr;
    uint32_t error = 0;
    int32_t encoding = kUnset;
    int32_t lineEnding = kUnset;
};

ReadResult Read(const FakeFile& file, const ScriptedTextServices& services) {
    ReadResult r;
    SetLastErrorCode(0);
    r.block = ReadTextFile(services, file, nullptr, &r.encoding, &r.lineEnding);
    r.error = LastErrorCode();
    return r;
}

// A view whose first bytes are given and whose rest is bytes above 0x7F, so no scan reads far.
std::string Padded(const std::string& prefix) {
    return prefix + std::string(256, '\x80');
}

TEST(ReadTextFile, RegressionFileOf4GiBOrMoreIsRefusedNotTruncated) {
    for (uint64_t size : {0x100000000ull, 0x100000005ull, 0x1FFFFFFFFull}) {
        FakeFile file;
        file.bytes = Padded("hello");
        file.reportedSize = size; // the low 32 bits alone would read as a short text
        ScriptedTextServices services;
        ReadResult r = Read(file, services);
        EXPECT_EQ(nullptr, r.block);
        EXPECT_EQ(kErrorFileTooLarge, r.error);
        EXPECT_EQ(0, file.maps);
        EXPECT_EQ(kUnset, r.encoding);
        EXPECT_EQ(kUnset, r.lineEnding);
    }
}

struct LimitCase {
    const char* name;
    std::string prefix = "";
    uint64_t size;
    int statistics = -1; // -1: real test (not reached), 0: scripted FALSE, 1: scripted TRUE
    uint32_t error;
    size_t allocationBytes = 0; // 0: no allocation is attempted
};

class SizeLimits : public testing::TestWithParam<LimitCase> {};

TEST_P(SizeLimits, RefuseWhatIsTooLargeAndTryToAllocateTheRest) {
    const LimitCase& c = GetParam();
    FakeFile file;
    file.bytes = Padded(c.prefix);
    file.reportedSize = c.size;
    ScriptedTextServices services;
    services.failAllocationAt = 0; // a block this large is never really allocated
    if (c.statistics >= 0) {
        services.isTextUnicode = [&](const uint8_t*, uint32_t, int32_t* flags) {
            *flags = 0;
            return c.statistics == 1;
        };
    }
    // The bytes are not there to be read: no conversion may be attempted.
    services.ansiToUtf16 = [](const uint8_t*, uint32_t, char16_t*, uint32_t) -> uint32_t {
        ADD_FAILURE() << "a conversion was attempted";
        SetLastErrorCode(kErrorNoUnicodeTranslation);
        return 0;
    };
    ReadResult r = Read(file, services);
    EXPECT_EQ(nullptr, r.block);
    EXPECT_EQ(c.error, r.error);
    if (c.allocationBytes) {
        ASSERT_EQ(1u, services.requested.size());
        EXPECT_EQ(c.allocationBytes, services.requested[0]);
    } else {
        EXPECT_TRUE(services.requested.empty());
    }
    EXPECT_EQ(file.maps, file.unmaps);
    EXPECT_EQ(kUnset, r.encoding);
}

const LimitCase kLimitCases[] = {
    // mark FF FE and 0x7FFFFFFD bytes of data: the largest UTF-16 data, (0x3FFFFFFE + 1) units asked for
    {.name = "LargestMarkedUtf16",
     .prefix = "\xFF\xFE"s,
     .size = 0x7FFFFFFF,
     .error = kErrorNotEnoughMemory,
     .allocationBytes = 0x7FFFFFFE},
    {.name = "MarkedUtf16OneByteTooMany", .prefix = "\xFF\xFE"s, .size = 0x80000000, .error = kErrorFileTooLarge},
    {.name = "BigEndianOneByteTooMany", .prefix = "\xFE\xFF"s, .size = 0x80000000, .error = kErrorFileTooLarge},
    {.name = "MarkedUtf8OneByteTooMany",
     .prefix = "\xEF\xBB\xBF"s,
     .size = 0x3FFFFFFF + 3,
     .error = kErrorFileTooLarge},
    {.name = "LargestUnmarkedUtf16",
     .size = 0x7FFFFFFD,
     .statistics = 1,
     .error = kErrorNotEnoughMemory,
     .allocationBytes = 0x7FFFFFFE},
    {.name = "UnmarkedUtf16OneByteTooMany", .size = 0x7FFFFFFE, .statistics = 1, .error = kErrorFileTooLarge},
    // Bytes that are no UTF-8 (ANSI, decoded by the platform into n + 1 units). UTF-8 itself is scanned
    // before its block is sized, so its largest size cannot be simulated; it shares this limit.
    {.name = "LargestMultibyte",
     .size = 0x3FFFFFFE,
     .statistics = 0,
     .error = kErrorNotEnoughMemory,
     .allocationBytes = 0x7FFFFFFE},
    {.name = "MultibyteOneByteTooMany", .size = 0x3FFFFFFF, .statistics = 0, .error = kErrorFileTooLarge},
};

INSTANTIATE_TEST_SUITE_P(Sizes, SizeLimits, testing::ValuesIn(kLimitCases),
                         [](const testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

TEST(ReadTextFile, EmptyFileIsNotMapped) {
    FakeFile file;
    ScriptedTextServices services;
    ReadResult r = Read(file, services);
    ASSERT_NE(nullptr, r.block);
    EXPECT_EQ(0, file.maps);
    EXPECT_EQ(Utf8, r.encoding);
    EXPECT_EQ(CrLf, r.lineEnding);
    EXPECT_EQ(u"", TakeText(services, r.block));
}

TEST(ReadTextFile, ReturnsAnUnlockedBlockAndReleasesTheView) {
    FakeFile file;
    file.bytes = "one\ntwo";
    ScriptedTextServices services;
    ReadResult r = Read(file, services);
    ASSERT_NE(nullptr, r.block);
    EXPECT_EQ(1, file.maps);
    EXPECT_EQ(1, file.unmaps);
    EXPECT_EQ(services.locks, services.unlocks);
    // UTF-8 is decoded with its line breaks rewritten in one pass, into one block of exactly count + lone
    // breaks + 1 units: 7 + 1 + 1
    EXPECT_EQ(1, services.allocations);
    EXPECT_EQ(0, services.frees);
    EXPECT_EQ(9u * 2, services.requested[0]);
    EXPECT_EQ(Lf, r.lineEnding);
    EXPECT_EQ(u"one\r\ntwo", TakeText(services, r.block));
}

TEST(ReadTextFile, EachKindOfTextGetsBlocksOfExactlyItsSize) {
    struct {
        const char* name;
        std::string bytes;
        std::vector<size_t> units; // of each block asked for
    } cases[] = {
        // mark, c a f, e acute as C3 A9, LF, x: 6 units, one lone LF, the terminator
        {"MarkedUtf8",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9\nx"s,
         {8}},
        // F0 9F 98 80 is two units; CR LF needs no rewriting
        {"Utf8Pair", "\xF0\x9F\x98\x80\r\nz"s, {6}},
        // mark FF FE, a LF b: the copy (3 units and the terminator), then the rewritten text
        {"Utf16WithLoneLf",
         "\xFF\xFE"
         "a\0\n\0b\0"s,
         {4, 5}},
        // E9 is no UTF-8: n + 1 units for the platform's conversion, then the rewritten text
        {"AnsiWithLoneCr", "caf\xE9\rz"s, {7, 8}},
    };
    for (const auto& c : cases) {
        FakeFile file;
        file.bytes = c.bytes;
        ScriptedTextServices services;
        ReadResult r = Read(file, services);
        ASSERT_NE(nullptr, r.block) << c.name;
        ASSERT_EQ(c.units.size(), services.requested.size()) << c.name;
        for (size_t k = 0; k < c.units.size(); ++k)
            EXPECT_EQ(c.units[k] * 2, services.requested[k]) << c.name << " block " << k;
        EXPECT_EQ(services.allocations - 1, services.frees) << c.name;
        TakeText(services, r.block);
    }
}

TEST(ReadTextFile, TextWithoutLoneBreaksKeepsItsFirstBlock) {
    FakeFile file;
    file.bytes = "one\r\ntwo";
    ScriptedTextServices services;
    ReadResult r = Read(file, services);
    ASSERT_NE(nullptr, r.block);
    EXPECT_EQ(1, services.allocations);
    EXPECT_EQ(0, services.frees);
    EXPECT_EQ(u"one\r\ntwo", TakeText(services, r.block));
}

// A read that fails at one step: the size or the mapping with a code, an allocation or a lock (by its
// index), or the ANSI conversion.
struct FailureCase {
    const char* name;
    std::string bytes;
    uint32_t sizeError = 0;
    uint32_t mapError = 0;
    int failAllocationAt = -1;
    int failLockAt = -1;
    bool failConversion = false;
    uint32_t error;
};

class ReadFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(ReadFailures, ReportTheCodeFreeEverythingAndKeepTheOutputs) {
    const FailureCase& c = GetParam();
    FakeFile file;
    file.bytes = c.bytes;
    file.sizeError = c.sizeError;
    file.mapError = c.mapError;
    ScriptedTextServices services;
    services.failAllocationAt = c.failAllocationAt;
    services.failLockAt = c.failLockAt;
    if (c.failConversion) {
        services.ansiToUtf16 = [](const uint8_t*, uint32_t, char16_t*, uint32_t) -> uint32_t {
            SetLastErrorCode(kErrorNoUnicodeTranslation);
            return 0;
        };
    }
    ReadResult r = Read(file, services);
    EXPECT_EQ(nullptr, r.block);
    EXPECT_EQ(c.error, r.error);
    EXPECT_EQ(kUnset, r.encoding);
    EXPECT_EQ(kUnset, r.lineEnding);
    EXPECT_EQ(file.maps, file.unmaps);
    // Every block that was allocated is freed again.
    EXPECT_EQ(services.allocations - (c.failAllocationAt >= 0 ? 1 : 0), services.frees);
}

const FailureCase kFailureCases[] = {
    {.name = "SizeUnknown", .bytes = "abc", .sizeError = 6, .error = 6},
    {.name = "MappingRefused", .bytes = "abc", .mapError = 5, .error = 5},
    {.name = "EmptyTextBlock", .bytes = "", .failAllocationAt = 0, .error = kErrorNotEnoughMemory},
    {.name = "DecodedBlock", .bytes = "a\nb", .failAllocationAt = 0, .error = kErrorNotEnoughMemory},
    {.name = "DecodedBlockLock", .bytes = "a\nb", .failLockAt = 0, .error = kErrorNotEnoughMemory},
    {.name = "Utf16Block",
     .bytes = "\xFF\xFE"
              "a\0",
     .failAllocationAt = 0,
     .error = kErrorNotEnoughMemory},
    // mark FF FE, then a LF b and a CR b: UTF-16 with a lone break gets a second block for the rewriting
    {.name = "NormalisedBlock",
     .bytes = "\xFF\xFE"
              "a\0\n\0b\0"s,
     .failAllocationAt = 1,
     .error = kErrorNotEnoughMemory},
    {.name = "NormalisedBlockLock",
     .bytes = "\xFF\xFE"
              "a\0\r\0b\0"s,
     .failLockAt = 1,
     .error = kErrorNotEnoughMemory},
    // E9 is no UTF-8: the platform's ANSI conversion is asked, and fails
    {.name = "ConversionGivesNothing", .bytes = "caf\xE9", .failConversion = true, .error = kErrorNoUnicodeTranslation},
};

INSTANTIATE_TEST_SUITE_P(Failures, ReadFailures, testing::ValuesIn(kFailureCases),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST(ChooseLineEnding, ComparesEachLoneKindWithThePairsOnly) {
    struct {
        uint32_t pairs, loneCr, loneLf;
        LineEnding expected;
    } cases[] = {
        {0, 0, 0, CrLf}, {1, 1, 1, CrLf}, {0, 1, 2, Cr},   {0, 0, 1, Lf},   {0, 1, 0, Cr},
        {2, 2, 3, Lf},   {2, 3, 9, Cr},   {5, 5, 5, CrLf}, {5, 4, 5, CrLf}, {5, 4, 6, Lf},
    };
    for (const auto& c : cases) {
        LineBreakCounts counts;
        counts.pairs = c.pairs;
        counts.loneCr = c.loneCr;
        counts.loneLf = c.loneLf;
        EXPECT_EQ(c.expected, ChooseLineEnding(counts)) << c.pairs << " " << c.loneCr << " " << c.loneLf;
    }
}

} // namespace
