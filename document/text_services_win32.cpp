/*
 * Forwards each text service to the Win32 call behind it, casting between the codec's fixed-width
 * types and the API's; there is no state, and a failed conversion comes back as 0 with the
 * last-error code as the API left it.
 */
#include "document/text_services.h"

#include <windows.h>

namespace {

struct Win32TextServices final : TextServices {
    bool IsTextUnicode(const uint8_t* bytes, uint32_t size, int32_t* flags) const override {
        INT value = *flags;
        BOOL result = ::IsTextUnicode(bytes, static_cast<int>(size), &value);
        *flags = value;
        return result != FALSE;
    }
    uint32_t AnsiToUtf16(const uint8_t* bytes, uint32_t size, char16_t* out, uint32_t capacity) const override {
        // A null out forces the capacity to 0 whatever the caller passed, which makes the API
        // return the units needed instead of writing.
        int n = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCCH>(bytes), static_cast<int>(size),
                                    reinterpret_cast<LPWSTR>(out), out ? static_cast<int>(capacity) : 0);
        return n > 0 ? static_cast<uint32_t>(n) : 0;
    }
    uint32_t AnsiFromUtf16(const char16_t* text, uint32_t count, uint8_t* out, uint32_t capacity) const override {
        int n =
            WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWCH>(text), static_cast<int>(count),
                                reinterpret_cast<LPSTR>(out), out ? static_cast<int>(capacity) : 0, nullptr, nullptr);
        return n > 0 ? static_cast<uint32_t>(n) : 0;
    }
    bool AnsiHolds(const char16_t* text, uint32_t count) const override {
        BOOL usedDefault = FALSE;
        int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, reinterpret_cast<LPCWCH>(text),
                                    static_cast<int>(count), nullptr, 0, nullptr, &usedDefault);
        // usedDefault can still be FALSE after a failed call, so n > 0 keeps a failure from
        // passing as text the code page holds.
        return n > 0 && !usedDefault;
    }
    uint32_t AnsiCodePage() const override { return GetACP(); }
    // A movable block is a handle, not an address: its text is reached through LockBlock, and that
    // pointer is good only until the matching UnlockBlock.
    void* AllocateBlock(size_t bytes) const override { return LocalAlloc(LMEM_MOVEABLE, bytes); }
    char16_t* LockBlock(void* block) const override { return static_cast<char16_t*>(LocalLock(block)); }
    void UnlockBlock(void* block) const override { LocalUnlock(block); }
    void FreeBlock(void* block) const override { LocalFree(block); }
};

} // namespace

const TextServices& PlatformTextServices() {
    static const Win32TextServices services;
    return services;
}
