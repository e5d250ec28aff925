// Zoom of the edit font through the real window: the View > Zoom commands, their keys through the message
// loop's accelerator table, Ctrl with the mouse wheel on the edit control and on the window, the limits, the
// status bar's zoom part, and what zooming keeps (the view, the document) and leaves alone (the stored size,
// the font the dialogs and printing use). The heights are worked out by hand at 96 dpi, the DPI of the tests'
// prefix; tests/gui/display_scale_test.cpp checks them at the other DPIs.
#include "gui_harness.h"

#include <dlgs.h>

#include <cwctype>
#include <functional>
#include <string>
#include <vector>

#include "app/startup_win32.h"
#include "resources/resource.h"
#include "settings/settings_store_win32.h"
#include "shell/editor_state_win32.h"
#include "shell/shell_rules.h"

namespace {

LONG EditFontHeight() {
    auto font = reinterpret_cast<HFONT>(SendMessageW(g_state.editWindow, WM_GETFONT, 0, 0));
    LOGFONTW described{};
    if (!font || !GetObjectW(font, sizeof described, &described))
        return 0;
    return described.lfHeight;
}

// One key press with these modifiers through the program's message loop and its accelerator table.
void PressKey(HACCEL accelerators, UINT key, bool shift = false) {
    BYTE keys[256];
    GetKeyboardState(keys);
    BYTE saved[2] = {keys[VK_CONTROL], keys[VK_SHIFT]};
    keys[VK_CONTROL] = 0x80;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    PostMessageW(g_state.editWindow, WM_KEYDOWN, key, 1);
    PostQuitMessage(0);
    RunMessageLoop(accelerators);
    keys[VK_CONTROL] = saved[0];
    keys[VK_SHIFT] = saved[1];
    SetKeyboardState(keys);
}

// WM_MOUSEWHEEL as the system sends it: the key state in the low word, the signed delta in the high word.
void TurnWheel(HWND window, int delta, bool control) {
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(control ? MK_CONTROL : 0, static_cast<WORD>(delta)),
                 MAKELPARAM(100, 100));
    PumpMessages();
}

class ZoomTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_EQ(g_state.windowDpi, 96u) << "the heights below are worked out for 96 dpi";
        accelerators_.reset(LoadAcceleratorsW(g_state.instance, MAKEINTRESOURCEW(IDR_ACCELERATORS)));
        ASSERT_TRUE(accelerators_);
    }
    AcceleratorTable accelerators_;
};

TEST_F(ZoomTest, StartsAtOneHundredPercentBetweenThePositionAndTheLineEnding) {
    EXPECT_EQ(g_state.zoomPercent, 100);
    EXPECT_EQ(StatusPartText(1), L"100%");
    EXPECT_EQ(StatusPartText(0), L"Line 1, column 1");
    EXPECT_EQ(StatusPartText(2), L"Windows (CR + LF)");
    EXPECT_EQ(StatusPartText(3), L"UTF-8");
    EXPECT_EQ(EditFontHeight(), -13);
}

TEST_F(ZoomTest, MenuKeysAndWheelStepByTenPercent) {
    HWND edit = g_state.editWindow;
    HWND main = g_state.mainWindow;
    HACCEL keys = accelerators_.get();
    // Each step and where it leaves the zoom; 10-point text at 96 dpi is -(96 * zoom / 720) pixels high.
    const struct {
        const char* what;
        std::function<void()> act;
        int zoom;
        LONG height;
    } steps[] = {
        {"View > Zoom > Zoom In", [] { SendCommand(IDM_ZOOMIN); }, 110, -15},
        {"Ctrl+= (the key of + and =)", [&] { PressKey(keys, VK_OEM_PLUS); }, 120, -16},
        {"Ctrl+Plus (Shift with that key)", [&] { PressKey(keys, VK_OEM_PLUS, true); }, 130, -17},
        {"Ctrl+numeric plus", [&] { PressKey(keys, VK_ADD); }, 140, -19},
        {"Ctrl+Minus", [&] { PressKey(keys, VK_OEM_MINUS); }, 130, -17},
        {"Ctrl+numeric minus", [&] { PressKey(keys, VK_SUBTRACT); }, 120, -16},
        {"View > Zoom > Zoom Out", [] { SendCommand(IDM_ZOOMOUT); }, 110, -15},
        {"Ctrl+0", [&] { PressKey(keys, '0'); }, 100, -13},
        {"Ctrl with a wheel notch away", [&] { TurnWheel(edit, WHEEL_DELTA, true); }, 110, -15},
        {"Ctrl with two notches toward", [&] { TurnWheel(edit, -2 * WHEEL_DELTA, true); }, 90, -12},
        {"the wheel without Ctrl scrolls", [&] { TurnWheel(edit, WHEEL_DELTA, false); }, 90, -12},
        {"Ctrl with the wheel over the window", [&] { TurnWheel(main, WHEEL_DELTA, true); }, 100, -13},
        {"a quarter notch", [&] { TurnWheel(edit, 30, true); }, 100, -13},
        {"two more quarters", [&] { TurnWheel(edit, 60, true); }, 100, -13},
        {"the fourth quarter", [&] { TurnWheel(edit, 30, true); }, 110, -15},
        {"Ctrl+numeric 0", [&] { PressKey(keys, VK_NUMPAD0); }, 100, -13},
        {"View > Zoom > Zoom In again", [] { SendCommand(IDM_ZOOMIN); }, 110, -15},
        {"View > Zoom > Restore Default Zoom", [] { SendCommand(IDM_ZOOMRESET); }, 100, -13},
    };
    for (const auto& step : steps) {
        step.act();
        EXPECT_EQ(g_state.zoomPercent, step.zoom) << step.what;
        EXPECT_EQ(StatusPartText(kStatusPartZoom), std::to_wstring(step.zoom) + L"%") << step.what;
        EXPECT_EQ(EditFontHeight(), step.height) << step.what;
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0)), g_state.editFont) << step.what;
    }
}

TEST_F(ZoomTest, StopsAtTenAndFiveHundredPercent) {
    for (int i = 0; i < 15; ++i)
        SendCommand(IDM_ZOOMOUT);
    EXPECT_EQ(g_state.zoomPercent, 10);
    EXPECT_EQ(StatusPartText(kStatusPartZoom), L"10%");
    EXPECT_EQ(EditFontHeight(), -1) << "1.33 pixels, never 0 (which would be the default size)";
    TurnWheel(g_state.editWindow, -WHEEL_DELTA, true);
    EXPECT_EQ(g_state.zoomPercent, 10);
    for (int i = 0; i < 60; ++i)
        TurnWheel(g_state.editWindow, WHEEL_DELTA, true);
    EXPECT_EQ(g_state.zoomPercent, 500);
    EXPECT_EQ(StatusPartText(kStatusPartZoom), L"500%");
    EXPECT_EQ(EditFontHeight(), -67);
    SendCommand(IDM_ZOOMIN);
    EXPECT_EQ(g_state.zoomPercent, 500);
}

TEST_F(ZoomTest, KeepsTheCaretTheFirstVisibleLineAndTheDocument) {
    std::wstring text;
    for (int line = 1; line <= 300; ++line)
        text += L"line " + std::to_wstring(line) + L" of the document\r\n";
    SetClientSize(g_state.mainWindow, 500, 300);
    SetEditText(text);
    SendMessageW(g_state.editWindow, EM_SETSEL, 400, 400);
    SendMessageW(g_state.editWindow, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"typed")); // undoable
    SendMessageW(g_state.editWindow, EM_SETSEL, 1215, 1200); // made backwards: the caret at 1200
    SendMessageW(g_state.editWindow, EM_LINESCROLL, 0, 40);
    const std::wstring before = EditText();
    const LRESULT firstLine = SendMessageW(g_state.editWindow, EM_GETFIRSTVISIBLELINE, 0, 0);
    ASSERT_GE(firstLine, 40) << "the document should be scrolled";

    for (UINT command : {IDM_ZOOMIN, IDM_ZOOMIN, IDM_ZOOMIN, IDM_ZOOMOUT, IDM_ZOOMRESET}) {
        SendCommand(command);
        EXPECT_EQ(SendMessageW(g_state.editWindow, EM_GETFIRSTVISIBLELINE, 0, 0), firstLine)
            << "at " << g_state.zoomPercent;
        DWORD start = 0, end = 0;
        GetEditSelection(&start, &end);
        EXPECT_EQ(start, 1200u);
        EXPECT_EQ(end, 1215u);
    }
    EXPECT_EQ(EditText(), before);
    EXPECT_NE(SendMessageW(g_state.editWindow, EM_GETMODIFY, 0, 0), 0);
    EXPECT_NE(SendMessageW(g_state.editWindow, EM_CANUNDO, 0, 0), 0);
}

class WrappedZoomTest : public ZoomTest {
protected:
    void PrepareState() override { g_state.wordWrap = 1; }
};

// With word wrap the text wraps into other lines at another size: the line that holds the character that was
// first in view is first in view afterwards.
TEST_F(WrappedZoomTest, KeepsTheFirstVisibleCharacterOfAWrappedLineInView) {
    SetClientSize(g_state.mainWindow, 400, 300);
    std::wstring paragraph;
    for (int word = 1; word <= 600; ++word)
        paragraph += L"word" + std::to_wstring(word) + L" ";
    SetEditText(paragraph + L"\r\nthe end");
    SendMessageW(g_state.editWindow, EM_LINESCROLL, 0, 30);
    const LRESULT top = SendMessageW(g_state.editWindow, EM_LINEINDEX,
                                     SendMessageW(g_state.editWindow, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
    ASSERT_GT(top, 0);
    for (UINT command : {IDM_ZOOMIN, IDM_ZOOMIN, IDM_ZOOMIN, IDM_ZOOMOUT, IDM_ZOOMOUT}) {
        SendCommand(command);
        const LRESULT first = SendMessageW(g_state.editWindow, EM_GETFIRSTVISIBLELINE, 0, 0);
        const LRESULT firstStart = SendMessageW(g_state.editWindow, EM_LINEINDEX, first, 0);
        const LRESULT nextStart = SendMessageW(g_state.editWindow, EM_LINEINDEX, first + 1, 0);
        EXPECT_LE(firstStart, top) << "at " << g_state.zoomPercent << "%";
        EXPECT_GT(nextStart, top) << "at " << g_state.zoomPercent << "%";
    }
}

TEST_F(ZoomTest, SurvivesWordWrapAndIsNeverStored) {
    SendCommand(IDM_ZOOMIN);
    SendCommand(IDM_ZOOMIN); // 120 %
    SendCommand(IDM_WORDWRAP);
    PumpMessages();
    EXPECT_EQ(EditFontHeight(), -16) << "the re-created edit control draws at the zoom";
    EXPECT_EQ(StatusPartText(kStatusPartZoom), L"120%");

    // The stored size is the one the user chose, and nothing of the zoom is written.
    EXPECT_EQ(g_state.logFont.lfHeight, -13);
    SaveSettings();
    HKEY opened = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Ambervane\\Inkwarden", 0, KEY_READ, &opened), ERROR_SUCCESS);
    RegistryKey key(opened);
    DWORD stored = 0, size = sizeof stored;
    EXPECT_EQ(RegGetValueW(key.get(), nullptr, L"iPointSize", RRF_RT_REG_DWORD, nullptr, &stored, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(stored, 100u);
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    for (DWORD i = 0; i < values; ++i) {
        wchar_t name[256];
        DWORD length = 256;
        ASSERT_EQ(RegEnumValueW(key.get(), i, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
        std::wstring lower = name;
        for (wchar_t& c : lower)
            c = static_cast<wchar_t>(towlower(c));
        EXPECT_EQ(lower.find(L"zoom"), std::wstring::npos) << testing::PrintToString(std::wstring(name));
    }
}

// The Font dialog works in the size the user chose, whatever the zoom; the new font is then drawn zoomed.
TEST_F(ZoomTest, TheFontDialogShowsAndSetsTheUnzoomedSize) {
    for (int i = 0; i < 5; ++i)
        SendCommand(IDM_ZOOMIN);                             // 150 %
    wcscpy(g_state.logFont.lfFaceName, L"DejaVu Sans Mono"); // a face the platform has here
    std::wstring shownSize;
    DialogAnswerer answerer({{L"", [&](HWND d) {
                                  shownSize = ItemText(d, cmb3); // the size box
                                  HWND sizes = GetDlgItem(d, cmb3);
                                  DWORD_PTR result = 0;
                                  SendMessageTimeoutW(sizes, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                                      reinterpret_cast<LPARAM>(L"12"), SMTO_ABORTIFHUNG, 5000, &result);
                                  SendMessageTimeoutW(d, WM_COMMAND, MAKEWPARAM(cmb3, CBN_SELCHANGE),
                                                      reinterpret_cast<LPARAM>(sizes), SMTO_ABORTIFHUNG, 5000, &result);
                                  PressButton(d, IDOK);
                              }}});
    SendCommand(IDM_FONT);
    ASSERT_EQ(answerer.Finish(), L"");
    EXPECT_EQ(shownSize, L"10");
    EXPECT_EQ(g_state.fontPointSize, 120);
    EXPECT_EQ(g_state.logFont.lfHeight, -16) << "12 points at 96 dpi, as stored and printed";
    EXPECT_EQ(EditFontHeight(), -24) << "12 points at 150 %";
    EXPECT_EQ(g_state.zoomPercent, 150);
}

} // namespace
