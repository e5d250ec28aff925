#include "shell/edit_control_win32.h"

#include <string>
#include <utility>

#include "resources/resource.h"
#include "shell/editor_state_win32.h"
#include "shell/handles_win32.h"
#include "shell/messages_win32.h"
#include "shell/shell_rules.h"
#include "shell/size_arithmetic.h"
#include "shell/status_bar_win32.h"
#include "shell/strings_win32.h"
#include "shell/zoom_win32.h"

namespace {
constexpr int kCaptionCapacity = 255;

// A refresh asked for and not made yet. The message and the timer are the window's: they go with it.
struct PendingRefresh {
    HWND postedTo = nullptr; // WM_REFRESHEDITSTATE is in the queue for this window
    HWND timerOn = nullptr;  // the refresh timer runs for this window
    bool caption = false;    // since the last refresh: something more than a caret move
    bool text = false;       // and an edit
};
PendingRefresh g_pending;

bool IsArrowKey(WPARAM key) {
    return key >= VK_LEFT && key <= VK_DOWN;
}

// What the control may have changed on this message, beyond the edits it notifies itself; false: nothing.
bool ChangeOnMessage(UINT message, WPARAM wParam, EditChange* change) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP: *change = IsArrowKey(wParam) ? EditChange::Selection : EditChange::Command; return true;
    case WM_LBUTTONUP:
    case WM_CONTEXTMENU: *change = EditChange::Selection; return true;
    case WM_MOUSEMOVE:
        *change = EditChange::Selection;
        return (wParam & MK_LBUTTON) != 0; // a drag selects
    // The whole text replaced, which a multi-line control does not notify.
    case WM_SETTEXT:
    case EM_SETHANDLE: *change = EditChange::Text; return true;
    default: return false;
    }
}
} // namespace

void CreateEditControl() {
    HeapBlock savedText;
    bool wasModified = false;
    if (g_state.editWindow) {
        int length = GetWindowTextLengthW(g_state.editWindow);
        if (length > 0) {
            savedText = AllocateHeapBlock((static_cast<size_t>(length) + 1) * sizeof(wchar_t));
            if (!savedText) {
                // HeapAlloc without exceptions sets no error code of its own.
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                ShowLastError();
                return;
            }
            GetWindowTextW(g_state.editWindow, static_cast<wchar_t*>(savedText.get()), length + 1);
        }
        wasModified = SendMessageW(g_state.editWindow, EM_GETMODIFY, 0, 0) != 0;
        if (g_state.oldEditProc)
            SetWindowLongPtrW(g_state.editWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_state.oldEditProc));
        DestroyWindow(g_state.editWindow);
        g_state.editWindow = nullptr;
        g_state.oldEditProc = nullptr;
    }

    DWORD style = WS_CHILD | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL;
    if (!g_state.wordWrap)
        style |= WS_HSCROLL | ES_AUTOHSCROLL;
    g_state.editWindow =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", nullptr, style, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, g_state.mainWindow, nullptr, g_state.instance, nullptr);
    if (!g_state.editWindow) {
        ShowLastError();
        return;
    }

    SendMessageW(g_state.editWindow, WM_SETFONT, reinterpret_cast<WPARAM>(g_state.editFont), FALSE);
    SendMessageW(g_state.editWindow, EM_LIMITTEXT, 0, 0);
    if (savedText)
        SetWindowTextW(g_state.editWindow, static_cast<wchar_t*>(savedText.get()));
    savedText.reset();
    if (wasModified)
        SendMessageW(g_state.editWindow, EM_SETMODIFY, TRUE, 0);

    g_state.oldEditProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(g_state.editWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditControlProc)));
    ShowWindow(g_state.editWindow, SW_SHOW);
    SetFocus(g_state.editWindow);
    // Posted: the layout runs once the command that re-created the control has finished.
    PostMessageW(g_state.mainWindow, WM_SIZE, SIZE_RESTORED, 0);
}

void SetEditTextBlock(HLOCAL text) {
    HWND edit = g_state.editWindow;
    LocalMemory previous(reinterpret_cast<HLOCAL>(SendMessageW(edit, EM_GETHANDLE, 0, 0)));
    SendMessageW(edit, EM_SETHANDLE, reinterpret_cast<WPARAM>(text), 0);
    if (previous.get() == text)
        previous.release(); // the control was given its own block back
}

LocalLockGuard LockEditText(HWND edit) {
    return LockLocal(reinterpret_cast<HLOCAL>(SendMessageW(edit, EM_GETHANDLE, 0, 0)));
}

void SetEditFont(HFONT font) {
    // Deleted once the control draws with the new one.
    GdiObject<HFONT> previous(std::exchange(g_state.editFont, font));
    if (g_state.editWindow)
        SendMessageW(g_state.editWindow, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void ApplyEditFontDpi(UINT dpi) {
    // The height follows the DPI even when no font can be made, so that the size saved stays the user's.
    g_state.windowDpi = dpi;
    g_state.logFont.lfHeight = PointSizeToHeight(g_state.fontPointSize, static_cast<int32_t>(dpi));
    HFONT font = CreateEditFont(g_state.logFont, g_state.fontPointSize);
    if (font)
        SetEditFont(font); // otherwise the control keeps drawing with the font it has
}

HFONT CreateEditFont(const LOGFONTW& described, int pointSize) {
    LOGFONTW zoomed = described;
    zoomed.lfHeight = ZoomedFontHeight(pointSize, static_cast<int32_t>(g_state.windowDpi), g_state.zoomPercent);
    return CreateFontIndirectW(&zoomed);
}

LRESULT CALLBACK EditControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Ctrl with the wheel zooms instead of scrolling.
    if (message == WM_MOUSEWHEEL && (GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL)) {
        ZoomByWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    }
    WNDPROC previous = g_state.oldEditProc ? g_state.oldEditProc : DefWindowProcW;
    const LRESULT result = CallWindowProcW(previous, window, message, wParam, lParam);
    // Asked for once the control has handled the message: its context menu runs a loop of its own.
    EditChange change;
    if (ChangeOnMessage(message, wParam, &change))
        RequestEditStateRefresh(change);
    return result;
}

LRESULT FirstVisibleCharacter(HWND edit) {
    const LRESULT line = SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    const LRESULT character = SendMessageW(edit, EM_LINEINDEX, line, 0);
    return character < 0 ? 0 : character;
}

void ScrollCharacterToTop(HWND edit, LRESULT character) {
    LRESULT wanted = SendMessageW(edit, EM_LINEFROMCHAR, character, 0);
    // Where a long line wraps, the position between its pieces counts to the piece before it.
    if (SendMessageW(edit, EM_LINEINDEX, wanted + 1, 0) == character)
        ++wanted;
    const LRESULT shown = SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0);
    if (wanted != shown)
        SendMessageW(edit, EM_LINESCROLL, 0, wanted - shown);
}

void LayoutMainWindow() {
    RECT client{};
    GetClientRect(g_state.mainWindow, &client);
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    if (g_state.showStatusBar && g_state.statusBar) {
        SendMessageW(g_state.statusBar, WM_SIZE, 0, 0);
        RECT bar{};
        GetWindowRect(g_state.statusBar, &bar);
        height -= bar.bottom - bar.top;
    }
    if (g_state.editWindow)
        MoveWindow(g_state.editWindow, 0, 0, width, height, TRUE);
    if (g_state.showStatusBar)
        LayoutStatusBarParts();
}

void UpdateFindMenuItems() {
    UINT state = g_state.editWindow && GetWindowTextLengthW(g_state.editWindow) > 0 ? MF_ENABLED : MF_GRAYED;
    for (UINT id : {IDM_FIND, IDM_FINDNEXT, IDM_FINDPREVIOUS})
        EnableMenuItem(g_state.mainMenu, id, MF_BYCOMMAND | state);
}

void ToggleWordWrap() {
    g_state.wordWrap = !g_state.wordWrap;
    CreateEditControl();
    UpdateStatusBar();
}

void UpdateWindowTitle(bool force) {
    int marker = g_state.editWindow && SendMessageW(g_state.editWindow, EM_GETMODIFY, 0, 0) != 0 ? 1 : 0;
    if (!force && marker == g_state.titleModified)
        return;
    g_state.titleModified = marker;

    wchar_t program[kCaptionCapacity];
    LoadResourceString(IDS_PROGRAM_NAME, program, kCaptionCapacity);
    wchar_t untitled[kCaptionCapacity];
    LoadResourceString(IDS_UNTITLED, untitled, kCaptionCapacity);
    const std::u16string text = DocumentCaption(marker != 0, Units(g_state.fileTitle), Units(untitled), Units(program));
    wchar_t caption[kCaptionCapacity];
    CopyBounded(caption, kCaptionCapacity, Wide(text.c_str()));
    SetWindowTextW(g_state.mainWindow, caption);
}

void RequestEditStateRefresh(EditChange change) {
    g_pending.caption = g_pending.caption || change >= EditChange::Command;
    g_pending.text = g_pending.text || change == EditChange::Text;
    HWND window = g_state.mainWindow;
    if (!window || g_pending.postedTo == window)
        return;
    if (!PostMessageW(window, WM_REFRESHEDITSTATE, 0, 0)) {
        RefreshEditState(); // a full queue: now rather than never
        return;
    }
    g_pending.postedTo = window;
}

void OnRefreshEditStateMessage() {
    g_pending.postedTo = nullptr;
    HWND window = g_state.mainWindow;
    if (HIWORD(GetQueueStatus(QS_KEY | QS_MOUSEBUTTON)) != 0) {
        if (g_pending.timerOn != window && SetTimer(window, kRefreshTimerId, USER_TIMER_MINIMUM, nullptr))
            g_pending.timerOn = window;
        if (g_pending.timerOn == window)
            return;
    }
    RefreshEditState();
}

void RefreshEditState() {
    if (g_pending.timerOn && g_pending.timerOn == g_state.mainWindow)
        KillTimer(g_pending.timerOn, kRefreshTimerId);
    g_pending.timerOn = nullptr;
    const bool caption = g_pending.caption;
    const bool text = g_pending.text;
    g_pending.caption = g_pending.text = false;
    // A caret move alone never touches the caption.
    if (caption)
        UpdateWindowTitle(false);
    if (text)
        UpdateFindMenuItems();
    UpdateCaretPositionInStatusBar(text);
}
