#pragma once
// The document life cycle of the one window: new, open by path, save, the save question.
#include <windows.h>

void NewCommand();
void SaveCommand();
bool CloseDocument();                  // false: the user cancelled, or saving failed
bool OpenDocument(const wchar_t* path); // asks to save a modified document first
