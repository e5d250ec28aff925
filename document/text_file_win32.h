#pragma once
// The codec's Win32 entry points, for the file commands.
#include <windows.h>

#include <cstdint>

// Decodes the whole file into a movable local-memory block, unlocked, for EM_SETHANDLE. The encoding and
// line ending are written only on success; on failure the result is null and the last-error code says why.
HLOCAL ReadTextFile(HANDLE file, int* encoding, int* lineEnding);

// Whether the encoding holds all length units of text (only ANSI may not).
bool EncodingHoldsText(const wchar_t* text, uint32_t length, int encoding);

// Writes length units of text (CR LF line breaks) in the encoding and line ending. The file is neither
// truncated nor closed. False with the failing call's last-error code.
bool WriteTextFile(HANDLE file, const wchar_t* text, uint32_t length, int encoding, int lineEnding);
