#pragma once
// The display's DPI on the window side: where it comes from, and what follows it when it changes (the edit
// font, the status bar and the main window's rectangle).
#include <windows.h>

// The screen's DPI (LOGPIXELSY of the screen), the one DPI a system without per-window DPI has.
UINT ScreenDpi();
// The window's DPI: the per-window function where the system has it (looked up at run time, so that the
// program still starts on Windows 7), the screen's otherwise.
UINT WindowDpi(HWND window);

// Makes the edit font again at dpi from the point size the user chose, and gives it to the edit control
// (WM_SETFONT keeps its text, selection, scroll position, modified flag and undo). The point size does not
// change; when no font can be made, the control keeps the one it has.
void ApplyEditFontDpi(UINT dpi);

// The status bar draws with the system's status font, made for the screen's DPI: at another DPI it gets the
// same font made for that one (owned in statusFont).
void ApplyStatusBarFontDpi(UINT dpi);

// WM_CREATE: the window may have been made on a monitor of another DPI than the screen's the settings were
// loaded with.
void AdoptMainWindowDpi(HWND window);
// WM_DPICHANGED: the main window moved to a monitor of another DPI; suggested is the system's rectangle.
void OnMainWindowDpiChanged(UINT dpi, const RECT& suggested);
