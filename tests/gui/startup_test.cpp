// Start-up steps and the message loop: layout language, file filter, placement, accelerators.
#include "gui_harness.h"

#include <string>

#include "app/startup_win32.h"
#include "batch/replacement_lists.h"
#include "resources/resource.h"
#include "shell/edit_control_win32.h"
#include "shell/editor_state_win32.h"

namespace {

// Sets the process layout for each listed language and reads it back through the Win32 call, so
// the result is checked as Windows holds it. The table pins the choice to the language itself
// rather than to its reading direction.
TEST(LanguageLayout, MirroredOnlyForHebrew) {
    const struct {
        LANGID language;
        DWORD layout;
    } cases[] = {
        {1037, LAYOUT_RTL}, // Hebrew
        {1025, 0},          // Arabic: right to left, yet not mirrored
        {1065, 0},          // Farsi
        {1033, 0},          // English (United States)
        {1041, 0},          // Japanese
    };
    for (const auto& c : cases) {
        // Each case starts from 0. Without this, Arabic, which follows Hebrew in the table, could
        // read back the LAYOUT_RTL that the previous case left behind.
        SetProcessDefaultLayout(0);
        ApplyLanguageLayout(c.language);
        // 99 matches neither expected value, so an output that was never written cannot pass for a
        // 0.
        DWORD layout = 99;
        ASSERT_TRUE(GetProcessDefaultLayout(&layout));
        EXPECT_EQ(layout, c.layout) << "language " << c.language;
    }
    // The default layout belongs to the whole process and is taken up by top-level windows created
    // later, so a mirrored setting must not outlast this test.
    SetProcessDefaultLayout(0);
}

TEST(FileFilter, TextFilesThenAllFilesEndedByEmptyString) {
    ResetEditorState(GetModuleHandleW(nullptr));
    BuildFileFilter();
    // Four NUL-terminated strings and a final NUL.
    static const wchar_t expected[] = L"Text files (*.txt)\0*.txt\0All files (*.*)\0*.*\0";
    constexpr size_t units = sizeof expected / sizeof expected[0]; // the literal's own NUL is the final one
    // The count by hand: 18+1 for the first label, 5+1 for its pattern, 15+1 for the second label,
    // 3+1 for its pattern, which makes 45, and one closing NUL gives 46.
    ASSERT_EQ(units, 46u);
    // Both strings are built with an explicit length. Built from a pointer alone, they would stop
    // at the first NUL and compare just the 18 characters of the first label.
    EXPECT_EQ(std::wstring(g_state.fileFilter, units), std::wstring(expected, units));
    ResetEditorState(GetModuleHandleW(nullptr));
}

TEST(EditorStateReset, ClearsAndSetsUtf8) {
    // Both fields are made non-zero first, so that the zeros expected below can come only from the
    // reset.
    g_state.wordWrap = 1;
    g_state.findText[0] = L'x';
    ResetEditorState(GetModuleHandleW(nullptr));
    EXPECT_EQ(g_state.wordWrap, 0);
    EXPECT_EQ(g_state.findText[0], L'\0');
    EXPECT_EQ(g_state.fileEncoding, Utf8);
    EXPECT_EQ(g_state.instance, GetModuleHandleW(nullptr));
}

using MessageLoopTest = MainWindowTest;

TEST_F(MessageLoopTest, EndsWithQuitCodeAndRunsAccelerators) {
    AcceleratorTable table(LoadAcceleratorsW(g_state.instance, MAKEINTRESOURCEW(IDR_ACCELERATORS)));
    ASSERT_TRUE(table);
    HACCEL accelerators = table.get();
    // The low word of the last argument is a repeat count of 1 and the next byte, 0x3F, is the
    // scan code of F5. The message goes to the edit window, which has the text, while the
    // accelerator table turns it into a command.
    PostMessageW(g_state.editWindow, WM_KEYDOWN, VK_F5, 0x003F0001); // F5: Time/Date
    // Windows hands out WM_QUIT only once no posted messages are left, so the key above is handled
    // before the loop ends. The 7 travels in the quit message and must come back as the loop's
    // result.
    PostQuitMessage(7);
    EXPECT_EQ(RunMessageLoop(accelerators), 7);
    EXPECT_FALSE(EditText().empty()) << "F5 reached Time/Date through the accelerator table";
}

// Hands one Ctrl+key press to the accelerator table, as the message loop does for a key message.
// (Not through RunMessageLoop: its ending WM_QUIT would end the Go To dialog at once.)
void PressControlKey(HACCEL accelerators, UINT key) {
    // A key message does not say whether Ctrl is down. TranslateAcceleratorW looks that up in the
    // thread's keyboard state, so the state is changed around the call.
    BYTE keys[256];
    GetKeyboardState(keys);
    BYTE saved = keys[VK_CONTROL];
    // The high bit of a key's byte means that the key is down.
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    MSG message{g_state.editWindow, WM_KEYDOWN, key, 1, static_cast<DWORD>(GetMessageTime()), {}};
    // The command is sent, not posted, so a modal dialog that it opens runs and closes inside this
    // call. PumpMessages then handles what is still queued.
    TranslateAcceleratorW(g_state.mainWindow, accelerators, &message);
    PumpMessages();
    // Puts Ctrl back as it was. Left at 0x80, it would turn later key messages on this thread into
    // Ctrl combinations.
    keys[VK_CONTROL] = saved;
    SetKeyboardState(keys);
}

class WrappedLoopTest : public MainWindowTest {
protected:
    // Word wrap is already on when the test body starts, so the first pass needs no toggle.
    void PrepareState() override { g_state.wordWrap = 1; }
};

// Go To counts the document's lines, not the control's screen lines, so Ctrl+G opens it in both styles.
TEST_F(WrappedLoopTest, CtrlGOpensGoToWithWordWrapOnAndOff) {
    AcceleratorTable table(LoadAcceleratorsW(g_state.instance, MAKEINTRESOURCEW(IDR_ACCELERATORS)));
    ASSERT_TRUE(table);
    HACCEL accelerators = table.get();
    // The order 1, 0 follows the toggle at the end of the loop body: it turns wrapping off after
    // the first pass, and the assertion at the top of the second pass proves that it did.
    for (int wrapped : {1, 0}) {
        ASSERT_EQ(g_state.wordWrap, wrapped);
        // The answerer must exist before the key is pressed, because the modal dialog keeps this
        // thread busy until something cancels it.
        DialogAnswerer goTo({{L"Goto line", [](HWND dialog) { PressButton(dialog, IDCANCEL); }}});
        PressControlKey(accelerators, 'G');
        EXPECT_EQ(goTo.Finish(), L"") << "word wrap " << wrapped;
        SendCommand(IDM_WORDWRAP);
    }
}

TEST_F(MessageLoopTest, PlacementWithoutStoredRectangleKeepsWindowsOwn) {
    WINDOWPLACEMENT own{};
    // GetWindowPlacement requires the length to be set beforehand, which is why each structure in
    // these tests gets it first.
    own.length = sizeof own;
    GetWindowPlacement(g_state.mainWindow, &own);
    // With only its length filled in, the structure has an empty rectangle, which is the case of
    // nothing stored. The window must then keep the rectangle recorded in own.
    WINDOWPLACEMENT nothing{};
    nothing.length = sizeof nothing;
    RestoreWindowPlacement(nothing, SW_HIDE);
    WINDOWPLACEMENT now{};
    now.length = sizeof now;
    GetWindowPlacement(g_state.mainWindow, &now);
    EXPECT_TRUE(EqualRect(&now.rcNormalPosition, &own.rcNormalPosition));
}

TEST_F(MessageLoopTest, StoredPlacementIsApplied) {
    WINDOWPLACEMENT stored{};
    stored.length = sizeof stored;
    stored.showCmd = SW_SHOWNORMAL;
    stored.rcNormalPosition = {40, 50, 640, 450};
    RestoreWindowPlacement(stored, SW_HIDE); // the show command replaces the stored one; hidden keeps tests fast
    WINDOWPLACEMENT now{};
    now.length = sizeof now;
    // Placement rectangles are in workspace coordinates, so they are read back with the matching
    // call. GetWindowRect gives screen coordinates, which differ when a taskbar lies at the top or
    // left.
    GetWindowPlacement(g_state.mainWindow, &now);
    EXPECT_EQ(now.rcNormalPosition.left, 40);
    EXPECT_EQ(now.rcNormalPosition.top, 50);
    EXPECT_EQ(now.rcNormalPosition.right, 640);
    EXPECT_EQ(now.rcNormalPosition.bottom, 450);
    EXPECT_FALSE(IsWindowVisible(g_state.mainWindow));
}

TEST_F(MessageLoopTest, MinimizedStartUsesStoredRectangle) {
    WINDOWPLACEMENT stored{};
    stored.length = sizeof stored;
    stored.showCmd = SW_SHOWNORMAL;
    stored.rcNormalPosition = {30, 40, 530, 440};
    RestoreWindowPlacement(stored, SW_SHOWMINIMIZED);
    EXPECT_TRUE(IsIconic(g_state.mainWindow));
    WINDOWPLACEMENT now{};
    now.length = sizeof now;
    GetWindowPlacement(g_state.mainWindow, &now);
    // While the window is minimized, its normal position is the rectangle it will restore to, so
    // the stored values can be checked without restoring it.
    EXPECT_EQ(now.rcNormalPosition.left, 30);
    EXPECT_EQ(now.rcNormalPosition.right, 530);
    ShowWindow(g_state.mainWindow, SW_HIDE);
}

TEST_F(MessageLoopTest, DefaultShowKeepsStoredMaximizedState) {
    WINDOWPLACEMENT stored{};
    stored.length = sizeof stored;
    stored.showCmd = SW_SHOWMAXIMIZED;
    stored.rcNormalPosition = {30, 40, 530, 440};
    RestoreWindowPlacement(stored, SW_SHOWDEFAULT);
    // The rectangle checks below still expect the stored values, because maximizing changes the
    // window's actual size and not its normal position.
    EXPECT_TRUE(IsZoomed(g_state.mainWindow));
    WINDOWPLACEMENT now{};
    now.length = sizeof now;
    GetWindowPlacement(g_state.mainWindow, &now);
    EXPECT_EQ(now.rcNormalPosition.left, 30);
    EXPECT_EQ(now.rcNormalPosition.bottom, 440);
    ShowWindow(g_state.mainWindow, SW_HIDE);
}

// Regression: a window left maximized came back unmaximized when the program was started with SW_SHOWNORMAL, as
// New Window and the shell start it. Only minimize, maximize and hide requests override the stored state.
TEST_F(MessageLoopTest, OnlyMinimizeMaximizeAndHideRequestsOverrideTheStoredState) {
    enum Shown { Normal, Maximized, Minimized, Hidden };
    // Each row gives the stored command, the requested one and the outcome. For example, stored
    // maximized with SW_SHOWNORMAL stays maximized, while stored maximized with SW_SHOWMINIMIZED
    // ends minimized.
    const struct {
        UINT stored;
        int requested;
        Shown shown;
    } cases[] = {
        {SW_SHOWMAXIMIZED, SW_SHOWNORMAL, Maximized},  {SW_SHOWMAXIMIZED, SW_SHOW, Maximized},
        {SW_SHOWMAXIMIZED, SW_RESTORE, Maximized},     {SW_SHOWMAXIMIZED, SW_SHOWNOACTIVATE, Maximized},
        {SW_SHOWMAXIMIZED, SW_SHOWDEFAULT, Maximized}, {SW_SHOWMAXIMIZED, SW_SHOWMINIMIZED, Minimized},
        {SW_SHOWMAXIMIZED, SW_HIDE, Hidden},           {SW_SHOWDEFAULT, SW_SHOWMAXIMIZED, Maximized},
        {SW_SHOWDEFAULT, SW_SHOWNORMAL, Normal},       {SW_SHOWDEFAULT, SW_SHOWMINNOACTIVE, Minimized},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << ", requested " << c.requested);
        ShowWindow(g_state.mainWindow, SW_SHOWNORMAL); // out of the previous case's state
        // Starting hidden makes the visibility check below depend on what RestoreWindowPlacement
        // does.
        ShowWindow(g_state.mainWindow, SW_HIDE);
        WINDOWPLACEMENT stored{};
        stored.length = sizeof stored;
        stored.showCmd = c.stored;
        // This flag tells Windows to restore a minimized window to maximized, so it matters for
        // the row that stores maximized and requests minimized.
        stored.flags = c.stored == SW_SHOWMAXIMIZED ? WPF_RESTORETOMAXIMIZED : 0;
        stored.rcNormalPosition = {30, 40, 530, 440};
        RestoreWindowPlacement(stored, c.requested);
        EXPECT_EQ(IsWindowVisible(g_state.mainWindow) != FALSE, c.shown != Hidden);
        if (c.shown != Hidden) { // a hidden window may keep a maximized state for when it is shown
            EXPECT_EQ(IsZoomed(g_state.mainWindow) != FALSE, c.shown == Maximized);
            EXPECT_EQ(IsIconic(g_state.mainWindow) != FALSE, c.shown == Minimized);
        }
        WINDOWPLACEMENT now{};
        now.length = sizeof now;
        GetWindowPlacement(g_state.mainWindow, &now);
        EXPECT_EQ(now.rcNormalPosition.left, 30);
        EXPECT_EQ(now.rcNormalPosition.bottom, 440);
    }
    ShowWindow(g_state.mainWindow, SW_HIDE);
}

TEST_F(MessageLoopTest, FreeBatchListsDestroysBoth) {
    // The lists are handed over to g_state and not deleted here. FreeBatchLists must also null
    // both pointers, or later code could follow them into freed memory.
    g_state.cyclicItems = new CyclicItemList{u"a", u"b"};
    g_state.replacePairs = new ReplacePairList{{u"x", u"y"}};
    FreeBatchLists();
    EXPECT_EQ(g_state.cyclicItems, nullptr);
    EXPECT_EQ(g_state.replacePairs, nullptr);
}

// Resources under a Japanese user interface. Skipped in an English run; tests/scripts/localised_gui.sh runs
// this program again with LANG=ja_JP.UTF-8 and INKWARDEN_REQUIRE_LANGUAGE=1041, where skipping would fail.
class JapaneseResources : public MainWindowTest {
protected:
    // The required-language check comes before the skip, so a run that demands Japanese fails
    // instead of skipping. The base setup comes last and is not reached on a skip. 0x411 is 1041.
    void SetUp() override {
        ASSERT_TRUE(HasRequiredLanguage()) << "the interface language is " << GetUserDefaultUILanguage();
        if (GetUserDefaultUILanguage() != 0x411)
            GTEST_SKIP() << "not a Japanese user interface";
        MainWindowTest::SetUp();
    }
};

TEST_F(JapaneseResources, MenuCaptionAndStatusTemplate) {
    wchar_t text[64] = {};
    GetMenuStringW(g_state.mainMenu, 0, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"ファイル(&F)");
    EXPECT_EQ(WindowText(g_state.mainWindow), L"無題 - Inkwarden");
    EXPECT_STREQ(g_state.statusText, L"%d 行、%d 列");
    SetEditText(L"abc\r\ndefg");
    SendMessageW(g_state.editWindow, EM_SETSEL, 8, 8);
    // EM_SETSEL moves the caret without any key message, so a key release is sent to prompt the
    // status refresh. The two top bits mark it as a release.
    SendMessageW(g_state.editWindow, WM_KEYUP, VK_RIGHT, 0xC0000001);
    PumpMessages(); // the refresh comes once the queue is empty
    EXPECT_EQ(StatusPartText(0), L"2 行、4 列");
    EXPECT_EQ(ResourceText(IDS_README_NAME), L"README_ja.txt");
}

TEST_F(JapaneseResources, ZoomMenuAndStatusPart) {
    // Positions count from zero, so this is the fourth top-level menu. A menu inserted before it
    // would shift the index.
    HMENU view = GetSubMenu(g_state.mainMenu, 3);
    ASSERT_TRUE(view);
    wchar_t text[64] = {};
    GetMenuStringW(view, 0, text, 64, MF_BYPOSITION);
    EXPECT_STREQ(text, L"ズーム(&Z)");
    const std::pair<UINT, const wchar_t*> items[] = {{IDM_ZOOMIN, L"拡大(&I)\tCtrl+プラス"},
                                                     {IDM_ZOOMOUT, L"縮小(&O)\tCtrl+マイナス"},
                                                     {IDM_ZOOMRESET, L"既定のズームに戻す(&R)\tCtrl+0"}};
    // Lookup by command id also searches submenus, so the main menu handle is enough for items
    // nested under Zoom.
    for (auto& [id, expected] : items) {
        GetMenuStringW(g_state.mainMenu, id, text, 64, MF_BYCOMMAND);
        EXPECT_STREQ(text, expected) << id;
    }
    EXPECT_EQ(StatusPartText(1), L"100%");
    SendCommand(IDM_ZOOMIN);
    EXPECT_EQ(StatusPartText(1), L"110%");
    EXPECT_EQ(StatusPartText(0), L"1 行、1 列");
}

TEST_F(JapaneseResources, GoToOutOfRangeInJapanese) {
    DialogAnswerer answerer({{L"行へ移動",
                              [](HWND dialog) {
                                  SetItemText(dialog, IDC_GOTO_LINE, L"5");
                                  PressButton(dialog, IDOK);
                              }},
                             {L"Inkwarden", [](HWND box) { PressButton(box, IDOK); }},
                             {L"行へ移動", [](HWND dialog) { PressButton(dialog, IDCANCEL); }}});
    SendCommand(IDM_GOTO);
    ASSERT_EQ(answerer.Finish(), L"");
    // Index 1 is the message box, the second dialog in the script. The assertion above stops the
    // test before this access if the script did not run through.
    EXPECT_EQ(answerer.Seen()[1].text, L"指定された行番号は範囲外です。");
}

} // namespace
