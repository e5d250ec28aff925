// The program at the display's scale: the edit font, the status bar, the batch lists and every text of the
// main window and the dialogs follow the DPI, and a DPI change leaves the document as it was.
// tests/scripts/display_scale.sh runs these tests under 96, 120, 144 and 192 dpi (the user's LogPixels, a
// fresh Wine prefix each), in English and Japanese; INKWARDEN_EXPECT_DPI names the DPI that run was set up
// for, so a setting that did not take effect fails instead of passing at 96.
#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

#include "shell/edit_control_win32.h"
#include "shell/editor_state_win32.h"
#include "shell/shell_rules.h"
#include "gui_harness.h"
#include "resources/resource.h"
#include "settings/settings_store_win32.h"
#include "text_fit.h"

namespace {

// What a DPI gives, worked out by hand from the 96-dpi figures: the 10-point default font
// (-MulDiv(100, dpi, 720)) and zoomed to 10, 200 and 500 % (-(100 * dpi * zoom / 72000), halves away from
// zero), the status-bar parts' least widths (120 and, for the zoom, 60 scaled) and the batch list's entry
// height (24 scaled).
struct DpiCase {
    UINT dpi;
    LONG fontHeight;
    LONG zoomedHeights[3]; // at 10, 200 and 500 %
    int partMinimum;
    int zoomPartMinimum;
    int listEntryHeight;
};
constexpr DpiCase kDpiCases[] = {
    {.dpi = 96,
     .fontHeight = -13,
     .zoomedHeights = {-1, -27, -67},
     .partMinimum = 120,
     .zoomPartMinimum = 60,
     .listEntryHeight = 24},
    {.dpi = 120,
     .fontHeight = -17,
     .zoomedHeights = {-2, -33, -83},
     .partMinimum = 150,
     .zoomPartMinimum = 75,
     .listEntryHeight = 30},
    {.dpi = 144,
     .fontHeight = -20,
     .zoomedHeights = {-2, -40, -100},
     .partMinimum = 180,
     .zoomPartMinimum = 90,
     .listEntryHeight = 36},
    {.dpi = 192,
     .fontHeight = -27,
     .zoomedHeights = {-3, -53, -133},
     .partMinimum = 240,
     .zoomPartMinimum = 120,
     .listEntryHeight = 48},
};

const DpiCase* CaseFor(UINT dpi) {
    for (const DpiCase& c : kDpiCases)
        if (c.dpi == dpi)
            return &c;
    return nullptr;
}

UINT RequiredDpi() {
    const char* value = std::getenv("INKWARDEN_EXPECT_DPI");
    return value ? static_cast<UINT>(std::atoi(value)) : 0;
}

LONG FontHeightOf(HWND window) {
    auto font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    LOGFONTW described{};
    if (!font || !GetObjectW(font, sizeof described, &described))
        return 0;
    return described.lfHeight;
}

// The parts' widths in a status bar `width` pixels wide with these edges: the last one reaches the right end.
std::vector<int> PartWidths(const std::vector<int>& edges, int width) {
    std::vector<int> widths;
    for (size_t part = 0; part < edges.size(); ++part)
        widths.push_back((edges[part] < 0 ? width : edges[part]) - (part ? edges[part - 1] : 0));
    return widths;
}

// The parts of the status bar laid out in a window `width` pixels wide, at least as wide as their minimums.
void ExpectPartsAtLeast(const std::vector<int>& edges, int width, const std::vector<int>& minimums, UINT dpi) {
    const std::vector<int> widths = PartWidths(edges, width);
    for (size_t part = 0; part < widths.size(); ++part)
        EXPECT_GE(widths[part], minimums[part]) << "part " << part << " at " << dpi << " dpi, " << width << " wide";
}

// The least width of each part at the case's DPI.
std::vector<int> PartMinimums(const DpiCase& c) {
    std::vector<int> minimums(kStatusPartCount, c.partMinimum);
    minimums[kStatusPartZoom] = c.zoomPartMinimum;
    return minimums;
}

// A dialog template's caption in the language the program loads it in (the thread's interface language).
std::wstring DialogCaption(int id) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    auto units = loaded ? static_cast<const WORD*>(LockResource(loaded)) : nullptr;
    if (!units || units[1] != 0xFFFF)
        return L""; // only the extended form
    // dlgVer, signature, helpID (2), exStyle (2), style (2), cDlgItems, x, y, cx, cy: 13 units; then the
    // menu and the class, each an ordinal (0xFFFF and a number), a string or an empty string.
    const WORD* at = units + 13;
    for (int field = 0; field < 2; ++field) {
        if (*at == 0xFFFF)
            at += 2;
        else
            at += wcslen(reinterpret_cast<const wchar_t*>(at)) + 1;
    }
    return reinterpret_cast<const wchar_t*>(at);
}

// The child dialog of ours (the Save As template) inside a common dialog.
HWND ChildWithControl(HWND dialog, int id) {
    for (int attempt = 0; attempt < 200; ++attempt, Sleep(10)) {
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            if (GetDlgItem(child, id))
                return child;
    }
    return nullptr;
}

class DisplayScaleTest : public MainWindowTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(HasRequiredLanguage()) << "the interface language is " << GetUserDefaultUILanguage();
        MainWindowTest::SetUp();
        dpi_ = PlatformDpiOf(g_state.mainWindow);
        if (RequiredDpi()) {
            ASSERT_EQ(dpi_, RequiredDpi()) << "the display's DPI did not take the run's LogPixels";
        }
        expected_ = CaseFor(dpi_);
        if (!expected_)
            GTEST_SKIP() << "no figures for " << dpi_ << " dpi";
    }

    // Runs a modal command and measures the dialogs it opens, one step each; every step's last act closes
    // its dialog (or opens the next one).
    std::wstring MeasureModal(UINT command, std::vector<DialogStep> steps) {
        DialogAnswerer answerer(std::move(steps));
        SendCommand(command);
        return answerer.Finish();
    }

    UINT dpi_ = 0;
    const DpiCase* expected_ = nullptr;
    std::vector<TextOverflow> found_;
};

TEST_F(DisplayScaleTest, EditFontHeightFollowsTheDpiAndThePointSize) {
    EXPECT_EQ(FontHeightOf(g_state.editWindow), expected_->fontHeight) << "at " << dpi_ << " dpi";
    EXPECT_EQ(g_state.logFont.lfHeight, expected_->fontHeight) << "at " << dpi_ << " dpi";
}

TEST_F(DisplayScaleTest, StatusBarPartsAreAtLeastTheScaledWidths) {
    // Narrow: every part at its width, counted from the left. Wide: the parts on the right keep those widths.
    SetClientSize(g_state.mainWindow, 300, 400);
    const std::vector<int> narrow = StatusPartEdges();
    ASSERT_EQ(narrow.back(), -1);
    EXPECT_GE(narrow[0], expected_->partMinimum);
    const int fitting = StatusBarFittingWidth();
    WiderThanTheScreen wider(g_state.mainWindow);
    SetClientSize(g_state.mainWindow, fitting + 100, 400);
    RECT bar{};
    GetClientRect(g_state.statusBar, &bar);
    ASSERT_EQ(bar.right, fitting + 100);
    const std::vector<int> wide = StatusPartEdges();
    ExpectPartsAtLeast(wide, fitting + 100, PartMinimums(*expected_), dpi_);
    const std::vector<int> narrowWidths = PartWidths(narrow, fitting), wideWidths = PartWidths(wide, fitting + 100);
    EXPECT_EQ(wideWidths[0], narrowWidths[0] + 100);
    for (int part = 1; part < kStatusPartCount; ++part)
        EXPECT_EQ(wideWidths[part], narrowWidths[part]) << "part " << part;
}

TEST_F(DisplayScaleTest, ZoomScalesTheEditFontAtTheDpi) {
    const struct {
        UINT command;
        int times;
        int zoom;
        LONG height;
    } steps[] = {
        {IDM_ZOOMIN, 10, 200, expected_->zoomedHeights[1]},
        {IDM_ZOOMIN, 40, 500, expected_->zoomedHeights[2]},
        {IDM_ZOOMOUT, 60, 10, expected_->zoomedHeights[0]},
        {IDM_ZOOMRESET, 1, 100, expected_->fontHeight},
    };
    for (const auto& step : steps) {
        for (int i = 0; i < step.times; ++i)
            SendCommand(step.command);
        EXPECT_EQ(g_state.zoomPercent, step.zoom);
        EXPECT_EQ(FontHeightOf(g_state.editWindow), step.height) << "at " << step.zoom << "% and " << dpi_ << " dpi";
        EXPECT_EQ(g_state.logFont.lfHeight, expected_->fontHeight) << "the stored and printed height stays";
    }
    // Moved to a monitor of another DPI, the zoom goes along.
    for (int i = 0; i < 10; ++i)
        SendCommand(IDM_ZOOMIN);
    const UINT newDpi = dpi_ == 192 ? 96 : 192;
    RECT place{};
    GetWindowRect(g_state.mainWindow, &place);
    SendMessageW(g_state.mainWindow, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi), reinterpret_cast<LPARAM>(&place));
    PumpMessages();
    EXPECT_EQ(g_state.zoomPercent, 200);
    EXPECT_EQ(FontHeightOf(g_state.editWindow), CaseFor(newDpi)->zoomedHeights[1]) << "200% at " << newDpi << " dpi";
    EXPECT_EQ(g_state.logFont.lfHeight, CaseFor(newDpi)->fontHeight);
}

TEST_F(DisplayScaleTest, BatchListEntriesAreTheScaledHeight) {
    int shown = 0, afterChange = 0;
    const std::wstring error =
        MeasureModal(IDM_CYCLICREPLACE,
                     {{DialogCaption(IDD_CYCLIC_REPLACE), [&](HWND d) {
                           shown = static_cast<int>(SendDlgItemMessageW(d, IDC_BATCH_LIST, LB_GETITEMHEIGHT, 0, 0));
                           // Moved to a monitor of twice the DPI, in place.
                           RECT place{};
                           GetWindowRect(d, &place);
                           DWORD_PTR ignored = 0;
                           SendMessageTimeoutW(d, WM_DPICHANGED, MAKEWPARAM(2 * dpi_, 2 * dpi_),
                                               reinterpret_cast<LPARAM>(&place), SMTO_ABORTIFHUNG, 5000, &ignored);
                           afterChange =
                               static_cast<int>(SendDlgItemMessageW(d, IDC_BATCH_LIST, LB_GETITEMHEIGHT, 0, 0));
                           PressButton(d, IDCANCEL);
                       }}});
    ASSERT_EQ(error, L"");
    EXPECT_EQ(shown, expected_->listEntryHeight);
    EXPECT_EQ(afterChange, 2 * expected_->listEntryHeight);
}

// ---- Text fits ----

TEST_F(DisplayScaleTest, TextFitsInTheMainWindow) {
    // The narrowest layout that keeps every part at its width.
    StatusBarFittingWidth();
    found_ = FindStatusBarOverflows(g_state.statusBar, L"status bar part", StatusBarTexts());
    for (const TextOverflow& o : FindTextOverflows(g_state.mainWindow, L"main window"))
        found_.push_back(o);
    EXPECT_EQ(DescribeOverflows(found_), L"") << "at " << dpi_ << " dpi";
}

TEST_F(DisplayScaleTest, TextFitsInGoToAndAbout) {
    ASSERT_EQ(MeasureModal(IDM_GOTO, {{DialogCaption(IDD_GOTO),
                                       [&](HWND d) {
                                           found_ = FindTextOverflows(d, L"Go To");
                                           PressButton(d, IDCANCEL);
                                       }}}),
              L"");
    ASSERT_EQ(MeasureModal(IDM_ABOUT, {{ResourceText(IDS_PROGRAM_NAME),
                                        [&](HWND d) {
                                            for (const TextOverflow& o : FindTextOverflows(d, L"About"))
                                                found_.push_back(o);
                                            PressButton(d, IDOK);
                                        }}}),
              L"");
    EXPECT_EQ(DescribeOverflows(found_), L"") << "at " << dpi_ << " dpi";
}

TEST_F(DisplayScaleTest, TextFitsInFindAndReplace) {
    for (auto [command, name] : {std::pair{IDM_FIND, L"Find"}, std::pair{IDM_REPLACE, L"Replace"}}) {
        SendCommand(command);
        HWND dialog = g_state.findDialog;
        ASSERT_TRUE(dialog) << "command " << command << " opened no dialog";
        ASSERT_TRUE(GetDlgItem(dialog, IDC_FIND_WRAP_AROUND)) << "the wrap-around check box is measured too";
        for (const TextOverflow& o : FindTextOverflows(dialog, name))
            found_.push_back(o);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        PumpMessages();
        ASSERT_EQ(g_state.findDialog, nullptr);
    }
    EXPECT_EQ(DescribeOverflows(found_), L"") << "at " << dpi_ << " dpi";
}

// A list dialog, then its Add dialog opened from it: measured in turn.
std::vector<DialogStep> ListAndAddSteps(int listId, const wchar_t* listName, int addId, const wchar_t* addName,
                                        std::vector<TextOverflow>* found) {
    return {{DialogCaption(listId),
             [=](HWND d) {
                 *found = FindTextOverflows(d, listName);
                 PressButton(d, IDC_BATCH_ADD);
             }},
            {DialogCaption(addId),
             [=](HWND d) {
                 for (const TextOverflow& o : FindTextOverflows(d, addName))
                     found->push_back(o);
                 PressButton(d, IDCANCEL);
             }},
            {DialogCaption(listId), [](HWND d) {
                 // The list dialog is enabled again before the Add dialog is gone: wait for its loop first.
                 DWORD_PTR ignored = 0;
                 SendMessageTimeoutW(d, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored);
                 PressButton(d, IDCANCEL);
             }}};
}

TEST_F(DisplayScaleTest, TextFitsInCyclicReplaceAndAddItem) {
    ASSERT_EQ(MeasureModal(IDM_CYCLICREPLACE,
                           ListAndAddSteps(IDD_CYCLIC_REPLACE, L"Cyclic Replace", IDD_ADD_ITEM, L"Add Item", &found_)),
              L"");
    EXPECT_EQ(DescribeOverflows(found_), L"") << "at " << dpi_ << " dpi";
}

TEST_F(DisplayScaleTest, TextFitsInReplaceMultipleAtOnceAndAddPair) {
    ASSERT_EQ(MeasureModal(IDM_MULTIPLEREPLACE, ListAndAddSteps(IDD_MULTIPLE_REPLACE, L"Replace multiple at once",
                                                                IDD_ADD_PAIR, L"Add Pair", &found_)),
              L"");
    EXPECT_EQ(DescribeOverflows(found_), L"") << "at " << dpi_ << " dpi";
}

TEST_F(DisplayScaleTest, TextFitsInTheSaveAsTemplate) {
    ASSERT_EQ(MeasureModal(IDM_SAVEAS,
                           {{L"",
                             [&](HWND d) {
                                 HWND child = ChildWithControl(d, IDC_SAVE_ENCODING_LIST);
                                 if (!child) {
                                     found_.push_back({L"Save As: no encoding template", 0, L"", 0, 0, true, 0, 0});
                                 } else {
                                     found_ = FindTextOverflows(child, L"Save As template");
                                     // The template itself lies inside the dialog around it.
                                     for (const TextOverflow& o : FindTextOverflows(d, L"Save As"))
                                         if (o.outsideDialog)
                                             found_.push_back(o);
                                 }
                                 PressButton(d, IDCANCEL);
                             }}}),
              L"");
    EXPECT_EQ(DescribeOverflows(found_), L"") << "at " << dpi_ << " dpi";
}

TEST_F(DisplayScaleTest, TextFitsInThePageSetupTemplate) {
    NameDefaultPrinter();
    ASSERT_EQ(MeasureModal(IDM_PAGESETUP, {{DialogCaption(IDD_PAGESETUP),
                                            [&](HWND d) {
                                                found_ = FindTextOverflows(d, L"Page Setup");
                                                PressButton(d, IDCANCEL);
                                            }}}),
              L"");
    EXPECT_EQ(DescribeOverflows(found_), L"") << "at " << dpi_ << " dpi";
}

INT_PTR CALLBACK InertDialogProc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

TEST_F(DisplayScaleTest, TextFitsInThePrintingProgress) {
    // Made from its template: a real job ends too soon to be measured. The job writes its texts at run time,
    // so each is measured in the control that shows it.
    HWND dialog = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_PRINTING), g_state.mainWindow,
                                     InertDialogProc, 0);
    ASSERT_TRUE(dialog);
    found_ = FindTextOverflows(dialog, L"Printing");
    for (UINT id : {IDS_PRINT_PRINTING, IDS_PRINT_CANCELING, IDS_PRINT_DONE, IDS_PRINT_CANCELED, IDS_PRINT_FAILED})
        for (const TextOverflow& o :
             FindTextOverflow(GetDlgItem(dialog, IDC_PRINTING_STATUS), L"Printing", ResourceText(id)))
            found_.push_back(o);
    wchar_t page[64] = {};
    GetDlgItemTextW(dialog, IDC_PRINTING_PAGE, page, 64);
    wchar_t lastPage[64] = {};
    std::swprintf(lastPage, 64, page, 65535u); // the highest page the Print dialog offers
    for (const TextOverflow& o : FindTextOverflow(GetDlgItem(dialog, IDC_PRINTING_PAGE), L"Printing", lastPage))
        found_.push_back(o);
    DestroyWindow(dialog);
    EXPECT_EQ(DescribeOverflows(found_), L"") << "at " << dpi_ << " dpi";
}

// ---- A change of DPI (the window moved to another monitor) ----

TEST_F(DisplayScaleTest, DpiChangeMovesTheWindowRescalesFontAndStatusBarAndKeepsTheDocument) {
    std::wstring text;
    for (int line = 1; line <= 200; ++line)
        text += L"line " + std::to_wstring(line) + L" of the document\r\n";
    SetWindowPos(g_state.mainWindow, nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
    SetEditText(text);
    SendMessageW(g_state.editWindow, EM_SETSEL, 500, 500);
    SendMessageW(g_state.editWindow, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"typed")); // undoable
    SendMessageW(g_state.editWindow, EM_SETSEL, 120, 135);
    SendMessageW(g_state.editWindow, EM_LINESCROLL, 0, 40);
    const std::wstring before = EditText();
    const LRESULT firstLine = SendMessageW(g_state.editWindow, EM_GETFIRSTVISIBLELINE, 0, 0);
    ASSERT_GT(firstLine, 0) << "the document should be scrolled";

    const UINT newDpi = dpi_ == 192 ? 96 : 192;
    const DpiCase* next = CaseFor(newDpi);
    const LONG statusFontBefore = FontHeightOf(g_state.statusBar);
    ASSERT_NE(statusFontBefore, 0) << "the status bar reports no font";
    RECT suggested{40, 30, 40 + 900, 30 + 700};
    SendMessageW(g_state.mainWindow, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi), reinterpret_cast<LPARAM>(&suggested));
    PumpMessages();

    RECT placed{};
    GetWindowRect(g_state.mainWindow, &placed);
    EXPECT_TRUE(EqualRect(&placed, &suggested)) << "the window takes the suggested rectangle";
    EXPECT_EQ(FontHeightOf(g_state.editWindow), next->fontHeight) << "the edit font at " << newDpi << " dpi";
    EXPECT_NEAR(FontHeightOf(g_state.statusBar), MulDiv(statusFontBefore, newDpi, dpi_), 1)
        << "the status bar's font at " << newDpi << " dpi";
    RECT bar{};
    GetClientRect(g_state.statusBar, &bar);
    const int width = bar.right;
    // Laid out again at the new DPI: the parts between the first and the last (which a narrow window cuts)
    // at least their widths there, and the edges those of a layout made afresh.
    const std::vector<int> afterChange = StatusPartEdges();
    const std::vector<int> widths = PartWidths(afterChange, width);
    for (int part = 1; part + 1 < kStatusPartCount; ++part)
        EXPECT_GE(widths[part], PartMinimums(*next)[part]) << "part " << part << " at " << newDpi << " dpi";
    SendMessageW(g_state.mainWindow, WM_SIZE, SIZE_RESTORED, 0);
    EXPECT_EQ(afterChange, StatusPartEdges()) << "status bar " << width << " pixels wide at " << newDpi << " dpi";

    EXPECT_EQ(EditText(), before);
    DWORD start = 0, end = 0;
    GetEditSelection(&start, &end);
    EXPECT_EQ(start, 120u);
    EXPECT_EQ(end, 135u);
    EXPECT_EQ(SendMessageW(g_state.editWindow, EM_GETFIRSTVISIBLELINE, 0, 0), firstLine);
    EXPECT_NE(SendMessageW(g_state.editWindow, EM_GETMODIFY, 0, 0), 0);
    EXPECT_NE(SendMessageW(g_state.editWindow, EM_CANUNDO, 0, 0), 0);

    // The point size the user chose is what is stored, whatever the monitor.
    SaveSettings();
    DWORD stored = 0, size = sizeof stored;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, L"Software\\Ambervane\\Inkwarden", L"iPointSize", RRF_RT_REG_DWORD,
                           nullptr, &stored, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(stored, 100u);
}

class DisplayScaleWithoutStatusBarTest : public DisplayScaleTest {
protected:
    void PrepareState() override { g_state.showStatusBar = 0; }
};

TEST_F(DisplayScaleWithoutStatusBarTest, StatusBarShownAfterADpiChangeHasItsFontAndEdges) {
    ASSERT_EQ(g_state.statusBar, nullptr);
    const UINT newDpi = dpi_ == 192 ? 96 : 192;
    RECT place{};
    GetWindowRect(g_state.mainWindow, &place);
    SendMessageW(g_state.mainWindow, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi), reinterpret_cast<LPARAM>(&place));
    PumpMessages();
    SendCommand(IDM_STATUSBAR);
    ASSERT_NE(g_state.statusBar, nullptr);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0); // the screen's DPI
    EXPECT_NEAR(FontHeightOf(g_state.statusBar), MulDiv(metrics.lfStatusFont.lfHeight, newDpi, dpi_), 1);
    const int fitting = StatusBarFittingWidth();
    ExpectPartsAtLeast(StatusPartEdges(), fitting, PartMinimums(*CaseFor(newDpi)), newDpi);
}

TEST_F(DisplayScaleTest, FontDialogWorksInPointsOnAMonitorOfAnotherDpi) {
    const UINT newDpi = dpi_ == 192 ? 96 : 192;
    RECT place{};
    GetWindowRect(g_state.mainWindow, &place);
    SendMessageW(g_state.mainWindow, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi), reinterpret_cast<LPARAM>(&place));
    PumpMessages();
    // A face the platform has here (fonts-dejavu-core): the dialog then starts at the size it is given.
    wcscpy(g_state.logFont.lfFaceName, L"DejaVu Sans Mono");
    std::wstring shownSize;
    DialogAnswerer answerer({{L"", [&](HWND d) {
                                  shownSize = ItemText(d, cmb3); // the size box
                                  PressButton(d, IDOK);
                              }}});
    SendCommand(IDM_FONT);
    ASSERT_EQ(answerer.Finish(), L"");
    EXPECT_EQ(shownSize, L"10") << "the dialog shows the point size, not the height at the window's DPI";
    EXPECT_EQ(FontHeightOf(g_state.editWindow), CaseFor(newDpi)->fontHeight) << "the chosen size at " << newDpi;
    SaveSettings();
    DWORD stored = 0, size = sizeof stored;
    RegGetValueW(HKEY_CURRENT_USER, L"Software\\Ambervane\\Inkwarden", L"iPointSize", RRF_RT_REG_DWORD, nullptr,
                 &stored, &size);
    EXPECT_EQ(stored, 100u);
}

} // namespace
