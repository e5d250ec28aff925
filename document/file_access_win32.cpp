#include "document/file_access.h"

#include <windows.h>

#include "shell/handles_win32.h"

namespace {

struct Win32FileAccess final : FileAccess {
    bool GetSize(FileRef file, uint64_t* size) const override {
        LARGE_INTEGER value;
        if (!GetFileSizeEx(static_cast<HANDLE>(file), &value))
            return false;
        *size = static_cast<uint64_t>(value.QuadPart);
        return true;
    }
    const uint8_t* MapView(FileRef file, uint64_t size) const override {
        if (size > SIZE_MAX) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        KernelHandle mapping(CreateFileMappingW(static_cast<HANDLE>(file), nullptr, PAGE_READONLY, 0, 0, nullptr));
        if (!mapping)
            return nullptr;
        void* view = MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, static_cast<SIZE_T>(size));
        DWORD error = GetLastError();
        // The view keeps the mapping object alive; the handle is not needed past this point.
        mapping.reset();
        if (!view)
            SetLastError(error);
        return static_cast<const uint8_t*>(view);
    }
    void UnmapView(const uint8_t* view, uint64_t) const override { MappedViewTraits::Close(view); }
    bool Write(FileRef file, const void* bytes, uint32_t count) const override {
        // A write can succeed with fewer bytes than asked for (a drive that fills up): the rest is written
        // again, so that a full drive fails the save instead of leaving a short file reported as whole.
        const char* rest = static_cast<const char*>(bytes);
        while (count > 0) {
            DWORD written = 0;
            if (!WriteFile(static_cast<HANDLE>(file), rest, count, &written, nullptr))
                return false;
            if (written == 0) {
                SetLastError(ERROR_DISK_FULL);
                return false;
            }
            rest += written;
            count -= written;
        }
        return true;
    }
};

} // namespace

const FileAccess& PlatformFileAccess() {
    static const Win32FileAccess access;
    return access;
}

uint32_t LastErrorCode() {
    return GetLastError();
}

void SetLastErrorCode(uint32_t code) {
    SetLastError(code);
}
