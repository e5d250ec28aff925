#pragma once
// The document life cycle of the one window: new, open, save, save as, the save question. The Open and Save As
// dialogs (file_dialogs_win32.h) only ask; these commands decide what follows.
#include <windows.h>
#include <shellapi.h>

void NewCommand();
void OpenCommand();
void SaveCommand();
bool SaveAsCommand();                   // true when the document was saved under the chosen name
bool CloseDocument();                   // false: the user cancelled, or saving failed
bool OpenDocument(const wchar_t* path); // asks to save a modified document first; false when nothing was opened

// Stores the path (empty: untitled), derives fileTitle and adds a non-empty path to the recent documents.
void SetFilePath(const wchar_t* path);
// Reads the file at path into the edit control (creating a missing file), with the ".LOG" diary line.
void LoadFile(const wchar_t* path);
// Reads filePath again, changed by another program, with the same detection of encoding and line ending: the
// text, not modified, keeps the caret and the first line in view where it can. On failure the failure is
// shown and the document stays as it was; false then.
bool ReloadFile();
// Before a save in an encoding that cannot hold the whole text (ANSI): asks, owned by owner, whether to save
// anyway and lose the characters. True when the text fits or the user accepts the loss.
bool AcceptEncodingLoss(HWND owner, int encoding);

// Writes the edit text to filePath in fileEncoding and lineEnding; the failure is shown. Leaves the caption.
// False as well when the user declines to lose characters: nothing is written then. (Save As asks that
// question in its dialog and writes to the chosen name itself, which becomes filePath only once saved.)
bool SaveToFile();

// A path of MAX_PATH units or more cannot be kept whole in filePath: shows the message for
// ERROR_FILENAME_EXCED_RANGE (the program's "path too long") and returns true. A null path counts as too long.
bool RefuseLongPath(const wchar_t* path);
// WM_DROPFILES: opens the first dropped file and releases the drop; a name too long to keep is refused.
void OpenDroppedFile(HDROP drop);
