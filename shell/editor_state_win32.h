#pragma once
// The one process-wide state record. Every subsystem reads and writes its fields directly. It holds the types
// of the base by value and names those of the subsystems above it, which it owns through pointers, only.
#include <windows.h>

#include "shell/find_replace_request_win32.h"
#include "shell/shell_rules.h"
#include "shell/text_format.h"

struct CyclicItemList;  // batch/replacement_lists.h
struct ReplacePairList; // batch/replacement_lists.h
struct PrintJob;        // print/print_job_win32.h

struct EditorState {
    HINSTANCE instance;
    HWND mainWindow;
    HWND findDialog;
    HWND editWindow;
    HWND statusBar;
    HFONT editFont;
    HMENU mainMenu;
    HGLOBAL printerDevMode;
    HGLOBAL printerDevNames;
    LOGFONTW logFont;    // its height made for windowDpi from fontPointSize
    int fontPointSize;   // tenths of a point, as loaded or chosen; the same on every monitor
    UINT windowDpi;      // the DPI of the main window (the screen's before it exists)
    HFONT statusFont;    // the status bar's font after a DPI change, null before
    int zoomPercent;     // the edit font's zoom: 100 at every start, never stored
    WheelZoom zoomWheel; // the part of a wheel notch turned with Ctrl held so far
    int wordWrap;
    int showStatusBar;
    wchar_t findText[512];
    wchar_t replaceText[512];
    wchar_t filePath[MAX_PATH];
    wchar_t fileTitle[MAX_PATH];
    wchar_t fileFilter[512];
    int printMargins[4]; // left, top, right, bottom
    wchar_t headerTemplate[260];
    wchar_t footerTemplate[260];
    wchar_t statusText[260];
    int fileEncoding; // a TextEncoding, or kNoEncoding
    int lineEnding;   // a LineEnding
    FindReplaceRequest findReplace;
    WNDPROC oldEditProc;
    int titleModified;
    CyclicItemList* cyclicItems;
    ReplacePairList* replacePairs;
    HANDLE printThread;
    PrintJob* currentPrintJob;
    wchar_t pageTemplate[64];
    int recoverySnapshots; // "fRecovery": snapshots of unsaved text are written while the document is modified
};

extern EditorState g_state;

// Clears the record and sets what start-up sets before anything else touches it.
void ResetEditorState(HINSTANCE instance);
