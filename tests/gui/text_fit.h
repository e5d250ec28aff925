#pragma once
// The "text fits" check of the window-side tests: every static text, button, check box, radio button and
// group box of a dialog is measured with the control's own font and the drawing rules of its kind, and must
// fit inside the control; every control must lie inside its dialog. Works from any thread of the process
// (the DialogAnswerer's helper measures a modal dialog while the test thread runs its loop).
#include <windows.h>

#include <string>
#include <vector>

struct TextOverflow {
    std::wstring dialog; // the name the test gave the dialog
    int controlId;
    std::wstring text;  // what was measured; for a control outside its dialog, its own text
    int overflowX;      // pixels missing across (0: fits)
    int overflowY;      // pixels missing down (0: fits)
    bool outsideDialog; // the control itself reaches past its dialog's client area
    int lineWidth;      // the text on one line, in pixels (what a wider control would have to give it)
    int areaWidth;      // the width the control gives its text
};

// Every direct child of the dialog that shows text, measured with its current text.
std::vector<TextOverflow> FindTextOverflows(HWND dialog, const std::wstring& name);
// One control measured with a text that it shows at other times (set at run time, not in the template).
std::vector<TextOverflow> FindTextOverflow(HWND control, const std::wstring& name, const std::wstring& text);
// The parts of a status bar, each with its current text or with the texts the test gives for it.
std::vector<TextOverflow> FindStatusBarOverflows(HWND statusBar, const std::wstring& name,
                                                 const std::vector<std::vector<std::wstring>>& partTexts = {});

// One line per overflow, e.g. "Find, control 1040 \"Match &case\": 12 px too wide (one line 94 px, room 82)"
// (empty when nothing overflows).
std::wstring DescribeOverflows(const std::vector<TextOverflow>& overflows);

// A window's text as it answers WM_GETTEXT, sent with a time limit: works across threads, and a control
// may draw a text it keeps itself.
std::wstring SentTextOf(HWND window);

// The window's DPI as the platform reports it (the per-window function where the system has it, else the
// screen's): the measuring rules scale with it. Deliberately not the program's own helper.
UINT PlatformDpiOf(HWND window);
