#include "shell/shell_rules.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(ShellRules, StatusBarEdgesKeepTheRightPartsScaled) {
    const struct {
        int32_t width, dpi, edge0, edge1, edge2;
    } cases[] = {
        // 96 dpi: the zoom 60 pixels wide, the two parts on the right 120; below 420 pixels the edges stop at
        // 120, 180 and 300.
        {300, 96, 120, 180, 300},
        {1000, 96, 700, 760, 880},
        {0, 96, 120, 180, 300},
        {419, 96, 120, 180, 300},
        {420, 96, 120, 180, 300},
        {421, 96, 121, 181, 301},
        {500, 96, 200, 260, 380},
        // The same rule with its sizes scaled: 150 and 75, 180 and 90, 240 and 120 pixels.
        {300, 120, 150, 225, 375},
        {1250, 120, 875, 950, 1100},
        {450, 144, 180, 270, 450},
        {631, 144, 181, 271, 451},
        {1500, 144, 1050, 1140, 1320},
        {600, 192, 240, 360, 600},
        {2000, 192, 1400, 1520, 1760},
        {839, 192, 240, 360, 600},
        {841, 192, 241, 361, 601},
    };
    for (auto& c : cases) {
        const StatusBarEdges e = ComputeStatusBarEdges(c.width, c.dpi, StatusBarTextWidths{});
        EXPECT_EQ(e.edges[kStatusPartPosition], c.edge0) << "width " << c.width << " at " << c.dpi << " dpi";
        EXPECT_EQ(e.edges[kStatusPartZoom], c.edge1) << "width " << c.width << " at " << c.dpi << " dpi";
        EXPECT_EQ(e.edges[kStatusPartLineEnding], c.edge2) << "width " << c.width << " at " << c.dpi << " dpi";
        EXPECT_EQ(e.edges[kStatusPartEncoding], -1);
    }
}

// Texts wider than a part's width at 96 dpi widen it: the text, 10 pixels around it at 96 dpi (scaled), and
// the grip in the last part. Narrower texts leave the scaled widths.
TEST(ShellRules, StatusBarPartsWidenForTheirTextsAndTheGrip) {
    const struct {
        int32_t width, dpi;
        StatusBarTextWidths texts;
        std::array<int32_t, 3> edges; // of the position, zoom and line-ending parts
    } cases[] = {
        // Parts 120 (the text's 110 is narrower), 60, 140, 160 + 17 = 177.
        {.width = 1000, .dpi = 96, .texts = {{100, 0, 130, 150}, 17}, .edges = {623, 683, 823}},
        {.width = 300, .dpi = 96, .texts = {{100, 0, 130, 150}, 17}, .edges = {120, 180, 320}},
        {.width = 497, .dpi = 96, .texts = {{100, 0, 130, 150}, 17}, .edges = {120, 180, 320}},
        {.width = 498, .dpi = 96, .texts = {{100, 0, 130, 150}, 17}, .edges = {121, 181, 321}},
        // A wide position sample widens the first part too, which only counts in a narrow window.
        {.width = 1000, .dpi = 96, .texts = {{200, 0, 0, 0}, 17}, .edges = {700, 760, 880}},
        {.width = 300, .dpi = 96, .texts = {{200, 0, 0, 0}, 17}, .edges = {210, 270, 390}},
        // The grip alone widens nothing: without a measured text the part keeps its width.
        {.width = 1000, .dpi = 96, .texts = {{0, 0, 0, 0}, 17}, .edges = {700, 760, 880}},
        // Texts that just fit their scaled widths, and ones a pixel wider.
        {.width = 1000, .dpi = 96, .texts = {{0, 50, 110, 93}, 17}, .edges = {700, 760, 880}},
        {.width = 1000, .dpi = 96, .texts = {{0, 51, 0, 0}, 17}, .edges = {699, 760, 880}},
        {.width = 1000, .dpi = 96, .texts = {{0, 0, 111, 94}, 17}, .edges = {698, 758, 879}},
        // 192 dpi: 20 pixels around a text, the parts at least 240 and 120: 270, 120, 240, 320 + 34 = 354.
        {.width = 2000, .dpi = 192, .texts = {{250, 30, 200, 300}, 34}, .edges = {1286, 1406, 1646}},
        {.width = 500, .dpi = 192, .texts = {{250, 30, 200, 300}, 34}, .edges = {270, 390, 630}},
        // 144 dpi: 15 pixels around a text; 180, 90, 195, 215 + 25 = 240, then a zoom text of 80.
        {.width = 1000, .dpi = 144, .texts = {{0, 0, 180, 200}, 25}, .edges = {475, 565, 760}},
        {.width = 1000, .dpi = 144, .texts = {{0, 80, 0, 0}, 25}, .edges = {545, 640, 820}},
    };
    for (auto& c : cases) {
        const StatusBarEdges e = ComputeStatusBarEdges(c.width, c.dpi, c.texts);
        EXPECT_EQ(e.edges[kStatusPartPosition], c.edges[0]) << "width " << c.width << " at " << c.dpi << " dpi";
        EXPECT_EQ(e.edges[kStatusPartZoom], c.edges[1]) << "width " << c.width << " at " << c.dpi << " dpi";
        EXPECT_EQ(e.edges[kStatusPartLineEnding], c.edges[2]) << "width " << c.width << " at " << c.dpi << " dpi";
        EXPECT_EQ(e.edges[kStatusPartEncoding], -1);
    }
}

TEST(ShellRules, ZoomStepsByTenWithinTenAndFiveHundredPercent) {
    const struct {
        int32_t zoom, steps, result;
    } cases[] = {
        {100, 1, 110},         {100, -1, 90},        {100, 0, 100},          {20, -1, 10},   {10, -1, 10},
        {490, 1, 500},         {500, 1, 500},        {100, 3, 130},          {100, -20, 10}, {100, 400, 500},
        {100, INT32_MAX, 500}, {100, INT32_MIN, 10}, {kDefaultZoom, 4, 140},
    };
    for (auto& c : cases)
        EXPECT_EQ(StepZoom(c.zoom, c.steps), c.result) << c.zoom << "% and " << c.steps << " steps";
}

TEST(ShellRules, WheelDeltasAddUpToWholeNotchesAndATurnBackStartsAfresh) {
    // Each row: the deltas of successive messages and the steps each one gives.
    const struct {
        std::vector<int32_t> deltas;
        std::vector<int32_t> steps;
    } cases[] = {
        {{120, 120, -120}, {1, 1, -1}},          // a plain wheel, one notch a message
        {{240, -360}, {2, -3}},                  // several notches in one message
        {{30, 30, 30, 30, 30}, {0, 0, 0, 1, 0}}, // a high-resolution wheel, a quarter notch at a time
        {{100, -40, -90}, {0, 0, -1}},           // turned back: the 100 forward is dropped, -130 is one notch
        {{-60, 40, 80}, {0, 0, 1}},              // the other way round
        {{119, 1, 119, 1}, {0, 1, 0, 1}},        // one unit short of a notch, then the unit
        {{0, 120}, {0, 1}},                      // a zero delta changes nothing
        {{-32768}, {-273}},                      // the largest turn a message can carry
    };
    for (auto& c : cases) {
        WheelZoom wheel;
        for (size_t i = 0; i < c.deltas.size(); ++i)
            EXPECT_EQ(TakeWheelZoomSteps(wheel, c.deltas[i]), c.steps[i])
                << "message " << i << " of " << testing::PrintToString(c.deltas);
        EXPECT_LT(wheel.pending < 0 ? -wheel.pending : wheel.pending, kWheelDelta);
    }
}

TEST(ShellRules, GoToTargetIsTheLineStartOrTheEnd) {
    // Line starts of a five-line text as EM_LINEINDEX reports them; -1 for a line it does not know.
    static const int64_t starts[] = {0, 5, 10, 17, 23};
    auto index = [](void*, uint32_t line) -> int64_t { return line < 5 ? starts[line] : -1; };
    auto unknown = [](void*, uint32_t) -> int64_t { return -1; };
    const struct {
        uint32_t line, lineCount;
        int32_t textLength;
        bool known;
        int32_t expected;
    } cases[] = {
        {1, 5, 27, true, 0}, {3, 5, 27, true, 10}, {5, 5, 27, true, 23},  {6, 5, 27, true, 27},
        {6, 5, -1, true, 0}, {0, 5, 27, true, 0},  {4, 5, 27, false, 0},  {1, 1, 0, true, 0},
        {2, 1, 0, true, 0},  {2, 1, 9, true, 9},   {99, 5, 27, true, 27},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GoToTargetPosition(c.line, c.lineCount, c.textLength, c.known ? +index : +unknown, nullptr),
                  c.expected)
            << "line " << c.line << " of " << c.lineCount;
}

TEST(ShellRules, GuidTextIsBracedUpperCaseHexInFiveGroups) {
    const struct {
        GuidFields guid;
        const char16_t* text;
    } cases[] = {
        {{0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}}, u"{00000000-0000-0000-0000-000000000000}"},
        {{0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
         u"{FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF}"},
        // The numbers keep their leading zeros; data4's bytes come in their order, not as one number.
        {{0x6B29FC40, 0xCA47, 0x1067, {0xB3, 0x1D, 0x00, 0xDD, 0x01, 0x06, 0x62, 0xDA}},
         u"{6B29FC40-CA47-1067-B31D-00DD010662DA}"},
        {{0x00000001, 0x0002, 0x0403, {0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C}},
         u"{00000001-0002-0403-0506-0708090A0B0C}"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GuidText(c.guid), c.text);
}

TEST(ShellRules, ReadmePathIsTheFirstCandidateThereAndNeverACutOne) {
    // The files that exist, for the fake file system.
    struct Files {
        std::set<std::u16string> present;
        static bool Exists(void* self, const std::u16string& path) {
            return static_cast<Files*>(self)->present.count(path) != 0;
        }
    };
    const std::u16string program = u"C:\\a\\b\\inkwarden.exe";
    const std::u16string here = u"C:\\a\\b\\README.txt";
    const std::u16string up = u"C:\\a\\b\\..\\README.txt";
    const std::u16string twoUp = u"C:\\a\\b\\..\\..\\README.txt";
    const struct {
        std::set<std::u16string> present;
        size_t capacity;
        std::u16string expected;
    } cases[] = {
        {{here, up}, 260, here},
        {{up}, 260, up},
        {{}, 260, twoUp}, // the last is not looked for
        {{twoUp}, 260, twoUp},
        // A candidate of capacity units or more is skipped, the last one too.
        {{here, up}, here.size(), u""},
        {{}, here.size() + 1, u""},
        {{here}, here.size() + 1, here},
        {{up}, up.size() + 1, up},
        {{}, up.size() + 1, u""},
        {{}, twoUp.size(), u""},
        {{}, twoUp.size() + 1, twoUp},
    };
    for (const auto& c : cases) {
        Files files{c.present};
        EXPECT_TRUE(ReadmePathFor(program, u"README.txt", c.capacity, Files::Exists, &files) == c.expected)
            << "capacity " << c.capacity << ", " << c.present.size() << " present";
    }
    // A program path without a folder: the candidates are made from the name alone.
    Files none;
    EXPECT_TRUE(ReadmePathFor(u"inkwarden.exe", u"README.txt", 260, Files::Exists, &none) ==
                u"inkwarden.exe\\..\\..\\README.txt");
}

TEST(ShellRules, DocumentCaptionMarksChangesAndNamesAnUntitledDocument) {
    const struct {
        bool modified;
        const char16_t* title;
        const char16_t* expected;
    } cases[] = {
        {false, u"", u"Untitled - Inkwarden"},           {true, u"", u"*Untitled - Inkwarden"},
        {false, u"notes.txt", u"notes.txt - Inkwarden"}, {true, u"notes.txt", u"*notes.txt - Inkwarden"},
        {true, u"*.txt", u"**.txt - Inkwarden"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(DocumentCaption(c.modified, c.title, u"Untitled", u"Inkwarden") == c.expected);
}

} // namespace
