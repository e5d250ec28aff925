#include "shell/shell_rules.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

namespace {

TEST(ShellRules, StatusBarEdgesKeepTheRightPartsScaled) {
    const struct {
        int32_t width, dpi, edge0, edge1;
    } cases[] = {
        // 96 dpi: the two right-hand parts 120 pixels wide; below 360 pixels the edges stop at 120 and 240.
        {300, 96, 120, 240},
        {1000, 96, 760, 880},
        {0, 96, 120, 240},
        {359, 96, 120, 240},
        {360, 96, 120, 240},
        {361, 96, 121, 241},
        {500, 96, 260, 380},
        // The same rule with 150, 180 and 240 pixels.
        {300, 120, 150, 300},
        {1250, 120, 950, 1100},
        {450, 144, 180, 360},
        {541, 144, 181, 361},
        {1500, 144, 1140, 1320},
        {600, 192, 240, 480},
        {2000, 192, 1520, 1760},
        {719, 192, 240, 480},
        {721, 192, 241, 481},
    };
    for (auto& c : cases) {
        const StatusBarEdges e = ComputeStatusBarEdges(c.width, c.dpi, StatusBarTextWidths{});
        EXPECT_EQ(e.edges[0], c.edge0) << "width " << c.width << " at " << c.dpi << " dpi";
        EXPECT_EQ(e.edges[1], c.edge1) << "width " << c.width << " at " << c.dpi << " dpi";
        EXPECT_EQ(e.edges[2], -1);
    }
}

// Texts wider than a part's width at 96 dpi widen it: the text, 10 pixels around it at 96 dpi (scaled), and
// the grip in the last part. Narrower texts leave the scaled widths.
TEST(ShellRules, StatusBarPartsWidenForTheirTextsAndTheGrip) {
    const struct {
        int32_t width, dpi;
        StatusBarTextWidths texts;
        int32_t edge0, edge1;
    } cases[] = {
        // Parts 120 (the text's 110 is narrower), 140, 160 + 17 = 177.
        {1000, 96, {{100, 130, 150}, 17}, 683, 823},
        {300, 96, {{100, 130, 150}, 17}, 120, 260},
        {437, 96, {{100, 130, 150}, 17}, 120, 260},
        {438, 96, {{100, 130, 150}, 17}, 121, 261},
        // A wide position sample widens the first part too, which only counts in a narrow window.
        {1000, 96, {{200, 0, 0}, 17}, 760, 880},
        {300, 96, {{200, 0, 0}, 17}, 210, 330},
        // The grip alone widens nothing: without a measured text the part keeps its width.
        {1000, 96, {{0, 0, 0}, 17}, 760, 880},
        // A text that just fits its scaled width, and one a pixel wider.
        {1000, 96, {{0, 110, 93}, 17}, 760, 880},
        {1000, 96, {{0, 111, 94}, 17}, 758, 879},
        // 192 dpi: 20 pixels around a text, parts at least 240; 270, 240, 320 + 34 = 354.
        {2000, 192, {{250, 200, 300}, 34}, 1406, 1646},
        {500, 192, {{250, 200, 300}, 34}, 270, 510},
        // 144 dpi: 15 pixels around a text; 180, 195, 215 + 25 = 240.
        {1000, 144, {{0, 180, 200}, 25}, 565, 760},
    };
    for (auto& c : cases) {
        const StatusBarEdges e = ComputeStatusBarEdges(c.width, c.dpi, c.texts);
        EXPECT_EQ(e.edges[kStatusPartPosition], c.edge0) << "width " << c.width << " at " << c.dpi << " dpi";
        EXPECT_EQ(e.edges[kStatusPartLineEnding], c.edge1) << "width " << c.width << " at " << c.dpi << " dpi";
        EXPECT_EQ(e.edges[kStatusPartEncoding], -1);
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
