#pragma once
// The main window's procedure and its command table.
#include <windows.h>

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the command with this id; any id outside the table does nothing. Returns whether the id is a command.
bool DispatchCommand(UINT id);

// Sets the checked and grayed states of the items of a popup menu that is about to open.
void UpdatePopupMenuStates(HMENU popup);
