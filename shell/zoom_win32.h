#pragma once
// Zoom of the edit font: View > Zoom, its keys and Ctrl with the mouse wheel. Only the font the edit control
// draws with changes; the point size stored, printing and the dialogs keep the user's size. The zoom is not
// stored: every start is at 100 %.
#include <windows.h>

void ZoomInCommand();
void ZoomOutCommand();
void RestoreDefaultZoomCommand();
// WM_MOUSEWHEEL with Ctrl held: delta as the message carries it (a multiple or a part of WHEEL_DELTA).
void ZoomByWheel(int delta);
// Sets the zoom (held within its limits): the edit font is made again at it, the caret, the selection and
// the first line in view stay, and the status bar shows it.
void SetZoom(int percent);
