// LoadSettings and SaveSettings with the real main window and the registry (HKEY_CURRENT_USER is the test
// program's scratch key): values are stored and read back with the registry's own calls.
#include "gui_harness.h"

#include <winternl.h>

#include <string>

#include "shell/editor_state_win32.h"
#include "app/startup_win32.h"
#include "resources/resource.h"
#include "search/find_dialogs_win32.h"
#include "settings/settings_store_win32.h"

namespace {

// Puts values under the settings key, lets the editor load them, and checks the resulting state,
// window and dialogs, then saves and reads the key again. The fixture's Put and Stored helpers go
// to the registry directly, so an error in loading can't hide a matching one in saving. Numbers
// are stored as DWORDs, which means that negative positions appear as large unsigned values.
// Reload stands for the next program start, and the tests then apply the placement it fills with
// RestoreWindowPlacement.
const wchar_t kKey[] = L"Software\\Ambervane\\Inkwarden";

class SettingsStoreTest : public MainWindowTest {
protected:
    // Creates the key if it is missing, so a test can count or query values before anything was
    // saved. The returned RegistryKey holds the handle.
    RegistryKey OpenKey() {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return RegistryKey(key);
    }
    void PutDword(const wchar_t* name, DWORD value) {
        RegistryKey key = OpenKey();
        RegSetValueExW(key.get(), name, 0, REG_DWORD, reinterpret_cast<BYTE*>(&value), 4);
    }
    // Exactly the bytes given: Wine's RegSetValueExW would add a NUL to REG_SZ data that lack one.
    void PutRaw(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
        using SetValue = LONG(WINAPI*)(HANDLE, UNICODE_STRING*, ULONG, ULONG, const void*, ULONG);
        // The native call stores the data just as given. It is looked up at run time, so the
        // signature declared above must agree with the function's real parameters.
        auto set = reinterpret_cast<SetValue>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtSetValueKey")));
        ASSERT_NE(set, nullptr);
        RegistryKey key = OpenKey();
        UNICODE_STRING valueName;
        valueName.Buffer = const_cast<wchar_t*>(name);
        // A UNICODE_STRING counts bytes, not characters, and needs no terminator; hence the factor
        // 2.
        valueName.Length = valueName.MaximumLength = static_cast<USHORT>(wcslen(name) * 2);
        EXPECT_EQ(set(key.get(), &valueName, 0, type, data, bytes), 0);
    }
    void PutString(const wchar_t* name, const std::wstring& text, bool withNul) {
        // "&f &p" without its NUL is 5 * 2 = 10 bytes, with it 12. c_str() guarantees that the
        // extra unit is there to be read.
        PutRaw(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + (withNul ? 1 : 0)) * 2));
    }
    DWORD StoredDword(const wchar_t* name) {
        // The starting value is unlikely to be a stored setting, so a failed read doesn't pass for
        // 0 or 1. Any type is accepted by the query and checked separately, which tells a wrong
        // type from a missing value.
        DWORD value = 0xDEADBEEF, size = 4, type = 0;
        EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, kKey, name, RRF_RT_ANY, &type, &value, &size), ERROR_SUCCESS)
            << "reading " << testing::PrintToString(std::wstring(name));
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
        return value;
    }
    std::wstring StoredString(const wchar_t* name) {
        wchar_t text[600] = {};
        // Leaves the last of the 600 zeroed units out of reach, so the text stays terminated even
        // when the stored data have no NUL.
        DWORD size = sizeof text - 2, type = 0;
        RegistryKey key = OpenKey();
        EXPECT_EQ(RegQueryValueExW(key.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        // The length is in bytes, hence the half. Going through c_str() ends the result at the
        // first NUL, so strings stored with and without one compare equal.
        return std::wstring(text, size / 2).c_str();
    }
    void Reload(WINDOWPLACEMENT* placement) {
        *placement = WINDOWPLACEMENT{};
        // The Windows placement calls need this length, so it is set again after the structure is
        // cleared.
        placement->length = sizeof *placement;
        LoadSettings(placement);
    }
};

TEST_F(SettingsStoreTest, AFirstRunWritesAll28Values) {
    SaveSettings();
    RegistryKey key = OpenKey();
    DWORD count = 0;
    ASSERT_EQ(RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(count, 28u);
    EXPECT_EQ(StoredString(L"lfFaceName"), L"Lucida Console");
    EXPECT_EQ(StoredString(L"szHeader"), L"&f");
    EXPECT_EQ(StoredString(L"szTrailer"), L"Page &p");
    EXPECT_EQ(StoredString(L"searchString"), L"");
    EXPECT_EQ(StoredDword(L"fStatusBar"), 1u);
    EXPECT_EQ(StoredDword(L"fWrap"), 0u);
    EXPECT_EQ(StoredDword(L"fWrapAround"), 0u);
    EXPECT_EQ(StoredDword(L"lfWeight"), 400u);
    EXPECT_EQ(StoredDword(L"iMarginTop"), 1000u);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(g_state.mainWindow, &placement);
    // The normal position is used because it describes the restored window, whatever its present
    // state.
    EXPECT_EQ(StoredDword(L"iWindowPosX"), static_cast<DWORD>(placement.rcNormalPosition.left));
    EXPECT_EQ(StoredDword(L"iWindowPosDX"),
              static_cast<DWORD>(placement.rcNormalPosition.right - placement.rcNormalPosition.left));
}

// Regression: at logoff the process ends after WM_ENDSESSION, so WM_DESTROY never ran and the settings were lost.
TEST_F(SettingsStoreTest, TheEndOfTheSessionSavesTheSettingsOnce) {
    wcscpy(g_state.findText, L"kept at logoff");
    SendMessageW(g_state.mainWindow, WM_ENDSESSION, FALSE, 0); // the session goes on: nothing yet
    RegistryKey key = OpenKey();
    // Starts at 99, so a query that failed would not look like an empty key.
    DWORD count = 99;
    RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                     nullptr);
    EXPECT_EQ(count, 0u) << "saved although the session did not end";

    ASSERT_EQ(SendMessageW(g_state.mainWindow, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    SendMessageW(g_state.mainWindow, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(StoredString(L"searchString"), L"kept at logoff");

    // Should the window still be destroyed afterwards, what was saved for the session's end stays.
    wcscpy(g_state.findText, L"after the end");
    // The find text was changed first: if destroying the window saved once more, the new text
    // would replace the one kept at logoff.
    DestroyWindow(g_state.mainWindow);
    EXPECT_EQ(StoredString(L"searchString"), L"kept at logoff");
}

TEST_F(SettingsStoreTest, RejectedValuesFallBackWhileTheRestLoad) {
    PutDword(L"lfItalic", 256);
    // A LOGFONT face name has room for 32 units including the NUL, so 33 are too many and the
    // default is used. The search string below is cut to 511 instead of being rejected.
    PutString(L"lfFaceName", std::wstring(33, L'f'), false);
    PutString(L"searchString", std::wstring(512, L's'), false);
    PutDword(L"fWrap", 5);
    PutString(L"iPointSize", L"140", true);
    PutDword(L"lfWeight", 700);
    PutDword(L"iMarginRight", 333);
    PutString(L"szHeader", L"&f &p", false);
    WINDOWPLACEMENT placement;
    Reload(&placement);
    EXPECT_EQ(g_state.logFont.lfItalic, 0) << "256 does not fit a byte";
    EXPECT_STREQ(g_state.logFont.lfFaceName, L"Lucida Console") << "33 characters do not fit";
    EXPECT_EQ(std::wstring(g_state.findText), std::wstring(511, L's'));
    EXPECT_EQ(g_state.wordWrap, 1);
    // Sizes are in tenths of a point, so 10 points are 100. At 96 dots per inch 100 * 96 / 720 =
    // 13.3, rounded to 13; the minus sign asks for character height without internal leading.
    EXPECT_EQ(g_state.logFont.lfHeight, -MulDiv(100, GetDeviceCaps(GetDC(nullptr), LOGPIXELSY), 720))
        << "iPointSize as a string is ignored: 10 points";
    EXPECT_EQ(g_state.logFont.lfWeight, 700);
    EXPECT_EQ(g_state.printMargins[2], 333);
    EXPECT_STREQ(g_state.headerTemplate, L"&f &p");
    EXPECT_NE(g_state.editFont, nullptr);

    SaveSettings();
    EXPECT_EQ(StoredDword(L"fWrap"), 1u) << "5 is saved back as 1";
    EXPECT_EQ(StoredDword(L"lfItalic"), 0u);
    EXPECT_EQ(StoredString(L"searchString"), std::wstring(511, L's'));
}

TEST_F(SettingsStoreTest, HeightsAtNinetySixDpiSaveAsWholePointSizes) {
    const int dpi = GetDeviceCaps(GetWindowDc(nullptr).get().dc, LOGPIXELSY);
    // The expected sizes hold for this resolution only, so the test is skipped on others.
    if (dpi != 96)
        GTEST_SKIP() << "the screen has " << dpi << " dots per inch";
    const struct {
        LONG height;
        // Height 13 is 13 * 720 / 96 = 97.5 tenths, saved as 10 whole points; 15 gives 112.5 and
        // is saved as 11 points; 16 gives exactly 120.
        DWORD stored;
    } cases[] = {{-13, 100}, {-15, 110}, {-16, 120}};
    for (auto& c : cases) {
        g_state.logFont.lfHeight = c.height;
        SaveSettings();
        EXPECT_EQ(StoredDword(L"iPointSize"), c.stored) << "height " << c.height;
    }
}

TEST_F(SettingsStoreTest, AMaximizedWindowRoundTripsWithItsRestoredRectangle) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.showCmd = SW_SHOWMAXIMIZED;
    placement.rcNormalPosition = RECT{40, 30, 40 + 640, 30 + 480};
    ASSERT_TRUE(SetWindowPlacement(g_state.mainWindow, &placement));
    PumpMessages();
    ASSERT_TRUE(IsZoomed(g_state.mainWindow));
    SaveSettings();
    EXPECT_EQ(StoredDword(L"iWindowPosX"), 40u);
    EXPECT_EQ(StoredDword(L"iWindowPosY"), 30u);
    EXPECT_EQ(StoredDword(L"iWindowPosDX"), 640u);
    EXPECT_EQ(StoredDword(L"iWindowPosDY"), 0x80000000u | 480u) << "bit 31 marks the maximized window";

    // The next start: the stored placement comes back maximized over the same restored rectangle.
    ShowWindow(g_state.mainWindow, SW_RESTORE);
    PumpMessages();
    WINDOWPLACEMENT loaded;
    Reload(&loaded);
    EXPECT_EQ(loaded.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    EXPECT_EQ(loaded.flags, static_cast<UINT>(WPF_RESTORETOMAXIMIZED));
    EXPECT_EQ(loaded.rcNormalPosition.left, 40);
    // 510 shows that the maximized bit was taken off the stored height before it was added to the
    // top.
    EXPECT_EQ(loaded.rcNormalPosition.bottom, 30 + 480);
    RestoreWindowPlacement(loaded, SW_SHOWDEFAULT);
    PumpMessages();
    EXPECT_TRUE(IsZoomed(g_state.mainWindow));
    WINDOWPLACEMENT now{};
    now.length = sizeof now;
    GetWindowPlacement(g_state.mainWindow, &now);
    EXPECT_EQ(now.rcNormalPosition.left, 40);
    EXPECT_EQ(now.rcNormalPosition.right, 40 + 640);
}

// Regression: "any" stored font and rectangle were taken, so iPointSize 20000 with lfEscapement 900 made the
// typed text invisible and was written back at every exit, and iWindowPosX 50000 put the window on no
// monitor. A font the Font dialog could not have chosen falls back to the default font; a rectangle without
// a size, or on no monitor, to the system's placement; and what the next exit saves is the defaults.
TEST_F(SettingsStoreTest, AFontOrRectangleNoUserCouldHaveMadeFallsBackAndIsNotSavedAgain) {
    RECT screen{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0));
    const struct {
        const char* what;
        DWORD pointSize = 120, escapement = 0;
        // The member x has no default, so every case states it. The other members describe a good
        // font and size unless a case overrides them.
        DWORD x, width = 640, height = 480;
        bool fontKept = true, rectangleKept = true;
    } cases[] = {
        {.what = "the issue's font and rectangle",
         .pointSize = 20000,
         .escapement = 900,
         .x = 50000,
         .fontKept = false,
         .rectangleKept = false},
        {.what = "a negative width", .x = 50000, .width = 0xFFFFFF9Cu, .rectangleKept = false},
        {.what = "a huge width", .x = 50000, .width = 0x7FFFFFFF, .rectangleKept = false},
        {.what = "right of every monitor", .x = static_cast<DWORD>(screen.right + 10), .rectangleKept = false},
        {.what = "left of every monitor", .x = static_cast<DWORD>(-700), .rectangleKept = false},
        {.what = "partly on the monitor: kept", .x = static_cast<DWORD>(-600)},
        {.what = "a font turned on its side, a good rectangle", .escapement = 2700, .x = 40, .fontKept = false},
    };
    // The expected results follow from the two flags: a refused font means the default face at 100
    // tenths, a refused rectangle means that left equals right. For scale, -700 with a width of
    // 640 ends at -60, off a screen beginning at 0, while -600 ends at 40 and leaves a strip
    // visible.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case ended with SaveSettings, whose values would otherwise be loaded here.
        ClearTestRegistry();
        PutDword(L"iPointSize", c.pointSize);
        PutDword(L"lfEscapement", c.escapement);
        // Differs from the default face, so the name alone tells whether the stored font was
        // taken.
        PutString(L"lfFaceName", L"Courier New", true);
        PutDword(L"iWindowPosX", c.x);
        PutDword(L"iWindowPosY", 30);
        PutDword(L"iWindowPosDX", c.width);
        PutDword(L"iWindowPosDY", c.height);
        WINDOWPLACEMENT loaded;
        Reload(&loaded);
        EXPECT_EQ(g_state.fontPointSize, c.fontKept ? static_cast<int>(c.pointSize) : 100);
        EXPECT_EQ(g_state.logFont.lfEscapement, 0);
        EXPECT_STREQ(g_state.logFont.lfFaceName, c.fontKept ? L"Courier New" : L"Lucida Console");
        // Equal left and right edges are how LoadSettings reports that there is no usable
        // rectangle.
        EXPECT_EQ(loaded.rcNormalPosition.left == loaded.rcNormalPosition.right, !c.rectangleKept);
        RestoreWindowPlacement(loaded, SW_SHOWNORMAL);
        PumpMessages();
        EXPECT_NE(MonitorFromWindow(g_state.mainWindow, MONITOR_DEFAULTTONULL), nullptr) << "the window is reachable";
        if (c.rectangleKept) {
            WINDOWPLACEMENT now{};
            now.length = sizeof now;
            GetWindowPlacement(g_state.mainWindow, &now);
            EXPECT_EQ(now.rcNormalPosition.left, static_cast<LONG>(c.x));
        }

        SaveSettings();
        EXPECT_EQ(StoredDword(L"iPointSize"), c.fontKept ? c.pointSize : 100u) << "what the next start reads";
        EXPECT_EQ(StoredDword(L"lfEscapement"), 0u);
        if (!c.rectangleKept) {
            EXPECT_NE(StoredDword(L"iWindowPosX"), c.x);
            // Compared as a signed number, since widths are stored in an unsigned DWORD.
            EXPECT_LT(static_cast<LONG>(StoredDword(L"iWindowPosDX")), 0x10000);
        }
    }
}

TEST_F(SettingsStoreTest, AStoredWidthOfZeroLeavesTheSystemPlacement) {
    PutDword(L"iWindowPosX", 300);
    PutDword(L"iWindowPosY", 200);
    PutDword(L"iWindowPosDX", 0);
    PutDword(L"iWindowPosDY", 400);
    // Recorded before loading, because the aim is that the window doesn't move at all.
    WINDOWPLACEMENT before{};
    before.length = sizeof before;
    GetWindowPlacement(g_state.mainWindow, &before);
    WINDOWPLACEMENT loaded;
    Reload(&loaded);
    EXPECT_EQ(loaded.rcNormalPosition.left, loaded.rcNormalPosition.right) << "no position stored";
    RestoreWindowPlacement(loaded, SW_SHOWNORMAL);
    PumpMessages();
    WINDOWPLACEMENT after{};
    after.length = sizeof after;
    GetWindowPlacement(g_state.mainWindow, &after);
    EXPECT_EQ(after.rcNormalPosition.left, before.rcNormalPosition.left);
    EXPECT_EQ(after.rcNormalPosition.top, before.rcNormalPosition.top);
    EXPECT_EQ(after.rcNormalPosition.right, before.rcNormalPosition.right);
}

// Wrap around is the one search option kept between runs: the stored choice is checked in the dialog that
// the next run opens first, even when a batch run set the request up before it, and the choice of the last
// button press is what is saved.
TEST_F(SettingsStoreTest, TheWrapAroundChoiceComesBackInTheFindAndReplaceDialogs) {
    PutDword(L"fWrapAround", 1);
    for (bool batchFirst : {false, true}) {
        SCOPED_TRACE(batchFirst ? "request set up by a batch run first" : "the dialog's first use");
        // The request outlives the dialog, so it is cleared in each round to get the state of a
        // fresh start.
        ZeroMemory(&g_state.findReplace, sizeof g_state.findReplace); // not set up, as at start-up
        WINDOWPLACEMENT placement;
        Reload(&placement);
        if (batchFirst)
            InitFindReplaceRequest(); // what a batch run does to an untouched request
        SendCommand(IDM_REPLACE);
        HWND dialog = g_state.findDialog;
        ASSERT_TRUE(dialog);
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FIND_WRAP_AROUND), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_FIND_USE_REGEX), static_cast<UINT>(BST_UNCHECKED))
            << "the other options start afresh";
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        PumpMessages();
    }
    SaveSettings();
    EXPECT_EQ(StoredDword(L"fWrapAround"), 1u) << "kept while no button changed it";

    SetEditText(L"abc");
    SendCommand(IDM_FIND);
    HWND dialog = g_state.findDialog;
    ASSERT_TRUE(dialog);
    SetDlgItemTextW(dialog, IDC_FIND_WHAT, L"b");
    // The box came up checked from the stored 1, so one click clears it. The setting itself
    // follows only when a button reads the dialog.
    SendDlgItemMessageW(dialog, IDC_FIND_WRAP_AROUND, BM_CLICK, 0, 0);
    SaveSettings();
    EXPECT_EQ(StoredDword(L"fWrapAround"), 1u) << "a check box not yet read by a button";
    SendDlgItemMessageW(dialog, IDOK, BM_CLICK, 0, 0); // Find Next reads it
    PumpMessages();
    DWORD start = 0, end = 0;
    GetEditSelection(&start, &end);
    // In "abc" the b lies at offset 1, so the match ends at 2.
    EXPECT_EQ(end, 2u) << "found";
    SaveSettings();
    EXPECT_EQ(StoredDword(L"fWrapAround"), 0u);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    PumpMessages();
}

} // namespace
