#pragma once
// The commands that act on the edit control or on the program itself.
#include <windows.h>

#include <cstdint>

// The record handed to the Go To dialog.
struct GoToLineRequest {
    uint32_t line;      // in: 1-based line of the selection start; out: the line chosen
    uint32_t lineCount; // in: EM_GETLINECOUNT
};

// The request of the open Go To dialog (set on WM_INITDIALOG).
extern GoToLineRequest* goToLineRequest;

void ExitCommand();
void UndoCommand();
void CutCommand();
void CopyCommand();
void PasteCommand();
void DeleteCommand();
void SelectAllCommand();
void InsertTimeDate();
void GenerateGuidCommand();
void GoToLineCommand();
INT_PTR CALLBACK GoToLineDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void FontCommand();
void NewWindowCommand();
void OpenReadmeCommand();
void AboutCommand();

// The README path chosen by Open README (ReadmePathFor, on the file system) into buffer. Returns false when no
// candidate fits in `capacity` units (the buffer then holds the empty string).
bool ChooseReadmePath(const wchar_t* programPath, const wchar_t* name, wchar_t* buffer, int capacity);
