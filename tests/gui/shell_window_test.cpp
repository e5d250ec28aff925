// The main window, its caption, status bar, layout and menu states, driven in-process with real messages.
#include "gui_harness.h"

#include <commctrl.h>

#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include <shlobj.h>

#include "app/main_window_win32.h"
#include "app/startup_win32.h"
#include "batch/replacement_lists.h"
#include "resources/resource.h"
#include "shell/edit_control_win32.h"
#include "shell/editor_state_win32.h"
#include "shell/status_bar_win32.h"
#include "shell/shell_rules.h"
#include "shell/text_format.h"
#include "shell/wait_cursor_win32.h"
#include "text_fit.h"

namespace {

using ShellWindowTest = MainWindowTest;

// Works on the flag word that GetMenuState returns. For an id the menu lacks, that word has every
// bit set, so a missing item also reads as grayed.
bool Grayed(UINT state) {
    return (state & MF_GRAYED) != 0;
}

TEST_F(ShellWindowTest, StartsAsUntitledDocument) {
    EXPECT_EQ(WindowText(g_state.mainWindow), L"Untitled - Inkwarden");
    EXPECT_TRUE(IsWindow(g_state.editWindow));
    EXPECT_TRUE(IsWindow(g_state.statusBar));
    EXPECT_EQ(EditText(), L"");
    // Room for 15 characters and the terminator. A longer class name would be cut to fit and then
    // fail the comparison.
    wchar_t className[16] = {};
    GetClassNameW(g_state.mainWindow, className, 16);
    EXPECT_STREQ(className, L"Penwick");
    EXPECT_EQ(g_state.mainMenu, GetMenu(g_state.mainWindow));
    // The window procedure must be EditControlProc itself, which shows that the control's messages
    // pass through the program's own handler first.
    EXPECT_EQ(GetWindowLongPtrW(g_state.editWindow, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(EditControlProc));
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(g_state.editWindow, WM_GETFONT, 0, 0)), g_state.editFont);
}

TEST_F(ShellWindowTest, FirstTypedKeyPutsAsteriskInCaption) {
    TypeKey('A', L'a');
    EXPECT_EQ(EditText(), L"a");
    EXPECT_EQ(WindowText(g_state.mainWindow), L"*Untitled - Inkwarden");
    // titleModified goes with the marker in the caption: 1 while the asterisk is shown, 0 while it
    // is not.
    EXPECT_EQ(g_state.titleModified, 1);
}

TEST_F(ShellWindowTest, ArrowKeysNeverChangeCaption) {
    // Mark the text modified behind the caption's back: only a non-arrow key may bring the marker in.
    SetEditText(L"abc\r\ndef");
    // EM_SETMODIFY only sets the flag and sends the parent no EN_CHANGE, so nothing prompts a new
    // caption here.
    SendMessageW(g_state.editWindow, EM_SETMODIFY, TRUE, 0);
    for (UINT key : {VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN}) {
        TypeKey(key);
        EXPECT_EQ(WindowText(g_state.mainWindow), L"Untitled - Inkwarden") << "after arrow key " << key;
    }
    // Shift produces no character and leaves the text as it was. The asterisk can therefore only
    // come from the flag set above, picked up on the first key that is not an arrow.
    TypeKey(VK_SHIFT);
    EXPECT_EQ(WindowText(g_state.mainWindow), L"*Untitled - Inkwarden");
}

// A forced title rewrites the name; its marker still follows the modified flag (it used to drop it, so a
// modified document could show as saved).
TEST_F(ShellWindowTest, ForcedTitleRewritesTheNameAndKeepsFollowingTheModifiedFlag) {
    TypeKey('A', L'a');
    ASSERT_EQ(WindowText(g_state.mainWindow), L"*Untitled - Inkwarden");
    // Only the stored name changes here. The caption is rewritten by the forced update that
    // follows.
    wcscpy(g_state.fileTitle, L"notes.txt");
    UpdateWindowTitle(true);
    EXPECT_EQ(WindowText(g_state.mainWindow), L"*notes.txt - Inkwarden");
    EXPECT_EQ(g_state.titleModified, 1);
    // The flag is cleared without touching the name, so the second forced update has to drop the
    // asterisk and keep "notes.txt".
    SendMessageW(g_state.editWindow, EM_SETMODIFY, FALSE, 0);
    UpdateWindowTitle(true);
    EXPECT_EQ(WindowText(g_state.mainWindow), L"notes.txt - Inkwarden");
    EXPECT_EQ(g_state.titleModified, 0);
}

TEST_F(ShellWindowTest, LongFileTitleCutsCaptionAt254Units) {
    std::wstring title(300, L'x');
    // 259 characters and the terminator take 260 units. With the suffix " - Inkwarden" the full
    // caption would be 271 characters long.
    wcscpy(g_state.fileTitle, title.substr(0, 259).c_str());
    UpdateWindowTitle(true);
    std::wstring caption = WindowText(g_state.mainWindow);
    EXPECT_EQ(caption.size(), 254u);
    // The name alone is longer than 254, so the cut falls inside it and no part of the suffix is
    // left. The document is unmodified, so no asterisk takes up a place either.
    EXPECT_EQ(caption, std::wstring(254, L'x'));
}

// The part edges of the status bar after the main window's client area was made width pixels wide.
std::vector<int> StatusEdgesAtWidth(int width) {
    SetClientSize(g_state.mainWindow, width, 500);
    RECT bar{};
    GetClientRect(g_state.statusBar, &bar);
    // A non-fatal check, because Google Test allows the ASSERT macros only in functions that
    // return void, and this one returns the edges.
    EXPECT_EQ(bar.right, width) << "status bar client width";
    return StatusPartEdges();
}

TEST_F(ShellWindowTest, StatusBarPartsSetForRealClientWidths) {
    // Narrow: every part at its width from the left, at least 120 pixels (the zoom 60). Wide: the parts on the
    // right keep those widths and the position takes the rest.
    const int minimums[kStatusPartCount] = {120, 60, 120, 120};
    // 300 pixels are less than the sum of the minimums, 120 + 60 + 120 + 120 = 420, so there is no
    // spare width for the position part to take.
    const std::vector<int> narrow = StatusEdgesAtWidth(300);
    const std::vector<int> wide = StatusEdgesAtWidth(1000);
    // An edge of -1 tells the status bar control to run the last part to its right border. It is
    // no coordinate and must stay out of the subtractions below.
    ASSERT_EQ(narrow.back(), -1);
    ASSERT_EQ(wide.back(), -1);
    EXPECT_GE(narrow[0], minimums[0]);
    // A part's width is its right edge minus the edge before it. Part 0 has no edge before it and
    // is checked on its own; the last part is left out because its edge is -1.
    for (int part = 1; part + 1 < kStatusPartCount; ++part) {
        EXPECT_GE(narrow[part] - narrow[part - 1], minimums[part]) << "part " << part;
        EXPECT_EQ(wide[part] - wide[part - 1], narrow[part] - narrow[part - 1]) << "part " << part;
    }
    // The last part's width has to come from the client width instead. An edge at 880 before it,
    // for example, would leave exactly the 120 pixels required.
    EXPECT_GE(1000 - wide[kStatusPartCount - 2], minimums[kStatusPartCount - 1]) << "the last part";
    EXPECT_GT(wide[0], narrow[0]);
}

// "Unicode (big endian)" ran under the size grip once the status bar drew with a font wider than the one the
// fixed 120 pixels were chosen for (a Japanese interface, another Windows version's fonts). Whatever its font,
// the bar gives every part room for its widest text.
TEST_F(ShellWindowTest, StatusBarPartsFitTheirTextsInAnyFont) {
    const std::vector<std::vector<std::wstring>> texts = StatusBarTexts();
    // A null face keeps the font the bar already has. The negative heights ask for that character
    // height in pixels, where a positive one would mean the height of the whole cell.
    const struct {
        const wchar_t* face;
        int height;
    } fonts[] = {{nullptr, 0},
                 {L"DejaVu Sans", -20},
                 {L"DejaVu Sans Mono", -16},
                 {L"IPAPGothic", -15},
                 {L"Noto Sans CJK JP", -24}};
    for (const auto& f : fonts) {
        SCOPED_TRACE(testing::Message() << "font " << testing::PrintToString(std::wstring(f.face ? f.face : L"(own)"))
                                        << " " << f.height);
        // Declared inside the loop, so the font lives for one pass only. The bar has to let go of
        // it before the pass ends.
        GdiObject<HFONT> font;
        if (f.face) {
            LOGFONTW described{};
            described.lfHeight = f.height;
            described.lfCharSet = DEFAULT_CHARSET;
            wcscpy(described.lfFaceName, f.face);
            font.reset(CreateFontIndirectW(&described));
            // This proves only that some font was made. The font mapper puts in a substitute when
            // the named face is not installed, and the check of the widths holds for that one as
            // well.
            ASSERT_TRUE(font);
            SendMessageW(g_state.statusBar, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
        }
        // The narrowest window that shows every part at its width, then a wider one.
        const int fitting = StatusBarFittingWidth();
        // The fitting width was asked for after WM_SETFONT, because it depends on the font the bar
        // now draws with.
        WiderThanTheScreen wider(g_state.mainWindow);
        for (int width : {fitting, fitting + 300}) {
            StatusEdgesAtWidth(width);
            EXPECT_EQ(DescribeOverflows(FindStatusBarOverflows(g_state.statusBar, L"status bar part", texts)), L"")
                << "status bar " << width << " pixels wide";
        }
        // Sending a null font puts the control back on the system font. This must come before the
        // closing brace, where the GdiObject deletes the font that the bar would otherwise still
        // be using.
        SendMessageW(g_state.statusBar, WM_SETFONT, 0, FALSE);
    }
}

TEST_F(ShellWindowTest, StatusBarShowsLineEndingAndEncodingNames) {
    EXPECT_EQ(StatusPartText(kStatusPartPosition), L"Line 1, column 1");
    EXPECT_EQ(StatusPartText(kStatusPartLineEnding), L"Windows (CR + LF)");
    EXPECT_EQ(StatusPartText(kStatusPartEncoding), L"UTF-8");
    // No encoding name belongs to -1, so that part is expected to be empty and not to keep the
    // earlier "UTF-8".
    g_state.fileEncoding = -1;
    g_state.lineEnding = Lf;
    // The two assignments above change only the state, and the bar shows them after this call.
    UpdateStatusBar();
    EXPECT_EQ(StatusPartText(kStatusPartLineEnding), L"Unix (LF)");
    EXPECT_EQ(StatusPartText(kStatusPartEncoding), L"");
}

// start and end go to EM_SETSEL in this order, so start may be the larger of the two, as in a
// selection made backwards.
struct CaretCase {
    DWORD start, end;
    const wchar_t* shown;
};

TEST_F(ShellWindowTest, CaretPositionShownAfterArrowKey) {
    // "abcdef" CR LF "xyz123": the second line starts at offset 8.
    SetEditText(L"abcdef\r\nxyz123");
    const CaretCase cases[] = {
        {0, 0, L"Line 1, column 1"},
        {11, 11, L"Line 2, column 4"}, // after the third character of the second line
        {11, 2, L"Line 1, column 3"},  // made backwards: the start is shown, not the caret
        {14, 14, L"Line 2, column 7"},
    };
    for (const CaretCase& c : cases) {
        SendMessageW(g_state.editWindow, EM_SETSEL, c.start, c.end);
        // The key release is what prompts the refresh. Its last argument has the top two bits set
        // and a repeat count of 1, as Windows sends for a key that was down and is let go.
        SendMessageW(g_state.editWindow, WM_KEYUP, VK_RIGHT, 0xC0000001);
        PumpMessages(); // the refresh comes once the queue is empty
        EXPECT_EQ(StatusPartText(0), c.shown) << "selection " << c.start << ", " << c.end;
    }
}

TEST_F(ShellWindowTest, MouseButtonUpShowsCaretPosition) {
    SetEditText(L"one\r\ntwo");
    // "two" starts at offset 5, after three letters and CR LF. Offset 7 is 2 past that, hence
    // column 3 below.
    SendMessageW(g_state.editWindow, EM_SETSEL, 7, 7);
    // The bar still shows the old position, which proves that EM_SETSEL alone does not refresh it.
    // The change seen below is therefore the work of the button release.
    ASSERT_EQ(StatusPartText(0), L"Line 1, column 1");
    SendMessageW(g_state.editWindow, WM_LBUTTONUP, 0, 0);
    PumpMessages();
    // A release without a press leaves the caret where EM_SETSEL put it.
    EXPECT_EQ(StatusPartText(0), L"Line 2, column 3");
}

// Cut, Copy and Delete share one expectation since all three depend on a selection. Select All
// depends on there being text, so a mere caret in "hello" grays the first three but not the last.
struct EditMenuCase {
    const wchar_t* text;
    DWORD start, end;
    bool cutCopyDeleteGrayed;
    bool selectAllGrayed;
};

TEST_F(ShellWindowTest, EditMenuGraysBySelectionAndText) {
    const EditMenuCase cases[] = {
        {L"hello", 2, 2, true, false},
        {L"hello", 1, 4, false, false},
        {L"", 0, 0, true, true},
    };
    for (const EditMenuCase& c : cases) {
        SetEditText(c.text);
        SendMessageW(g_state.editWindow, EM_SETSEL, c.start, c.end);
        for (UINT id : {IDM_CUT, IDM_COPY, IDM_DELETE})
            EXPECT_EQ(Grayed(MenuItemStateAfterPopup(id)), c.cutCopyDeleteGrayed)
                << "item " << id << " with text '" << testing::PrintToString(std::wstring(c.text)) << "'";
        EXPECT_EQ(Grayed(MenuItemStateAfterPopup(IDM_SELECTALL)), c.selectAllGrayed) << "Select All";
    }
}

TEST_F(ShellWindowTest, UndoGrayedUntilSomethingCanBeUndone) {
    // Nothing has been typed yet, so the control has no edit to take back.
    EXPECT_TRUE(Grayed(MenuItemStateAfterPopup(IDM_UNDO)));
    TypeKey('A', L'a');
    EXPECT_FALSE(Grayed(MenuItemStateAfterPopup(IDM_UNDO)));
}

TEST_F(ShellWindowTest, PasteGrayedWithoutTextOnClipboard) {
    // The clipboard belongs to the whole desktop and may hold text from another program or an
    // earlier test. It has to be emptied before the grayed state means anything.
    ASSERT_TRUE(OpenClipboard(g_state.mainWindow));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_TRUE(Grayed(MenuItemStateAfterPopup(IDM_PASTE)));

    SetEditText(L"clip");
    // Copy takes the selection, so without Select All nothing would reach the clipboard and Paste
    // would stay grayed.
    SendCommand(IDM_SELECTALL);
    SendCommand(IDM_COPY);
    EXPECT_FALSE(Grayed(MenuItemStateAfterPopup(IDM_PASTE)));
}

TEST_F(ShellWindowTest, CheckMarksFollowWordWrapAndStatusBar) {
    EXPECT_EQ(MenuItemStateAfterPopup(IDM_WORDWRAP) & MF_CHECKED, 0u);
    // The cast gives both sides the same unsigned type, as the flag constants are signed.
    EXPECT_EQ(MenuItemStateAfterPopup(IDM_STATUSBAR) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    SendCommand(IDM_WORDWRAP);
    SendCommand(IDM_STATUSBAR);
    EXPECT_EQ(MenuItemStateAfterPopup(IDM_WORDWRAP) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
    EXPECT_EQ(MenuItemStateAfterPopup(IDM_STATUSBAR) & MF_CHECKED, 0u);
}

TEST_F(ShellWindowTest, TypingEnablesFindItemsAndDeletingGraysThem) {
    SetEditText(L"");
    UpdateFindMenuItems();
    EXPECT_TRUE(Grayed(GetMenuState(g_state.mainMenu, IDM_FIND, MF_BYCOMMAND)));
    TypeKey('A', L'a');
    // The menu is read directly, without opening its popup first. The find items must therefore be
    // switched while the text changes, not only when the user opens the menu.
    EXPECT_FALSE(Grayed(GetMenuState(g_state.mainMenu, IDM_FIND, MF_BYCOMMAND)));
    EXPECT_FALSE(Grayed(GetMenuState(g_state.mainMenu, IDM_FINDNEXT, MF_BYCOMMAND)));
    // Deletes the only character. The text is empty again, and both find items have to go back to
    // grayed.
    TypeKey(VK_BACK, L'\b');
    EXPECT_EQ(EditText(), L"");
    EXPECT_TRUE(Grayed(GetMenuState(g_state.mainMenu, IDM_FIND, MF_BYCOMMAND)));
    EXPECT_TRUE(Grayed(GetMenuState(g_state.mainMenu, IDM_FINDNEXT, MF_BYCOMMAND)));
}

// Go To counts the document's lines, so it stays available in both styles.
TEST_F(ShellWindowTest, WordWrapKeepsTextAndModifiedFlagAndGoTo) {
    // The second pass has an empty base, so its document is just the inserted "z".
    for (const wchar_t* base : {L"first line\r\nsecond line", L""}) {
        SetEditText(base);
        SendMessageW(g_state.editWindow, EM_SETMODIFY, TRUE, 0);
        // One undoable edit, so that losing the undo history shows.
        SendMessageW(g_state.editWindow, EM_SETSEL, 0, 0);
        // A wParam of TRUE makes the replacement undoable. With FALSE the check for an undo
        // history below would have nothing to find.
        SendMessageW(g_state.editWindow, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"z"));
        std::wstring text = std::wstring(L"z") + base;
        SendMessageW(g_state.editWindow, EM_SETSEL, 1, 1);
        // Without this, the later check that the history is gone could pass for a control that
        // never had one.
        ASSERT_NE(SendMessageW(g_state.editWindow, EM_CANUNDO, 0, 0), 0);

        // An edit control cannot change its wrapping once it exists, so the command has to make a
        // new one. Text, modified flag, window procedure and font do not carry over by themselves,
        // which is why each is checked again below.
        SendCommand(IDM_WORDWRAP);
        EXPECT_EQ(g_state.wordWrap, 1);
        EXPECT_EQ(EditText(), text);
        EXPECT_NE(SendMessageW(g_state.editWindow, EM_GETMODIFY, 0, 0), 0) << "text '" << base << "'";
        EXPECT_EQ(SendMessageW(g_state.editWindow, EM_CANUNDO, 0, 0), 0) << "the new control has no undo history";
        // A multiline edit control wraps only when it has neither of these styles, so both bits
        // must be clear.
        EXPECT_EQ(GetWindowLongW(g_state.editWindow, GWL_STYLE) & (WS_HSCROLL | ES_AUTOHSCROLL), 0);
        EXPECT_FALSE(Grayed(GetMenuState(g_state.mainMenu, IDM_GOTO, MF_BYCOMMAND)));
        // 99 lies beyond the end of either text, the longer being 24 characters. If the call left
        // the variables alone, the checks for 0 would fail.
        DWORD start = 99, end = 99;
        GetEditSelection(&start, &end);
        EXPECT_EQ(start, 0u) << "the caret goes back to the start";
        EXPECT_EQ(end, 0u);
        EXPECT_EQ(GetWindowLongPtrW(g_state.editWindow, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(EditControlProc));
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(g_state.editWindow, WM_GETFONT, 0, 0)), g_state.editFont);

        SendCommand(IDM_WORDWRAP);
        EXPECT_EQ(g_state.wordWrap, 0);
        EXPECT_EQ(EditText(), text);
        // The way back must restore both styles, not just one of them, so the masked value is
        // compared with the full pair.
        EXPECT_EQ(GetWindowLongW(g_state.editWindow, GWL_STYLE) & (WS_HSCROLL | ES_AUTOHSCROLL),
                  WS_HSCROLL | ES_AUTOHSCROLL);
        EXPECT_FALSE(Grayed(GetMenuState(g_state.mainMenu, IDM_GOTO, MF_BYCOMMAND)));
    }
}

TEST_F(ShellWindowTest, WordWrapKeepsModifiedFlagOfEmptyText) {
    // The test above always has at least its inserted "z" in the control. Here there is no text at
    // all to carry over, and the flag must still survive the change of control.
    SetEditText(L"");
    SendMessageW(g_state.editWindow, EM_SETMODIFY, TRUE, 0);
    SendCommand(IDM_WORDWRAP);
    EXPECT_EQ(EditText(), L"");
    EXPECT_NE(SendMessageW(g_state.editWindow, EM_GETMODIFY, 0, 0), 0);
}

TEST_F(ShellWindowTest, EditControlFillsClientAboveStatusBar) {
    RECT client{}, edit{}, bar{};
    GetClientRect(g_state.mainWindow, &client);
    GetWindowRect(g_state.editWindow, &edit);
    GetWindowRect(g_state.statusBar, &bar);
    // GetWindowRect answers in screen coordinates and GetClientRect in coordinates that start at
    // 0, 0. Only widths and heights can be compared between them, so the bar's height is taken as
    // a difference.
    int barHeight = bar.bottom - bar.top;
    ASSERT_GT(barHeight, 0);
    EXPECT_EQ(edit.right - edit.left, client.right);
    EXPECT_EQ(edit.bottom - edit.top, client.bottom - barHeight);
}

TEST_F(ShellWindowTest, HidingStatusBarGivesHeightBackAndShowingReusesIt) {
    RECT client{}, edit{};
    GetClientRect(g_state.mainWindow, &client);
    // Kept to show that the second toggle brings back this same window and does not make another.
    HWND bar = g_state.statusBar;

    SendCommand(IDM_STATUSBAR);
    EXPECT_FALSE(IsWindowVisible(bar));
    GetWindowRect(g_state.editWindow, &edit);
    EXPECT_EQ(edit.bottom - edit.top, client.bottom);

    SendCommand(IDM_STATUSBAR);
    EXPECT_EQ(g_state.statusBar, bar);
    // IsWindowVisible is also false when a parent is hidden, so a hidden main window is accepted
    // here. The next check reads the bar's own WS_VISIBLE bit, which does not depend on the
    // parent.
    EXPECT_TRUE(IsWindowVisible(bar) || !IsWindowVisible(g_state.mainWindow));
    EXPECT_NE(GetWindowLongW(bar, GWL_STYLE) & WS_VISIBLE, 0);
    GetWindowRect(g_state.editWindow, &edit);
    EXPECT_LT(edit.bottom - edit.top, client.bottom);
}

TEST_F(ShellWindowTest, CommandsOutsideTableDoNothing) {
    SetEditText(L"keep");
    // 0xFFFF is the largest id that fits into the low word of WM_COMMAND. DispatchCommand has to
    // answer false for an id it does not handle.
    for (UINT id : {0u, 1u, 263u, 280u, 999u, 0xFFFFu})
        EXPECT_FALSE(DispatchCommand(id)) << "id " << id;
    // A notification from the edit control also arrives as WM_COMMAND, here with id 0 and the
    // notification code in the high word. It must not be taken for a menu command.
    SendMessageW(g_state.mainWindow, WM_COMMAND, MAKEWPARAM(0, EN_CHANGE),
                 reinterpret_cast<LPARAM>(g_state.editWindow));
    EXPECT_EQ(EditText(), L"keep");
    EXPECT_TRUE(IsWindow(g_state.mainWindow));
}

TEST_F(ShellWindowTest, EraseBackgroundAnswersOne) {
    WindowDc dc = GetWindowDc(g_state.mainWindow);
    // A nonzero answer tells Windows that the background needs no more erasing, so it does not
    // fill it before painting.
    EXPECT_EQ(SendMessageW(g_state.mainWindow, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.get().dc), 0), 1);
}

TEST_F(ShellWindowTest, ExitClosesWindowAndPostsQuit) {
    // Copied first, so that the check after closing does not depend on what g_state holds by then.
    HWND window = g_state.mainWindow;
    SendMessageW(window, WM_COMMAND, IDM_EXIT, 0);
    MSG message;
    bool quit = false;
    // Bounded to 1000 messages, so the test fails instead of hanging if WM_QUIT does not come. The
    // null window filter matters: WM_QUIT belongs to the thread and no window filter would let it
    // through.
    for (int i = 0; i < 1000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        // WM_QUIT has no window to be dispatched to. Taking it off the queue here also keeps it
        // from ending a message loop in a later test.
        if (message.message == WM_QUIT) {
            quit = true;
            EXPECT_EQ(message.wParam, 0u);
            break;
        }
        DispatchMessageW(&message);
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(quit) << "waited for WM_QUIT after Exit";
}

// The status bar and the caption follow the document whatever changed it: a menu command, a dialog, an
// accelerator, the modeless Find and Replace dialogs or a batch run, not only keys typed into the edit control.
class ShellRefreshTest : public MainWindowTest {
protected:
    // A document whose caption shows it unmodified, with the caret at its start.
    void Start(const std::wstring& text, DWORD selectionEnd = 0) {
        SetEditText(text);
        SendMessageW(g_state.editWindow, EM_SETSEL, 0, selectionEnd);
        // The flag has to be cleared before the title is forced, or the caption would take up the
        // asterisk from the old flag.
        SendMessageW(g_state.editWindow, EM_SETMODIFY, FALSE, 0);
        UpdateWindowTitle(true);
        ShowCaretPositionInStatusBar();
        // A failed ASSERT leaves only this helper. The calling test carries on after it.
        ASSERT_EQ(WindowText(g_state.mainWindow), L"Untitled - Inkwarden");
    }
    // A button of the open Find or Replace dialog, pressed as the mouse does.
    static void ClickInFindDialog(int id) {
        // BM_CLICK makes the button go through press and release and notify its dialog. The dialog
        // handle is read from g_state at each click, since opening and closing change it.
        SendMessageW(GetDlgItem(g_state.findDialog, id), BM_CLICK, 0, 0);
        PumpMessages();
    }
    // The Find or Replace dialog opened by the command with its fields filled in.
    static void OpenFindDialog(UINT command, const wchar_t* find, const wchar_t* replace = nullptr) {
        SendCommand(command);
        ASSERT_NE(g_state.findDialog, nullptr);
        SetItemText(g_state.findDialog, IDC_FIND_WHAT, find);
        // The Find command passes no replacement text, so that field is left alone.
        if (replace)
            SetItemText(g_state.findDialog, IDC_REPLACE_WITH, replace);
    }
    static void CloseFindDialog() {
        ClickInFindDialog(IDCANCEL);
        ASSERT_EQ(g_state.findDialog, nullptr);
    }
};

TEST_F(ShellRefreshTest, StatusBarFollowsTheCaretAfterCommandsThatMoveIt) {
    Start(L"one\r\ntwo\r\nthree two");
    ASSERT_EQ(StatusPartText(0), L"Line 1, column 1");

    OpenFindDialog(IDM_FIND, L"two");
    ClickInFindDialog(IDOK);
    EXPECT_EQ(StatusPartText(0), L"Line 2, column 1") << "Find Next in the Find dialog";
    // The dialog is gone before F3 is tried, so the command has to work from the search text
    // remembered from it.
    CloseFindDialog();

    // F3 as the accelerator table sends it (high word 1).
    SendMessageW(g_state.mainWindow, WM_COMMAND, MAKEWPARAM(IDM_FINDNEXT, 1), 0);
    PumpMessages();
    EXPECT_EQ(StatusPartText(0), L"Line 3, column 7") << "F3";

    SendCommand(IDM_SELECTALL);
    EXPECT_EQ(StatusPartText(0), L"Line 1, column 1") << "Select All";

    // Go To runs a modal dialog, and SendCommand does not return until it is closed. The answerer
    // must therefore be in place before the command is sent.
    DialogAnswerer goTo({{L"Goto line", [](HWND dialog) {
                              SetItemText(dialog, IDC_GOTO_LINE, L"3");
                              PressButton(dialog, IDOK);
                          }}});
    SendCommand(IDM_GOTO);
    ASSERT_EQ(goTo.Finish(), L"");
    EXPECT_EQ(StatusPartText(0), L"Line 3, column 1") << "Go To";
}

TEST_F(ShellRefreshTest, CaptionMarksEditsMadeFromMenusAndDialogs) {
    const std::wstring text = L"alpha beta alpha";
    const struct {
        const char* name;
        std::function<void()> edit;
    } cases[] = {
        {"Generate GUID", [] { SendCommand(IDM_GENERATEGUID); }},
        {"Time/Date", [] { SendCommand(IDM_TIMEDATE); }},
        {"Paste",
         [] {
             // Pasting puts "alpha" over the selected "alpha". The text ends up the same, yet the
             // document must count as modified.
             SendMessageW(g_state.editWindow, WM_COPY, 0, 0); // the selected "alpha" onto the clipboard
             SendCommand(IDM_PASTE);
         }},
        {"Cut", [] { SendCommand(IDM_CUT); }},
        {"Delete", [] { SendCommand(IDM_DELETE); }},
        {"Undo",
         [] {
             // An edit to undo, made while the caption is made to show the document unmodified again.
             SendMessageW(g_state.editWindow, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"x"));
             // Clearing the flag after the edit makes sure that the asterisk seen at the end comes
             // from Undo and not from the "x". Undo brings back the original text and still counts
             // as a change.
             SendMessageW(g_state.editWindow, EM_SETMODIFY, FALSE, 0);
             UpdateWindowTitle(true);
             ASSERT_EQ(WindowText(g_state.mainWindow), L"Untitled - Inkwarden");
             SendCommand(IDM_UNDO);
             ASSERT_EQ(EditText(), L"alpha beta alpha");
         }},
        {"Replace",
         [] {
             OpenFindDialog(IDM_REPLACE, L"alpha", L"gamma");
             ClickInFindDialog(IDC_FIND_REPLACE); // the selection is an occurrence: replaced
             CloseFindDialog();
         }},
        {"Replace All",
         [] {
             OpenFindDialog(IDM_REPLACE, L"alpha", L"gamma");
             ClickInFindDialog(IDC_FIND_REPLACE_ALL);
             CloseFindDialog();
         }},
        {"Cyclic Replace",
         [] {
             // The list is filled in beforehand, so the dialog needs no input and can be confirmed
             // with OK at once.
             g_state.cyclicItems = new CyclicItemList{u"alpha", u"beta"};
             DialogAnswerer answerer({{L"Cyclic Replace", [](HWND dialog) { PressButton(dialog, IDOK); }}});
             SendCommand(IDM_CYCLICREPLACE);
             ASSERT_EQ(answerer.Finish(), L"");
         }},
        {"Replace multiple at once",
         [] {
             g_state.replacePairs = new ReplacePairList{{u"beta", u"delta"}};
             DialogAnswerer answerer({{L"Replace multiple at once", [](HWND dialog) { PressButton(dialog, IDOK); }}});
             SendCommand(IDM_MULTIPLEREPLACE);
             ASSERT_EQ(answerer.Finish(), L"");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the batch lists before every case, so a list set by one case does not reach the
        // next.
        FreeBatchLists();
        Start(text, 5); // "alpha" selected
        c.edit();
        EXPECT_TRUE(SendMessageW(g_state.editWindow, EM_GETMODIFY, 0, 0));
        EXPECT_EQ(WindowText(g_state.mainWindow), L"*Untitled - Inkwarden");
    }
}

class WrappedStartTest : public MainWindowTest {
protected:
    // Sets the option before the window is made, so the edit control is created wrapped and does
    // not get there through the menu command.
    void PrepareState() override { g_state.wordWrap = 1; }
};

TEST_F(WrappedStartTest, GoToAvailableWhenStartedWithWordWrap) {
    EXPECT_FALSE(Grayed(GetMenuState(g_state.mainMenu, IDM_GOTO, MF_BYCOMMAND)));
    EXPECT_EQ(GetWindowLongW(g_state.editWindow, GWL_STYLE) & WS_HSCROLL, 0);
}

class NoStatusBarStartTest : public MainWindowTest {
protected:
    void PrepareState() override { g_state.showStatusBar = 0; }
};

TEST_F(NoStatusBarStartTest, StatusBarMadeOnFirstToggle) {
    // With the option off at the start, neither the bar nor its position text exists yet. Code
    // that reports the caret has to cope with both missing.
    EXPECT_EQ(g_state.statusBar, nullptr);
    EXPECT_STREQ(g_state.statusText, L"");
    ShowCaretPositionInStatusBar(); // goes nowhere
    SendCommand(IDM_STATUSBAR);
    ASSERT_NE(g_state.statusBar, nullptr);
    // The format takes the line first and the column second. It is filled only once there is a bar
    // to show it.
    EXPECT_STREQ(g_state.statusText, L"Line %d, column %d");
    EXPECT_EQ(StatusPartText(0), L"Line 1, column 1");
}

TEST(WaitCursor, NestedWaitsRestoreOnlyAtOutermostEnd) {
    // The cross differs from both the wait cursor and the usual arrow, so seeing it again proves
    // that the earlier cursor was restored and not some default.
    HCURSOR before = LoadCursorW(nullptr, IDC_CROSS);
    HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    SetCursor(before);
    // The depth is shared by the whole process, so a count left by an earlier test would keep the
    // outer scope from being the outermost.
    ForgetWaitCursorForTests();
    {
        WaitCursorScope outer;
        EXPECT_EQ(GetCursor(), wait);
        {
            WaitCursorScope inner;
            EXPECT_EQ(GetCursor(), wait);
        }
        EXPECT_EQ(GetCursor(), wait) << "the inner end must keep the wait cursor";
        // Two scopes were open and one has ended. Only the step from 1 to 0 puts the old cursor
        // back.
        EXPECT_EQ(WaitCursorDepthForTests(), 1);
    }
    EXPECT_EQ(GetCursor(), before);
    EXPECT_EQ(WaitCursorDepthForTests(), 0);
}

TEST(WaitCursor, AWaitForgottenBeforeItsEndRestoresNothing) {
    HCURSOR before = LoadCursorW(nullptr, IDC_CROSS);
    ForgetWaitCursorForTests();
    {
        WaitCursorScope wait;
        // The depth drops to 0 while the scope is still alive. Its destructor then has no wait
        // left to end, and must neither take the count below zero nor touch the cursor.
        ForgetWaitCursorForTests(); // as between two window tests
        SetCursor(before);
    }
    EXPECT_EQ(WaitCursorDepthForTests(), 0);
    EXPECT_EQ(GetCursor(), before);
}

} // namespace

namespace {

// An HDROP as the shell hands it over: DROPFILES, then the wide names, each NUL-terminated, and a final NUL.
HGLOBAL MakeDrop(const std::vector<std::wstring>& paths) {
    // For the paths "a" and "b" this builds a, NUL, b, NUL, NUL. The extra NUL reads as an empty
    // name, and that is how the end of the list is found.
    std::wstring names;
    for (const std::wstring& path : paths)
        names += path + L'\0';
    names += L'\0';
    // GHND gives a movable block filled with zeros, so the drop point and the other fields not set
    // below are zero.
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + names.size() * sizeof(wchar_t));
    GlobalLockGuard lock = LockGlobal(memory);
    auto* drop = static_cast<DROPFILES*>(lock.get().pointer);
    // An offset in bytes from the start of the structure, not a pointer. The names follow directly
    // behind it.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    memcpy(drop + 1, names.data(), names.size() * sizeof(wchar_t));
    // The guard unlocks the block on return. This function does not free it, so the handle passes
    // to the caller.
    return memory;
}

using MainWindowMessagesTest = MainWindowTest;

TEST_F(MainWindowMessagesTest, DroppingThreeFilesOpensOnlyTheFirst) {
    std::wstring folder = MakeTempFolder();
    std::vector<std::wstring> paths;
    for (const wchar_t* name : {L"first.txt", L"second.txt", L"third.txt"}) {
        std::wstring path = folder + L"\\" + name;
        // A share mode of 0 lets nobody else open the file while this handle is open, hence the
        // reset below before the drop is sent.
        KernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file);
        // The first two letters of the name tell the files apart: "fi", "se" and "th". The text
        // found in the window thus shows which file was opened.
        std::string content = std::string("text of ") + static_cast<char>(name[0]) + static_cast<char>(name[1]);
        DWORD written = 0;
        WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        file.reset();
        paths.push_back(path);
    }
    SendMessageW(g_state.mainWindow, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths)), 0);
    PumpMessages();
    EXPECT_EQ(EditText(), L"text of fi");
    EXPECT_STREQ(g_state.filePath, paths[0].c_str());
    EXPECT_EQ(WindowText(g_state.mainWindow), L"first.txt - Inkwarden");
    RemoveFolderTree(folder);
}

TEST_F(MainWindowMessagesTest, CloseWithChangesCancelKeepsWindowNoCloses) {
    TypeKey('A', L'a');
    HWND window = g_state.mainWindow;
    {
        // The save question is modal, so its answerer is set up before WM_CLOSE is sent. The block
        // ends this answerer before the next one is made.
        DialogAnswerer answerer({{L"Inkwarden", [](HWND box) { PressButton(box, IDCANCEL); }}});
        SendMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_EQ(answerer.Finish(), L"");
    }
    EXPECT_TRUE(IsWindow(window)) << "Cancel keeps the window";
    EXPECT_EQ(EditText(), L"a");
    {
        DialogAnswerer answerer({{L"Inkwarden", [](HWND box) { PressButton(box, IDNO); }}});
        SendMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_EQ(answerer.Finish(), L"");
    }
    EXPECT_FALSE(IsWindow(window)) << "No closes without saving";
}

TEST_F(MainWindowMessagesTest, EndSessionAnswerFollowsSaveQuestion) {
    // An unmodified document raises no question, so no answerer is needed for this first call.
    EXPECT_EQ(SendMessageW(g_state.mainWindow, WM_QUERYENDSESSION, 0, 0), TRUE) << "nothing to save";
    TypeKey('A', L'a');
    DialogAnswerer answerer({{L"Inkwarden", [](HWND box) { PressButton(box, IDCANCEL); }}});
    // FALSE asks Windows not to end the session. Cancel must lead to this answer, just as it keeps
    // the window open on WM_CLOSE.
    EXPECT_EQ(SendMessageW(g_state.mainWindow, WM_QUERYENDSESSION, 0, 0), FALSE);
    ASSERT_EQ(answerer.Finish(), L"");
    EXPECT_TRUE(IsWindow(g_state.mainWindow)) << "the window is not destroyed here";
}

TEST_F(MainWindowMessagesTest, FocusGoesToEditControl) {
    // The message is sent directly, so the window need not be in the foreground. GetFocus reports
    // the focus of the calling thread, which is enough to see it passed on.
    SendMessageW(g_state.mainWindow, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(GetFocus(), g_state.editWindow);
}

} // namespace
