#include "shell/edit_control.h"

#include <commctrl.h>

#include "shell/display_scale.h"
#include "shell/display_scale_win32.h"
#include "shell/editor_state.h"
#include "shell/handles.h"
#include "shell/messages.h"
#include "shell/strings.h"
#include "resources/resource.h"

int waitCursorDepth;
HCURSOR savedCursor;
HCURSOR waitCursorHandle;

namespace {
constexpr int kStatusTextCapacity = 260;
constexpr int kStatusNameCapacity = 128;
constexpr int kCaptionCapacity = 255;

void SetStatusPart(int part, const wchar_t* text) {
    if (g_state.statusBar)
        SendMessageW(g_state.statusBar, SB_SETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
}

void ShowStatusName(int part, UINT id) {
    wchar_t name[kStatusNameCapacity] = {};
    LoadResourceString(id, name, kStatusNameCapacity);
    SetStatusPart(part, name);
}

// The virtual-key codes for left, up, right and down are consecutive, 0x25 to 0x28, so one range
// covers all four.
bool IsArrowKey(WPARAM key) {
    return key >= VK_LEFT && key <= VK_DOWN;
}
} // namespace

void CreateEditControl() {
    HeapBlock savedText;
    bool wasModified = false;
    if (g_state.editWindow) {
        int length = GetWindowTextLengthW(g_state.editWindow);
        if (length > 0) {
            savedText = HeapBlock((static_cast<size_t>(length) + 1) * sizeof(wchar_t));
            if (!savedText) {
                // HeapAlloc without exceptions sets no error code of its own.
                SetLastError(ERROR_NOT_ENOUGH_MEMORY);
                ShowLastError();
                return;
            }
            GetWindowTextW(g_state.editWindow, savedText.as<wchar_t>(), length + 1);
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
        SetWindowTextW(g_state.editWindow, savedText.as<wchar_t>());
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

void SetEditFont(HFONT font) {
    HFONT previous = g_state.editFont;
    g_state.editFont = font;
    if (g_state.editWindow)
        SendMessageW(g_state.editWindow, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (previous)
        DeleteObject(previous);
}

LRESULT CALLBACK EditControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
        // Before the control handles the key: key-down shows the old state, key-up the new one.
        if (!IsArrowKey(wParam))
            UpdateWindowTitle(false);
        ShowCaretPositionInStatusBar();
        break;
    case WM_LBUTTONUP: ShowCaretPositionInStatusBar(); break;
    default: break;
    }
    // oldEditProc is null until the subclassing call has returned, and DefWindowProcW serves for
    // that time. CallWindowProcW is needed because the stored value can be a special handle
    // instead of a plain function address.
    WNDPROC previous = g_state.oldEditProc ? g_state.oldEditProc : DefWindowProcW;
    return CallWindowProcW(previous, window, message, wParam, lParam);
}

void ShowCaretPositionInStatusBar() {
    if (!g_state.editWindow)
        return;
    DWORD start = 0;
    SendMessageW(g_state.editWindow, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    LRESULT line = SendMessageW(g_state.editWindow, EM_LINEFROMCHAR, start, 0);
    LRESULT lineStart = SendMessageW(g_state.editWindow, EM_LINEINDEX, line, 0);
    int column = lineStart < 0 ? 1 : static_cast<int>(start - lineStart + 1);
    wchar_t text[kStatusTextCapacity];
    FormatBounded(text, kStatusTextCapacity, g_state.statusText, static_cast<int>(line + 1), column);
    SetStatusPart(0, text);
}

void UpdateStatusBar() {
    if (g_state.showStatusBar && !g_state.statusBar) {
        g_state.statusBar =
            CreateStatusWindowW(WS_CHILD | SBARS_SIZEGRIP | CCS_BOTTOM, nullptr, g_state.mainWindow, IDC_STATUSBAR);
        if (!g_state.statusBar) {
            ShowLastError();
            return;
        }
        LoadResourceString(IDS_STATUS_POSITION, g_state.statusText, kStatusTextCapacity - 1);
        if (g_state.windowDpi != ScreenDpi())
            ApplyStatusBarFontDpi(g_state.windowDpi);
    }
    SendMessageW(g_state.mainWindow, WM_SIZE, SIZE_RESTORED, 0);
    if (!g_state.statusBar)
        return;
    ShowWindow(g_state.statusBar, g_state.showStatusBar ? SW_SHOWNOACTIVATE : SW_HIDE);
    ShowCaretPositionInStatusBar();
    if (g_state.lineEnding >= 0 && g_state.lineEnding < kLineEndingCount)
        ShowStatusName(1, IDS_LINE_ENDING_FIRST + g_state.lineEnding);
    if (g_state.fileEncoding >= 0 && g_state.fileEncoding < kEncodingCount)
        ShowStatusName(2, IDS_ENCODING_FIRST + g_state.fileEncoding);
    else
        SetStatusPart(2, L"");
}

void LayoutStatusBarParts() {
    if (!g_state.statusBar)
        return;
    RECT client{};
    GetClientRect(g_state.statusBar, &client);
    StatusBarEdges parts = ComputeStatusBarEdges(client.right - client.left, static_cast<int32_t>(g_state.windowDpi));
    SendMessageW(g_state.statusBar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts.edges));
}

void LayoutMainWindow() {
    RECT client{};
    GetClientRect(g_state.mainWindow, &client);
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    if (g_state.showStatusBar && g_state.statusBar) {
        // On WM_SIZE the bar fits itself to its parent, so its rectangle is read only afterwards.
        // A client area 600 high with a bar of 22 leaves 578 for the edit control.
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
    // Flipped first, because CreateEditControl chooses the styles from it. While lines wrap, the
    // control numbers them as displayed, and Go To is grayed.
    g_state.wordWrap = !g_state.wordWrap;
    EnableMenuItem(g_state.mainMenu, IDM_GOTO, MF_BYCOMMAND | (g_state.wordWrap ? MF_GRAYED : MF_ENABLED));
    CreateEditControl();
    UpdateStatusBar();
}

void ToggleStatusBar() {
    g_state.showStatusBar = !g_state.showStatusBar;
    UpdateStatusBar();
}

void UpdateWindowTitle(bool force) {
    int marker = g_state.editWindow && SendMessageW(g_state.editWindow, EM_GETMODIFY, 0, 0) != 0 ? 1 : 0;
    if (!force && marker == g_state.titleModified)
        return;
    g_state.titleModified = marker;

    wchar_t program[kCaptionCapacity];
    LoadResourceString(IDS_PROGRAM_NAME, program, kCaptionCapacity);
    wchar_t name[kCaptionCapacity];
    if (g_state.fileTitle[0])
        CopyBounded(name, kCaptionCapacity, g_state.fileTitle);
    else
        LoadResourceString(IDS_UNTITLED, name, kCaptionCapacity);
    wchar_t caption[kCaptionCapacity];
    FormatBounded(caption, kCaptionCapacity, L"%s%s - %s", marker ? L"*" : L"", name, program);
    SetWindowTextW(g_state.mainWindow, caption);
}

void RefreshEditState() {
    UpdateWindowTitle(false);
    ShowCaretPositionInStatusBar();
}

void SetWaitCursor(bool on) {
    if (on) {
        if (waitCursorDepth++ == 0) {
            if (!waitCursorHandle)
                waitCursorHandle = LoadCursorW(nullptr, IDC_WAIT);
            savedCursor = SetCursor(waitCursorHandle);
        } else {
            SetCursor(waitCursorHandle);
        }
        return;
    }
    if (waitCursorDepth <= 0)
        return; // an unpaired end: nothing to restore
    if (--waitCursorDepth == 0)
        SetCursor(savedCursor);
}
