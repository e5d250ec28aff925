/*
 * Turns find texts and their inserts into one alternation pattern, one conditional replacement
 * string and a parallel list of plain literals. The cyclic builder pairs every item with its
 * successor, and BuildGroups makes the three forms from those pairs. Group i + 1 in the pattern,
 * insert i in the replacement and literal i must stay in step, since a match is tied to its insert
 * by that number alone. The cyclic builder then writes the Info text and decides whether the run
 * is allowed.
 */
#include "batch/cyclic_replacement.h"

#include "search/regex_matcher.h"
#include "search/text_positions.h"
#include "search/word_characters.h"

namespace {

constexpr std::u16string_view kMetaCharacters = u"\\.^$*+?()[]{}|";

// The whole-word condition on one end of a find text, by the character at [start, end) of it.
WordEdge EdgeFor(const std::u16string& text, size_t start, size_t end) {
    return IsWordCharacterAt(text.c_str(), static_cast<uint32_t>(end), static_cast<uint32_t>(start))
               ? WordEdge::NoWordCharacter
               : WordEdge::None;
}

BatchLiteral LiteralFor(std::u16string_view find, std::u16string_view insert, bool wholeWord) {
    BatchLiteral literal{std::u16string(find), std::u16string(insert), WordEdge::None, WordEdge::None};
    // An empty find text has no end characters to judge, so it leaves before the code point steps
    // below.
    if (!wholeWord || find.empty())
        return literal;
    const std::u16string& item = literal.find;
    const uint32_t n = static_cast<uint32_t>(item.size());
    // Stepping by code point keeps a surrogate pair at either end whole. For "(a" the front gets
    // no condition and the back refuses a word character.
    literal.before = EdgeFor(item, 0, NextCodePoint(item.data(), n, 0));
    literal.after = EdgeFor(item, PreviousCodePoint(item.data(), n), n);
    return literal;
}

std::u16string PatternAlternative(const BatchLiteral& literal) {
    std::u16string alternative;
    if (literal.before == WordEdge::NoWordCharacter) {
        alternative += u"(?<!";
        alternative += kWordCharacterClass;
        alternative += u")";
    }
    alternative += EscapeRegex(literal.find);
    if (literal.after == WordEdge::NoWordCharacter) {
        alternative += u"(?!";
        alternative += kWordCharacterClass;
        alternative += u")";
    }
    return alternative;
}

// Group 2 with text "a:b" gives "${2:+a\:b:}". Nothing follows the last colon, so a group that did
// not match adds nothing.
void AppendConditionalInsert(std::u16string& replacement, unsigned group, std::u16string_view text) {
    replacement += u"${";
    for (char c : std::to_string(group))
        replacement.push_back(static_cast<char16_t>(c));
    replacement += u":+";
    replacement += QuoteReplacementText(text);
    replacement += u":}";
}

} // namespace

std::u16string QuoteReplacementText(std::u16string_view text) {
    std::u16string quoted;
    quoted.reserve(text.size() * 2);
    for (char16_t unit : text) {
        // An unescaped colon would end the matched branch of the conditional early.
        if (unit == u':' || kMetaCharacters.find(unit) != std::u16string_view::npos)
            quoted.push_back(u'\\');
        quoted.push_back(unit);
    }
    return quoted;
}

// Literals and pattern are overwritten but the replacement is appended to, so result must arrive
// with an empty one.
void BuildGroups(const std::vector<std::u16string_view>& finds, const std::vector<std::u16string_view>& inserts,
                 bool wholeWord, BatchReplacement& result) {
    result.literals.clear();
    for (size_t i = 0; i < finds.size(); ++i)
        result.literals.push_back(
            LiteralFor(finds[i], i < inserts.size() ? inserts[i] : std::u16string_view(), wholeWord));
    // Finds "a" and "b" give "(a)|(b)". The look-arounds do not capture, so they leave the group
    // numbers alone.
    result.pattern = u"(";
    for (size_t i = 0; i < result.literals.size(); ++i) {
        if (i > 0)
            result.pattern += u")|(";
        result.pattern += PatternAlternative(result.literals[i]);
    }
    result.pattern += u")";
    for (size_t i = 0; i < inserts.size(); ++i)
        AppendConditionalInsert(result.replacement, static_cast<unsigned>(i + 1), inserts[i]);
}

BatchReplacement BuildCyclicReplacement(const CyclicItemList& items, int wholeWord, std::u16string_view fewItemsText,
                                        std::u16string_view headingText, std::u16string_view moreTemplate) {
    BatchReplacement result;
    const size_t n = items.size();

    std::vector<std::u16string_view> finds(items.begin(), items.end());
    std::vector<std::u16string_view> inserts;
    // Items a, b, c get inserts b, c, a; the modulo wraps the last to the first.
    for (size_t i = 0; i < n; ++i)
        inserts.push_back(items[(i + 1) % n]);
    BuildGroups(finds, inserts, wholeWord != 0, result);

    // The strings are already built here, so only replaceAllAllowed holds back a short list.
    // Returning also protects items[0] below from an empty list.
    if (n < 2) {
        result.infoText = fewItemsText.substr(0, kInfoTemplateMaxUnits);
        result.replaceAllAllowed = false;
        return result;
    }
    result.infoText = headingText.substr(0, kInfoTemplateMaxUnits);
    // The unit limit is measured from here, leaving the heading out.
    const size_t chainStart = result.infoText.size();
    result.infoText += u"[";
    result.infoText += items[0];
    result.infoText += u"]";
    size_t shown = 1;
    for (; shown < n && shown < kInfoShownItems; ++shown) {
        // The 6 counts the " >> [" and "]" around an item. The first item is shown whatever its
        // length.
        if (result.infoText.size() - chainStart + items[shown].size() + 6 > kInfoShownUnits)
            break;
        result.infoText += u" >> [";
        result.infoText += items[shown];
        result.infoText += u"]";
    }
    // With 25 short items, 20 are shown and the template receives 5.
    if (shown < n) {
        result.infoText += u" >> ";
        result.infoText +=
            FillNumbers(moreTemplate.substr(0, kInfoTemplateMaxUnits), {static_cast<long long>(n - shown)});
    }
    result.infoText += u" >> [";
    result.infoText += items[0];
    result.infoText += u"]";
    result.replaceAllAllowed = true;
    return result;
}

std::u16string FillNumbers(std::u16string_view format, std::initializer_list<long long> numbers) {
    const long long* next = numbers.begin();
    std::u16string text;
    for (size_t k = 0; k < format.size(); ++k) {
        if (format[k] == u'%' && k + 1 < format.size()) {
            // Tested before "%d" and consumed as a pair, so "%%d" yields a literal "%d" and uses
            // up no number.
            if (format[k + 1] == u'%') {
                text.push_back(u'%');
                ++k;
                continue;
            }
            if (format[k + 1] == u'd' && next != numbers.end()) {
                for (char c : std::to_string(*next++))
                    text.push_back(static_cast<char16_t>(c));
                ++k;
                continue;
            }
        }
        // A lone or trailing percent sign also lands here and is copied unchanged.
        text.push_back(format[k]);
    }
    return text;
}
