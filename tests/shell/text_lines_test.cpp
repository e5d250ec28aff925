// The document's lines and columns over the editor's text, against a plain walk of the same text.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "shell/text_lines.h"

namespace {

// The plain walk: line and line start of a position, and the column in characters.
struct Walked {
    // The line counts from 0 and the column from 1, as the index and column they are compared with
    // do.
    uint32_t line = 0, start = 0, column = 1;
};
Walked Walk(const std::u16string& text, uint32_t position) {
    Walked w;
    for (uint32_t j = 0; j < position; ++j) {
        if (j > 0 && text[j] == u'\n' && text[j - 1] == u'\r') {
            ++w.line;
            w.start = j + 1;
        }
    }
    for (uint32_t j = w.start; j < position; ++j) {
        // A low half right after a high half adds nothing, since the high half was already
        // counted; a lone half adds one like any other unit. Positions 1 and 2 of a leading pair
        // therefore both give column 2.
        const bool pairEnd = j > w.start && (text[j] & 0xFC00) == 0xDC00 && (text[j - 1] & 0xFC00) == 0xD800;
        w.column += pairEnd ? 0 : 1;
    }
    return w;
}

// The units before `size` in a heap block of exactly that size, so that the sanitizer sees any read past them.
std::vector<char16_t> Exactly(const std::u16string& text, size_t size) {
    return std::vector<char16_t>(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
}

TEST(TextLines, KnownPositions) {
    const struct {
        const char* name;
        std::u16string text;
        uint32_t position;
        uint32_t line, column; // 1-based, as the status bar shows them
    } cases[] = {
        {"start of an empty text", u"", 0, 1, 1},
        {"after the third character of the second line", u"one\r\ntwo\r\n", 8, 2, 4},
        {"start of the line after a break", u"one\r\ntwo", 5, 2, 1},
        {"between the CR and the LF", u"one\r\ntwo", 4, 1, 5},
        {"a text ending in a break", u"one\r\n", 5, 2, 1},
        {"a lone LF breaks no line", u"one\ntwo", 7, 1, 8},
        {"a lone CR breaks no line", u"one\rtwo", 7, 1, 8},
        {"CR CR LF: the second CR starts the break", u"a\r\r\nb", 5, 2, 2},
        {"LF CR is no break", u"a\n\rb", 4, 1, 5},
        {"a surrogate pair is one character", u"\U00020BB7x", 3, 1, 3},
        {"inside a surrogate pair", u"\U00020BB7x", 1, 1, 2},
        {"a lone low half is a character", {u'a', char16_t(0xDC00), u'b'}, 3, 1, 4},
        {"a lone high half is a character", {u'a', char16_t(0xD800), u'b'}, 3, 1, 4},
        {"pairs on the third line", u"\r\n\r\n\U0001F600\U0001F600!", 9, 3, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The block ends at the position, so the answer can rest only on the units before it: at 4
        // in "one\r\ntwo" the CR is the last unit there, and the LF that completes the break is
        // out of reach.
        const std::vector<char16_t> text = Exactly(c.text, c.position);
        const LineAndColumn shown = LineAndColumnOf(text.data(), c.position, LineOf(text.data(), c.position));
        EXPECT_EQ(shown.line, c.line);
        EXPECT_EQ(shown.column, c.column);
    }
}

TEST(TextLines, LineStartsAsGoToFindsThem) {
    const std::u16string text = u"one\r\ntwo\nstill two\r\n\r\nfive\rfive";
    const uint32_t length = static_cast<uint32_t>(text.size());
    const int64_t expected[] = {0, 5, 20, 22, -1, -1};
    for (uint32_t line = 0; line < std::size(expected); ++line)
        EXPECT_EQ(LineStartOf(text.data(), length, line), expected[line]) << "line " << line;
    EXPECT_EQ(BreaksBetween(text.data(), 0, length), 3u);
    EXPECT_EQ(LineStartOf(u"", 0, 0), 0);
    EXPECT_EQ(LineStartOf(u"", 0, 1), -1);
    EXPECT_EQ(LineStartOf(u"\r\n", 2, 1), 2) << "the empty last line of a text ending in a break";
}

// Random texts of the units that matter, every position, against the walk; counts carried on from another
// position agree with counts from the start.
TEST(TextLines, GeneratedTextsAgreeWithThePlainWalk) {
    // One high half and two different low halves, so that pairs and lone halves can turn up beside
    // whole and incomplete breaks.
    const char16_t alphabet[] = {u'a', u'\r', u'\n', 0xD83D, 0xDE00, u' ', 0xDC00};
    std::mt19937 random(25);
    for (int round = 0; round < 300; ++round) {
        std::u16string text;
        const size_t size = random() % (round < 200 ? 40 : 400);
        for (size_t k = 0; k < size; ++k)
            text += alphabet[random() % std::size(alphabet)];
        const uint32_t length = static_cast<uint32_t>(text.size());
        std::vector<uint32_t> starts{0};
        for (uint32_t position = 0; position <= length; ++position) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", position " << position);
            const Walked walked = Walk(text, position);
            // The walked start moves only when a break is passed and only forwards, so each line
            // start is added once, in order.
            if (walked.start != starts.back())
                starts.push_back(walked.start);
            const std::vector<char16_t> before = Exactly(text, position);
            const TextLine line = LineOf(before.data(), position);
            ASSERT_EQ(line.index, walked.line);
            ASSERT_EQ(line.start, walked.start);
            ASSERT_EQ(LineAndColumnOf(before.data(), position, line).column, walked.column);
            // This may lie before or after the position, so counts are carried in both directions.
            // The + 1 includes the end of the text and keeps the modulus from being zero for an
            // empty one.
            const uint32_t from = random() % (length + 1);
            const TextLine carried = LineOfFrom(text.data(), from, LineOf(text.data(), from), position);
            ASSERT_EQ(carried.index, walked.line) << "carried on from " << from;
            ASSERT_EQ(carried.start, walked.start) << "carried on from " << from;
        }
        for (uint32_t line = 0; line < starts.size(); ++line)
            ASSERT_EQ(LineStartOf(text.data(), length, line), starts[line]) << "round " << round;
        ASSERT_EQ(LineStartOf(text.data(), length, static_cast<uint32_t>(starts.size())), -1) << "round " << round;
    }
}

// Long texts cross the vector loop's counters, which hold 65,535 a lane, and the stretches of Go To.
TEST(TextLines, LongTextsCountEveryBreak) {
    std::u16string breaks;
    for (int k = 0; k < 300000; ++k)
        breaks += u"\r\n";
    const uint32_t length = static_cast<uint32_t>(breaks.size());
    EXPECT_EQ(BreaksBetween(breaks.data(), 0, length), 300000u);
    // The range opens on the LF of the first break, which still counts although its CR lies
    // outside; only the last LF, at unit 599,999, is left out.
    EXPECT_EQ(BreaksBetween(breaks.data(), 1, length - 1), 299999u) << "the last LF lies at the end";
    EXPECT_EQ(LineStartOf(breaks.data(), length, 300000), length);
    EXPECT_EQ(LineStartOf(breaks.data(), length, 200001), 400002);

    std::u16string line(1000000, u'x');
    line[0] = 0xD83D;
    line[1] = 0xDE00;
    line += u"\r\n\U0001F600";
    const uint32_t end = static_cast<uint32_t>(line.size());
    const TextLine last = LineOf(line.data(), end);
    EXPECT_EQ(last.index, 1u);
    EXPECT_EQ(last.start, 1000002u);
    // The end is two units past the line's start, 1,000,004 against 1,000,002, but they form one
    // pair, hence column 2.
    EXPECT_EQ(LineAndColumnOf(line.data(), end, last).column, 2u);
    EXPECT_EQ(CharactersBetween(line.data(), 0, 1000000), 999999u);
    EXPECT_EQ(LineStartBefore(line.data(), 1000001), 0u) << "between the CR and the LF of the only break";
}

} // namespace
