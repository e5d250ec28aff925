#pragma once
// The user's settings in HKEY_CURRENT_USER\Software\Ambervane\Inkwarden: read once at start-up,
// written once when the main window is destroyed.
#include <windows.h>

void LoadSettings(WINDOWPLACEMENT* placement);
void SaveSettings();
