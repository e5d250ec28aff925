#pragma once
// The edit control that holds the document, the main window's layout and caption, and the Find items' state.
#include <windows.h>

#include "shell/handles_win32.h"

// Creates editWindow, or re-creates it in the current wrap style keeping its text and modified flag.
void CreateEditControl();
LRESULT CALLBACK EditControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Gives text (movable local memory with the text and a NUL, as ReadTextFile makes it) to the edit control,
// which owns it from then on, and frees the block the control had. The modified flag and undo are cleared.
void SetEditTextBlock(HLOCAL text);
// Locks the text block of the edit control edit (EM_GETHANDLE) for reading its units in place: the text and a
// NUL, valid until the lock ends; nothing may change the text meanwhile. Empty when the block cannot be had.
LocalLockGuard LockEditText(HWND edit);
// Makes font the edit control's font, owned in editFont, and deletes the one before it.
void SetEditFont(HFONT font);
// Makes the edit font again at dpi from the point size the user chose, and gives it to the edit control
// (WM_SETFONT keeps its text, selection, scroll position, modified flag and undo). The point size does not
// change; when no font can be made, the control keeps the one it has.
void ApplyEditFontDpi(UINT dpi);
// The font the edit control draws with for this description of pointSize tenths of a point: its height made
// for the window's DPI and the zoom. logFont itself keeps the height at 100 %, which is what is stored and
// printed. The caller owns the font; null when none can be made.
HFONT CreateEditFont(const LOGFONTW& described, int pointSize);

// The first character in view, and scrolling so that the line holding it is the first in view: with word
// wrap the text wraps into other lines once the font or the text changes, so the character, not the line
// number, is what stays.
LRESULT FirstVisibleCharacter(HWND edit);
void ScrollCharacterToTop(HWND edit, LRESULT character);

void LayoutMainWindow();

// Grays Find, Find Next and Find Previous while the text is empty.
void UpdateFindMenuItems();
void ToggleWordWrap();

// Sets the caption "[*]name - Inkwarden", the marker following the edit control's modified flag. With force
// false it changes the caption only when that flag differs from titleModified; force true always rewrites
// it (the name may have changed).
void UpdateWindowTitle(bool force);

// The main window's message for a refresh asked for, and the timer that stands in for it while input waits.
inline constexpr UINT WM_REFRESHEDITSTATE = WM_APP + 2; // WM_APP + 1 is WM_CHECKFILECHANGES
inline constexpr UINT_PTR kRefreshTimerId = 0x1314;

// What may have changed, in rising order: each refreshes what the ones before it do, and more.
enum class EditChange {
    Selection, // the caret moved (arrow keys, the mouse): the position shown
    Command,   // any other key, a command, a dialog: also the caption's marker
    Text,      // an edit: also the Find items, and the position counted anew
};

// After anything that may have changed the text or moved the selection (a key, a click, a command, a
// dialog, a notification of the edit control): asks for the caption's marker, the Find items and the caret
// position shown to follow the edit control once the queue holds no more input. However often it is asked
// for, one refresh is made for a burst (held-down keys, pasted text, the notifications of one edit).
void RequestEditStateRefresh(EditChange change);
// WM_REFRESHEDITSTATE: the refresh, unless keys or clicks are still waiting. They ask again once handled;
// the refresh timer, which comes only when the queue is empty, covers input that went to another window.
void OnRefreshEditStateMessage();
// The refresh asked for, at once: the caption's marker unless only the caret moved, the Find items when the
// text changed, and the caret position when the text or the selection changed.
void RefreshEditState();
