#pragma once
// The steps of start-up and the message loop, in the order wWinMain runs them.
#include <windows.h>

// Makes every DLL loaded from now on come from the system folder only, never from the program's own
// folder or the current one, so a DLL planted beside a downloaded inkwarden.exe is never loaded. Runs first.
void RestrictDllSearchToSystemFolder();

// Mirrors every window of the process when the user interface language is Hebrew (1037), and only then.
void ApplyLanguageLayout(LANGID language);

// Fills fileFilter: text files, then all files, each a name and a pattern, ended by an empty string.
void BuildFileFilter();

// Registers the class "Penwick" (at most once per process). Returns false with the last error set.
bool RegisterMainWindowClass();

// Creates the main window; the window procedure sets mainWindow. Returns false when it is still null.
bool CreateMainWindow();

// Applies the stored placement (or the window's own when none is stored) in the show state that
// StartupShowCommand chooses for the show command.
void RestoreWindowPlacement(WINDOWPLACEMENT placement, int showCommand);

// Acts on the command line: opens, or offers to create, the named file. Returns true when the program
// printed the file and must end at once.
bool ActOnCommandLine(wchar_t* commandLine);

// Runs the message loop until WM_QUIT and returns its exit code.
int RunMessageLoop(HACCEL accelerators);
// One message of the loop, taken off the queue: to the open Find or Replace dialog, else to the accelerator
// table, else translated and dispatched.
void DispatchLoopMessage(MSG& message, HACCEL accelerators);

// Destroys the two batch-replacement lists.
void FreeBatchLists();
