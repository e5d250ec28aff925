// The batch run's literal scan against the library's path: the same built pattern and replacement run
// through BatchReplaceAll with the builder's literals (the scan) and without them (PCRE2), and the scan's
// every find compared with the library's from every start.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "batch/batch_replace_all.h"
#include "batch/cyclic_replacement.h"
#include "batch/list_edits.h"
#include "batch/literal_scan.h"
#include "batch/multiple_replacement.h"
#include "document/utf_convert.h"
#include "support/memory_edit_target.h"
#include "search/regex_matcher.h"
#include "support/batch_runs.h"

namespace {

// Units written out, so that a failing case can be read and pasted back.
std::string Escaped(const std::u16string& text) {
    std::string out;
    for (size_t k = 0; k < text.size(); ++k) {
        const char16_t unit = text[k];
        if (unit >= 0x20 && unit < 0x7F && unit != u'\\') {
            out.push_back(static_cast<char>(unit));
        } else {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "\\x{%X}", static_cast<unsigned>(unit));
            out += buffer;
        }
    }
    return out;
}

std::string Describe(const std::vector<BatchLiteral>& literals, const std::u16string& text, bool matchCase,
                     bool wholeWord) {
    std::string out = matchCase ? "match case" : "ignore case";
    out += wholeWord ? ", whole word; finds" : "; finds";
    for (const BatchLiteral& literal : literals)
        out += " [" + Escaped(literal.find) + " -> " + Escaped(literal.insert) + "]";
    return out + " on [" + Escaped(text) + "]";
}

// Whether the scan takes the run (the builder's literals are accepted and so is the text); a false here
// would make the comparison one of the library with itself.
bool ScanTakes(const BatchReplacement& built, const std::u16string& text, bool matchCase) {
    LiteralScan scan;
    return scan.Build(built.literals, !matchCase) &&
           LiteralScan::Accepts(text.data(), static_cast<uint32_t>(text.size()));
}

// From every start (surrogate halves included) the scan finds what the library finds: the same range, and
// the literal of the group that matched.
void ExpectSameFinds(const BatchReplacement& built, const std::u16string& text, bool matchCase, const std::string& what,
                     int* failures) {
    LiteralScan scan;
    RegexMatcher matcher;
    const uint32_t count = static_cast<uint32_t>(text.size());
    if (!scan.Build(built.literals, !matchCase) || !LiteralScan::Accepts(text.data(), count) ||
        !matcher.Compile(built.pattern.c_str(), !matchCase, nullptr))
        return;
    for (uint32_t start = 0; start <= count; ++start) {
        uint32_t s1 = 0, e1 = 0, s2 = 0, e2 = 0, index = 0;
        const bool ours = scan.FindNext(text.data(), count, start, &s1, &e1, &index);
        const bool library = matcher.FindNext(text.data(), count, start, &s2, &e2);
        const uint32_t group = library ? matcher.MatchedGroup() : 0;
        if (ours != library || (ours && (s1 != s2 || e1 != e2 || index + 1 != group))) {
            ++*failures;
            ADD_FAILURE() << what << ": from " << start << " the scan gives " << ours << " " << s1 << ".." << e1
                          << " literal " << index << ", the library " << library << " " << s2 << ".." << e2 << " group "
                          << group;
            return;
        }
    }
}

// The pieces the generated lists and texts are made of: letters with special caseless classes (the Kelvin
// sign, long s, sharp s and its capital, the three sigmas, the dz and iota sets, the dotted and dotless i),
// letters written as surrogate pairs with and without case, digits, the underscore, characters the pattern
// escapes, blanks, CR, LF and CR LF.
const char16_t* const kPieces[] = {
    u"a",          u"b",          u"ab",     u"A",      u"k",      u"K",      u"\u212A", u"s",          u"S",
    u"\u017F",     u"\u00DF",     u"\u1E9E", u"ss",     u"\u03C3", u"\u03C2", u"\u03A3", u"\u01C4",     u"\u01C5",
    u"\u01C6",     u"\u0345",     u"\u03B9", u"\u1FBE", u"i",      u"I",      u"\u0130", u"\u0131",     u"\u00E9",
    u"\u00C9",     u"\u00B5",     u"\u039C", u"\u65E5", u"_",      u"1",      u"\u00B2", u"\U00010400", u"\U00010428",
    u"\U0001F600", u"\U00020BB7", u"-",      u".",      u"$",      u"\\",     u"(",      u"|",          u"*",
    u"?",          u"[",          u"{",      u"}",      u":",      u" ",      u"\r",     u"\n",         u"\r\n",
};
// Replacement texts, among them the replacement syntax's own characters.
const char16_t* const kInserts[] = {u"",  u"x",   u"$1",     u"${1:+a:b}", u"\\", u":",          u"}",
                                    u"{", u"\\U", u"\u65E5", u"\r\n",      u"K",  u"\U0001F600", u"ab"};

// Characters the library matches caselessly with one another, for spelling a text another way (the library,
// not this list, decides what matches).
const std::vector<std::vector<uint32_t>> kCaseClasses = {
    {u'k', u'K', 0x212A}, {u's', u'S', 0x017F},     {0x03C3, 0x03C2, 0x03A3},
    {0x00DF, 0x1E9E},     {0x01C4, 0x01C5, 0x01C6}, {0x0345, 0x03B9, 0x0399, 0x1FBE},
    {0x00E9, 0x00C9},     {0x00B5, 0x039C, 0x03BC}, {0x10400, 0x10428},
};

std::vector<uint32_t> CaseMates(uint32_t codePoint) {
    for (const std::vector<uint32_t>& mates : kCaseClasses)
        if (std::find(mates.begin(), mates.end(), codePoint) != mates.end())
            return mates;
    if (codePoint < 0x80 && std::isalpha(static_cast<int>(codePoint)))
        return {static_cast<uint32_t>(std::tolower(static_cast<int>(codePoint))),
                static_cast<uint32_t>(std::toupper(static_cast<int>(codePoint)))};
    return {codePoint};
}

class Generator {
public:
    explicit Generator(uint32_t seed) : random(seed) {}

    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(random() % n); }
    // With asciiPieces, only the pieces below 0x80 (a caseless list of them is scanned; its texts still get
    // other characters through CaseVariant).
    std::u16string Piece() {
        for (;;) {
            const std::u16string piece = kPieces[Below(std::size(kPieces))];
            if (!asciiPieces || std::all_of(piece.begin(), piece.end(), [](char16_t u) { return u < 0x80; }))
                return piece;
        }
    }
    bool asciiPieces = false;

    // Another spelling of text under caseless matching: some characters swapped for a class mate.
    std::u16string CaseVariant(const std::u16string& text) {
        std::u16string out;
        for (size_t k = 0; k < text.size(); ++k) {
            uint32_t codePoint = text[k];
            size_t length = 1;
            if (IsHighSurrogate(text[k]) && k + 1 < text.size() && IsLowSurrogate(text[k + 1])) {
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (text[k + 1] - 0xDC00);
                length = 2;
            }
            const std::vector<uint32_t> mates = CaseMates(codePoint);
            const uint32_t chosen = Below(2) ? mates[Below(static_cast<uint32_t>(mates.size()))] : codePoint;
            if (chosen < 0x10000) {
                out.push_back(static_cast<char16_t>(chosen));
            } else {
                out.push_back(static_cast<char16_t>(0xD800 + ((chosen - 0x10000) >> 10)));
                out.push_back(static_cast<char16_t>(0xDC00 + ((chosen - 0x10000) & 0x3FF)));
            }
            k += length - 1;
        }
        return out;
    }

    std::vector<std::u16string> Finds() {
        std::vector<std::u16string> finds;
        const uint32_t n = Below(8) == 0 ? 10 + Below(30) : 1 + Below(5);
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t roll = Below(20);
            std::u16string find;
            if (!finds.empty() && roll < 2) {
                find = finds[Below(static_cast<uint32_t>(finds.size()))]; // a duplicate
            } else if (!finds.empty() && roll < 4) {
                find = finds[Below(static_cast<uint32_t>(finds.size()))] + Piece(); // an earlier one extended
            } else if (!finds.empty() && roll < 6) {
                const std::u16string& earlier = finds[Below(static_cast<uint32_t>(finds.size()))];
                find = earlier.substr(0, 1 + Below(static_cast<uint32_t>(earlier.size()) + 1)); // a prefix
            } else if (!finds.empty() && roll < 8) {
                find = CaseVariant(finds[Below(static_cast<uint32_t>(finds.size()))]);
            } else if (roll == 8 && Below(4) == 0) {
                find = Below(2) ? std::u16string() : std::u16string(u"a\0b", 3); // an empty text, a zero unit
            } else if (roll == 9 && Below(4) == 0) {
                find = u"\xD800"; // a lone surrogate: the pattern does not compile
            } else {
                for (uint32_t m = 1 + Below(3); m > 0; --m)
                    find += Piece();
            }
            finds.push_back(find);
        }
        return finds;
    }

    std::u16string Text(const std::vector<std::u16string>& finds) {
        std::u16string text;
        for (uint32_t k = Below(30); k > 0; --k) {
            const uint32_t roll = Below(10);
            if (roll < 3 && !finds.empty())
                text += CaseVariant(finds[Below(static_cast<uint32_t>(finds.size()))]);
            else if (roll == 3 && Below(40) == 0)
                text += Below(2) ? u"\xDC00" : u"\xD800x"; // a lone surrogate: the library refuses the text
            else
                text += Piece();
        }
        return text;
    }

    std::u16string Insert() {
        if (Below(60) == 0)
            return Below(2) ? std::u16string(u"\xD800") : std::u16string(u"a\0", 2); // refused, or cut short
        return kInserts[Below(std::size(kInserts))];
    }

private:
    std::mt19937 random;
};

// The core of it: thousands of generated lists and texts, cyclic and multiple, case and whole word either
// way. Both paths give the same text, messages, edits and selection, and the scan finds what the library
// finds from every start.
TEST(LiteralScan, GeneratedRunsMatchTheLibrary) {
    Generator generate(20261230);
    int failures = 0, scanned = 0;
    constexpr int kCases = 12000;
    for (int i = 0; i < kCases && failures < 5; ++i) {
        const bool cyclic = generate.Below(2) == 0;
        const bool matchCase = generate.Below(2) == 0;
        const int wholeWord = generate.Below(2);
        generate.asciiPieces = !matchCase && generate.Below(4) != 0;
        const std::vector<std::u16string> finds = generate.Finds();
        BatchReplacement built;
        if (cyclic) {
            built = BuildCyclicReplacement(CyclicItemList(finds.begin(), finds.end()), wholeWord, u"", u"");
        } else {
            ReplacePairList pairs;
            for (const std::u16string& find : finds)
                pairs.push_back({find, generate.Insert()});
            built = BuildMultipleReplacement(pairs, wholeWord, u"", u"");
        }
        const std::u16string text = generate.Text(finds);
        const std::string what =
            "case " + std::to_string(i) + ", " + Describe(built.literals, text, matchCase, wholeWord);
        if (ScanTakes(built, text, matchCase))
            ++scanned;
        const BatchOutcome library = RunBatch(built, text, matchCase, false);
        const BatchOutcome scan = RunBatch(built, text, matchCase, true);
        if (!(scan == library)) {
            ++failures;
            ADD_FAILURE() << what << ": the scan gives [" << Escaped(scan.text) << "] with " << scan.messages.size()
                          << " messages, selection " << scan.selStart << ".." << scan.selEnd << "; the library ["
                          << Escaped(library.text) << "] with " << library.messages.size() << " messages, selection "
                          << library.selStart << ".." << library.selEnd;
        }
        ExpectSameFinds(built, text, matchCase, what, &failures);
    }
    // Most cases must really have been scanned; the rest (empty texts, zero units, lone surrogates, caseless
    // lists in other scripts) show that the library's path still answers those alike.
    EXPECT_GT(scanned, kCases * 2 / 3);
    EXPECT_LT(scanned, kCases);
}

bool IsAscii(const std::u16string& text) {
    return std::all_of(text.begin(), text.end(), [](char16_t u) { return u < 0x80; });
}

// Every character of the Basic Multilingual Plane and of the first two supplementary planes beside a find
// text, as whole word judges it: "\b" for an ASCII word character at the find text's end, the look-around
// for a letter or digit of another script, in either case. Each character stands on both sides of the
// find text, the runs separated by a character that is nothing (a space).
TEST(LiteralScan, EveryNeighbourIsJudgedAsTheLibraryJudgesIt) {
    std::u16string all;
    auto append = [&](uint32_t codePoint) {
        if (codePoint < 0x10000) {
            all.push_back(static_cast<char16_t>(codePoint));
        } else {
            all.push_back(static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10)));
            all.push_back(static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF)));
        }
    };
    const std::u16string finds[] = {u"x", u"\u00E9", u"\U00020BB7", u"k1", u"\u03C3a"};
    for (const std::u16string& find : finds) {
        std::u16string text;
        for (uint32_t c = 0; c < 0x30000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            all.clear();
            append(c);
            text += all + find + all + u' ';
        }
        const BatchReplacement built = BuildMultipleReplacement({{find, u"#"}}, 1, u"", u"");
        for (bool matchCase : {true, false}) {
            ASSERT_EQ(ScanTakes(built, text, matchCase), matchCase || IsAscii(find));
            const BatchOutcome library = RunBatch(built, text, matchCase, false);
            const BatchOutcome scan = RunBatch(built, text, matchCase, true);
            EXPECT_TRUE(scan.text == library.text) << Escaped(find) << (matchCase ? " match case" : " ignore case");
            EXPECT_EQ(scan.selEnd, library.selEnd);
        }
    }
}

// Caseless over every character of the same planes: a list of ASCII texts, among them the letters other
// characters match (k, s), finds in a text of all those characters exactly what the library finds.
TEST(LiteralScan, EveryCharacterFoldsAsTheLibraryFoldsIt) {
    std::u16string text;
    for (uint32_t c = 0; c < 0x30000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        if (c < 0x10000) {
            text.push_back(static_cast<char16_t>(c));
        } else {
            text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
        text.push_back(u' ');
    }
    ReplacePairList pairs;
    const char16_t* const finds[] = {u"k", u"S", u"i", u"I", u"a", u"z", u"_", u"1", u"@", u"~"};
    for (const char16_t* find : finds)
        pairs.push_back({find, u"#"});
    const BatchReplacement built = BuildMultipleReplacement(pairs, 0, u"", u"");
    ASSERT_TRUE(ScanTakes(built, text, false));
    const BatchOutcome library = RunBatch(built, text, false, false);
    const BatchOutcome scan = RunBatch(built, text, false, true);
    EXPECT_TRUE(scan == library);
    EXPECT_TRUE(library.text != text); // it did replace
}

// What the library does, which the scan must do as well, in cases a reader can check.
TEST(LiteralScan, KnownCasesGiveTheLibrarysResult) {
    struct Case {
        const char* name;
        ReplacePairList pairs;
        bool matchCase = false;
        int wholeWord = 0;
        std::u16string text;
        std::u16string expected;
    } const cases[] = {
        // the Kelvin sign and long s are in the classes of k and s; sharp s is not "ss" (no multi-character
        // folding) but matches its capital
        {.name = "KelvinSign", .pairs = {{u"k", u"x"}}, .text = u"k K \u212A", .expected = u"x x x"},
        {.name = "KelvinSignFindsK", .pairs = {{u"\u212A", u"x"}}, .text = u"k K \u212A", .expected = u"x x x"},
        {.name = "LongS", .pairs = {{u"sun", u"x"}}, .text = u"\u017Fun SUN", .expected = u"x x"},
        {.name = "SharpS", .pairs = {{u"\u00DF", u"x"}}, .text = u"\u00DF \u1E9E ss SS", .expected = u"x x ss SS"},
        {.name = "Sigmas", .pairs = {{u"\u03C3", u"x"}}, .text = u"\u03C3\u03C2\u03A3", .expected = u"xxx"},
        {.name = "DottedAndDotlessI",
         .pairs = {{u"i", u"x"}},
         .text = u"iI\u0130\u0131",
         .expected = u"xx\u0130\u0131"},
        {.name = "DeseretPair", .pairs = {{u"\U00010400", u"x"}}, .text = u"\U00010428\U00010400", .expected = u"xx"},
        {.name = "MatchCaseFoldsNothing",
         .pairs = {{u"k", u"x"}},
         .matchCase = true,
         .text = u"k K \u212A",
         .expected = u"x K \u212A"},
        // whole word reads the text's character: the Kelvin sign is a letter, so between two letters it is no
        // whole word, and between a blank and the end it is one
        {.name = "WholeWordKelvinIsALetter",
         .pairs = {{u"k", u"x"}},
         .wholeWord = 1,
         .text = u"a\u212Ab k \u212A",
         .expected = u"a\u212Ab x x"},
        // the first in list order wins at a position, not the longest
        {.name = "EarlierPrefixWins",
         .pairs = {{u"a", u"1"}, {u"ab", u"2"}},
         .matchCase = true,
         .text = u"ab",
         .expected = u"1b"},
        {.name = "LongerFirstWins",
         .pairs = {{u"ab", u"2"}, {u"a", u"1"}},
         .matchCase = true,
         .text = u"ab a",
         .expected = u"2 1"},
        {.name = "CaseVariantsShareAPosition",
         .pairs = {{u"AB", u"1"}, {u"ab", u"2"}},
         .text = u"ab",
         .expected = u"1"},
        {.name = "DuplicateUsesTheFirst",
         .pairs = {{u"a", u"1"}, {u"a", u"2"}},
         .matchCase = true,
         .text = u"aa",
         .expected = u"11"},
        // an occurrence never begins or ends inside a CR LF or a surrogate pair
        {.name = "LfOfCrLf", .pairs = {{u"\n", u"x"}}, .matchCase = true, .text = u"a\r\nb\n", .expected = u"a\r\nbx"},
        {.name = "CrOfCrLf", .pairs = {{u"\r", u"x"}}, .matchCase = true, .text = u"a\r\nb\r", .expected = u"a\r\nbx"},
        {.name = "CrLf", .pairs = {{u"\r\n", u"x"}}, .matchCase = true, .text = u"a\r\nb", .expected = u"axb"},
        {.name = "EndingCrRefusesThePosition",
         .pairs = {{u"a\r", u"x"}, {u"a", u"y"}},
         .matchCase = true,
         .text = u"a\r\na",
         .expected = u"a\r\ny"},
        // replacement syntax in the texts is put in literally
        {.name = "ReplacementSyntax",
         .pairs = {{u"$", u"${1:+a:b}"}, {u"\\", u"\\U:"}},
         .matchCase = true,
         .text = u"$\\",
         .expected = u"${1:+a:b}\\U:"},
    };
    for (const Case& c : cases) {
        const BatchReplacement built = BuildMultipleReplacement(c.pairs, c.wholeWord, u"", u"");
        // Caseless lists in other scripts keep the library's path; the result is the same either way.
        const bool asciiFinds =
            std::all_of(c.pairs.begin(), c.pairs.end(), [](const auto& pair) { return IsAscii(pair.find); });
        EXPECT_EQ(ScanTakes(built, c.text, c.matchCase), c.matchCase || asciiFinds) << c.name;
        const BatchOutcome scan = RunBatch(built, c.text, c.matchCase, true);
        EXPECT_TRUE(scan.text == c.expected) << c.name << ": [" << Escaped(scan.text) << "]";
        EXPECT_TRUE(RunBatch(built, c.text, c.matchCase, false) == scan) << c.name;
    }
}

// The scan steps aside, and the library's path answers as it always has, where it cannot decide alike.
TEST(LiteralScan, StepsAsideWhereItCannotDecideAlike) {
    LiteralScan scan;
    EXPECT_TRUE(scan.Build({{u"a", u"b"}}, false));
    EXPECT_FALSE(scan.Build({{u"a", u"b"}, {u"", u"c"}}, false));         // an empty alternative hides the rest
    EXPECT_FALSE(scan.Build({{std::u16string(u"a\0b", 3), u"c"}}, true)); // the pattern string ends there
    EXPECT_FALSE(scan.Build({{u"a", std::u16string(u"b\0", 2)}}, true));  // the replacement string ends there
    EXPECT_FALSE(scan.Build({{u"a", u"\xDC00"}}, true));                  // the library refuses the replacement
    EXPECT_TRUE(scan.Build({{u"\u00E9", u"b"}}, false));                  // other scripts with case matched
    EXPECT_FALSE(scan.Build({{u"a", u"b"}, {u"\u00E9", u"c"}}, true));    // and not with case ignored
    EXPECT_TRUE(LiteralScan::Accepts(u"a\U0001F600b", 4));
    EXPECT_FALSE(LiteralScan::Accepts(u"a\xD800"
                                      "b",
                                      3));
    EXPECT_FALSE(LiteralScan::Accepts(u"\xDC00", 1));
    EXPECT_FALSE(LiteralScan::Accepts(u"0123456789abcdef\xD800", 17)); // past a whole vector block
}

// Regression: the trie's edges were hashed by the low half of their 64-bit key alone in the 32-bit build,
// the character, so every edge of one character fell into one bucket and building the scan for 1,000 items
// of 511 units took over a minute. Edges that differ only by their parent spread like any other keys.
TEST(LiteralScan, EdgesOfOneCharacterSpreadOverTheBuckets) {
    std::unordered_map<uint64_t, uint32_t, TrieEdgeHash> edges;
    for (uint32_t parent = 0; parent < 20000; ++parent)
        edges.emplace(static_cast<uint64_t>(parent) << 32 | u'a', parent);
    size_t fullest = 0;
    for (size_t bucket = 0; bucket < edges.bucket_count(); ++bucket)
        fullest = std::max(fullest, edges.bucket_size(bucket));
    EXPECT_LE(fullest, 12u) << edges.bucket_count() << " buckets";
}

} // namespace
