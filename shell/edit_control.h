#pragma once
// The edit control that holds the document, the three-part status bar, the main window's layout and
// caption, the Find items' state and the nesting wait cursor.
#include <windows.h>

// Process-wide wait-cursor state shared by every command that waits (see SetWaitCursor).
extern int waitCursorDepth;
extern HCURSOR savedCursor;
extern HCURSOR waitCursorHandle;

// Creates editWindow, or re-creates it in the current wrap style keeping its text and modified flag.
void CreateEditControl();
LRESULT CALLBACK EditControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Makes font the edit control's font, owned in editFont, and deletes the one before it.
void SetEditFont(HFONT font);

// Creates the status bar on first need, shows or hides it by showStatusBar, lays the window out and
// refreshes all three parts.
void UpdateStatusBar();
void ShowCaretPositionInStatusBar();
void LayoutStatusBarParts();
void LayoutMainWindow();

// Grays Find, Find Next and Find Previous while the text is empty.
void UpdateFindMenuItems();
void ToggleWordWrap();
void ToggleStatusBar();

// Sets the caption "[*]name - Inkwarden", the marker following the edit control's modified flag. With force
// false it changes the caption only when that flag differs from titleModified; force true always rewrites
// it (the name may have changed).
void UpdateWindowTitle(bool force);

// After anything that may have changed the text or moved the selection (a command, a dialog, a notification
// of the edit control): the caption's marker and the caret position shown follow the edit control.
void RefreshEditState();

// on = true begins a wait, on = false ends one; nested waits restore the cursor only at the outermost end.
void SetWaitCursor(bool on);

// Pairs SetWaitCursor(true) with its end on every path out of a scope.
struct WaitCursorScope {
    WaitCursorScope() { SetWaitCursor(true); }
    ~WaitCursorScope() { SetWaitCursor(false); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};
