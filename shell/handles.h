#pragma once
// Move-only owners, one per handle kind. Each releases its handle exactly once; moving leaves the source
// empty, so a moved-from owner releases nothing. release() hands the handle out without closing it.
#include <windows.h>

#include <utility>

// Kernel objects closed with CloseHandle (files, mappings, threads, events). Both null and
// INVALID_HANDLE_VALUE count as empty, since CreateFileW and CreateThread fail with different ones.
class KernelHandle {
public:
    KernelHandle() = default;
    explicit KernelHandle(HANDLE handle) : handle_(handle) {}
    KernelHandle(KernelHandle&& other) noexcept : handle_(other.release()) {}
    KernelHandle& operator=(KernelHandle&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    KernelHandle(const KernelHandle&) = delete;
    KernelHandle& operator=(const KernelHandle&) = delete;
    ~KernelHandle() { reset(); }

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE release() { return std::exchange(handle_, nullptr); }
    void reset(HANDLE handle = nullptr) {
        HANDLE old = std::exchange(handle_, handle);
        if (old && old != INVALID_HANDLE_VALUE)
            CloseHandle(old);
    }

private:
    HANDLE handle_ = nullptr;
};

// A view of a file mapping, unmapped with UnmapViewOfFile.
class MappedView {
public:
    MappedView() = default;
    explicit MappedView(const void* view) : view_(view) {}
    MappedView(MappedView&& other) noexcept : view_(other.release()) {}
    MappedView& operator=(MappedView&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    MappedView(const MappedView&) = delete;
    MappedView& operator=(const MappedView&) = delete;
    ~MappedView() { reset(); }

    const void* get() const { return view_; }
    explicit operator bool() const { return view_ != nullptr; }
    const void* release() { return std::exchange(view_, nullptr); }
    void reset(const void* view = nullptr) {
        const void* old = std::exchange(view_, view);
        if (old)
            UnmapViewOfFile(old);
    }

private:
    const void* view_ = nullptr;
};

// A GDI object (font, pen, brush, bitmap, region) deleted with DeleteObject.
template <typename T> class GdiObject {
public:
    GdiObject() = default;
    explicit GdiObject(T object) : object_(object) {}
    GdiObject(GdiObject&& other) noexcept : object_(other.release()) {}
    GdiObject& operator=(GdiObject&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    ~GdiObject() { reset(); }

    T get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    T release() { return std::exchange(object_, nullptr); }
    void reset(T object = nullptr) {
        T old = std::exchange(object_, object);
        if (old)
            DeleteObject(old);
    }

private:
    T object_ = nullptr;
};

// An object selected into a device context; the previous object is selected back at the end of the scope.
// It does not own the selected object, so a GdiObject that owns it must outlive this.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : dc_(dc), previous_(dc && object ? SelectObject(dc, object) : nullptr) {}
    SelectedObject(SelectedObject&& other) noexcept
        : dc_(std::exchange(other.dc_, nullptr)), previous_(std::exchange(other.previous_, nullptr)) {}
    SelectedObject& operator=(SelectedObject&&) = delete;
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject() {
        if (dc_ && previous_ && previous_ != HGDI_ERROR)
            SelectObject(dc_, previous_);
    }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

// A device context from CreateDCW / CreateCompatibleDC, deleted with DeleteDC.
class DeviceContext {
public:
    DeviceContext() = default;
    explicit DeviceContext(HDC dc) : dc_(dc) {}
    DeviceContext(DeviceContext&& other) noexcept : dc_(other.release()) {}
    DeviceContext& operator=(DeviceContext&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;
    ~DeviceContext() { reset(); }

    HDC get() const { return dc_; }
    explicit operator bool() const { return dc_ != nullptr; }
    HDC release() { return std::exchange(dc_, nullptr); }
    void reset(HDC dc = nullptr) {
        HDC old = std::exchange(dc_, dc);
        if (old)
            DeleteDC(old);
    }

private:
    HDC dc_ = nullptr;
};

// A lock on movable local memory (LocalLock ... LocalUnlock), e.g. the edit control's text block.
class LocalLockGuard {
public:
    explicit LocalLockGuard(HLOCAL memory) : memory_(memory), pointer_(memory ? LocalLock(memory) : nullptr) {}
    LocalLockGuard(LocalLockGuard&& other) noexcept
        : memory_(std::exchange(other.memory_, nullptr)), pointer_(std::exchange(other.pointer_, nullptr)) {}
    LocalLockGuard& operator=(LocalLockGuard&&) = delete;
    LocalLockGuard(const LocalLockGuard&) = delete;
    LocalLockGuard& operator=(const LocalLockGuard&) = delete;
    ~LocalLockGuard() {
        if (pointer_)
            LocalUnlock(memory_);
    }

    void* get() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

private:
    HLOCAL memory_;
    void* pointer_;
};

// A lock on movable global memory (GlobalLock ... GlobalUnlock), e.g. DEVMODEW and DEVNAMES blocks.
class GlobalLockGuard {
public:
    explicit GlobalLockGuard(HGLOBAL memory) : memory_(memory), pointer_(memory ? GlobalLock(memory) : nullptr) {}
    GlobalLockGuard(GlobalLockGuard&& other) noexcept
        : memory_(std::exchange(other.memory_, nullptr)), pointer_(std::exchange(other.pointer_, nullptr)) {}
    GlobalLockGuard& operator=(GlobalLockGuard&&) = delete;
    GlobalLockGuard(const GlobalLockGuard&) = delete;
    GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
    ~GlobalLockGuard() {
        if (pointer_)
            GlobalUnlock(memory_);
    }

    void* get() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

private:
    HGLOBAL memory_;
    void* pointer_;
};

// Local memory freed with LocalFree: FormatMessageW's buffers, and blocks not yet handed to an edit control.
class LocalMemory {
public:
    LocalMemory() = default;
    explicit LocalMemory(HLOCAL memory) : memory_(memory) {}
    LocalMemory(LocalMemory&& other) noexcept : memory_(other.release()) {}
    LocalMemory& operator=(LocalMemory&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    LocalMemory(const LocalMemory&) = delete;
    LocalMemory& operator=(const LocalMemory&) = delete;
    ~LocalMemory() { reset(); }

    HLOCAL get() const { return memory_; }
    explicit operator bool() const { return memory_ != nullptr; }
    HLOCAL release() { return std::exchange(memory_, nullptr); }
    void reset(HLOCAL memory = nullptr) {
        HLOCAL old = std::exchange(memory_, memory);
        if (old)
            LocalFree(old);
    }

private:
    HLOCAL memory_ = nullptr;
};

// A block of the process heap (HeapAlloc on GetProcessHeap), freed with HeapFree.
class HeapBlock {
public:
    HeapBlock() = default;
    explicit HeapBlock(size_t bytes) : block_(HeapAlloc(GetProcessHeap(), 0, bytes)) {}
    HeapBlock(HeapBlock&& other) noexcept : block_(other.release()) {}
    HeapBlock& operator=(HeapBlock&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    HeapBlock(const HeapBlock&) = delete;
    HeapBlock& operator=(const HeapBlock&) = delete;
    ~HeapBlock() { reset(); }

    void* get() const { return block_; }
    template <typename T> T* as() const { return static_cast<T*>(block_); }
    explicit operator bool() const { return block_ != nullptr; }
    void* release() { return std::exchange(block_, nullptr); }
    void reset(void* block = nullptr) {
        void* old = std::exchange(block_, block);
        if (old)
            HeapFree(GetProcessHeap(), 0, old);
    }

private:
    void* block_ = nullptr;
};
