// Operations whose Parts are not built yet: each does nothing (or the least that keeps the shell
// usable) until its own piece replaces it. Remove a function here in the commit that implements it.
#include <windows.h>

#include "app/editor_state.h"
#include "batch/batch_dialogs.h"
#include "print/print_commands.h"
#include "search/find_dialogs.h"
#include "search/find_replace_win32.h"

UINT GetFindReplaceMessage() {
    static UINT id;
    if (!id)
        id = RegisterWindowMessageW(FINDMSGSTRINGW);
    return id;
}
void OnFindCommand() {}
void OnReplaceCommand() {}
void OnFindNextCommand(bool) {}
bool FindOrReplace(FindReplaceRequest*, bool, bool) { return false; }
bool ReplaceAll(FindReplaceRequest*) { return false; }
LRESULT HandleFindReplaceMessage(FindReplaceRequest*) { return 0; }
