// libFuzzer target for the batch list builders. Any list, cyclic or of pairs, with any texts (zero units,
// lone surrogates, the pattern's and the replacement's own syntax) and any templates gives one literal per
// item with what the item finds and what goes in for it, whole-word edges only with whole word, a pattern
// of one group per item, replacement texts quoted so that they go in literally, an Info text within its
// limits (a long chain cut after its first items) and Replace All allowed as the list's size says. Run on
// any text, the list gives the same outcome through the batch run's own scan as through the library, in at
// most one edit that undo takes back whole.
//
// Input: one byte of choices (bit 0: pairs rather than a cyclic list, bit 1: whole word, bit 2: match case),
// one byte of the list's size (up to 32), the items (a pair: its find and replace text), the two templates
// and two numbers for the conflict warning, then the text the list runs on as the rest of the bytes.
#include <string>
#include <vector>

#include "batch/cyclic_replacement.h"
#include "batch/multiple_replacement.h"
#include "fuzz_input.h"
#include "search/regex_matcher.h"
#include "search/word_characters.h"
#include "support/batch_runs.h"

namespace {

constexpr std::u16string_view kQuoted = u"\\.^$*+?()[]{}|:";

bool Contains(const std::u16string& text, const std::u16string& part) {
    return text.find(part) != std::u16string::npos;
}

// What the library's extended replacement inserts for a quoted text: each backslash takes the unit after it.
std::u16string Unquote(std::u16string_view quoted) {
    std::u16string text;
    for (size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] == u'\\' && i + 1 < quoted.size())
            ++i;
        text.push_back(quoted[i]);
    }
    return text;
}

void CheckQuoting(std::u16string_view text) {
    const std::u16string quoted = QuoteReplacementText(text);
    FUZZ_CHECK(Unquote(quoted) == text);
    size_t special = 0;
    for (char16_t unit : text)
        special += kQuoted.find(unit) != std::u16string_view::npos;
    FUZZ_CHECK(quoted.size() == text.size() + special);
}

void CheckLiterals(const BatchReplacement& built, const std::vector<std::u16string>& finds,
                   const std::vector<std::u16string>& inserts, bool wholeWord) {
    FUZZ_CHECK(built.literals.size() == finds.size());
    for (size_t i = 0; i < finds.size(); ++i) {
        const BatchLiteral& literal = built.literals[i];
        FUZZ_CHECK(literal.find == finds[i] && literal.insert == inserts[i]);
        if (!wholeWord || finds[i].empty()) {
            FUZZ_CHECK(literal.before == WordEdge::None && literal.after == WordEdge::None);
            continue;
        }
        // An end is held to whole words exactly when its character is a word character.
        const std::u16string& find = finds[i];
        const uint32_t n = static_cast<uint32_t>(find.size());
        FUZZ_CHECK((literal.before == WordEdge::NoWordCharacter) == IsWordCharacterAt(find.data(), n, 0));
        FUZZ_CHECK((literal.after == WordEdge::NoWordCharacter) == IsWordCharacterBefore(find.data(), n));
    }
    for (const std::u16string& insert : inserts)
        CheckQuoting(insert);
    FUZZ_CHECK(built.pattern.size() >= 2 && built.pattern.front() == u'(' && built.pattern.back() == u')');

    // A list the library can take compiles to one group per item (an empty list to its one empty group).
    bool compilable = true;
    size_t units = 0;
    for (const std::u16string& find : finds) {
        compilable = compilable && !Contains(find, std::u16string(1, u'\0')) && fuzz::WellFormed(find);
        units += find.size();
    }
    if (compilable && units < 4096) {
        RegexMatcher matcher;
        FUZZ_CHECK(matcher.Compile(built.pattern.c_str(), false, nullptr));
        FUZZ_CHECK(matcher.CaptureCount() == std::max<size_t>(finds.size(), 1));
    }
}

// The scan and the library give the same outcome, and the one edit is undone whole.
void CheckRun(const BatchReplacement& built, const std::u16string& text, bool matchCase) {
    const BatchOutcome library = RunBatch(built, text, matchCase, false);
    const BatchOutcome scan = RunBatch(built, text, matchCase, true);
    FUZZ_CHECK(scan == library);
    FUZZ_CHECK(scan.edits <= 1);
    MemoryEditTarget target(text);
    BatchReplaceAll(BatchRequest(built, matchCase), target, nullptr, &built.literals);
    FUZZ_CHECK(target.text == scan.text);
    if (target.replaceCount == 1) {
        FUZZ_CHECK(target.Undo());
        FUZZ_CHECK(target.text == text);
    }
}

void CheckCyclic(fuzz::Input& in, size_t count, bool wholeWord, bool matchCase) {
    CyclicItemList items;
    for (size_t i = 0; i < count; ++i)
        items.push_back(in.Text());
    const std::u16string fewItems = in.Text();
    const std::u16string heading = in.Text();
    const std::u16string text = in.RestAsText();

    const BatchReplacement built = BuildCyclicReplacement(items, wholeWord, fewItems, heading);
    std::vector<std::u16string> inserts;
    for (size_t i = 0; i < count; ++i)
        inserts.push_back(items[(i + 1) % count]);
    CheckLiterals(built, items, inserts, wholeWord);
    FUZZ_CHECK(built.replaceAllAllowed == (count >= 2));
    if (count < 2) {
        FUZZ_CHECK(built.infoText == fewItems.substr(0, kInfoTemplateMaxUnits));
    } else {
        // The first items while they fit, then an ellipsis for the others (no template given), and the first
        // item again.
        std::u16string chain = u"[" + items[0] + u"]";
        size_t shown = 1;
        while (shown < count && shown < kInfoShownItems && chain.size() + items[shown].size() + 6 <= kInfoShownUnits)
            chain += u" >> [" + items[shown++] + u"]";
        if (shown < count)
            chain += u" >> \u2026";
        chain += u" >> [" + items[0] + u"]";
        FUZZ_CHECK(built.infoText == heading.substr(0, kInfoTemplateMaxUnits) + chain);
    }
    CheckRun(built, text, matchCase);
}

void CheckPairs(fuzz::Input& in, size_t count, bool wholeWord, bool matchCase) {
    ReplacePairList pairs;
    std::vector<std::u16string> finds, inserts;
    for (size_t i = 0; i < count; ++i) {
        pairs.push_back({in.Text(), in.Text()});
        finds.push_back(pairs.back().find);
        inserts.push_back(pairs.back().replace);
        FUZZ_CHECK(PairEntryText(pairs.back()) == pairs.back().find + u" >> " + pairs.back().replace);
    }
    const std::u16string noPairs = in.Text();
    const std::u16string conflict = in.Text();
    const int upperItem = static_cast<int>(in.Number(4));
    const int lowerItem = static_cast<int>(in.Number(4));
    const std::u16string text = in.RestAsText();

    const std::u16string warning = FormatConflictWarning(conflict, upperItem, lowerItem);
    FUZZ_CHECK(warning.size() <= kConflictTextMaxUnits);
    if (!Contains(conflict, u"%"))
        FUZZ_CHECK(warning == conflict.substr(0, kConflictTemplateMaxUnits));

    const BatchReplacement built = BuildMultipleReplacement(pairs, wholeWord, noPairs, conflict);
    CheckLiterals(built, finds, inserts, wholeWord);
    FUZZ_CHECK(built.replaceAllAllowed == (count >= 1));
    size_t upper = 0, lower = 0;
    if (count == 0) {
        FUZZ_CHECK(built.infoText == noPairs.substr(0, kInfoTemplateMaxUnits));
    } else if (FindFirstConflict(pairs, &upper, &lower)) {
        FUZZ_CHECK(upper < lower && lower < count && Contains(finds[lower], finds[upper]));
        FUZZ_CHECK(built.infoText ==
                   FormatConflictWarning(conflict, static_cast<int>(upper + 1), static_cast<int>(lower + 1)));
    } else {
        for (size_t i = 0; i < count; ++i)
            for (size_t j = i + 1; j < count; ++j)
                FUZZ_CHECK(!Contains(finds[j], finds[i]));
        FUZZ_CHECK(built.infoText.empty());
    }
    CheckRun(built, text, matchCase);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t choices = in.Byte();
    const size_t count = in.Byte() % 33;
    const bool wholeWord = choices & 2;
    const bool matchCase = choices & 4;
    if (choices & 1)
        CheckPairs(in, count, wholeWord, matchCase);
    else
        CheckCyclic(in, count, wholeWord, matchCase);
    return 0;
}
