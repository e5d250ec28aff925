#pragma once
// The shell's recent-documents list, told from a thread of its own: SHAddToRecentDocs can take tens of
// milliseconds (a shortcut file is written), and nothing the user waits for in an open or a save depends
// on it. The paths are registered one at a time, in the order they were given.
#include <windows.h>

// Hands path to the registering thread; registers it here when there is no such thread.
void AddToRecentDocuments(const wchar_t* path);

// Waits at most timeoutMs until every path handed over is registered: before the process ends, so that
// none is lost. False when the time ran out.
bool FinishRecentDocuments(DWORD timeoutMs);
