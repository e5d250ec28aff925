// The codec's vector loops against plain models of the same rules, over many generated inputs whose
// special units fall at every offset of the 8- and 16-unit blocks.
#include "document/text_kernels.h"
#include "document/utf8_kernels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/utf_convert.h"
#include "support/text_samples.h"
#include "support/utf8_reference.h"

using namespace std::string_literals;

namespace {

// The counting pass as a running flag, unit by unit.
LineBreakCounts ModelCount(std::u16string& text) {
    // A CR is counted as lone at once, and an LF right after it takes that back and counts a pair.
    // For CR CR LF, loneCr goes 1, 2 and back to 1 while pairs becomes 1.
    LineBreakCounts c;
    bool afterCr = false;
    for (char16_t& u : text) {
        // Zero units are replaced in the caller's string, so callers keep a copy if they need the
        // original. A zero between CR and LF parts them: both count as lone.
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

// A CR writes the whole pair at once, so an LF right after it adds nothing. "a", CR, CR, LF, "b"
// gives "a", two pairs, "b". Zero units pass through unchanged, unlike in ModelCount.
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

// 0 to 70 gives every remainder of an 8- or 16-unit block, with none to four full blocks of 16
// before it. The two long lengths run the main loop many times, and 4099 leaves a tail of 3 after
// 256 blocks of 16.
std::vector<size_t> Lengths() {
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 70; ++n)
        lengths.push_back(n);
    lengths.push_back(1000);
    lengths.push_back(4099);
    return lengths;
}

TEST(TextKernels, CountLineBreaksMatchesTheRunningFlag) {
    // A fixed seed makes a failure repeat with the same inputs. Each test has a seed of its own.
    Random random{1};
    for (size_t length : Lengths()) {
        for (int trial = 0; trial < 30; ++trial) {
            std::u16string text = RandomUnits(random, length);
            // Both counts change their text, so the model works on a copy. The last assertion
            // compares the two texts, which checks the zeros replaced by spaces.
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
            // This has to come before the model runs: it supplies the counts for the size and also
            // turns zeros in text into spaces, so that the model and the kernel start from the
            // same units.
            LineBreakCounts counts = CountLineBreaks(text.data(), text.size());
            std::u16string expected = ModelNormalise(text);
            // A lone break grows by one unit and a pair keeps its two. "a", CR, "b", CR, LF is 5
            // units with one lone CR, so the result has 6.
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
            // The search starts at a random place, which may be the LF of a pair; that pair must
            // then not be found. An empty text starts at 0, so Below is not asked for an empty
            // range.
            size_t from = length ? random.Below(static_cast<uint32_t>(length)) : 0;
            // The text's length stands for "not found".
            size_t expected = text.size();
            // Written as i + 1 < size, because size - 1 would wrap round for an empty text.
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
    // Steps of 7 from 1 to 197 reach every remainder of division by 16, so the bad byte is tried
    // both in full blocks and in tails of every size.
    for (size_t length = 1; length <= 200; length += 7) {
        std::string bytes(length, 'a');
        EXPECT_TRUE(IsSevenBitText(reinterpret_cast<const uint8_t*>(bytes.data()), length));
        for (size_t at = 0; at < length; ++at) {
            // A zero byte is refused although its top bit is clear. 80 and FF are the two ends of
            // the range with the top bit set.
            for (char bad : {'\0', '\x80', '\xFF'}) {
                std::string copy = bytes;
                copy[at] = bad;
                ASSERT_FALSE(IsSevenBitText(reinterpret_cast<const uint8_t*>(copy.data()), length)) << at;
            }
        }
    }
    // 01 and 7F are the lowest and highest bytes that pass.
    EXPECT_TRUE(IsSevenBitText(reinterpret_cast<const uint8_t*>("\x01\x7F"), 2));
}

const uint8_t* Bytes(const std::string& text) {
    return reinterpret_cast<const uint8_t*>(text.data());
}

// One unit per byte is room enough: sequences of one to three bytes give one unit, four bytes give
// two, and a bad byte gives at most one U+FFFD. The string is then cut to the units reported.
std::u16string DecodeAll(const std::string& bytes, bool strict, Utf8DecodeStatus* status = nullptr) {
    std::u16string out(bytes.size(), u'\0');
    Utf8DecodeResult r = DecodeUtf8(Bytes(bytes), bytes.size(), out.data(), out.size(), strict);
    if (status)
        *status = r.status;
    out.resize(r.units);
    return out;
}

// The editor's text through the two passes, with a guard unit after the exact size.
std::u16string DecodeText(const std::string& bytes, Utf8Scan* scanOut = nullptr) {
    // The first pass measures and counts, and the second is given its result with an output of
    // just that size. The scan must therefore come from the same bytes.
    Utf8Scan scan = ScanUtf8(Bytes(bytes), bytes.size(), false);
    if (scanOut)
        *scanOut = scan;
    // scan.units counts line breaks as they stand in the input, so each lone CR or LF needs one
    // more unit for its partner.
    size_t length = scan.units + scan.breaks.loneCr + scan.breaks.loneLf;
    std::u16string out(length + 1, u'#');
    DecodeUtf8Text(Bytes(bytes), bytes.size(), scan, out.data());
    EXPECT_EQ(u'#', out[length]) << "written past the exact size";
    out.resize(length);
    return out;
}

TEST(TextKernels, Utf8ScanAndDecodingMatchTheReference) {
    Random random{4};
    for (bool illFormed : {false, true}) {
        for (size_t length : Lengths()) {
            for (int trial = 0; trial < 8; ++trial) {
                // With illFormed false the samples are valid UTF-8. With true they may hold broken
                // sequences, and wellFormed, set by the reference below, tells which result to
                // expect.
                std::string bytes = RandomUtf8(random, length, illFormed);
                bool wellFormed;
                std::u16string units = reference::Utf8ToUtf16(bytes, &wellFormed);
                reference::Breaks breaks = reference::CountBreaks(units);

                Utf8Scan scan;
                // DecodeText fills scan while this assertion is evaluated, and the five checks
                // after it read those values. It has to stay first.
                ASSERT_EQ(reference::EditorText(units), DecodeText(bytes, &scan)) << length;
                ASSERT_EQ(units.size(), scan.units) << length;
                ASSERT_EQ(wellFormed, scan.wellFormed) << length;
                ASSERT_EQ(breaks.pairs, scan.breaks.pairs) << length;
                ASSERT_EQ(breaks.loneCr, scan.breaks.loneCr) << length;
                ASSERT_EQ(breaks.loneLf, scan.breaks.loneLf) << length;
                // With true as the last argument only the verdict is compared, not the counts.
                EXPECT_EQ(wellFormed, ScanUtf8(Bytes(bytes), bytes.size(), true).wellFormed);

                ASSERT_EQ(units, DecodeAll(bytes, false)) << length;
                Utf8DecodeStatus status;
                DecodeAll(bytes, true, &status);
                ASSERT_EQ(wellFormed ? Utf8DecodeStatus::Ok : Utf8DecodeStatus::Invalid, status);
                // A null output with no capacity asks for the number of units alone.
                Utf8DecodeResult counted = DecodeUtf8(Bytes(bytes), bytes.size(), nullptr, 0, false);
                ASSERT_EQ(units.size(), counted.units);
                // One unit less than needed must give NoRoom. An empty result is left out, since
                // its size less one would wrap round.
                if (!units.empty()) {
                    std::u16string small(units.size() - 1, u'\0');
                    EXPECT_EQ(Utf8DecodeStatus::NoRoom,
                              DecodeUtf8(Bytes(bytes), bytes.size(), small.data(), small.size(), false).status);
                }
            }
        }
    }
}

TEST(TextKernels, Utf8IllFormedSequencesAsThePlatformReadsThem) {
    // A lead and the trail bytes after it that can belong to it give one U+FFFD, and decoding goes
    // on at the next byte. The first trail byte is taken even where the pair is not allowed: F0 80
    // 80 80 is F0 80 together, then 80 and 80, three in all. In F1 80 41 41 the two bytes before
    // the letter make one, and both letters are kept.
    struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {"\xE2\x82"
         "a"s,
         u"\uFFFDa"},                       // a sequence cut short by a letter: one part
        {"\xE0\x80\x80"s, u"\uFFFD\uFFFD"}, // overlong: the lead and its first trail, then the stray 80
        {"\xED\xA0\x80"s, u"\uFFFD\uFFFD"}, // a surrogate's form, the same way
        {"\xF0\x80\x80\x80"s, u"\uFFFD\uFFFD\uFFFD"},
        {"\xF4\x90\x80\x80"s, u"\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"\xC0\xAF"s, u"\uFFFD\uFFFD"},               // C0 and C1 never lead
        {"\xF5\x80"s, u"\uFFFD\uFFFD"},
        {"a\xFF"
         "b"s,
         u"a\uFFFDb"},
        {"\xE0\x41\x42"s, u"\uFFFD"
                          u"AB"}, // not a trail byte: the lead alone
        {"\xF1\x80\x41\x41"s, u"\uFFFD"
                              u"AA"},     // a later byte that is no trail: the bytes before it
        {"ab\xF0\x9F\x98"s, u"ab\uFFFD"}, // cut at the end of the input
        {"\xE2"
         "a"s,
         u"\uFFFDa"}, // a lead that the input cannot complete keeps what follows it (the system drops it)
        {"\xF0\n\n"s, u"\uFFFD\n\n"},
        {"\xF0\x9F\n"s, u"\uFFFD\n"}, // with its trail bytes
        {"\xF0\xE2\n"s, u"\uFFFD\uFFFD\n"},
        {"\xF0\n\n\n"s, u"\uFFFD\n\n\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.text, DecodeAll(c.bytes, false));
        // The reference is held to the same table, so the random comparisons above rest on cases
        // written out by hand.
        EXPECT_EQ(c.text, reference::Utf8ToUtf16(c.bytes));
        Utf8DecodeStatus status;
        // A strict decode must report each of these as invalid. Its text is not looked at.
        DecodeAll(c.bytes, true, &status);
        EXPECT_EQ(Utf8DecodeStatus::Invalid, status);
    }
}

TEST(TextKernels, Utf8EncodingMatchesTheReference) {
    Random random{5};
    for (size_t length : Lengths()) {
        std::u16string text = RandomUnits(random, length); // lone surrogates included
        std::string expected = Utf16ToUtf8(text);
        // The length function must agree with the encoder, since out below has exactly that many
        // bytes.
        ASSERT_EQ(expected.size(), Utf8LengthOfUtf16(text.data(), text.size()));
        std::string out(expected.size(), '\0');
        uint32_t n = EncodeUtf8(text.data(), text.size(), reinterpret_cast<uint8_t*>(out.data()), out.size());
        ASSERT_EQ(expected.size(), n);
        ASSERT_EQ(expected, out);
        if (!expected.empty()) {
            // With one byte too few the encoder returns 0, not the count of what would have
            // fitted.
            EXPECT_EQ(0u, EncodeUtf8(text.data(), text.size(), reinterpret_cast<uint8_t*>(out.data()), out.size() - 1));
        }
    }
}

// The expected bytes of a file without its mark. Breaks are rewritten as units first and encoded
// afterwards, so a lone LF takes one byte in UTF-8 and two in UTF-16.
std::string FileBytes(const std::u16string& text, EncodedForm form, LineEnding ending) {
    // Indexed by the LineEnding value, so the order must stay CrLf, Lf, Cr.
    static const std::u16string kEndings[] = {u"\r\n", u"\n", u"\r"};
    std::u16string units = reference::FileText(text, kEndings[ending]);
    if (form == EncodedForm::Utf8)
        return Utf16ToUtf8(units);
    std::string bytes;
    for (char16_t u : units) {
        char low = static_cast<char>(u & 0xFF);
        char high = static_cast<char>(u >> 8);
        // U+00E9 becomes E9 00 in little-endian form and 00 E9 in big-endian.
        bytes += form == EncodedForm::Utf16Le ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

TEST(TextKernels, EncodeTextRewritesPairsAndNeverSplitsACharacter) {
    Random random{6};
    for (EncodedForm form : {EncodedForm::Utf8, EncodedForm::Utf16Le, EncodedForm::Utf16Be}) {
        for (LineEnding ending : {CrLf, Lf, Cr}) {
            for (size_t length : Lengths()) {
                std::u16string text = RandomUnits(random, length);
                std::string expected = FileBytes(text, form, ending);
                // In chunks of a random room each: their bytes joined are the whole, and no chunk ends
                // inside a surrogate pair or a CR LF pair.
                std::string joined;
                size_t at = 0;
                while (at < text.size()) {
                    // Four bytes is the least room that holds any single step: the longest UTF-8
                    // character, a surrogate pair in UTF-16, or a CR LF pair in UTF-16. With less,
                    // a call could be unable to consume anything.
                    std::string room(4 + random.Below(40), '\0');
                    EncodedChunk chunk = EncodeText(text.data() + at, text.size() - at, form, ending,
                                                    reinterpret_cast<uint8_t*>(room.data()), room.size());
                    // This also keeps the loop from running for ever on a call that makes no
                    // progress.
                    ASSERT_GT(chunk.consumed, 0u);
                    ASSERT_LE(chunk.bytes, room.size());
                    at += chunk.consumed;
                    if (at < text.size()) {
                        ASSERT_FALSE(IsHighSurrogate(text[at - 1]) && IsLowSurrogate(text[at])) << at;
                        // With CrLf the pair is copied as it is, so a cut inside it does no harm.
                        // With Lf or Cr each half would look like a lone break to its own call,
                        // and the file would get two characters in place of one.
                        ASSERT_FALSE(ending != CrLf && text[at - 1] == u'\r' && text[at] == u'\n') << at;
                    }
                    // Only the first chunk.bytes bytes of room were written; the rest is filler.
                    joined.append(room, 0, chunk.bytes);
                }
                ASSERT_EQ(expected, joined) << length << " ending " << ending;
                // In one piece when there is room for all.
                std::string all(expected.size(), '\0');
                EncodedChunk whole = EncodeText(text.data(), text.size(), form, ending,
                                                reinterpret_cast<uint8_t*>(all.data()), all.size());
                // Room for exactly the expected size must be enough to consume the whole text in
                // one call.
                ASSERT_EQ(text.size(), whole.consumed);
                ASSERT_EQ(expected, all);
            }
        }
    }
}

TEST(TextKernels, CopyUtf16TextSwapsCountsAndReadsUnalignedUnits) {
    Random random{7};
    for (size_t length : Lengths()) {
        std::u16string text = RandomUnits(random, length);
        std::u16string expected = text;
        // Run for its effect on expected too: zeros there become spaces, which is what the copy
        // must produce. The source bytes are built from text, which still has the zeros.
        LineBreakCounts model = ModelCount(expected);
        for (bool swap : {false, true}) {
            // One byte of padding puts the units at an odd address.
            std::string bytes(1, '\0');
            for (char16_t u : text) {
                char low = static_cast<char>(u & 0xFF);
                char high = static_cast<char>(u >> 8);
                // The high byte goes first when swap is set, so both rounds describe the same
                // units and must give the same text and counts.
                bytes += swap ? std::string{high, low} : std::string{low, high};
            }
            std::u16string out(text.size(), u'#');
            LineBreakCounts counts = CopyUtf16Text(bytes.data() + 1, text.size(), swap, out.data());
            ASSERT_EQ(expected, out) << length;
            ASSERT_EQ(model.pairs, counts.pairs);
            ASSERT_EQ(model.loneCr, counts.loneCr);
            ASSERT_EQ(model.loneLf, counts.loneLf);
        }
    }
}

} // namespace
