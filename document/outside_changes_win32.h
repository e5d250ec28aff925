#pragma once
// The open file changed by another program: what the program last read or wrote of it is compared with the
// file on disk when the main window becomes active and before every save. At most one question at a time,
// none while another box or dialog is up, none for the program's own writes, nothing for an untitled document.
#include <windows.h>

#include "document/file_stamp.h"

// Posted to the main window when it becomes active: the comparison runs once the activation is done.
inline constexpr UINT WM_CHECKFILECHANGES = WM_APP + 1;

// The document's file as it was read (the stamp taken before reading) or as it was just written.
void NoteFileRead(const wchar_t* path, const FileStamp& stamp);
void NoteFileWritten(const wchar_t* path);
// The document takes this name: what was known of a file of another name is forgotten.
void ForgetFileUnlessNamed(const wchar_t* path);

// WM_ACTIVATE: when the window becomes active, posts WM_CHECKFILECHANGES to it.
void OnMainWindowActivated(HWND window, WPARAM wParam);
// WM_CHECKFILECHANGES: compares the file with what is known of it and asks or tells what a change calls for.
void CheckFileChangedOutside();
// Before a save to filePath: asks whether to overwrite a file another program changed since it was read or
// written. False when the user answers No (nothing is to be written then).
bool ConfirmOverwritingOutsideChanges();
