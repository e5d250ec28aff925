/*
 * Answers the file-name questions by passing them straight to Win32; a build links either this
 * definition of PlatformFileQueries or the portable one.
 */
#include "document/file_queries.h"

#include <windows.h>

namespace {

struct Win32FileQueries final : FileQueries {
    bool HasAttributes(const char16_t* path) const override {
        // The cast keeps the units as they are, since wchar_t is 16 bits wide on Windows.
        return GetFileAttributesW(reinterpret_cast<const wchar_t*>(path)) != INVALID_FILE_ATTRIBUTES;
    }
    uint32_t FullPath(const char16_t* name, char16_t* out, uint32_t capacity) const override {
        return GetFullPathNameW(reinterpret_cast<const wchar_t*>(name), capacity, reinterpret_cast<wchar_t*>(out),
                                nullptr);
    }
};

} // namespace

const FileQueries& PlatformFileQueries() {
    static const Win32FileQueries queries;
    return queries;
}
