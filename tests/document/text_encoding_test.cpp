#include "document/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "document/text_decoding.h"
#include "support/fake_codec_platform.h"

using namespace std::string_literals;

namespace {

struct Written {
    bool ok = false;
    uint32_t error = 0;
    std::string bytes;
    size_t writes = 0;
};

Written Write(const std::u16string& text, int32_t encoding, int32_t lineEnding, FakeFile file = FakeFile(),
              const TextServices& services = PlatformTextServices()) {
    Written w;
    SetLastErrorCode(0);
    w.ok =
        WriteTextFile(services, file, nullptr, text.data(), static_cast<uint32_t>(text.size()), encoding, lineEnding);
    w.error = LastErrorCode();
    w.bytes = file.Written();
    w.writes = file.writes.size();
    return w;
}

std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
        out += ' ';
    }
    return out;
}

struct EncodeCase {
    const char* name;
    std::u16string text;
    TextEncoding encoding;
    LineEnding lineEnding;
    std::string bytes;
};

class EncodeTable : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTable, WritesExactlyTheseBytes) {
    const EncodeCase& c = GetParam();
    Written w = Write(c.text, c.encoding, c.lineEnding);
    ASSERT_TRUE(w.ok) << "last error " << w.error;
    EXPECT_EQ(Hex(c.bytes), Hex(w.bytes));
}

const EncodeCase kEncodeCases[] = {
    // An empty text: the mark alone, or nothing.
    {"EmptyAnsi", u"", Ansi, CrLf, ""s},
    {"EmptyUtf8", u"", Utf8, Lf, ""s},
    {"EmptyUtf16Le", u"", Utf16Le, CrLf, "\xFF\xFE"s},
    {"EmptyUtf16Be", u"", Utf16Be, Cr, "\xFE\xFF"s},
    {"EmptyUtf8Bom", u"", Utf8Bom, CrLf, "\xEF\xBB\xBF"s},
    // Two lines of two letters.
    {"TwoLinesLf", u"ab\r\ncd", Utf8, Lf, "ab\ncd"s},
    {"TwoLinesCr", u"ab\r\ncd", Utf8, Cr, "ab\rcd"s},
    {"TwoLinesCrLf", u"ab\r\ncd", Utf8, CrLf, "ab\r\ncd"s},
    {"EndingInCrLfWithLf", u"ab\r\n", Utf8, Lf, "ab\n"s},
    {"EndingInCrLfWithCr", u"ab\r\ncd\r\n", Ansi, Cr, "ab\rcd\r"s},
    // Lone breaks are ordinary characters.
    {"LoneBreaksWithLf", u"a\nb\rc", Utf8, Lf, "a\nb\rc"s},
    {"LoneBreaksWithCr", u"a\nb\rc", Utf8, Cr, "a\nb\rc"s},
    {"CrAtTheVeryEnd", u"ab\r", Utf8, Lf, "ab\r"s},
    {"CrBeforeAPair", u"a\r\r\nb", Utf8, Lf, "a\r\nb"s},
    {"OnlyPairs", u"\r\n\r\n", Utf8, Lf, "\n\n"s},
    // mark FF FE, then 'a' 'b' LF 'c' as little-endian units
    {"Utf16LeLf", u"ab\r\nc", Utf16Le, Lf,
     "\xFF\xFE"
     "a\0b\0\n\0c\0"s},
    // mark FE FF, then 'a' CR 'e acute' as big-endian units
    {"Utf16BeCr", u"a\r\n\u00E9", Utf16Be, Cr,
     "\xFE\xFF"
     "\0a\0\r\x00\xE9"s},
    {"Utf16LeCrLf", u"a\r\nb", Utf16Le, CrLf,
     "\xFF\xFE"
     "a\0\r\0\n\0b\0"s},
    // mark EF BB BF, e acute C3 A9, CJK E6 97 A5, emoji F0 9F 98 80
    {"Utf8BomMultibyte", u"\u00E9\r\n\u65E5\U0001F600", Utf8Bom, Lf,
     "\xEF\xBB\xBF\xC3\xA9\n\xE6\x97\xA5\xF0\x9F\x98\x80"s},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, EncodeTable, testing::ValuesIn(kEncodeCases),
                         [](const testing::TestParamInfo<EncodeCase>& info) { return std::string(info.param.name); });

TEST(WriteTextFile, AnsiWritesTheDefaultCharacterForWhatTheCodePageLacks) {
    // U+0E01 (a Thai letter) is in neither Windows-1252 nor the CJK code pages.
    Written w = Write(u"x\u0E01y", Ansi, CrLf);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ("x?y", w.bytes);
    if (PlatformTextServices().AnsiCodePage() == 1252) {
        Written e = Write(u"caf\u00E9\u20AC", Ansi, CrLf);
        EXPECT_EQ("caf\xE9\x80"s, e.bytes);
    }
}

// The question before a lossy save rests on this: only ANSI can lack a character, and a text of characters
// it has (the '?' among them) holds.
TEST(EncodingHoldsText, OnlyAnsiLacksCharacters) {
    const std::u16string lacking = u"x\u0E01y"; // the Thai letter of the test above
    const std::u16string held = u"plain? text";
    for (TextEncoding encoding : {Ansi, Utf16Le, Utf16Be, Utf8, Utf8Bom}) {
        EXPECT_EQ(
            EncodingHoldsText(PlatformTextServices(), lacking.data(), static_cast<uint32_t>(lacking.size()), encoding),
            encoding != Ansi)
            << "encoding " << encoding;
        EXPECT_TRUE(
            EncodingHoldsText(PlatformTextServices(), held.data(), static_cast<uint32_t>(held.size()), encoding));
    }
    EXPECT_TRUE(EncodingHoldsText(PlatformTextServices(), u"", 0, Ansi));
}

// Every encoding with every line ending gives back, once read, the text and the encoding it was written in.
struct RoundTripCase {
    TextEncoding encoding;
    LineEnding lineEnding;
};

class RoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, ReadsBackTheSameTextEncodingAndLineEnding) {
    const RoundTripCase& c = GetParam();
    std::u16string text;
    if (c.encoding == Ansi) {
        // Samples whose ANSI bytes are no valid UTF-8, so that they read back as ANSI.
        uint32_t codePage = PlatformTextServices().AnsiCodePage();
        if (codePage == 1252)
            text = u"Caf\u00E9 cr\u00E8me\r\nna\u00EFve \u20AC 5\r\n\r\nlast line";
        else if (codePage == 932)
            text = u"\u65E5\u672C\u8A9E text\r\n\uFF76\uFF80\uFF76\uFF85\r\n\r\nlast line";
        else
            GTEST_SKIP() << "no ANSI sample for code page " << codePage;
    } else {
        text = u"Caf\u00E9 cr\u00E8me\r\n\u65E5\u672C\u8A9E \U0001F600\r\n\r\nlast line\r\n";
    }
    Written w = Write(text, c.encoding, c.lineEnding);
    ASSERT_TRUE(w.ok);
    int32_t encoding = -1;
    int32_t lineEnding = -1;
    void* block = DecodeText(PlatformTextServices(), reinterpret_cast<const uint8_t*>(w.bytes.data()), w.bytes.size(),
                             &encoding, &lineEnding);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(text, TakeText(PlatformTextServices(), block));
    EXPECT_EQ(c.encoding, encoding);
    EXPECT_EQ(c.lineEnding, lineEnding);
}

std::vector<RoundTripCase> AllCombinations() {
    std::vector<RoundTripCase> all;
    for (TextEncoding e : {Ansi, Utf16Le, Utf16Be, Utf8, Utf8Bom})
        for (LineEnding l : {CrLf, Lf, Cr})
            all.push_back({e, l});
    return all;
}

std::string CombinationName(const testing::TestParamInfo<RoundTripCase>& info) {
    static const char* const encodings[] = {"Ansi", "Utf16Le", "Utf16Be", "Utf8", "Utf8Bom"};
    static const char* const endings[] = {"CrLf", "Lf", "Cr"};
    return std::string(encodings[info.param.encoding]) + endings[info.param.lineEnding];
}

INSTANTIATE_TEST_SUITE_P(AllCombinations, RoundTrip, testing::ValuesIn(AllCombinations()), CombinationName);

TEST(WriteTextFile, BigEndianLineLongerThan512UnitsIsInOrder) {
    std::u16string line;
    for (int k = 0; k < 1500; ++k)
        line += static_cast<char16_t>(0x0041 + k % 26 + (k % 7 == 0 ? 0x0400 : 0)); // Latin and Cyrillic
    Written w = Write(line + u"\r\n" + line, Utf16Be, Lf);
    ASSERT_TRUE(w.ok);
    std::string expected = "\xFE\xFF"s;
    auto add = [&](const std::u16string& units) {
        for (char16_t u : units) {
            expected += static_cast<char>(u >> 8);
            expected += static_cast<char>(u & 0xFF);
        }
    };
    add(line);
    add(u"\n");
    add(line);
    EXPECT_EQ(expected, w.bytes);
}

TEST(WriteTextFile, Utf8LinesAroundTheBufferSizes) {
    // 1023 and 1024 bytes were once the edge of a stack buffer; 64 Ki is the edge of the output buffer;
    // the last is larger than the buffer and goes through a block of its own.
    for (size_t bytes : {1023u, 1024u, 1025u, 65535u, 65536u, 65537u, 200001u}) {
        std::u16string line(bytes - 2, u'x');
        line += u"\u00E9"; // two bytes in UTF-8
        std::string expected(bytes - 2, 'x');
        expected += "\xC3\xA9";
        Written w = Write(u"first\r\n" + line + u"\r\nlast", Utf8, Lf);
        ASSERT_TRUE(w.ok);
        EXPECT_EQ("first\n" + expected + "\nlast", w.bytes) << bytes;
    }
}

TEST(WriteTextFile, ASaveMakesAFewLargeWrites) {
    // 40,000 short lines: the writes are buffer-sized, not one or two per line.
    std::u16string text;
    for (int k = 0; k < 40000; ++k)
        text += u"line with caf\u00E9\r\n";
    for (TextEncoding e : {Ansi, Utf16Le, Utf16Be, Utf8, Utf8Bom}) {
        Written w = Write(text, e, Lf);
        ASSERT_TRUE(w.ok);
        EXPECT_LE(w.writes, w.bytes.size() / EncodedOutput::kCapacity + 1) << e;
    }
}

struct FailureCase {
    const char* name;
    TextEncoding encoding;
    uint32_t failWriteAt;
};

class WriteFailures : public testing::TestWithParam<FailureCase> {};

TEST_P(WriteFailures, ReturnFalseWithTheWriteErrorAndStop) {
    const FailureCase& c = GetParam();
    std::u16string text;
    for (int k = 0; k < 20000; ++k)
        text += u"some text \u00E9\r\n";
    FakeFile file;
    file.failWriteAt = c.failWriteAt;
    file.writeError = 112; // ERROR_DISK_FULL
    Written w = Write(text, c.encoding, CrLf, file);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(112u, w.error);
    EXPECT_EQ(c.failWriteAt, w.writes); // nothing is written after the failed call
}

INSTANTIATE_TEST_SUITE_P(Writes, WriteFailures,
                         testing::Values(FailureCase{"FirstUtf8", Utf8, 0}, FailureCase{"ThirdUtf8", Utf8, 2},
                                         FailureCase{"FirstUtf16Le", Utf16Le, 0},
                                         FailureCase{"SecondUtf16Be", Utf16Be, 1}, FailureCase{"ThirdAnsi", Ansi, 2}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A long text is written in chunks by a thread of its own while the next chunk is encoded.
const std::u16string kLongLine = u"a line of text with caf\u00E9, \u65E5\u672C and \U0001F600 in it\r\n";

std::u16string LongText(size_t units) {
    std::u16string text;
    while (text.size() < units)
        text += kLongLine;
    return text;
}

TEST(WriteTextFile, LongTextsWrittenBehindGiveTheSameBytesInChunks) {
    std::u16string text = LongText(EncodedOutput::kWriteBehindUnits + 12345);
    for (TextEncoding e : {Ansi, Utf16Le, Utf16Be, Utf8, Utf8Bom}) {
        for (LineEnding l : {CrLf, Lf}) {
            FakeFile file;
            Written w = Write(text, e, l, file);
            ASSERT_TRUE(w.ok);
            // The same text in short pieces of whole lines goes through the buffer of the calling thread.
            std::string expected;
            const size_t pieceUnits = kLongLine.size() * 1000;
            for (size_t at = 0; at < text.size(); at += pieceUnits) {
                Written piece = Write(text.substr(at, pieceUnits), e, l);
                ASSERT_TRUE(piece.ok);
                size_t mark = e == Utf16Le || e == Utf16Be ? 2 : e == Utf8Bom ? 3 : 0;
                expected += at == 0 ? piece.bytes : piece.bytes.substr(mark);
            }
            EXPECT_EQ(expected.size(), w.bytes.size()) << e << " " << l;
            EXPECT_TRUE(expected == w.bytes) << e << " " << l;
            EXPECT_LE(w.writes, w.bytes.size() / EncodedOutput::kChunk + 2) << e << " " << l;
        }
    }
}

TEST(WriteTextFile, LongTextStopsAtTheFirstFailedWrite) {
    std::u16string text = LongText(3 * EncodedOutput::kWriteBehindUnits);
    for (TextEncoding e : {Utf8, Utf16Be, Ansi}) {
        for (uint32_t failAt : {0u, 1u, 2u}) {
            FakeFile file;
            file.failWriteAt = failAt;
            file.writeError = 112; // ERROR_DISK_FULL
            Written w = Write(text, e, Lf, file);
            EXPECT_FALSE(w.ok);
            EXPECT_EQ(112u, w.error) << e << " " << failAt;
            EXPECT_EQ(failAt, w.writes) << e << " " << failAt; // nothing is written after the failed call
        }
    }
}

TEST(WriteTextFile, FailedWriteOfTheLastBytesIsReported) {
    FakeFile file;
    file.failWriteAt = 0;
    file.writeError = 5;
    Written w = Write(u"short", Utf8, CrLf, file);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(5u, w.error);
}

TEST(WriteTextFile, FailedConversionIsReported) {
    // Only the ANSI code page is the platform's to convert.
    ScriptedTextServices services;
    services.ansiFromUtf16 = [](const char16_t*, uint32_t, uint8_t*, uint32_t) -> uint32_t {
        SetLastErrorCode(kErrorNoUnicodeTranslation);
        return 0;
    };
    Written w = Write(u"abc", Ansi, CrLf, FakeFile(), services);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(kErrorNoUnicodeTranslation, w.error);
    EXPECT_EQ(0u, w.writes);
}

TEST(WriteTextFile, ValuesOutOfRange) {
    Written badEncoding = Write(u"abc", 5, CrLf);
    EXPECT_FALSE(badEncoding.ok);
    EXPECT_EQ(kErrorInvalidParameter, badEncoding.error);
    EXPECT_EQ("", badEncoding.bytes);
    Written badEnding = Write(u"a\r\nb", Utf8, 3);
    EXPECT_FALSE(badEnding.ok);
    EXPECT_EQ(kErrorInvalidParameter, badEnding.error);
    // Without a line break the line ending is never looked at.
    Written noBreak = Write(u"abc", Utf8, 3);
    EXPECT_TRUE(noBreak.ok);
    EXPECT_EQ("abc", noBreak.bytes);
}

} // namespace
