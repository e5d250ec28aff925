/*
 * Runs one table of selections through SearchTextFromSelection with a limit of 511 UTF-16 units.
 * Each row gives either the text expected for the search field or nullopt, which is expected for
 * an empty selection, one holding a CR or LF anywhere, or a result over the limit.
 */
#include "search/selection_search_text.h"

#include "document/utf_convert.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(SearchTextFromSelection, ASelectionOnOneLineThatFitsTheField) {
    const std::u16string pair = u"\U00020BB7"; // two units
    const struct {
        const char* name;
        std::u16string selection;
        // When true, the limit applies to the escaped text, not the selection: 256 full stops
        // become 512 units and are refused, though the selection itself is well under 511.
        bool regex;
        std::optional<std::u16string> expected; // nullopt: the field keeps its text
    } cases[] = {
        {"a word", u"cat", false, u"cat"},
        {"spaces and punctuation as they are", u" a.b (c) ", false, u" a.b (c) "},
        {"regex: escaped, so that the selected text is found", u"a.b*(c)", true, u"a\\.b\\*\\(c\\)"},
        {"regex: every character the syntax gives a meaning", u"\\.^$*+?()[]{}|", true,
         u"\\\\\\.\\^\\$\\*\\+\\?\\(\\)\\[\\]\\{\\}\\|"},
        {"regex: nothing to escape", u"cat-dog #1", true, u"cat-dog #1"},
        {"a character outside the BMP", pair + u"x", false, pair + u"x"},
        {"nothing selected", u"", false, std::nullopt},
        {"a line break", u"a\r\nb", false, std::nullopt},
        {"a whole line with its break", u"ab\r\n", true, std::nullopt},
        {"a lone CR", u"a\rb", false, std::nullopt},
        {"a lone LF", u"a\nb", false, std::nullopt},
        {"511 units fill the field", std::u16string(511, u'x'), false, std::u16string(511, u'x')},
        {"512 units do not fit", std::u16string(512, u'x'), false, std::nullopt},
        {"256 units escaped to 512 do not fit", std::u16string(256, u'.'), true, std::nullopt},
        {"255 units escaped to 510 fit", std::u16string(255, u'.'), true,
         [] {
             // Built in a loop because the fill constructor repeats a single unit, while each
             // escaped full stop takes two: 255 * 2 = 510.
             std::u16string escaped;
             for (int k = 0; k < 255; ++k)
                 escaped += u"\\.";
             return escaped;
         }()},
        {"a pair as the 511th and 512th units does not fit", std::u16string(510, u'x') + pair, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::u16string> text = SearchTextFromSelection(c.selection, c.regex, 511);
        // A mismatch ends the whole test, skipping later rows; past this line, a present text
        // means c.expected can be dereferenced too.
        ASSERT_EQ(text.has_value(), c.expected.has_value());
        if (text) {
            EXPECT_EQ(Utf16ToUtf8(*text), Utf16ToUtf8(*c.expected));
        }
    }
}

} // namespace
