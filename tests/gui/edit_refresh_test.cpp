// When the caret position, the caption's marker and the Find items follow the edit control: once a burst
// of real keyboard input has been handled, not once per key or notification, and never later than the
// moment the queue is empty.
#include "gui_harness.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "resources/resource.h"
#include "shell/edit_control_win32.h"
#include "shell/editor_state_win32.h"

namespace {

// Counts what is written into the status bar's position part while it lives.
class PositionWrites {
public:
    PositionWrites() {
        count_ = 0;
        previous_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(g_state.statusBar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Counting)));
    }
    ~PositionWrites() { SetWindowLongPtrW(g_state.statusBar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_)); }
    PositionWrites(const PositionWrites&) = delete;
    PositionWrites& operator=(const PositionWrites&) = delete;
    int Count() const { return count_; }

private:
    static LRESULT CALLBACK Counting(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == SB_SETTEXTW && LOBYTE(wParam) == 0)
            ++count_;
        return CallWindowProcW(previous_, window, message, wParam, lParam);
    }
    static inline int count_ = 0;
    static inline WNDPROC previous_ = nullptr;
};

class EditRefreshTest : public MainWindowTest {
protected:
    // The keyboard's input goes to the focused window of the foreground window: the main window is shown
    // and brought there, its edit control focused.
    void Focus(HWND top, HWND target) {
        ShowWindow(top, SW_SHOW);
        SetForegroundWindow(top);
        SetFocus(target);
        PumpMessages();
        ASSERT_EQ(GetForegroundWindow(), top);
        ASSERT_EQ(GetFocus(), target);
    }
    // Presses and releases each key as the keyboard does: all of it is in the input queue when this returns.
    static void SendKeys(const std::vector<WORD>& keys) {
        std::vector<INPUT> input;
        for (WORD key : keys) {
            INPUT press{};
            press.type = INPUT_KEYBOARD;
            press.ki.wVk = key;
            input.push_back(press);
            press.ki.dwFlags = KEYEVENTF_KEYUP;
            input.push_back(press);
        }
        ASSERT_EQ(SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT)), input.size());
        ASSERT_NE(HIWORD(GetQueueStatus(QS_KEY)), 0) << "the keys wait in the queue";
    }
};

// The burst of 40 keys makes some 200 requests (two key messages, a character and its edit's notifications
// for each); the position part is written once, after the last key, and shows where the burst ended.
TEST_F(EditRefreshTest, ABurstOfKeysIsShownOnceTheQueueIsEmpty) {
    SetEditText(L"one\r\n");
    Focus(g_state.mainWindow, g_state.editWindow);
    SendMessageW(g_state.editWindow, EM_SETSEL, 5, 5);
    PositionWrites writes;
    SendKeys(std::vector<WORD>(40, 'A'));
    PumpMessages();
    EXPECT_EQ(EditText(), L"one\r\n" + std::wstring(40, L'a'));
    EXPECT_EQ(StatusPartText(0), L"Line 2, column 41");
    EXPECT_EQ(writes.Count(), 1);
    EXPECT_EQ(WindowText(g_state.mainWindow), L"*Untitled - Inkwarden");
    EXPECT_EQ(GetMenuState(g_state.mainMenu, IDM_FINDNEXT, MF_BYCOMMAND) & MF_GRAYED, 0u) << "Find Next enabled";
}

// A refresh that finds neither the text nor the selection changed writes nothing: arrow keys against the end
// of the text, a release of the mouse button that leaves the caret, a command that moves nothing.
TEST_F(EditRefreshTest, NothingIsWrittenWhenNeitherTextNorSelectionChanged) {
    SetEditText(L"abc\r\ndef");
    SendMessageW(g_state.editWindow, EM_SETSEL, 8, 8);
    TypeKey(VK_RIGHT);
    ASSERT_EQ(StatusPartText(0), L"Line 2, column 4");
    PositionWrites writes;
    for (int k = 0; k < 5; ++k)
        TypeKey(VK_RIGHT);
    SendMessageW(g_state.editWindow, WM_LBUTTONUP, 0, 0);
    SendCommand(IDM_COPY);
    EXPECT_EQ(writes.Count(), 0);
    TypeKey(VK_LEFT);
    EXPECT_EQ(StatusPartText(0), L"Line 2, column 3");
    EXPECT_EQ(writes.Count(), 1);
}

// An edit before the caret that leaves the selection start at the same offset moves it to another line: the
// position is counted again.
TEST_F(EditRefreshTest, AnEditBeforeTheCaretIsCountedAgain) {
    for (int wrapped : {0, 1}) {
        SCOPED_TRACE(wrapped ? "word wrap" : "no word wrap");
        if (g_state.wordWrap != wrapped)
            SendCommand(IDM_WORDWRAP);
        SetEditText(L"abc\r\ndef");
        SendMessageW(g_state.editWindow, EM_SETSEL, 5, 5);
        TypeKey(VK_RIGHT);
        TypeKey(VK_LEFT);
        ASSERT_EQ(StatusPartText(0), L"Line 2, column 1");
        SendMessageW(g_state.editWindow, EM_SETSEL, 0, 3);
        SendMessageW(g_state.editWindow, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"a\r\n"));
        SendMessageW(g_state.editWindow, EM_SETSEL, 5, 5);
        PumpMessages();
        EXPECT_EQ(StatusPartText(0), L"Line 3, column 1");
    }
}

// A refresh asked for while keys wait, keys that then go to another window and ask for nothing themselves:
// the refresh timer, which comes once the queue is empty, makes it.
TEST_F(EditRefreshTest, InputForAnotherWindowDoesNotLoseTheRefresh) {
    SetEditText(L"one\r\ntwo");
    struct OtherWindow {
        HWND window = CreateWindowExW(0, L"EDIT", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                      nullptr, g_state.instance, nullptr);
        ~OtherWindow() { DestroyWindow(window); }
    } other;
    ASSERT_NE(other.window, nullptr);
    Focus(other.window, other.window);
    SendKeys({'X', 'Y', 'Z'});
    // The caret moved while those keys wait.
    SendMessageW(g_state.editWindow, EM_SETSEL, 7, 7);
    SendMessageW(g_state.editWindow, WM_KEYUP, VK_RIGHT, 0xC0000001);
    const DWORD deadline = GetTickCount() + 5000;
    while (StatusPartText(0) != L"Line 2, column 3" && GetTickCount() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        PumpMessages();
    }
    EXPECT_EQ(StatusPartText(0), L"Line 2, column 3");
    EXPECT_EQ(WindowText(other.window), L"xyz") << "the keys went to the other window";
}

} // namespace
