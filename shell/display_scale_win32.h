#pragma once
// The display's DPI on the window side: where it comes from, and the system's status font made for it.
#include <windows.h>

// The screen's DPI (LOGPIXELSY of the screen), the one DPI a system without per-window DPI has.
UINT ScreenDpi();
// The window's DPI: the per-window function where the system has it (looked up at run time, so that the
// program still starts on Windows 7), the screen's otherwise.
UINT WindowDpi(HWND window);

// A system metric (a size: SM_CXVSCROLL and the like) at dpi: the per-DPI function where the system has it,
// else the screen's metric scaled from the screen's DPI.
int SystemMetricForDpi(int index, UINT dpi);

// The system's status-bar font made for dpi (the status bar's own is made for the screen's); null when it
// cannot be had. The caller owns it.
HFONT CreateStatusFontForDpi(UINT dpi);
