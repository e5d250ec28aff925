#pragma once
// The working records and dialog procedures of Cyclic Replace and Replace multiple at once.
#include <windows.h>

#include <string>
#include <vector>

#include "batch/cyclic_replacement.h"
#include "batch/replacement_lists.h"

// One run of Cyclic Replace: made by the command, shared by dialogs IDD_CYCLIC_REPLACE and IDD_ADD_ITEM, dropped when it returns.
struct CyclicReplaceData {
    CyclicItemList items;
    int matchCase;
    int wholeWord;
    std::u16string newItem;
    std::u16string pattern;
    std::u16string replacement;
    std::vector<BatchLiteral> literals; // the pattern's find texts as plain text, for the batch run
};

// One run of Replace multiple at once: made by the command, shared by dialogs IDD_MULTIPLE_REPLACE and IDD_ADD_PAIR.
struct MultipleReplaceData {
    ReplacePairList pairs;
    int matchCase;
    int wholeWord;
    std::u16string newFind;
    std::u16string newReplace;
    std::u16string pattern;
    std::u16string replacement;
    std::vector<BatchLiteral> literals; // the pattern's find texts as plain text, for the batch run
};

INT_PTR CALLBACK CyclicReplaceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AddItemDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK MultipleReplaceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK AddPairDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
