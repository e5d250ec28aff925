#pragma once
// The three-part status bar: the caret position, the line ending and the encoding of the document.
#include <windows.h>

// Creates the status bar on first need, shows or hides it by showStatusBar, lays the window out and
// refreshes all three parts.
void UpdateStatusBar();
void ToggleStatusBar();
// Sets the part edges for the status bar's width at the window's DPI.
void LayoutStatusBarParts();
// The status bar draws with the system's status font, made for the screen's DPI: at another DPI it gets the
// same font made for that one (owned in statusFont).
void ApplyStatusBarFontDpi(UINT dpi);

// Part 0: "Line %d, column %d" for the caret.
void ShowCaretPositionInStatusBar();
// All three parts: the caret position, the name of lineEnding and the name of fileEncoding (none for
// kNoEncoding). Whoever changes the document or its format calls this.
void ShowStatusBarParts();
