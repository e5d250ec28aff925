#pragma once
// Saving a document so that no failure can leave a half-written file behind.
#include <windows.h>

#include <cstdint>

// Writes length units of text (CR LF line breaks) to path in the encoding and line ending. The new content
// goes to a temporary file in the same folder, is flushed to disk, takes over the original's attributes,
// creation time and access rules, and then replaces the original in one rename (MoveFileExW). On failure the original
// is as it was, the temporary file is gone and the last-error code says why. A file with more than one name, or one
// whose folder refuses a temporary file, is written in place so that it keeps its identity. An empty text gives a file
// of 0 bytes. No message is shown.
bool SaveTextFileSafely(const wchar_t* path, const wchar_t* text, uint32_t length, int encoding, int lineEnding);

// The temporary file's name for path: "<path>.~ink<8 hex digits>.tmp", or "<folder>\~ink<8 hex>.tmp" when
// that is too long. False (ERROR_FILENAME_EXCED_RANGE) when neither fits in MAX_PATH units.
bool TemporaryNameBeside(const wchar_t* path, uint32_t tag, wchar_t (&name)[MAX_PATH]);
