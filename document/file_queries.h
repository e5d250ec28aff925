#pragma once
// Seam: the two questions the program asks the file system about a name before it opens anything.
// The Win32 side asks GetFileAttributesW and GetFullPathNameW; the portable side asks POSIX.
#include <cstdint>

struct FileQueries {
    virtual ~FileQueries() = default;
    // True when the file system reports attributes for the path (a folder counts).
    virtual bool HasAttributes(const char16_t* path) const = 0;
    // GetFullPathNameW's contract: the length written (without the NUL) when it fits in capacity units
    // including the NUL; otherwise the capacity needed (NUL included) and nothing written; 0 on failure.
    virtual uint32_t FullPath(const char16_t* name, char16_t* out, uint32_t capacity) const = 0;
};

const FileQueries& PlatformFileQueries();
