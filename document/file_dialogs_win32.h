#pragma once
// The platform's Open and Save As dialogs, the Save As one with the encoding and line-ending selectors. They
// only ask: File > Open and File > Save As (file_commands_win32.h) decide what follows.
#include <windows.h>

// Runs the Open dialog on name (filePath, or "*.txt"); false when it was cancelled.
bool ChooseFileToOpen(wchar_t (&name)[MAX_PATH]);

// The Save As dialog's record, handed to its hook through lCustData. In: the encoding and line ending to
// preselect, and the question asked on OK about an encoding that would lose characters (owner, encoding:
// true to take it). Out, when the dialog was confirmed: the name and the two choices.
struct SaveAsChoice {
    wchar_t name[MAX_PATH];
    int encoding;
    int lineEnding;
    bool (*acceptEncoding)(HWND owner, int encoding);
};

// Runs the Save As dialog on choice->name (filePath, or "*.txt"); false when it was cancelled. The hook writes
// the choices on a confirmed name, which the overwrite question may still cancel: they count only after true.
bool ChooseSaveAsFile(SaveAsChoice* choice);

// The Save As dialog's hook on child template IDD_SAVE_ENCODING: fills the lists IDC_SAVE_ENCODING_LIST and
// IDC_SAVE_LINE_ENDING_LIST from its record and reads them back on CDN_FILEOK, where the record's question is
// asked first; declined, the name is refused (DWLP_MSGRESULT 1) and the dialog stays open. Returns 0 otherwise.
UINT_PTR CALLBACK EncodingDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
