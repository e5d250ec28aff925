#pragma once
// The request of the Find and Replace dialogs as the state record holds it and "commdlg_FindReplace" carries
// it: FINDREPLACEW followed by the program's own word, nonzero when the search text is a regular expression.
#include <windows.h>
#include <commdlg.h>

struct FindReplaceRequest : FINDREPLACEW {
    LONG useRegex;
};
