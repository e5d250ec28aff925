#pragma once
// The status bar: the caret position, the zoom, and the line ending and the encoding of the document.
#include <windows.h>

// Creates the status bar on first need, shows or hides it by showStatusBar, lays the window out and
// refreshes every part.
void UpdateStatusBar();
void ToggleStatusBar();
// Sets the part edges for the status bar's width at the window's DPI.
void LayoutStatusBarParts();
// The status bar draws with the system's status font, made for the screen's DPI: at another DPI it gets the
// same font made for that one (owned in statusFont).
void ApplyStatusBarFontDpi(UINT dpi);

// The position part: "Line %d, column %d" for the start of the selection: the document's line (lines end
// at CR LF, whatever word wrap shows) and the characters from that line's start, both counted from 1.
void ShowCaretPositionInStatusBar();
// The same for a refresh: nothing is asked of the control beyond the selection when neither the text nor
// the selection changed since the part was last written, and a count made on a text that has not changed
// since goes on from where it was made.
void UpdateCaretPositionInStatusBar(bool textChanged);
// The zoom part: "100%" and the like, for zoomPercent.
void ShowZoomInStatusBar();
// Every part: the caret position, the zoom, the name of lineEnding and the name of fileEncoding (none for
// kNoEncoding). Whoever changes the document or its format calls this.
void ShowStatusBarParts();
