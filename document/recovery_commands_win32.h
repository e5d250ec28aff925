#pragma once
// Unsaved text that survives a crash: snapshots of the modified document taken soon after editing pauses,
// removed when they are no longer needed, and offered back at the next start.
#include <windows.h>

// %LOCALAPPDATA%\Ambervane\Inkwarden\Recovery (made by the first snapshot). False when the local application
// data folder is unknown or the path leaves no room for a snapshot's name.
bool DefaultRecoveryFolder(wchar_t (&folder)[MAX_PATH]);

// The main window's timer that takes the next snapshot.
inline constexpr UINT_PTR kRecoveryTimerId = 0x1313;

// EN_CHANGE: starts or moves the timer of the next snapshot.
void NoteDocumentChangeForRecovery();
// WM_TIMER: takes the snapshot when it is due.
void OnRecoveryTimer(UINT_PTR id);
// Hands a copy of the modified document's text to the snapshot writer; the disk work runs on its thread.
void TakeRecoverySnapshot();
// After a save, and when the document is replaced or its changes are given up: the snapshot goes.
void DiscardRecoverySnapshot();
// A normal end of the program: the snapshot goes and the writer's thread ends.
void EndRecoverySnapshots();
// Start-up without a file: offers the newest snapshot that an instance no longer running left behind.
void OfferRecovery();

// Test hook (the program never waits for its writer; the tests and the recovery benchmark do): waits until
// the snapshot being written, if any, is on disk (or dropped); false after the bound.
bool WaitForRecoverySnapshotForTests(DWORD timeoutMs);
