/*
 * Gives the text codec its file operations on POSIX descriptors, carried inside FileRef. A failing
 * call translates errno into a Win32 error number, stores it for the calling thread and returns
 * false or null. Success leaves the stored number alone, so it tells something only straight after
 * a failure.
 */
#include "document/file_access.h"

#include <cerrno>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

thread_local uint32_t g_lastError = 0;

// The nearest platform code for an errno value, so that callers see the same kind of number everywhere.
uint32_t ErrorFromErrno(int e) {
    switch (e) {
    case ENOENT: return 2; // ERROR_FILE_NOT_FOUND
    case EACCES: return 5; // ERROR_ACCESS_DENIED
    case EBADF: return 6;  // ERROR_INVALID_HANDLE
    case ENOMEM: return kErrorNotEnoughMemory;
    case ENOSPC: return 112; // ERROR_DISK_FULL
    case EFBIG: return kErrorFileTooLarge;
    case EINVAL: return kErrorInvalidParameter;
    default: return 29; // ERROR_WRITE_FAULT
    }
}

struct PosixFileAccess final : FileAccess {
    bool GetSize(FileRef file, uint64_t* size) const override {
        struct stat st;
        if (fstat(DescriptorOf(file), &st) != 0) {
            g_lastError = ErrorFromErrno(errno);
            return false;
        }
        *size = static_cast<uint64_t>(st.st_size);
        return true;
    }
    const uint8_t* MapView(FileRef file, uint64_t size) const override {
        // Can be true only where size_t is narrower than 64 bits; there the cast below would cut
        // the length and map too little.
        if (size > SIZE_MAX) {
            g_lastError = kErrorNotEnoughMemory;
            return nullptr;
        }
        void* view = mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, DescriptorOf(file), 0);
        // mmap reports failure as MAP_FAILED, which is not null, so it is turned into the null
        // that callers test for. A size of 0 ends here too, with EINVAL stored as 87.
        if (view == MAP_FAILED) {
            g_lastError = ErrorFromErrno(errno);
            return nullptr;
        }
        return static_cast<const uint8_t*>(view);
    }
    void UnmapView(const uint8_t* view, uint64_t size) const override {
        munmap(const_cast<uint8_t*>(view), static_cast<size_t>(size));
    }
    bool Write(FileRef file, const void* bytes, uint32_t count) const override {
        const char* p = static_cast<const char*>(bytes);
        while (count > 0) {
            // write may take fewer bytes than asked: with count 10 and n 4, p moves on by 4 and
            // the next round asks for the remaining 6.
            ssize_t n = write(DescriptorOf(file), p, count);
            if (n < 0) {
                // Interrupted before anything was written: p and count still stand, so the same
                // bytes are tried again.
                if (errno == EINTR)
                    continue;
                g_lastError = ErrorFromErrno(errno);
                return false;
            }
            p += n;
            count -= static_cast<uint32_t>(n);
        }
        return true;
    }
};

} // namespace

const FileAccess& PlatformFileAccess() {
    static const PosixFileAccess access;
    return access;
}

uint32_t LastErrorCode() {
    return g_lastError;
}

void SetLastErrorCode(uint32_t code) {
    g_lastError = code;
}
