#pragma once
// File > Open and File > Save As with the encoding and line-ending selectors.
#include <windows.h>

void OpenCommand();
bool SaveAsCommand(); // true when the document was saved under the chosen name

// The Save As dialog's hook on child template 516: fills lists 517 and 518 and reads them back on
// CDN_FILEOK, where a choice of ANSI that would lose characters is asked about first; declined, the name is
// refused (DWLP_MSGRESULT 1) and the dialog stays open. Returns 0 otherwise.
UINT_PTR CALLBACK EncodingDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
