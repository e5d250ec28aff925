#pragma once
// The modeless Find and Replace dialogs and the commands that open them.
#include <windows.h>

#include "shell/find_replace_request_win32.h"

UINT GetFindReplaceMessage();
// Sets the shared request up for its first use: searching down in findText/replaceText, plain text; the
// wrap-around setting loaded at start-up stays.
void InitFindReplaceRequest();
// Find and Replace open their dialog or focus the open one, and offer a selection on one line as the search
// text.
void OnFindCommand();
void OnReplaceCommand();
void OnFindNextCommand(bool downward);

INT_PTR CALLBACK FindDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK ReplaceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Copies the dialog's controls into the request (the replacement text only when withReplace).
void ReadDialogFields(HWND dialog, FindReplaceRequest* request, bool withReplace);
