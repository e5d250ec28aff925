#pragma once
// The user's settings in HKEY_CURRENT_USER\Software\Ambervane\Inkwarden: read once at start-up,
// written once when the main window is destroyed.
#include <windows.h>

void LoadSettings(WINDOWPLACEMENT* placement);
void SaveSettings();

// Reads one value of the expected type into destination (size bytes at most); the bytes past what the
// registry returned are left as they were. False when the value is missing, too large or of another type.
bool ReadRegistryValue(HKEY key, const wchar_t* name, DWORD expectedType, void* destination, DWORD size);
