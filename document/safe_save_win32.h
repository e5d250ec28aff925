#pragma once
// Saving a document so that no failure can leave a half-written file behind.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "shell/handles_win32.h"

// Writes length units of text (CR LF line breaks) to path in the encoding and line ending. Links on the way
// are followed to the file they lead to, and stay links; a link whose target is gone is refused
// (ERROR_CANT_RESOLVE_FILENAME). The new content goes to a temporary file in the file's folder, is flushed to
// disk and replaces the original in one rename (MoveFileExW); then the original file, kept under a second
// name, takes the new content too and its name back, so that it keeps its access rules, owner, creation time
// and attributes exactly (where hard links are missing, those are carried over to the new file instead). On
// failure the original is as it was, no temporary file is left and the last-error code says why. A file with
// more than one name, or one whose folder refuses a temporary file, is written in place so that it keeps its
// identity. An empty text gives a file of 0 bytes. No message is shown.
bool SaveTextFileSafely(const wchar_t* path, const wchar_t* text, uint32_t length, int encoding, int lineEnding);

// The entries of an access list that were set on the object itself, not inherited, as a list of their own
// in *own. False when there are none (or the list cannot be read).
bool ExplicitAccessEntries(const ACL* list, std::vector<unsigned char>* own);

// The temporary file's name for path: "<path>.~ink<8 hex digits>.tmp", or "<folder>\~ink<8 hex>.tmp" when
// that is too long. False (ERROR_FILENAME_EXCED_RANGE) when neither fits in MAX_PATH units.
bool TemporaryNameBeside(const wchar_t* path, uint32_t tag, wchar_t (&name)[MAX_PATH]);

// The steps of that write, for the program's other files that must never be left torn (the recovery
// snapshots): a new temporary file beside path (CREATE_NEW, no sharing) and its name; empty on failure.
KernelHandle CreateTemporaryBeside(const wchar_t* path, wchar_t (&name)[MAX_PATH]);
// Flushes and closes the temporary file; when written is false or that fails, the file is deleted and the
// first failure's error code kept.
bool FinishTemporary(KernelHandle& file, const wchar_t* name, bool written);
// Puts the finished temporary file in place of path in one rename; on failure it is deleted, the error kept.
bool CommitTemporary(const wchar_t* name, const wchar_t* path);
