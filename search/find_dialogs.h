#pragma once
// The modeless Find and Replace dialogs and the commands that open them.
#include <windows.h>

UINT GetFindReplaceMessage();
void OnFindCommand();
void OnReplaceCommand();
void OnFindNextCommand(bool downward);
