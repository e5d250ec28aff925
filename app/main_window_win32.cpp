#include "app/main_window_win32.h"

#include <shellapi.h>

#include "batch/batch_dialogs.h"
#include "document/file_commands_win32.h"
#include "document/file_dialogs_win32.h"
#include "document/outside_changes_win32.h"
#include "document/recovery_commands_win32.h"
#include "print/print_commands.h"
#include "resources/resource.h"
#include "search/find_dialogs_win32.h"
#include "search/find_replace_win32.h"
#include "settings/settings_store_win32.h"
#include "shell/display_scale_win32.h"
#include "shell/edit_control_win32.h"
#include "shell/editing_commands_win32.h"
#include "shell/editor_state_win32.h"
#include "shell/handles_win32.h"
#include "shell/status_bar_win32.h"
#include "shell/zoom_win32.h"

namespace {
struct CommandEntry {
    UINT id;
    void (*run)();
};

void SaveAsFromMenu() {
    SaveAsCommand();
}
void FindNextDown() {
    OnFindNextCommand(true);
}
void FindNextUp() {
    OnFindNextCommand(false);
}

constexpr CommandEntry kCommands[] = {
    {IDM_NEW, NewCommand},
    {IDM_NEWWINDOW, NewWindowCommand},
    {IDM_OPEN, OpenCommand},
    {IDM_SAVE, SaveCommand},
    {IDM_SAVEAS, SaveAsFromMenu},
    {IDM_PRINT, PrintCommand},
    {IDM_PAGESETUP, PageSetupCommand},
    {IDM_EXIT, ExitCommand},
    {IDM_UNDO, UndoCommand},
    {IDM_CUT, CutCommand},
    {IDM_COPY, CopyCommand},
    {IDM_PASTE, PasteCommand},
    {IDM_DELETE, DeleteCommand},
    {IDM_SELECTALL, SelectAllCommand},
    {IDM_TIMEDATE, InsertTimeDate},
    {IDM_WORDWRAP, ToggleWordWrap},
    {IDM_FIND, OnFindCommand},
    {IDM_FINDNEXT, FindNextDown},
    {IDM_REPLACE, OnReplaceCommand},
    {IDM_GOTO, GoToLineCommand},
    {IDM_FINDPREVIOUS, FindNextUp},
    {IDM_OPENREADME, OpenReadmeCommand},
    {IDM_ABOUT, AboutCommand},
    {IDM_FONT, FontCommand},
    {IDM_STATUSBAR, ToggleStatusBar},
    {IDM_ZOOMIN, ZoomInCommand},
    {IDM_ZOOMOUT, ZoomOutCommand},
    {IDM_ZOOMRESET, RestoreDefaultZoomCommand},
    {IDM_CYCLICREPLACE, CyclicReplaceCommand},
    {IDM_GENERATEGUID, GenerateGuidCommand},
    {IDM_MULTIPLEREPLACE, MultipleReplaceCommand},
};

// Set once the settings were saved for the end of the session, after which the process is ended at any moment.
bool g_settingsSavedForSessionEnd;

// WM_CREATE: the window may have been made on a monitor of another DPI than the screen's the settings were
// loaded with.
void AdoptMainWindowDpi(HWND window) {
    const UINT dpi = WindowDpi(window);
    if (dpi != g_state.windowDpi)
        ApplyEditFontDpi(dpi);
}

// WM_DPICHANGED: the main window moved to a monitor of another DPI; suggested is the system's rectangle.
void OnMainWindowDpiChanged(UINT dpi, const RECT& suggested) {
    ApplyEditFontDpi(dpi);
    ApplyStatusBarFontDpi(dpi);
    SetWindowPos(g_state.mainWindow, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    // The rectangle may keep the size (WM_SIZE would not come): lay the status bar out at the new DPI anyway.
    LayoutMainWindow();
}

void OnCreate(HWND window) {
    g_settingsSavedForSessionEnd = false;
    g_state.mainWindow = window;
    g_state.mainMenu = GetMenu(window);
    AdoptMainWindowDpi(window);
    DragAcceptFiles(window, TRUE);
    CreateEditControl();
    UpdateStatusBar();
    NewCommand();
}

void OnEndSession(bool ending) {
    // WM_DESTROY may never come: Windows ends the process once every window has answered.
    if (!ending || g_settingsSavedForSessionEnd)
        return;
    SaveSettings();
    g_settingsSavedForSessionEnd = true;
}

void OnDestroy() {
    CloseOwnedField<GdiObject<HFONT>>(g_state.editFont);
    CloseOwnedField<GdiObject<HFONT>>(g_state.statusFont);
    CloseOwnedField<GlobalMemory>(g_state.printerDevMode);
    CloseOwnedField<GlobalMemory>(g_state.printerDevNames);
    if (g_state.editWindow && g_state.oldEditProc)
        SetWindowLongPtrW(g_state.editWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_state.oldEditProc));
    EndRecoverySnapshots();
    if (!g_settingsSavedForSessionEnd)
        SaveSettings();
    PostQuitMessage(0);
}

void OnClose(HWND window) {
    if (CloseDocument())
        DestroyWindow(window);
}

void OnCommand(WPARAM wParam) {
    const bool textChanged = HIWORD(wParam) == EN_CHANGE;
    if (textChanged)
        NoteDocumentChangeForRecovery();
    DispatchCommand(LOWORD(wParam));
    // Menu commands, accelerators, their dialogs and the edit control's own notifications alike.
    RequestEditStateRefresh(textChanged ? EditChange::Text : EditChange::Command);
}

void OnTimer(UINT_PTR id) {
    if (id == kRefreshTimerId)
        RefreshEditState();
    else
        OnRecoveryTimer(id);
}

void SetItemGrayed(HMENU popup, UINT id, bool grayed) {
    EnableMenuItem(popup, id, MF_BYCOMMAND | (grayed ? MF_GRAYED : MF_ENABLED));
}
} // namespace

bool DispatchCommand(UINT id) {
    // The edit control's id 0 is in no entry, so its notifications run nothing.
    for (const CommandEntry& entry : kCommands) {
        if (entry.id == id) {
            entry.run();
            return true;
        }
    }
    return false;
}

void UpdatePopupMenuStates(HMENU popup) {
    // CheckMenuItem and EnableMenuItem leave items the popup does not hold untouched.
    CheckMenuItem(popup, IDM_WORDWRAP, MF_BYCOMMAND | (g_state.wordWrap ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(popup, IDM_STATUSBAR, MF_BYCOMMAND | (g_state.showStatusBar ? MF_CHECKED : MF_UNCHECKED));
    HWND edit = g_state.editWindow;
    bool canUndo = edit && SendMessageW(edit, EM_CANUNDO, 0, 0) != 0;
    SetItemGrayed(popup, IDM_UNDO, !canUndo);
    SetItemGrayed(popup, IDM_PASTE, !IsClipboardFormatAvailable(CF_TEXT));
    DWORD start = 0, end = 0;
    if (edit)
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    bool emptySelection = start == end;
    SetItemGrayed(popup, IDM_CUT, emptySelection);
    SetItemGrayed(popup, IDM_COPY, emptySelection);
    SetItemGrayed(popup, IDM_DELETE, emptySelection);
    SetItemGrayed(popup, IDM_SELECTALL, !edit || GetWindowTextLengthW(edit) == 0);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != 0 && message == GetFindReplaceMessage()) {
        HandleFindReplaceMessage(reinterpret_cast<FindReplaceRequest*>(lParam));
        RequestEditStateRefresh(EditChange::Command);
        return 0;
    }
    switch (message) {
    case WM_CREATE: OnCreate(window); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    case WM_SIZE: LayoutMainWindow(); return 0;
    case WM_SETFOCUS:
        if (g_state.editWindow)
            SetFocus(g_state.editWindow);
        return 0;
    case WM_CLOSE: OnClose(window); return 0;
    case WM_QUERYENDSESSION: return CloseDocument() ? TRUE : FALSE;
    case WM_ENDSESSION: OnEndSession(wParam != FALSE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_COMMAND: OnCommand(wParam); return 0;
    case WM_INITMENUPOPUP: UpdatePopupMenuStates(reinterpret_cast<HMENU>(wParam)); return 0;
    case WM_DROPFILES: OpenDroppedFile(reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_DPICHANGED: OnMainWindowDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    case WM_TIMER: OnTimer(wParam); return 0;
    case WM_REFRESHEDITSTATE: OnRefreshEditStateMessage(); return 0;
    case WM_ACTIVATE: OnMainWindowActivated(window, wParam); return DefWindowProcW(window, message, wParam, lParam);
    case WM_CHECKFILECHANGES: CheckFileChangedOutside(); return 0;
    case WM_MOUSEWHEEL:
        // The edit control takes the wheel with Ctrl itself; this is the wheel over the rest of the window.
        if (!(GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL))
            return DefWindowProcW(window, message, wParam, lParam);
        ZoomByWheel(GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}
