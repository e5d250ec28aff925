/*
 * Checks how a header or footer template becomes aligned sections of text, and how the drawn band
 * places them. One table runs templates through ExpandHeaderFooter and compares the sections in
 * order, then two single tests cover the shorter limit on the date and time texts. A second table
 * draws a band on a recording surface and reads back its frame, text area and expanded text.
 * Lengths count UTF-16 units, so a character outside the basic plane takes two of them at each
 * limit.
 */
#include "print/header_footer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_print_surface.h"

namespace {

using A = BandAlignment;

struct Section {
    std::u16string text;
    A alignment;
};

// One row of the table: the template, page number and file title go in, and the sections must come
// out in this order. A section that a code leaves empty is listed too: "&l&f" gives an empty
// centered section before the left one.
struct ExpandCase {
    const char* name;
    std::u16string templ;
    uint32_t page;
    std::u16string fileTitle;
    std::vector<Section> expected;
};

// Fixed texts passed in as fields and reused in the expected sections, so no result depends on the
// clock or the locale.
const std::u16string kDate = u"12/22/2026";
const std::u16string kTime = u"6:15:02 AM";

std::vector<ExpandCase> ExpandCases() {
    // Fillers around the limit of 255 units a section: a255 fills it, a254 leaves one unit and
    // a253 two. So a254 followed by "&p" on page 12 keeps only the "1", and a pair fits after a253
    // but not after a254.
    const std::u16string a255(255, u'a');
    const std::u16string a254(254, u'a');
    const std::u16string a253(253, u'a');
    return {
        {"PageOnPage12", u"Page &p", 12, u"notes.txt", {{u"Page 12", A::Center}}},
        {"NameLeftPageRight",
         u"&l&f&r&p",
         3,
         u"notes.txt",
         {{u"", A::Center}, {u"notes.txt", A::Left}, {u"3", A::Right}}},
        {"CapitalCodes",
         u"&L&F&C&D&R&T &P",
         7,
         u"a.txt",
         {{u"", A::Center}, {u"a.txt", A::Left}, {kDate, A::Center}, {kTime + u" 7", A::Right}}},
        {"LowerDateTime", u"&d &t", 1, u"", {{kDate + u" " + kTime, A::Center}}},
        {"DoubleAmpersand", u"100&&", 1, u"", {{u"100&", A::Center}}},
        {"DoubleAmpersandBeforeCode", u"&&p", 1, u"", {{u"&p", A::Center}}},
        {"UnknownCodesKeptInTheirCase", u"&x&X", 1, u"", {{u"&x&X", A::Center}}},
        {"LoneTrailingAmpersandDropped", u"abc&", 1, u"", {{u"abc", A::Center}}},
        {"CenterFirstDrawsEmptySection", u"&cabc", 1, u"", {{u"", A::Center}, {u"abc", A::Center}}},
        {"UntitledFileName", u"[&f]", 1, u"", {{u"[]", A::Center}}},
        {"EmptyTemplate", u"", 1, u"x", {{u"", A::Center}}},
        {"PageZeroAndMaximum", u"&p|&p", 4294967295u, u"", {{u"4294967295|4294967295", A::Center}}},
        {"SectionCutAt255", std::u16string(300, u'a') + u"&rB", 1, u"", {{a255, A::Center}, {u"B", A::Right}}},
        {"CutDropsTheEndOfACode", a254 + u"&p", 12, u"", {{a254 + u"1", A::Center}}},
        {"CodesStillWorkAfterCut",
         std::u16string(256, u'a') + u"&&&l&f",
         1,
         u"t",
         {{a255, A::Center}, {u"t", A::Left}}},
        {"NonAsciiLettersArePlain", u"&\u00e9&\u0131", 1, u"", {{u"&\u00e9&\u0131", A::Center}}},
        // A cut never leaves half of a surrogate pair, and what follows a character dropped whole stays out.
        {"CutKeepsAPairThatFits",
         a253 + u"\U0001F600&rB",
         1,
         u"",
         {{a253 + u"\U0001F600", A::Center}, {u"B", A::Right}}},
        {"CutDropsAPairThatDoesNotFitWhole", a254 + u"\U0001F600b&rB", 1, u"", {{a254, A::Center}, {u"B", A::Right}}},
        {"CutDropsAPairAfterAnAmpersandWhole", a253 + u"&\U0001F600", 1, u"", {{a253 + u"&", A::Center}}},
        // The fuzz target's finding: a pair whose halves come from the template and from the file title.
        {"CutDropsAPairAcrossAFieldEdgeWhole", a254 + u"\xD83D&f", 1, u"\xDE00", {{a254, A::Center}}},
        {"CutDropsAPairOfTheFileTitleWhole", a253 + u"&f", 1, u"x\U0001F600y", {{a253 + u"x", A::Center}}},
    };
}

class ExpandTable : public testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandTable, GivesTheSectionsInDrawingOrder) {
    const ExpandCase& c = GetParam();
    HeaderFooterFields fields{c.fileTitle, kDate, kTime};
    std::vector<BandSection> got = ExpandHeaderFooter(c.templ, c.page, fields);
    // Stops the test on a different count, because the loop indexes both lists by the sections
    // received.
    ASSERT_EQ(c.expected.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(c.expected[i].text, got[i].text) << "section " << i;
        EXPECT_EQ(c.expected[i].alignment, got[i].alignment) << "section " << i;
        EXPECT_LE(got[i].text.size(), kBandSectionCapacity - 1);
    }
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Templates, ExpandTable, testing::ValuesIn(ExpandCases()),
                         [](const testing::TestParamInfo<ExpandCase>& info) { return info.param.name; });

TEST(ExpandHeaderFooter, DateAndTimeAreCutToTheScratchBuffer) {
    // Longer than the scratch buffer, so 127 units remain. The cut ends the field and not the
    // section: "|t" still follows.
    const std::u16string longDate(200, u'd');
    HeaderFooterFields fields{u"", longDate, u"t"};
    std::vector<BandSection> got = ExpandHeaderFooter(u"&d|&t", 1, fields);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(std::u16string(kBandScratchCapacity - 1, u'd') + u"|t", got[0].text);
}

TEST(ExpandHeaderFooter, ScratchCutKeepsASurrogatePairWhole) {
    // 128 units with the pair at the end, cut before it; 127 units, kept whole.
    const std::u16string date = std::u16string(kBandScratchCapacity - 2, u'd') + u"\U00020BB7";
    // Without its first "d" the text is 125 letters and the pair, 127 units. The joined section is
    // 126 + 1 + 127 = 254 units, under the section's own limit, so only the scratch cut shows.
    const std::u16string time = date.substr(1);
    HeaderFooterFields fields{u"", date, time};
    std::vector<BandSection> got = ExpandHeaderFooter(u"&d|&t", 1, fields);
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(std::u16string(kBandScratchCapacity - 2, u'd') + u"|" + time, got[0].text);
}

struct InsetCase {
    int32_t dpiX;
    int32_t inset; // MulDiv(3, dpi, 72), rounded to nearest
};

class BandInset : public testing::TestWithParam<InsetCase> {};

TEST_P(BandInset, FramesTheBandAndNarrowsTheTextByThreePoints) {
    RecordingPrintSurface surface;
    // Set before drawing, since the inset is worked out from the surface's horizontal resolution.
    surface.dpiX = GetParam().dpiX;
    const PrintRect band{100, 50, 2000, 150};
    DrawHeaderFooter(surface, band, u"Page &p", 2, HeaderFooterFields{});
    // Guards the access to the first event, and shows that frame and text arrive in a single band
    // call.
    ASSERT_EQ(1u, surface.events.size());
    const PrintEvent& e = surface.events[0];
    ASSERT_EQ(PrintEvent::Band, e.kind);
    EXPECT_EQ(100, e.frame.left);
    EXPECT_EQ(50, e.frame.top);
    EXPECT_EQ(2000, e.frame.right);
    EXPECT_EQ(150, e.frame.bottom);
    // Only the sides move in: at 300 dpi the text runs from 113 to 1987, while top and bottom stay
    // those of the frame.
    EXPECT_EQ(100 + GetParam().inset, e.textArea.left);
    EXPECT_EQ(2000 - GetParam().inset, e.textArea.right);
    EXPECT_EQ(50, e.textArea.top);
    EXPECT_EQ(150, e.textArea.bottom);
    ASSERT_EQ(1u, e.sections.size());
    EXPECT_EQ(u"Page 2", e.sections[0].text);
}

// 300 dpi is the row that decides the rounding: 3 * 300 / 72 = 12.5 gives 13, where truncation
// would give 12. The others come out whole.
INSTANTIATE_TEST_SUITE_P(Resolutions, BandInset,
                         testing::Values(InsetCase{72, 3}, InsetCase{96, 4}, InsetCase{300, 13}, InsetCase{600, 25}));

} // namespace
