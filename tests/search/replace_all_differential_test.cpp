// The in-memory Replace All against Replace All made of the single steps (Find Next and Replace on the
// original text), over generated texts, patterns and flags.
#include "support/memory_edit_target.h"
#include "search/search_engine.h"

#include "replace_all_reference.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Printable(const std::u16string& text) {
    std::string out;
    for (char16_t unit : text) {
        if (unit >= 0x20 && unit < 0x7F && unit != '\\') {
            out += char(unit);
        } else {
            char buffer[16];
            std::snprintf(buffer, sizeof buffer, "\\u%04X", unsigned(unit));
            out += buffer;
        }
    }
    return out;
}

// One random stream feeds every draw, so a case depends on all the draws before it. Adding,
// dropping or reordering a call, or changing the length of a table below, gives different cases
// for the same seed.
class Generator {
public:
    explicit Generator(uint32_t seed) : random(seed) {}

    // Gives 0 to n - 1; n must not be 0, as it is the divisor.
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(random() % n); }

    std::u16string Text(uint32_t maxPieces, uint32_t minPieces = 0) {
        // Pieces of one or two units: letters in both cases, underscore, digit, space, CR LF, a non-BMP
        // character, a letter outside ASCII, and rarely an unpaired surrogate.
        static const std::u16string pieces[] = {u"a",    u"a",          u"a",      u"b",      u"b", u"A",
                                                u"B",    u"_",          u"1",      u" ",      u" ", u"a",
                                                u"\r\n", u"\U0001F600", u"\u00E9", u"\u00C9", u"\n"};
        std::u16string text;
        // Both ends are included. maxPieces must not be below minPieces, or the unsigned
        // difference wraps. Text(2, 1) draws one or two pieces, while Text(40) can come out empty.
        uint32_t count = minPieces + Below(maxPieces - minPieces + 1);
        for (uint32_t i = 0; i < count; ++i) {
            // Two picks in 600 give an unpaired surrogate; the others go round the 17 pieces, so
            // 12 gives the CR LF and 17 the first a again. A larger share would empty many regex
            // cases, since one unpaired surrogate can keep the library from searching a text.
            uint32_t pick = Below(600);
            if (pick == 0)
                text += char16_t(0xD83D); // unpaired high surrogate
            else if (pick == 1)
                text += char16_t(0xDE00); // unpaired low surrogate
            else
                text += pieces[pick % (sizeof pieces / sizeof pieces[0])];
        }
        return text;
    }

    // The lone parenthesis does not compile, so both runs have to report it alike. A pattern with
    // \K does not belong in this list: the single steps cannot judge such a match, and the ASSERT
    // on decided would end the test.
    std::u16string Pattern() {
        static const char16_t* patterns[] = {
            u"a",
            u"ab",
            u"a+",
            u"a*",
            u"b|a",
            u"(?<=a)b",
            u"(?<=b)a",
            u"(?<!a)a",
            u"\\ba",
            u"a\\b",
            u"\\Ba",
            u"^a",
            u"a$",
            u"^",
            u"$",
            u"x*",
            u"(?=a)",
            u"a(?=b)",
            u".",
            u".{2}",
            u"\\r\\n",
            u"(a)(b)?",
            u"[ab]+",
            u"(?<=\\x{1F600})a",
            u"\\x{1F600}",
            u"(?<=ab)a",
            u"^$",
            u"\\Aa",
            u"\\Ga",
            u"(?<=\\n)a",
            u"\u00E9",
            u"a|$",
            u"(?<=a\\r\\n)",
            u"\\R",
            u"(?<=aa|b)a",
            u"(?<=\\b)a",
            u"a{2,}",
            u"(a|b)\\1",
            u"\\s",
            u"(?<=^a)a",
            u"b*$",
            u"[^a]",
            u"(?<=\\x{1F600}\\x{1F600})",
            u"(",
            u"\\w+",
            u"(?<=_)\\w",
            u"a(?!b)",
            // look-around at both edges of the occurrence, over line breaks and pairs too
            u"(?<=a)b(?=a)",
            u"(?<!b)a(?!b)",
            u"(?<=\\r\\n)a(?=\\r\\n)",
            u"a(?=\\r)",
            u"(?<=\\n)",
            u"\\ba\\b",
            u"(?<=\\x{1F600})a(?=\\x{1F600})",
            u"(?<=[ab])\\s(?=[ab])",
            u"(?=b)a|b(?<=b)",
            u"a(?=b|$)",
            u"(?<=^|b)a",
            u"(?<=a)(a)(?=(a))",
            // half a line break, which is never an occurrence
            u"\\r",
            u"\\n",
            u"[\\r\\n]",
            u"\\s+",
        };
        return patterns[Below(sizeof patterns / sizeof patterns[0])];
    }

    // The list holds more than simple expansions: $9 names a group that no pattern above has,
    // \x{D83D} is half a surrogate pair and \x{0} a zero unit. Whatever becomes of them, both runs
    // must leave the same text and messages.
    std::u16string RegexReplacement() {
        static const char16_t* replacements[] = {
            u"",     u"x",      u"a",  u"aa",         u"$1",         u"${2:+B:b}",  u"\\n",
            u"\r\n", u"b",      u"_",  u"\\U$0",      u"\\x{1F600}", u"\\x{D83D}",  u"$0$0",
            u"ba",   u"\\x{0}", u"$9", u"\U0001F600", u"a\\n",       u"${1:-none}",
        };
        return replacements[Below(sizeof replacements / sizeof replacements[0])];
    }

private:
    std::mt19937 random;
};

// What one run leaves behind. occurrences and decided say something for the stepwise run alone;
// the in-memory run leaves them at 0 and true, so they take no part in the comparison.
struct Outcome {
    std::u16string text;
    uint32_t selStart, selEnd;
    std::vector<RecordedSearchMessage> messages;
    size_t occurrences; // replaced, as the single steps count them
    bool decided;       // the single steps could tell
};

Outcome RunReplaceAll(bool fast, const SearchRequest& request, const std::u16string& text, uint32_t selStart,
                      uint32_t selEnd) {
    MemoryEditTarget target(text);
    target.SetSelection(selStart, selEnd);
    RecordingReporter reporter;
    size_t occurrences = 0;
    bool decided = true;
    if (fast)
        ReplaceAll(request, target, &reporter);
    else
        decided = ReplaceAllStepwise(request, target, &reporter, &occurrences);
    return {target.text, target.selStart, target.selEnd, reporter.messages, occurrences, decided};
}

std::string Describe(const SearchRequest& request, const std::u16string& text) {
    return std::string(request.useRegex ? "regex" : "plain") + " find \"" + Printable(request.findWhat) +
           "\" replace \"" + Printable(request.replaceWith) + "\" flags " + std::to_string(request.flags) + " text \"" +
           Printable(text) + "\"";
}

TEST(ReplaceAllDifferential, MatchesTheStepwiseLoopOnGeneratedCases) {
    constexpr uint32_t kSeed = 20261222;
    constexpr int kCases = 30000;
    Generator generate(kSeed);
    int failures = 0;
    int replacedCases = 0;
    // Five mismatches end the loop, so one cause that breaks thousands of cases does not flood the
    // log.
    for (int i = 0; i < kCases && failures < 5; ++i) {
        const bool regex = generate.Below(2) == 0;
        std::u16string find = regex ? generate.Pattern() : generate.Text(2, 1);
        std::u16string replacement = regex ? generate.RegexReplacement() : generate.Text(3);
        // Every combination of direction, whole word and match case, mostly down and without whole word.
        uint32_t flags = generate.Below(2) ? kFindMatchCase : 0;
        if (generate.Below(4) == 0)
            flags |= kFindWholeWord;
        if (generate.Below(8) != 0)
            flags |= kFindDown;
        const std::u16string text = generate.Text(40);
        // The caret may land anywhere from 0 to the end, also inside a surrogate pair or a CR LF.
        // Replace All has to cover the whole text from wherever it stands.
        const uint32_t selStart = generate.Below(static_cast<uint32_t>(text.size()) + 1);
        // The request points into find and replacement, so both strings must stay alive and
        // unchanged until the two runs are over.
        SearchRequest request{flags, find.c_str(), replacement.c_str(), regex};

        Outcome expected = RunReplaceAll(false, request, text, selStart, selStart);
        Outcome actual = RunReplaceAll(true, request, text, selStart, selStart);
        ASSERT_TRUE(expected.decided) << Describe(request, text);
        // Counted from the stepwise run. More than 6000 of the 30000 cases have to get here, or
        // the check after the loop fails.
        if (expected.occurrences >= 2)
            ++replacedCases;
        bool same = expected.text == actual.text && expected.selStart == actual.selStart &&
                    expected.selEnd == actual.selEnd && expected.messages == actual.messages;
        if (!same) {
            ++failures;
            ADD_FAILURE() << "case " << i << " (seed " << kSeed << "): " << Describe(request, text)
                          << "\n  stepwise: \"" << Printable(expected.text) << "\" " << expected.selStart << ".."
                          << expected.selEnd << " " << expected.messages.size() << " messages\n  in memory: \""
                          << Printable(actual.text) << "\" " << actual.selStart << ".." << actual.selEnd << " "
                          << actual.messages.size() << " messages";
        }
    }
    // The generator must actually exercise runs of several replacements, not only misses.
    EXPECT_GT(replacedCases, kCases / 5) << "cases with two replacements or more";
}

} // namespace
