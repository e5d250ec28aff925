#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "document/utf_convert.h"
#include "settings/settings_values.h"
#include "support/fake_registry.h"

namespace {

// The three texts differ, so a mix-up between face name, header and footer would show.
const SettingsDefaults kDefaults{u"Lucida Console", u"&f", u"Page &p"};

// A null registry means that no key exists yet. The dpi is needed because the record holds the
// font height in pixels, while the stored size is in tenths of a point.
SettingsRecord Load(const FakeRegistry* registry, int32_t dpi = 96) {
    SettingsRecord record;
    ReadSettings(registry, kDefaults, dpi, &record);
    return record;
}

// n leaves out the NUL; the last argument of PutString decides whether one is stored. Repeat(u'a',
// 31) stored with a NUL is thus 32 units, or 64 bytes.
std::u16string Repeat(char16_t c, size_t n) {
    return std::u16string(n, c);
}

TEST(SettingsValues, FirstRunWithoutKeyGivesTheDefaults) {
    SettingsRecord r = Load(nullptr);
    EXPECT_EQ(Utf16ToUtf8(r.font.faceName), "Lucida Console");
    EXPECT_EQ(r.pointSize, 100);
    EXPECT_EQ(r.font.height, -13); // 10 points at 96 dots per inch
    EXPECT_EQ(r.font.width, 0);
    EXPECT_EQ(r.font.weight, 400);
    EXPECT_EQ(r.font.charSet, 1);
    EXPECT_EQ(r.font.pitchAndFamily, 0x31);
    EXPECT_EQ(r.font.italic, 0);
    EXPECT_EQ(r.wordWrap, 0);
    EXPECT_EQ(r.showStatusBar, 1);
    EXPECT_EQ(r.printMargins[0], 750);
    EXPECT_EQ(r.printMargins[1], 1000);
    EXPECT_EQ(r.printMargins[2], 750);
    EXPECT_EQ(r.printMargins[3], 1000);
    EXPECT_EQ(Utf16ToUtf8(r.headerTemplate), "&f");
    EXPECT_EQ(Utf16ToUtf8(r.footerTemplate), "Page &p");
    EXPECT_EQ(r.findText[0], 0);
    EXPECT_EQ(r.replaceText[0], 0);
    EXPECT_EQ(r.wrapAround, 0);
    EXPECT_EQ(r.recoverySnapshots, 1);
    PlacementRecord p = PlacementFromSettings(r);
    EXPECT_EQ(p.left, p.right) << "no stored width: start-up takes the system's placement";
    EXPECT_EQ(static_cast<uint32_t>(p.left), kCwUseDefault);
    EXPECT_EQ(p.showCmd, kShowDefault);
}

TEST(SettingsValues, AnEmptyKeyGivesTheSameDefaultsAsNoKey) {
    FakeRegistry empty;
    SettingsRecord a = Load(nullptr);
    SettingsRecord b = Load(&empty);
    // Compares every byte of the record, so it also catches differences behind the NUL of a text
    // field, which a string comparison would miss.
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
}

// One stored value each; every case also stores "lfWeight" 700 (or, for the lfWeight cases, "fWrap" 1)
// to show that the other values still load.
struct StoredValueCase {
    const char* what;
    // Puts the one value under test into an otherwise empty registry.
    std::function<void(FakeRegistry&)> store;
    // Turns the result into text, so that numbers, strings and pairs of values can all be compared
    // with one expected string.
    std::function<std::string(const SettingsRecord&)> field;
    std::string expected;
};

// The 64-bit parameter keeps unsigned values positive: 0x80000000 | 400 prints as 2147484048,
// where a 32-bit int would make it negative.
std::string Num(int64_t v) {
    return std::to_string(v);
}
// The vector is a temporary at its call sites, so the pointer from data() is valid only until the
// end of that statement.
std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> b) {
    return b;
}

const std::vector<StoredValueCase>& StoredValueCases() {
    static const std::vector<StoredValueCase> cases = {
        {"lfItalic 256 is above a byte: ignored", [](FakeRegistry& r) { r.PutDword(u"lfItalic", 256); },
         [](const SettingsRecord& s) { return Num(s.font.italic); }, "0"},
        {"lfItalic 255 is the largest byte: taken", [](FakeRegistry& r) { r.PutDword(u"lfItalic", 255); },
         [](const SettingsRecord& s) { return Num(s.font.italic); }, "255"},
        {"lfCharSet 0xFFFFFFFF compares unsigned: ignored",
         [](FakeRegistry& r) { r.PutDword(u"lfCharSet", 0xFFFFFFFFu); },
         [](const SettingsRecord& s) { return Num(s.font.charSet); }, "1"},
        {"lfUnderline stored as a string: ignored", [](FakeRegistry& r) { r.PutString(u"lfUnderline", u"1", true); },
         [](const SettingsRecord& s) { return Num(s.font.underline); }, "0"},
        {"lfStrikeOut as a REG_DWORD of 2 bytes: ignored",
         // type REG_DWORD, data 01 00: not the 4 bytes of a REG_DWORD
         [](FakeRegistry& r) {
             r.Put(u"lfStrikeOut", kRegDword, Bytes({0x01, 0x00}).data(), 2);
         },
         [](const SettingsRecord& s) { return Num(s.font.strikeOut); }, "0"},
        {"lfQuality 5 as REG_BINARY: ignored",
         // type REG_BINARY (3), data 05 00 00 00
         [](FakeRegistry& r) {
             r.Put(u"lfQuality", 3, Bytes({5, 0, 0, 0}).data(), 4);
         },
         [](const SettingsRecord& s) { return Num(s.font.quality); }, "0"},
        {"lfWeight 700: taken", [](FakeRegistry& r) { r.PutDword(u"lfWeight", 700); },
         [](const SettingsRecord& s) { return Num(s.font.weight) + " wrap " + Num(s.wordWrap); }, "700 wrap 1"},
        {"lfWeight as a string: ignored", [](FakeRegistry& r) { r.PutString(u"lfWeight", u"700", true); },
         [](const SettingsRecord& s) { return Num(s.font.weight) + " wrap " + Num(s.wordWrap); }, "400 wrap 1"},
        {"lfWeight 0xFFFFFFFF is a 32-bit field: taken as -1",
         [](FakeRegistry& r) { r.PutDword(u"lfWeight", 0xFFFFFFFFu); },
         [](const SettingsRecord& s) { return Num(s.font.weight) + " wrap " + Num(s.wordWrap); }, "-1 wrap 1"},
        {"iPointSize as a string: ignored, 10 points",
         [](FakeRegistry& r) { r.PutString(u"iPointSize", u"120", true); },
         [](const SettingsRecord& s) { return Num(s.pointSize) + " " + Num(s.font.height); }, "100 -13"},
        {"iPointSize 120: 12 points", [](FakeRegistry& r) { r.PutDword(u"iPointSize", 120); },
         [](const SettingsRecord& s) { return Num(s.pointSize) + " " + Num(s.font.height); }, "120 -16"},
        {"fWrap 5: on", [](FakeRegistry& r) { r.PutDword(u"fWrap", 5); },
         [](const SettingsRecord& s) { return Num(s.wordWrap); }, "1"},
        {"fStatusBar 0: off", [](FakeRegistry& r) { r.PutDword(u"fStatusBar", 0); },
         [](const SettingsRecord& s) { return Num(s.showStatusBar); }, "0"},
        {"iMarginLeft 0: taken", [](FakeRegistry& r) { r.PutDword(u"iMarginLeft", 0); },
         [](const SettingsRecord& s) { return Num(s.printMargins[0]) + " " + Num(s.printMargins[1]); }, "0 1000"},
        {"lfFaceName of 31 characters and a NUL (64 bytes): taken",
         [](FakeRegistry& r) { r.PutString(u"lfFaceName", Repeat(u'a', 31), true); },
         [](const SettingsRecord& s) { return Utf16ToUtf8(s.font.faceName); }, std::string(31, 'a')},
        {"lfFaceName of 32 characters without NUL (64 bytes): cut to 31",
         [](FakeRegistry& r) { r.PutString(u"lfFaceName", Repeat(u'b', 32), false); },
         [](const SettingsRecord& s) { return Utf16ToUtf8(s.font.faceName); }, std::string(31, 'b')},
        {"lfFaceName of 33 characters: ignored",
         [](FakeRegistry& r) { r.PutString(u"lfFaceName", Repeat(u'c', 33), false); },
         [](const SettingsRecord& s) { return Utf16ToUtf8(s.font.faceName); }, "Lucida Console"},
        {"lfFaceName as a REG_DWORD: ignored", [](FakeRegistry& r) { r.PutDword(u"lfFaceName", 0x41); },
         [](const SettingsRecord& s) { return Utf16ToUtf8(s.font.faceName); }, "Lucida Console"},
        {"searchString of 512 characters without NUL (1024 bytes): cut to 511",
         [](FakeRegistry& r) { r.PutString(u"searchString", Repeat(u's', 512), false); },
         [](const SettingsRecord& s) { return Num(std::u16string(s.findText).size()); }, "511"},
        {"searchString of 512 characters and a NUL (1026 bytes): ignored",
         [](FakeRegistry& r) { r.PutString(u"searchString", Repeat(u's', 512), true); },
         [](const SettingsRecord& s) { return Num(std::u16string(s.findText).size()); }, "0"},
        {"replaceString stored without NUL: taken whole",
         [](FakeRegistry& r) { r.PutString(u"replaceString", u"abc", false); },
         [](const SettingsRecord& s) { return Utf16ToUtf8(s.replaceText); }, "abc"},
        {"szHeader of 260 characters without NUL (520 bytes): cut to 259",
         [](FakeRegistry& r) { r.PutString(u"szHeader", Repeat(u'h', 260), false); },
         [](const SettingsRecord& s) { return Num(std::u16string(s.headerTemplate).size()); }, "259"},
        {"szHeader of 261 characters: ignored",
         [](FakeRegistry& r) { r.PutString(u"szHeader", Repeat(u'h', 261), false); },
         [](const SettingsRecord& s) { return Utf16ToUtf8(s.headerTemplate); }, "&f"},
        {"szTrailer empty (0 bytes): taken as empty", [](FakeRegistry& r) { r.Put(u"szTrailer", kRegSz, nullptr, 0); },
         [](const SettingsRecord& s) { return std::string("[") + Utf16ToUtf8(s.footerTemplate) + "]"; }, "[]"},
        {"szTrailer with an odd byte count: the whole units taken",
         // 'x' 00 'y' 00 'z': the fifth byte is the low half of a unit whose high half stays 0
         [](FakeRegistry& r) {
             r.Put(u"szTrailer", kRegSz, Bytes({'x', 0, 'y', 0, 'z'}).data(), 5);
         },
         [](const SettingsRecord& s) { return Utf16ToUtf8(s.footerTemplate); }, "xyz"},
        {"fWrapAround 1: on", [](FakeRegistry& r) { r.PutDword(u"fWrapAround", 1); },
         [](const SettingsRecord& s) { return Num(s.wrapAround); }, "1"},
        {"fWrapAround 9: on", [](FakeRegistry& r) { r.PutDword(u"fWrapAround", 9); },
         [](const SettingsRecord& s) { return Num(s.wrapAround); }, "1"},
        {"fWrapAround as a string: ignored, off", [](FakeRegistry& r) { r.PutString(u"fWrapAround", u"1", true); },
         [](const SettingsRecord& s) { return Num(s.wrapAround); }, "0"},
        {"fRecovery 0: no recovery snapshots", [](FakeRegistry& r) { r.PutDword(u"fRecovery", 0); },
         [](const SettingsRecord& s) { return Num(s.recoverySnapshots); }, "0"},
        {"fRecovery 7: on", [](FakeRegistry& r) { r.PutDword(u"fRecovery", 7); },
         [](const SettingsRecord& s) { return Num(s.recoverySnapshots); }, "1"},
        {"fRecovery as a string: ignored, on", [](FakeRegistry& r) { r.PutString(u"fRecovery", u"0", true); },
         [](const SettingsRecord& s) { return Num(s.recoverySnapshots); }, "1"},
        {"iWindowPosDY with bit 31: maximized height kept raw",
         [](FakeRegistry& r) { r.PutDword(u"iWindowPosDY", 0x80000000u | 400); },
         [](const SettingsRecord& s) { return Num(s.windowHeight); }, Num(0x80000000u | 400)},
    };
    return cases;
}

TEST(SettingsValues, EachStoredValueIsTakenOrFallsBackToItsDefault) {
    for (const StoredValueCase& c : StoredValueCases()) {
        // A new registry for each case, so no value carries over from the one before.
        FakeRegistry registry;
        c.store(registry);
        // The lfWeight cases are recognized by the name they stored, not by a flag in the table.
        // Storing 700 there as well would overwrite the very value under test.
        const bool weightCase = registry.values.count(u"lfWeight") > 0;
        if (weightCase)
            registry.PutDword(u"fWrap", 1);
        else
            registry.PutDword(u"lfWeight", 700);
        SettingsRecord r = Load(&registry);
        EXPECT_EQ(c.field(r), c.expected) << c.what;
        // The lfWeight cases have their second value checked already, as the "wrap 1" part of
        // their expected text.
        if (!weightCase) {
            EXPECT_EQ(r.font.weight, 700) << c.what << ": the other values still load";
        }
    }
}

// Regression: "any" stored font and rectangle were taken, so iPointSize 20000 with lfEscapement 900 made
// typed text invisible (and was written back at every exit), and iWindowPosX 50000 with a negative or
// huge width put the window where nobody could reach it. A font the Font dialog could not have chosen falls
// back to the default font, the face and the rest of it included; a rectangle without a size to the default
// placement. Every case also stores a face, italics and a whole rectangle or font, to show what stays.
TEST(SettingsValues, AFontOrRectangleTheDialogsCouldNotHaveMadeFallsBack) {
    using Store = std::function<void(FakeRegistry&)>;
    auto font = [](int32_t pointSize, int32_t escapement, int32_t orientation) -> Store {
        return [=](FakeRegistry& r) {
            r.PutDword(u"iPointSize", static_cast<uint32_t>(pointSize));
            r.PutDword(u"lfEscapement", static_cast<uint32_t>(escapement));
            r.PutDword(u"lfOrientation", static_cast<uint32_t>(orientation));
        };
    };
    auto window = [](int32_t x, int32_t y, int32_t width, uint32_t height) -> Store {
        return [=](FakeRegistry& r) {
            r.PutDword(u"iWindowPosX", static_cast<uint32_t>(x));
            r.PutDword(u"iWindowPosY", static_cast<uint32_t>(y));
            r.PutDword(u"iWindowPosDX", static_cast<uint32_t>(width));
            r.PutDword(u"iWindowPosDY", height);
        };
    };
    // What was loaded: the font's size, height, face, italics and turn; the placement's rectangle and show state.
    auto loaded = [](const SettingsRecord& s) {
        const PlacementRecord p = PlacementFromSettings(s);
        return Num(s.pointSize) + " " + Num(s.font.height) + " " + Utf16ToUtf8(s.font.faceName) + " italic " +
               Num(s.font.italic) + " turn " + Num(s.font.escapement) + "/" + Num(s.font.orientation) + " | " +
               (p.left == p.right ? std::string("default")
                                  : Num(p.left) + "," + Num(p.top) + "," + Num(p.right) + "," + Num(p.bottom)) +
               " show " + Num(p.showCmd);
    };
    const std::string kChosenFont = "140 -19 Courier New italic 1 turn 0/0";
    const std::string kDefaultFont = "100 -13 Lucida Console italic 0 turn 0/0";
    const std::string kStoredWindow = "default show 10"; // none stored in the font cases
    const struct {
        const char* what;
        Store store;
        std::string expected;
    } cases[] = {
        {"14 points upright: taken", font(140, 0, 0), kChosenFont + " | " + kStoredWindow},
        {"iPointSize 20000 with lfEscapement 900 (2,000 points on its side): the default font", font(20000, 900, 0),
         kDefaultFont + " | " + kStoredWindow},
        {"2,000 points upright: the default font", font(20000, 0, 0), kDefaultFont + " | " + kStoredWindow},
        {"1,638 points, the dialog's largest: taken", font(16380, 0, 0),
         "16380 -2184 Courier New italic 1 turn 0/0 | " + kStoredWindow},
        {"a tenth above it: the default font", font(16381, 0, 0), kDefaultFont + " | " + kStoredWindow},
        {"1 point, the dialog's smallest: taken", font(10, 0, 0),
         "10 -1 Courier New italic 1 turn 0/0 | " + kStoredWindow},
        {"0.9 points: the default font", font(9, 0, 0), kDefaultFont + " | " + kStoredWindow},
        {"0 points: the default font", font(0, 0, 0), kDefaultFont + " | " + kStoredWindow},
        {"-14 points: the default font", font(-140, 0, 0), kDefaultFont + " | " + kStoredWindow},
        {"escapement 900 alone: the default font", font(140, 900, 0), kDefaultFont + " | " + kStoredWindow},
        {"escapement -1: the default font", font(140, -1, 0), kDefaultFont + " | " + kStoredWindow},
        {"orientation 1 alone: the default font", font(140, 0, 1), kDefaultFont + " | " + kStoredWindow},
        {"640 by 480 at 10, 20: taken", window(10, 20, 640, 480), kChosenFont + " | 10,20,650,500 show 10"},
        {"maximized 640 by 480: taken", window(10, 20, 640, kMaximizedBit | 480),
         kChosenFont + " | 10,20,650,500 show 3"},
        {"x 50000, width -100: the default placement", window(50000, 20, -100, 480),
         kChosenFont + " | default show 10"},
        {"x 50000, a width past the coordinates: the default placement", window(50000, 20, 0x7FFFFFFF, 480),
         kChosenFont + " | default show 10"},
        {"height 0: the default placement", window(10, 20, 640, 0), kChosenFont + " | default show 10"},
        {"maximized with height 0: the default placement", window(10, 20, 640, kMaximizedBit),
         kChosenFont + " | default show 10"},
        {"a height past the coordinates: the default placement", window(10, 2147483000, 640, 1000),
         kChosenFont + " | default show 10"},
        {"x 50000 with a size: kept here (only the window side knows the monitors)", window(50000, 20, 640, 480),
         kChosenFont + " | 50000,20,50640,500 show 10"},
    };
    for (const auto& c : cases) {
        FakeRegistry registry;
        registry.PutString(u"lfFaceName", u"Courier New", true);
        registry.PutDword(u"lfItalic", 1);
        registry.PutDword(u"iPointSize", 140);
        c.store(registry);
        EXPECT_EQ(loaded(Load(&registry)), c.expected) << c.what;
    }
}

// What falls back is written back as the defaults at the next exit, not as it was stored.
TEST(SettingsValues, AFallenBackFontAndRectangleAreSavedAsTheDefaults) {
    FakeRegistry stored;
    stored.PutDword(u"iPointSize", 20000);
    stored.PutDword(u"lfEscapement", 900);
    stored.PutDword(u"iWindowPosX", 50000);
    stored.PutDword(u"iWindowPosDX", 0xFFFFFF00u);
    stored.PutDword(u"iWindowPosDY", 480);
    FakeRegistry written;
    WriteSettings(written, Load(&stored), 96);
    EXPECT_EQ(written.Dword(u"iPointSize"), 100u);
    EXPECT_EQ(written.Dword(u"lfEscapement"), 0u);
    EXPECT_EQ(written.Dword(u"iWindowPosX"), kCwUseDefault);
    EXPECT_EQ(written.Dword(u"iWindowPosDX"), 0u);
}

TEST(SettingsValues, AShortStringDoesNotKeepAnOlderLongerText) {
    // The record is filled afresh on every read, whatever it held before.
    FakeRegistry registry;
    // Stored without a NUL, so the end of the text has to come from the reader.
    registry.PutString(u"searchString", u"ab", false);
    SettingsRecord r;
    // Fills every text field with units of 0x4141 and leaves no NUL anywhere. If the reader copied
    // only the two characters, "ab" would be followed by old text.
    std::memset(&r, 0x41, sizeof r);
    ReadSettings(&registry, kDefaults, 96, &r);
    EXPECT_EQ(Utf16ToUtf8(r.findText), "ab");
}

const char16_t* const kWriteOrder[] = {
    u"lfCharSet",     u"lfClipPrecision", u"lfEscapement",     u"lfFaceName",   u"lfItalic",
    u"lfOrientation", u"lfOutPrecision",  u"lfPitchAndFamily", u"lfQuality",    u"lfStrikeOut",
    u"lfUnderline",   u"lfWeight",        u"iPointSize",       u"fWrap",        u"fStatusBar",
    u"szHeader",      u"szTrailer",       u"iMarginLeft",      u"iMarginTop",   u"iMarginRight",
    u"iMarginBottom", u"iWindowPosX",     u"iWindowPosY",      u"iWindowPosDX", u"iWindowPosDY",
    u"searchString",  u"replaceString",   u"fWrapAround",
};

TEST(SettingsValues, AFirstRunWritesAll28ValuesInOrderWithTheirTypes) {
    FakeRegistry registry;
    WriteSettings(registry, Load(nullptr), 96);
    ASSERT_EQ(registry.writeOrder.size(), 28u);
    for (size_t i = 0; i < 28; ++i) {
        EXPECT_EQ(Utf16ToUtf8(registry.writeOrder[i]), Utf16ToUtf8(kWriteOrder[i])) << "write " << i;
        const std::u16string name = kWriteOrder[i];
        const bool isString = name == u"lfFaceName" || name == u"szHeader" || name == u"szTrailer" ||
                              name == u"searchString" || name == u"replaceString";
        EXPECT_EQ(registry.values[kWriteOrder[i]].type, isString ? kRegSz : kRegDword) << Utf16ToUtf8(kWriteOrder[i]);
    }
    EXPECT_EQ(registry.Dword(u"iPointSize"), 100u);
    EXPECT_EQ(registry.Dword(u"fStatusBar"), 1u);
    EXPECT_EQ(registry.Dword(u"fWrapAround"), 0u);
    EXPECT_EQ(registry.Dword(u"lfPitchAndFamily"), 0x31u);
    EXPECT_EQ(registry.Dword(u"iWindowPosX"), kCwUseDefault);
    EXPECT_EQ(registry.Dword(u"iWindowPosDX"), 0u);
    EXPECT_EQ(registry.String(u"lfFaceName"), u"Lucida Console");
    EXPECT_EQ(registry.String(u"szTrailer"), u"Page &p");
    // Strings go without their NUL; an empty one is 0 bytes.
    EXPECT_EQ(registry.values[u"szHeader"].data.size(), 4u);
    EXPECT_EQ(registry.values[u"searchString"].data.size(), 0u);
}

TEST(SettingsValues, WhatIsWrittenReadsBackTheSame) {
    FakeRegistry stored;
    stored.PutDword(u"lfItalic", 1);
    stored.PutDword(u"lfWeight", 700);
    stored.PutDword(u"iMarginLeft", 0xFFFFFF00u); // a 32-bit field, taken as -256
    stored.PutDword(u"iPointSize", 140);
    stored.PutDword(u"fWrap", 5);
    stored.PutDword(u"fWrapAround", 3);
    stored.PutDword(u"iMarginBottom", 1234);
    stored.PutDword(u"iWindowPosX", 10);
    stored.PutDword(u"iWindowPosY", 20);
    stored.PutDword(u"iWindowPosDX", 640);
    stored.PutDword(u"iWindowPosDY", 0x80000000u | 480);
    stored.PutString(u"lfFaceName", u"Courier New", true);
    stored.PutString(u"searchString", u"f\u00f6\u00f6", false);
    stored.PutString(u"szHeader", u"&f - &d", false);
    SettingsRecord first = Load(&stored);

    FakeRegistry written;
    WriteSettings(written, first, 96);
    EXPECT_EQ(written.Dword(u"fWrap"), 1u) << "5 is saved back as 1";
    EXPECT_EQ(written.Dword(u"fWrapAround"), 1u) << "3 is saved back as 1";
    EXPECT_EQ(written.Dword(u"iPointSize"), 140u);
    SettingsRecord second = Load(&written);
    EXPECT_EQ(0, std::memcmp(&first, &second, sizeof first));
}

TEST(SettingsValues, TheRecoverySwitchIsReadButNeverWritten) {
    // Set by the user or an administrator; a save must not put it back to what the program last read.
    FakeRegistry stored;
    stored.PutDword(u"fRecovery", 0);
    SettingsRecord record = Load(&stored);
    // Makes sure the value was really read as off; otherwise its absence after the save would
    // prove little.
    EXPECT_EQ(record.recoverySnapshots, 0);
    FakeRegistry written;
    WriteSettings(written, record, 96);
    EXPECT_EQ(written.values.count(u"fRecovery"), 0u);
}

TEST(SettingsValues, PlacementCarriesTheMaximizedBitBothWays) {
    const struct {
        const char* what;
        int32_t x, y, width;
        uint32_t height;
        uint32_t flags = 0, showCmd = kShowDefault;
        int32_t right, bottom;
    } cases[] = {
        {.what = "normal window", .x = 10, .y = 20, .width = 300, .height = 200, .right = 310, .bottom = 220},
        {.what = "maximized window",
         .x = 10,
         .y = 20,
         .width = 300,
         .height = 0x80000000u | 200,
         .flags = kRestoreToMaximized,
         .showCmd = kShowMaximized,
         .right = 310,
         .bottom = 220},
        {.what = "nothing stored",
         .x = static_cast<int32_t>(kCwUseDefault),
         .y = static_cast<int32_t>(kCwUseDefault),
         .width = 0,
         .height = 0,
         .right = static_cast<int32_t>(kCwUseDefault),
         .bottom = static_cast<int32_t>(kCwUseDefault)},
        {.what = "negative position on a left monitor",
         .x = -1200,
         .y = -5,
         .width = 800,
         .height = 600,
         .right = -400,
         .bottom = 595},
    };

    for (auto& c : cases) {
        SettingsRecord r = Load(nullptr);
        r.windowX = c.x;
        r.windowY = c.y;
        r.windowWidth = c.width;
        r.windowHeight = c.height;
        PlacementRecord p = PlacementFromSettings(r);
        EXPECT_EQ(p.flags, c.flags) << c.what;
        EXPECT_EQ(p.showCmd, c.showCmd) << c.what;
        EXPECT_EQ(p.left, c.x) << c.what;
        EXPECT_EQ(p.top, c.y) << c.what;
        EXPECT_EQ(p.minX, c.x) << c.what;
        EXPECT_EQ(p.minY, c.y) << c.what;
        EXPECT_EQ(p.right, c.right) << c.what;
        EXPECT_EQ(p.bottom, c.bottom) << c.what;

        SettingsRecord back = Load(nullptr);
        StorePlacement(p, &back);
        EXPECT_EQ(back.windowX, c.x) << c.what;
        EXPECT_EQ(back.windowY, c.y) << c.what;
        EXPECT_EQ(back.windowWidth, c.width) << c.what;
        EXPECT_EQ(back.windowHeight, c.height) << c.what;
    }
}

// Regression: a window maximized at the time of the save reports SW_SHOWMAXIMIZED without the restore
// flag, and used to be stored as a normal window.
TEST(SettingsValues, AWindowMaximizedAtSaveTimeKeepsTheMaximizedBit) {
    // The flags are 0 here, so the show command alone has to lead to the mark in the stored
    // height.
    PlacementRecord maximizedNow{0, kShowMaximized, 0, 0, 10, 20, 310, 220};
    SettingsRecord stored = Load(nullptr);
    StorePlacement(maximizedNow, &stored);
    EXPECT_EQ(stored.windowHeight, 0x80000000u | 200);
    // Goes into the same record, which still carries the mark from above. StorePlacement therefore
    // has to clear the bit, not merely leave it unset.
    PlacementRecord minimized{0, 2 /* SW_SHOWMINIMIZED */, 0, 0, 10, 20, 310, 220};
    StorePlacement(minimized, &stored);
    EXPECT_EQ(stored.windowHeight, 200u) << "minimized from a normal window";
}

// Requests to hide, minimize or maximize win over what was stored. For the others a stored
// maximized state wins, as does the restore flag of a minimized window. If the stored command is
// kShowDefault, the request passes through, so 4 stays 4.
TEST(SettingsValues, OnlyMinimizeMaximizeAndHideRequestsOverrideTheStoredShowState) {
    // SW_ values: 0 hide, 1 show normal, 2 show minimized, 3 show maximized, 4 show no-activate, 5 show,
    // 6 minimize, 7 show min no-activate, 8 show NA, 9 restore, 10 show default, 11 force minimize.
    const struct {
        // The first two come from the stored placement, the third from whoever starts the program;
        // the last is the expected result.
        uint32_t stored, flags, requested, shown;
    } cases[] = {
        {kShowMaximized, kRestoreToMaximized, 1, kShowMaximized}, // New Window and the shell
        {kShowMaximized, kRestoreToMaximized, 4, kShowMaximized},
        {kShowMaximized, kRestoreToMaximized, 5, kShowMaximized},
        {kShowMaximized, kRestoreToMaximized, 8, kShowMaximized},
        {kShowMaximized, kRestoreToMaximized, 9, kShowMaximized},
        {kShowMaximized, kRestoreToMaximized, kShowDefault, kShowMaximized},
        {kShowMaximized, kRestoreToMaximized, 0, 0},
        {kShowMaximized, kRestoreToMaximized, 2, 2},
        {kShowMaximized, kRestoreToMaximized, 6, 6},
        {kShowMaximized, kRestoreToMaximized, 7, 7},
        {kShowMaximized, kRestoreToMaximized, 11, 11},
        {kShowDefault, 0, kShowMaximized, kShowMaximized},
        {kShowDefault, 0, 1, 1},
        {kShowDefault, 0, 4, 4},
        {kShowDefault, 0, kShowDefault, kShowDefault},
        // The window's own placement when nothing is stored, as the system reports it.
        {1, 0, kShowDefault, 1},
        {0, 0, kShowDefault, 1}, // a hidden window is shown normal
        {2, 0, 1, 1},            // a minimized one too
        {2, kRestoreToMaximized, kShowDefault, kShowMaximized},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartupShowCommand(c.stored, c.flags, c.requested), c.shown)
            << "stored " << c.stored << " flags " << c.flags << " requested " << c.requested;
}

TEST(SettingsValues, ReadRegistryValueCopiesOnlyTheReturnedBytes) {
    FakeRegistry registry;
    registry.PutString(u"v", u"xy", false); // 4 bytes: 'x' 00 'y' 00
    // Marker characters and no NUL, so each unit shows whether it was written.
    char16_t buffer[4] = {u'1', u'2', u'3', u'4'};
    uint32_t bytes = 0;
    ASSERT_TRUE(ReadRegistryValue(registry, u"v", kRegSz, buffer, sizeof buffer, &bytes));
    // The count is what the value holds, 4 bytes, not the 8 bytes of the buffer.
    EXPECT_EQ(bytes, 4u);
    EXPECT_EQ(std::u16string(buffer, 4), u"xy34");
    // The value is 4 bytes long, just like a REG_DWORD, so only its type can make this read fail.
    EXPECT_FALSE(ReadRegistryValue(registry, u"v", kRegDword, buffer, sizeof buffer)) << "wrong type";
    // The limit is in bytes: 2 is room for one character, and nothing is copied in part.
    EXPECT_FALSE(ReadRegistryValue(registry, u"v", kRegSz, buffer, 2)) << "larger than the buffer";
    EXPECT_FALSE(ReadRegistryValue(registry, u"missing", kRegSz, buffer, sizeof buffer));
    EXPECT_EQ(std::u16string(buffer, 4), u"xy34") << "failed reads leave the destination alone";
}

} // namespace
