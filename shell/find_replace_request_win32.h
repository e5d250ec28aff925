#pragma once
// The request of the Find and Replace dialogs as the state record holds it and "commdlg_FindReplace" carries
// it: FINDREPLACEW followed by the program's own words.
#include <windows.h>
#include <commdlg.h>

struct FindReplaceRequest : FINDREPLACEW {
    LONG useRegex;   // nonzero: the search text is a regular expression
    LONG wrapAround; // nonzero: a search goes on from the other end; the setting "fWrapAround", loaded before
                     // the request's first use, which keeps it
};
