#include "print/page_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_print_surface.h"

namespace {

// ---- The print area and the bands ----

struct AreaCase {
    const char* name;
    int32_t margins[4]; // left, top, right, bottom, hundredths of a millimetre
    PrinterMetrics printer;
    PrintRect expected;
};

// A4 at 300 dpi as the PDF printer reports it: printable 2479 x 3508, no unprintable edge.
constexpr PrinterMetrics kA4{300, 300, 2479, 3508, 0, 0, 2479, 3508};

const AreaCase kAreaCases[] = {
    // 750 * 300 / 2540 = 88.6 -> 89; 1000 * 300 / 2540 = 118.1 -> 118
    {"DefaultMarginsOnA4", {750, 1000, 750, 1000}, kA4, {89, 118, 2479 - 89, 3508 - 118}},
    {"ZeroMargins", {0, 0, 0, 0}, kA4, {0, 0, 2479, 3508}},
    {"OneInchAt600By300Dpi",
     {2540, 2540, 2540, 2540},
     {600, 300, 4800, 3300, 0, 0, 4800, 3300},
     {600, 300, 4200, 3000}},
    // An unprintable edge wider than the margin moves the area in; the far edges are limited by the
    // physical page.
    {"PhysicalOffsetLimits", {0, 0, 0, 0}, {300, 300, 2400, 3400, 40, 50, 2300, 3300}, {40, 50, 2340, 3350}},
    {"MarginWiderThanOffset", {2540, 2540, 0, 0}, {300, 300, 2400, 3400, 40, 50, 2480, 3508}, {300, 300, 2400, 3400}},
};

class PrintArea : public testing::TestWithParam<AreaCase> {};

TEST_P(PrintArea, FollowsTheMarginsWithinThePhysicalPage) {
    const AreaCase& c = GetParam();
    PrintRect r = ComputePrintArea(c.margins, c.printer);
    EXPECT_EQ(c.expected.left, r.left);
    EXPECT_EQ(c.expected.top, r.top);
    EXPECT_EQ(c.expected.right, r.right);
    EXPECT_EQ(c.expected.bottom, r.bottom);
}

INSTANTIATE_TEST_SUITE_P(Margins, PrintArea, testing::ValuesIn(kAreaCases),
                         [](const testing::TestParamInfo<AreaCase>& info) { return info.param.name; });

struct BandCase {
    bool headerEmpty;
    bool footerEmpty;
    BandSizes expected;
};

class Bands : public testing::TestWithParam<BandCase> {};

TEST_P(Bands, TakeTwiceTheFontHeightAndNothingWhenEmpty) {
    // tmHeight 37 of a 9-point font at 300 dpi; the gap is 4 points: 4 * 300 / 72 = 16.7 -> 17.
    BandSizes b = ComputeBandSizes(37, 300, GetParam().headerEmpty, GetParam().footerEmpty);
    EXPECT_EQ(GetParam().expected.headerHeight, b.headerHeight);
    EXPECT_EQ(GetParam().expected.headerGap, b.headerGap);
    EXPECT_EQ(GetParam().expected.footerHeight, b.footerHeight);
}

INSTANTIATE_TEST_SUITE_P(Templates, Bands,
                         testing::Values(BandCase{false, false, {74, 17, 74}}, BandCase{true, false, {0, 0, 74}},
                                         BandCase{false, true, {74, 17, 0}}, BandCase{true, true, {0, 0, 0}}));

// Whether the margins leave the body one line (41 units high here) and one column (25 wide): the print
// job stops before the first page when they do not.
TEST(BodyRoom, OneLineAndOneColumnAtLeast) {
    const BandSizes bands{74, 17, 74};
    const BandSizes none{0, 0, 0};
    const struct {
        const char* name;
        int32_t margins[4];
        BandSizes bands;
        bool room;
    } cases[] = {
        {"default margins", {750, 1000, 750, 1000}, bands, true},
        {"a left margin of 8 inches on A4", {8 * 2540, 1000, 750, 1000}, bands, false},
        {"left and right margins that cross", {12000, 1000, 12000, 1000}, bands, false},
        {"less than one column", {10450, 1000, 10450, 1000}, bands, false},
        {"just one column", {10350, 1000, 10350, 1000}, bands, true},
        {"top and bottom margins that cross", {750, 15000, 750, 15000}, bands, false},
        {"the bands take what the margins leave", {750, 14000, 750, 14500}, bands, false},
        {"without bands the same margins leave lines", {750, 14000, 750, 14500}, none, true},
        {"margins far beyond the page", {2000000000, 2000000000, 2000000000, 2000000000}, bands, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BodyHasRoom(ComputePrintArea(c.margins, kA4), c.bands, 41, 25), c.room);
    }
    // Exactly one line between the bands is room enough.
    const PrintRect oneLine{0, 0, 100, 74 + 17 + 41 + 74};
    EXPECT_TRUE(BodyHasRoom(oneLine, bands, 41, 25));
    EXPECT_FALSE(BodyHasRoom({0, 0, 100, 74 + 17 + 40 + 74}, bands, 41, 25));
}

// ---- The body layout ----

// The recording font: every unit 10 wide unless listed, lines 10 high, tabs 80 wide.
struct DrawnRun {
    int32_t x;
    int32_t y;
    std::u16string text;
    bool operator==(const DrawnRun&) const = default;
};

std::ostream& operator<<(std::ostream& os, const DrawnRun& r) {
    os << "(" << r.x << "," << r.y << ",\"";
    for (char16_t c : r.text)
        os << (c < 0x80 ? static_cast<char>(c) : '?');
    return os << "\")";
}

struct LayoutCase {
    const char* name;
    std::u16string text;
    int32_t right; // the area is (0, 0, right, bottom) without bands
    int32_t bottom = 1000;
    std::map<char16_t, int32_t> widths = {};  // the units whose widths are not the surface's own
    std::vector<std::vector<DrawnRun>> pages; // the runs of each page
};

std::vector<LayoutCase> LayoutCases() {
    return {
        // 8 units fit a line of 100: the 8th ends at 80 and one more would end at 90 < 100; the 9th would
        // end at 90 with the next at 100, which is not left of the right edge.
        {.name = "LongLineBreaksBetweenCharacters",
         .text = u"abcdefghijklmno",
         .right = 100,
         .pages = {{{0, 0, u"abcdefgh"}, {0, 10, u"ijklmno"}}}},
        {.name = "RightEdgeOneUnitFurther",
         .text = u"abcdefghijklmno",
         .right = 101,
         .pages = {{{0, 0, u"abcdefghi"}, {0, 10, u"jklmno"}}}},
        {.name = "LeadingTabToEightAverageWidths", .text = u"\tab", .right = 200, .pages = {{{80, 0, u"ab"}}}},
        {.name = "TabToNextStop",
         .text = u"a\tb\tc",
         .right = 300,
         .pages = {{{0, 0, u"a"}, {80, 0, u"b"}, {160, 0, u"c"}}}},
        {.name = "TabOnAStopGoesOn",
         .text = u"abcdefgh\tz",
         .right = 300,
         .pages = {{{0, 0, u"abcdefgh"}, {160, 0, u"z"}}}},
        // The stop at 160 lies within the last measured width (10) of the right edge 170: the line ends.
        // (A narrow "." of width 1 follows, so that only the tab decides.)
        {.name = "TabNearRightEdgeEndsLine",
         .text = u"abcdefgh\t.",
         .right = 170,
         .widths = {{u'.', 1}},
         .pages = {{{0, 0, u"abcdefgh"}, {0, 10, u"."}}}},
        {.name = "TabJustLeftOfThatLimit",
         .text = u"abcdefgh\t.",
         .right = 171,
         .widths = {{u'.', 1}},
         .pages = {{{0, 0, u"abcdefgh"}, {160, 0, u"."}}}},
        // After a wide W (30) the same tab from the start of the next line ends that line too.
        {.name = "TabUsesLastWidthOfThePreviousLine",
         .text = u"W\r\n\tz",
         .right = 110,
         .widths = {{u'W', 30}},
         .pages = {{{0, 0, u"W"}, {0, 20, u"z"}}}},
        {.name = "CrLfCrLfAdvancesTwoLines",
         .text = u"a\r\n\r\nb",
         .right = 200,
         .pages = {{{0, 0, u"a"}, {0, 20, u"b"}}}},
        {.name = "LoneCrDrawsNothingAndStaysOnTheLine",
         .text = u"ab\rcd",
         .right = 200,
         .pages = {{{0, 0, u"ab"}, {20, 0, u"cd"}}}},
        {.name = "LoneLfBreaksTheLine", .text = u"ab\ncd", .right = 200, .pages = {{{0, 0, u"ab"}, {0, 10, u"cd"}}}},
        {.name = "OnlyBreaksDrawNothing", .text = u"\r\n\r\n\t\r", .right = 200, .pages = {{}}},
        // Two lines fit a body of 30: after the second, 20 + 10 reaches the limit.
        {.name = "WrapOnLastLineMovesToNextPage",
         .text = u"abcdefghijklmnopqr",
         .right = 100,
         .bottom = 30,
         .pages = {{{0, 0, u"abcdefgh"}, {0, 10, u"ijklmnop"}}, {{0, 0, u"qr"}}}},
        {.name = "LineBreakOnLastLineEndsThePage",
         .text = u"a\r\nb\r\nc\r\nd",
         .right = 100,
         .bottom = 30,
         .pages = {{{0, 0, u"a"}, {0, 10, u"b"}}, {{0, 0, u"c"}, {0, 10, u"d"}}}},
        {.name = "TrailingBreakMakesNoEmptyPage",
         .text = u"a\r\nb\r\n",
         .right = 100,
         .bottom = 30,
         .pages = {{{0, 0, u"a"}, {0, 10, u"b"}}}},
        // Not one unit fits beside another: each page still takes its first unit.
        {.name = "FirstUnitOfAPageAlwaysPlaced",
         .text = u"abc",
         .right = 15,
         .bottom = 15,
         .pages = {{{0, 10, u"a"}}, {{0, 10, u"b"}}, {{0, 10, u"c"}}}},
        {.name = "NarrowAndWideUnits",
         .text = u"iiWii",
         .right = 60,
         .widths = {{u'i', 5}, {u'W', 30}},
         .pages = {{{0, 0, u"ii"}, {0, 10, u"Wii"}}}},
    };
}

PageLayoutJob MakeJob(const std::u16string& text, PrintRect area) {
    PageLayoutJob job;
    job.text = text.c_str();
    job.length = static_cast<uint32_t>(text.size());
    job.printRect = area;
    return job;
}

// The runs of each page, split at EndPage; checks that pages and bodies are balanced.
std::vector<std::vector<DrawnRun>> RunsByPage(const RecordingPrintSurface& s) {
    std::vector<std::vector<DrawnRun>> pages;
    bool inPage = false;
    int bodies = 0;
    for (const auto& e : s.events) {
        switch (e.kind) {
        case PrintEvent::StartPage:
            EXPECT_FALSE(inPage);
            inPage = true;
            pages.emplace_back();
            break;
        case PrintEvent::EndPage:
            EXPECT_TRUE(inPage);
            inPage = false;
            break;
        case PrintEvent::BeginBody: EXPECT_EQ(0, bodies++); break;
        case PrintEvent::EndBody: EXPECT_EQ(1, bodies--); break;
        case PrintEvent::Run:
            EXPECT_TRUE(inPage) << "a run drawn outside a page";
            if (inPage)
                pages.back().push_back({e.x, e.y, e.text});
            break;
        case PrintEvent::Band: EXPECT_TRUE(inPage); break;
        }
    }
    EXPECT_FALSE(inPage);
    EXPECT_EQ(0, bodies);
    return pages;
}

class LayoutTable : public testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutTable, DrawsTheRunsOfEachPage) {
    const LayoutCase& c = GetParam();
    RecordingPrintSurface surface;
    surface.widths = c.widths;
    RecordingPrintProgress progress;
    PageLayoutJob job = MakeJob(c.text, {0, 0, c.right, c.bottom});
    LayoutResult result = LayOutDocument(job, surface, progress);
    EXPECT_EQ(LayoutOutcome::Done, result.outcome);
    EXPECT_EQ(job.length, result.position);
    EXPECT_EQ(c.pages, RunsByPage(surface));
    std::vector<uint32_t> reported;
    for (uint32_t p = 1; p <= c.pages.size(); ++p)
        reported.push_back(p);
    EXPECT_EQ(reported, progress.pages);
}

INSTANTIATE_TEST_SUITE_P(Text, LayoutTable, testing::ValuesIn(LayoutCases()),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// Lines of "line N" on a page of 5 lines (body 0..60 with 10-high lines: the 5th reaches 50 + 10 = 60).
std::u16string NumberedLines(int count) {
    std::u16string text;
    for (int i = 1; i <= count; ++i) {
        std::string line = "line " + std::to_string(i) + "\r\n";
        text.append(line.begin(), line.end());
    }
    return text;
}

std::vector<std::u16string> FooterTexts(const RecordingPrintSurface& s, int32_t footerTop) {
    std::vector<std::u16string> texts;
    for (const auto& e : s.events)
        if (e.kind == PrintEvent::Band && e.frame.top == footerTop) {
            std::u16string t;
            for (const auto& section : e.sections)
                t += section.text;
            texts.push_back(t);
        }
    return texts;
}

TEST(PageLayout, NothingIsDrawnBelowTheBodyArea) {
    // Bands of 20 (header), 5 (gap) and 20 (footer) on an area 0..200 high: the body runs from 25 to 180.
    const std::u16string text = NumberedLines(60) + std::u16string(500, u'x');
    RecordingPrintSurface surface;
    RecordingPrintProgress progress;
    PageLayoutJob job = MakeJob(text, {0, 0, 100, 200});
    job.bands = {20, 5, 20};
    job.headerTemplate = u"&f";
    job.footerTemplate = u"Page &p";
    ASSERT_EQ(LayoutOutcome::Done, LayOutDocument(job, surface, progress).outcome);
    int runs = 0;
    for (const auto& e : surface.events) {
        if (e.kind != PrintEvent::Run)
            continue;
        ++runs;
        EXPECT_GE(e.y, 25);
        EXPECT_LE(e.y + 10, 180) << "run at y " << e.y << " reaches below the body area";
    }
    EXPECT_GT(runs, 60);
}

TEST(PageLayout, HeaderAndFooterBandsFrameEveryPage) {
    const std::u16string text = NumberedLines(12);
    RecordingPrintSurface surface;
    RecordingPrintProgress progress;
    PageLayoutJob job = MakeJob(text, {10, 20, 300, 120});
    job.bands = {20, 5, 15};
    job.headerTemplate = u"&f";
    job.footerTemplate = u"Page &p";
    job.fields.fileTitle = u"notes.txt";
    ASSERT_EQ(LayoutOutcome::Done, LayOutDocument(job, surface, progress).outcome);
    // Body 45..105: lines at 45, 55, 65, 75, 85 (85 + 10 + 10 >= 105 ends after the 5th): 5 per page.
    std::vector<std::vector<DrawnRun>> pages = RunsByPage(surface);
    ASSERT_EQ(3u, pages.size());
    EXPECT_EQ((DrawnRun{10, 45, u"line 1"}), pages[0].front());
    EXPECT_EQ((DrawnRun{10, 85, u"line 5"}), pages[0].back());
    EXPECT_EQ((DrawnRun{10, 45, u"line 6"}), pages[1].front());
    ASSERT_EQ(2u, pages[2].size());
    int headers = 0;
    for (const auto& e : surface.events)
        if (e.kind == PrintEvent::Band && e.frame.top == 20) {
            ++headers;
            EXPECT_EQ(10, e.frame.left);
            EXPECT_EQ(40, e.frame.bottom);
            EXPECT_EQ(300, e.frame.right);
            ASSERT_EQ(1u, e.sections.size());
            EXPECT_EQ(u"notes.txt", e.sections[0].text);
        }
    EXPECT_EQ(3, headers);
    EXPECT_EQ((std::vector<std::u16string>{u"Page 1", u"Page 2", u"Page 3"}), FooterTexts(surface, 105));
}

TEST(PageLayout, EmptyTemplatesDrawNoBands) {
    const std::u16string text = NumberedLines(12);
    RecordingPrintSurface surface;
    RecordingPrintProgress progress;
    PageLayoutJob job = MakeJob(text, {0, 0, 100, 60});
    job.bands = ComputeBandSizes(10, 72, true, true);
    ASSERT_EQ(LayoutOutcome::Done, LayOutDocument(job, surface, progress).outcome);
    for (const auto& e : surface.events)
        EXPECT_NE(PrintEvent::Band, e.kind);
    std::vector<std::vector<DrawnRun>> pages = RunsByPage(surface);
    ASSERT_EQ(3u, pages.size());
    EXPECT_EQ((DrawnRun{0, 0, u"line 1"}), pages[0].front());
}

TEST(PageLayout, PageRangeIsLaidOutWholeAndDrawnOnlyInRange) {
    const std::u16string text = NumberedLines(25); // 5 pages of 5 lines
    RecordingPrintSurface full;
    RecordingPrintProgress fullProgress;
    PageLayoutJob job = MakeJob(text, {0, 0, 100, 80});
    job.bands = {0, 0, 20};
    job.footerTemplate = u"Page &p";
    ASSERT_EQ(LayoutOutcome::Done, LayOutDocument(job, full, fullProgress).outcome);
    std::vector<std::vector<DrawnRun>> all = RunsByPage(full);
    ASSERT_EQ(5u, all.size());

    RecordingPrintSurface surface;
    RecordingPrintProgress progress;
    job.limitToRange = true;
    job.fromPage = 2;
    job.toPage = 3;
    ASSERT_EQ(LayoutOutcome::Done, LayOutDocument(job, surface, progress).outcome);
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3, 4, 5}), progress.pages);
    std::vector<std::vector<DrawnRun>> drawn = RunsByPage(surface);
    ASSERT_EQ(2u, drawn.size());
    EXPECT_EQ(all[1], drawn[0]);
    EXPECT_EQ(all[2], drawn[1]);
    EXPECT_EQ((DrawnRun{0, 0, u"line 6"}), drawn[0].front());
    EXPECT_EQ((std::vector<std::u16string>{u"Page 2", u"Page 3"}), FooterTexts(surface, 60));
    EXPECT_EQ(full.measured, surface.measured) << "pages outside the range are measured all the same";
}

TEST(PageLayout, TwoCopiesRestartAtPageOne) {
    const std::u16string text = NumberedLines(8);
    RecordingPrintSurface surface;
    RecordingPrintProgress progress;
    PageLayoutJob job = MakeJob(text, {0, 0, 100, 80});
    job.bands = {0, 0, 20};
    job.footerTemplate = u"Page &p";
    job.copies = 2;
    ASSERT_EQ(LayoutOutcome::Done, LayOutDocument(job, surface, progress).outcome);
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 1, 2}), progress.pages);
    std::vector<std::vector<DrawnRun>> pages = RunsByPage(surface);
    ASSERT_EQ(4u, pages.size());
    EXPECT_EQ(pages[0], pages[2]);
    EXPECT_EQ(pages[1], pages[3]);
    EXPECT_EQ((std::vector<std::u16string>{u"Page 1", u"Page 2", u"Page 1", u"Page 2"}), FooterTexts(surface, 60));
}

TEST(PageLayout, LastMeasuredWidthCarriesIntoTheNextCopy) {
    // Copy 1: the tab starts with no width measured and goes to 80; W (30) then wraps. Copy 2: the tab
    // finds W's width, 80 + 30 reaches the right edge 110, and ends the line.
    const std::u16string text = u"\tzW";
    RecordingPrintSurface surface;
    surface.widths = {{u'W', 30}};
    RecordingPrintProgress progress;
    PageLayoutJob job = MakeJob(text, {0, 0, 110, 1000});
    job.copies = 2;
    ASSERT_EQ(LayoutOutcome::Done, LayOutDocument(job, surface, progress).outcome);
    std::vector<std::vector<DrawnRun>> pages = RunsByPage(surface);
    ASSERT_EQ(2u, pages.size());
    EXPECT_EQ((std::vector<DrawnRun>{{80, 0, u"z"}, {0, 10, u"W"}}), pages[0]);
    EXPECT_EQ((std::vector<DrawnRun>{{0, 10, u"zW"}}), pages[1]);
}

TEST(PageLayout, CopiesAndEmptyTextMakeNoPage) {
    struct Case {
        std::u16string text;
        uint32_t copies;
    };
    for (const Case& c : {Case{u"", 1}, Case{u"", 3}, Case{u"abc", 0}}) {
        RecordingPrintSurface surface;
        RecordingPrintProgress progress;
        PageLayoutJob job = MakeJob(c.text, {0, 0, 100, 100});
        job.copies = c.copies;
        EXPECT_EQ(LayoutOutcome::Done, LayOutDocument(job, surface, progress).outcome);
        EXPECT_TRUE(surface.events.empty());
        EXPECT_TRUE(progress.pages.empty());
    }
}

// ---- Cancel and failures ----

TEST(PageLayout, OrdinaryCharactersDoNotCheckForCancel) {
    // One line without breaks: the only check is at the end of the page's body.
    const std::u16string text = u"abcdef";
    RecordingPrintSurface surface;
    RecordingPrintProgress progress;
    PageLayoutJob job = MakeJob(text, {0, 0, 1000, 1000});
    ASSERT_EQ(LayoutOutcome::Done, LayOutDocument(job, surface, progress).outcome);
    EXPECT_EQ(1u, progress.checks);
}

TEST(PageLayout, ChecksForCancelAtEveryBreakWrapAndPageEnd) {
    // CR, LF, tab, two wraps (before the "a" that finds no room after the tab stop at 80, and before the
    // 9th unit of the new line) and the end of the body: 6 checks.
    const std::u16string text = u"a\r\n\tabcdefghij";
    RecordingPrintSurface surface;
    RecordingPrintProgress progress;
    PageLayoutJob job = MakeJob(text, {0, 0, 100, 1000});
    ASSERT_EQ(LayoutOutcome::Done, LayOutDocument(job, surface, progress).outcome);
    EXPECT_EQ(6u, progress.checks);
}

struct CancelCase {
    const char* name;
    uint32_t cancelAtCheck;
    int pagesStarted; // StartPage calls before the job stopped
    int pagesEnded;
};

class CancelTable : public testing::TestWithParam<CancelCase> {};

TEST_P(CancelTable, StopsWithoutEndingThePage) {
    // 3 pages of 5 lines; each line break checks, each page end checks: 6 checks a page (5 LFs and the end
    // of the body; the CRs check too, so 11 a page).
    const std::u16string text = NumberedLines(15);
    RecordingPrintSurface surface;
    RecordingPrintProgress progress;
    progress.cancelAtCheck = GetParam().cancelAtCheck;
    PageLayoutJob job = MakeJob(text, {0, 0, 100, 60});
    LayoutResult r = LayOutDocument(job, surface, progress);
    EXPECT_EQ(LayoutOutcome::Canceled, r.outcome);
    EXPECT_EQ(GetParam().cancelAtCheck, progress.checks) << "no check after the one that asked to stop";
    EXPECT_EQ(GetParam().pagesStarted, surface.startPages);
    EXPECT_EQ(GetParam().pagesEnded, surface.endPages);
    int bodies = 0;
    for (const auto& e : surface.events)
        bodies += e.kind == PrintEvent::BeginBody ? 1 : e.kind == PrintEvent::EndBody ? -1 : 0;
    EXPECT_EQ(0, bodies) << "the body font is given back on cancel";
    ASSERT_FALSE(surface.events.empty());
    EXPECT_EQ(PrintEvent::EndBody, surface.events.back().kind);
}

INSTANTIATE_TEST_SUITE_P(Moments, CancelTable,
                         testing::Values(CancelCase{"AtTheFirstCr", 1, 1, 0}, CancelCase{"AtAnLf", 4, 1, 0},
                                         CancelCase{"AtThePageEnd", 11, 1, 0}, CancelCase{"OnTheSecondPage", 12, 2, 1},
                                         CancelCase{"AtTheLastPageEnd", 33, 3, 2}),
                         [](const testing::TestParamInfo<CancelCase>& info) { return info.param.name; });

TEST(PageLayout, CancelInALongLineWaitsForTheWrap) {
    // 30 units without a break on lines of 8: the first check is the wrap before the 9th unit.
    const std::u16string text(30, u'x');
    RecordingPrintSurface surface;
    RecordingPrintProgress progress;
    progress.cancelAtCheck = 1;
    PageLayoutJob job = MakeJob(text, {0, 0, 100, 1000});
    EXPECT_EQ(LayoutOutcome::Canceled, LayOutDocument(job, surface, progress).outcome);
    EXPECT_EQ(9u, surface.measured);
    std::vector<PrintEvent> runs = surface.Runs();
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ(std::u16string(8, u'x'), runs[0].text);
}

struct FailCase {
    const char* name;
    int failStartPageAt;
    int failEndPageAt;
    uint32_t lastPage;
};

class FailTable : public testing::TestWithParam<FailCase> {};

TEST_P(FailTable, StopsAtTheFailingPage) {
    const std::u16string text = NumberedLines(15);
    RecordingPrintSurface surface;
    surface.failStartPageAt = GetParam().failStartPageAt;
    surface.failEndPageAt = GetParam().failEndPageAt;
    RecordingPrintProgress progress;
    PageLayoutJob job = MakeJob(text, {0, 0, 100, 60});
    LayoutResult r = LayOutDocument(job, surface, progress);
    EXPECT_EQ(LayoutOutcome::Failed, r.outcome);
    EXPECT_EQ(GetParam().lastPage, r.page);
    EXPECT_EQ(GetParam().lastPage, progress.pages.back());
}

INSTANTIATE_TEST_SUITE_P(Spooler, FailTable,
                         testing::Values(FailCase{"FirstStartPage", 1, 0, 1}, FailCase{"SecondStartPage", 2, 0, 2},
                                         FailCase{"FirstEndPage", 0, 1, 1}, FailCase{"ThirdEndPage", 0, 3, 3}),
                         [](const testing::TestParamInfo<FailCase>& info) { return info.param.name; });

} // namespace
