#pragma once
// Seam: what the text codec needs from an open file, and the thread's last-error code. The Win32 side
// uses GetFileSizeEx, a read-only file mapping and WriteFile; the portable side uses POSIX descriptors.
#include <cstdint>

// An open file as the platform knows it: a HANDLE on Win32, a descriptor natively (see FileFromDescriptor).
using FileRef = void*;

struct FileAccess {
    virtual ~FileAccess() = default;
    // The full 64-bit byte count. False: the last-error code tells why.
    virtual bool GetSize(FileRef file, uint64_t* size) const = 0;
    // A read-only view of the file's first size bytes (size > 0). Null: the last-error code tells why.
    virtual const uint8_t* MapView(FileRef file, uint64_t size) const = 0;
    virtual void UnmapView(const uint8_t* view, uint64_t size) const = 0;
    // Writes all count bytes at the file's position. False: the last-error code tells why.
    virtual bool Write(FileRef file, const void* bytes, uint32_t count) const = 0;
};

const FileAccess& PlatformFileAccess();

// GetLastError / SetLastError on Win32; a per-thread value natively.
uint32_t LastErrorCode();
void SetLastErrorCode(uint32_t code);

// The platform codes the codec reports itself.
inline constexpr uint32_t kErrorNotEnoughMemory = 8;         // ERROR_NOT_ENOUGH_MEMORY
inline constexpr uint32_t kErrorInvalidParameter = 87;       // ERROR_INVALID_PARAMETER
inline constexpr uint32_t kErrorInsufficientBuffer = 122;    // ERROR_INSUFFICIENT_BUFFER
inline constexpr uint32_t kErrorNoUnicodeTranslation = 1113; // ERROR_NO_UNICODE_TRANSLATION
inline constexpr uint32_t kErrorFileTooLarge = 223;          // ERROR_FILE_TOO_LARGE

inline FileRef FileFromDescriptor(int fd) {
    return reinterpret_cast<FileRef>(static_cast<intptr_t>(fd));
}
inline int DescriptorOf(FileRef file) {
    return static_cast<int>(reinterpret_cast<intptr_t>(file));
}
