#pragma once
// One move-only owner for every kind of handle, Unique<Traits>: the traits name the handle type, its empty
// value and the function that closes it. An owner closes its handle exactly once; moving leaves the source
// empty, so a moved-from owner closes nothing; release() hands the handle out without closing it.
#include <windows.h>

#include <cstddef>
#include <utility>

template <class Traits> class Unique {
public:
    using Handle = typename Traits::Handle;

    Unique() = default;
    explicit Unique(Handle handle) : handle_(handle) {}
    Unique(Unique&& other) noexcept : handle_(other.release()) {}
    Unique& operator=(Unique&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    Unique(const Unique&) = delete;
    Unique& operator=(const Unique&) = delete;
    ~Unique() { reset(); }

    Handle get() const { return handle_; }
    explicit operator bool() const { return Traits::Valid(handle_); }
    Handle release() { return std::exchange(handle_, Traits::Empty()); }
    void reset(Handle handle = Traits::Empty()) {
        Handle old = std::exchange(handle_, handle);
        if (Traits::Valid(old))
            Traits::Close(old);
    }

private:
    Handle handle_ = Traits::Empty();
};

// Closes the handle that a field of the state record owns (the record holds plain handles) and empties it.
template <class Owner> void CloseOwnedField(typename Owner::Handle& field) {
    Owner closing(std::exchange(field, Owner().get()));
}

// The traits of a kind whose empty value is null.
template <class H> struct NullIsEmpty {
    using Handle = H;
    static constexpr H Empty() { return nullptr; }
    static bool Valid(H handle) { return handle != nullptr; }
};

// Kernel objects closed with CloseHandle (files, mappings, threads, events, processes). Both null and
// INVALID_HANDLE_VALUE count as empty, since CreateFileW and CreateThread fail with different ones.
struct KernelHandleTraits : NullIsEmpty<HANDLE> {
    static bool Valid(HANDLE handle) { return handle && handle != INVALID_HANDLE_VALUE; }
    static void Close(HANDLE handle) { CloseHandle(handle); }
};
using KernelHandle = Unique<KernelHandleTraits>;
// Closes the handle now and tells whether the close succeeded: for a file written through it, the close can
// be the first to report that the writes failed.
inline bool CloseReporting(KernelHandle& handle) {
    return CloseHandle(handle.release()) != 0;
}

// A search of FindFirstFileW, ended with FindClose; it fails with INVALID_HANDLE_VALUE.
struct FindHandleTraits : KernelHandleTraits {
    static void Close(HANDLE search) { FindClose(search); }
};
using FindHandle = Unique<FindHandleTraits>;

// A view of a file mapping, unmapped with UnmapViewOfFile.
struct MappedViewTraits : NullIsEmpty<const void*> {
    static void Close(const void* view) { UnmapViewOfFile(view); }
};
using MappedView = Unique<MappedViewTraits>;

// A GDI object (font, pen, brush, bitmap, region) deleted with DeleteObject.
template <class T> struct GdiObjectTraits : NullIsEmpty<T> {
    static void Close(T object) { DeleteObject(object); }
};
template <class T> using GdiObject = Unique<GdiObjectTraits<T>>;

// A device context from CreateDCW / CreateCompatibleDC (a printer's among them), deleted with DeleteDC.
struct DeviceContextTraits : NullIsEmpty<HDC> {
    static void Close(HDC dc) { DeleteDC(dc); }
};
using DeviceContext = Unique<DeviceContextTraits>;

// Local memory freed with LocalFree: FormatMessageW's buffers, and blocks not yet handed to an edit control.
struct LocalMemoryTraits : NullIsEmpty<HLOCAL> {
    static void Close(HLOCAL memory) { LocalFree(memory); }
};
using LocalMemory = Unique<LocalMemoryTraits>;

// Global memory freed with GlobalFree: the DEVMODEW and DEVNAMES blocks of the printer settings.
struct GlobalMemoryTraits : NullIsEmpty<HGLOBAL> {
    static void Close(HGLOBAL memory) { GlobalFree(memory); }
};
using GlobalMemory = Unique<GlobalMemoryTraits>;

// A block of the process heap, freed with HeapFree.
struct HeapBlockTraits : NullIsEmpty<void*> {
    static void Close(void* block) { HeapFree(GetProcessHeap(), 0, block); }
};
using HeapBlock = Unique<HeapBlockTraits>;
// HeapAlloc on the process heap; an empty owner when there is no room (HeapAlloc sets no error code then).
inline HeapBlock AllocateHeapBlock(size_t bytes) {
    return HeapBlock(HeapAlloc(GetProcessHeap(), 0, bytes));
}

// An open registry key, closed with RegCloseKey.
struct RegistryKeyTraits : NullIsEmpty<HKEY> {
    static void Close(HKEY key) { RegCloseKey(key); }
};
using RegistryKey = Unique<RegistryKeyTraits>;

// An accelerator table, destroyed with DestroyAcceleratorTable.
struct AcceleratorTableTraits : NullIsEmpty<HACCEL> {
    static void Close(HACCEL table) { DestroyAcceleratorTable(table); }
};
using AcceleratorTable = Unique<AcceleratorTableTraits>;

// A lock on movable memory is a kind of its own: the block and the pointer the lock gave, null when the block
// was null or could not be locked (then nothing is unlocked).
struct MemoryLock {
    HANDLE memory;
    void* pointer;
};
struct MemoryLockTraits {
    using Handle = MemoryLock;
    static constexpr MemoryLock Empty() { return {nullptr, nullptr}; }
    static bool Valid(const MemoryLock& lock) { return lock.pointer != nullptr; }
};
// LocalLock ... LocalUnlock, e.g. the edit control's text block.
struct LocalLockTraits : MemoryLockTraits {
    static void Close(const MemoryLock& lock) { LocalUnlock(lock.memory); }
};
using LocalLockGuard = Unique<LocalLockTraits>;
inline LocalLockGuard LockLocal(HLOCAL memory) {
    return LocalLockGuard({memory, memory ? LocalLock(memory) : nullptr});
}
// GlobalLock ... GlobalUnlock, e.g. DEVMODEW and DEVNAMES blocks.
struct GlobalLockTraits : MemoryLockTraits {
    static void Close(const MemoryLock& lock) { GlobalUnlock(lock.memory); }
};
using GlobalLockGuard = Unique<GlobalLockTraits>;
inline GlobalLockGuard LockGlobal(HGLOBAL memory) {
    return GlobalLockGuard({memory, memory ? GlobalLock(memory) : nullptr});
}

// A window's device context from GetDC (the screen's for no window), given back with ReleaseDC to that window.
struct WindowDcHandle {
    HWND window;
    HDC dc;
};
struct WindowDcTraits {
    using Handle = WindowDcHandle;
    static constexpr WindowDcHandle Empty() { return {nullptr, nullptr}; }
    static bool Valid(const WindowDcHandle& handle) { return handle.dc != nullptr; }
    static void Close(const WindowDcHandle& handle) { ReleaseDC(handle.window, handle.dc); }
};
using WindowDc = Unique<WindowDcTraits>;
inline WindowDc GetWindowDc(HWND window) {
    return WindowDc({window, GetDC(window)});
}

// An object selected into a device context: ending it selects the previous object back. It does not own the
// selected object, so an owner of that must outlive it.
struct Selection {
    HDC dc;
    HGDIOBJ previous;
};
struct SelectionTraits {
    using Handle = Selection;
    static constexpr Selection Empty() { return {nullptr, nullptr}; }
    static bool Valid(const Selection& s) { return s.dc && s.previous && s.previous != HGDI_ERROR; }
    static void Close(const Selection& s) { SelectObject(s.dc, s.previous); }
};
using SelectedObject = Unique<SelectionTraits>;
inline SelectedObject SelectInto(HDC dc, HGDIOBJ object) {
    return SelectedObject({dc, dc && object ? SelectObject(dc, object) : nullptr});
}
