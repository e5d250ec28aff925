#pragma once
// Bytes of a file to the text the edit control holds: the encoding and line ending are detected, the text
// is decoded to UTF-16 with NUL units turned into spaces, and every line break becomes CR LF.
#include <cstdint>

#include "document/file_access.h"
#include "shell/text_format.h"
#include "document/text_kernels.h"
#include "document/utf8_kernels.h"
#include "document/text_services.h"

// The largest data the decoded block may come from (step limits of the decoder).
inline constexpr uint64_t kLargestUtf16Data = 0x7FFFFFFD;
inline constexpr uint64_t kLargestMultibyteData = 0x3FFFFFFE;
// No file above this size can pass either limit, whatever its mark: it is refused before it is mapped.
inline constexpr uint64_t kLargestTextFile = kLargestUtf16Data + 2;

LineEnding ChooseLineEnding(const LineBreakCounts& counts);

// Decodes size bytes into a new unlocked text block (the services' kind). Null on failure, with the
// last-error code set; encoding and lineEnding are written only on success.
void* DecodeText(const TextServices& text, const uint8_t* bytes, uint64_t size, int32_t* encoding, int32_t* lineEnding);

// The same for an open file, read through a read-only view of all its bytes. The file's position is
// not moved and the file is not closed.
void* ReadTextFile(const TextServices& text, const FileAccess& files, FileRef file, int32_t* encoding,
                   int32_t* lineEnding);
