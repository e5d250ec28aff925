#pragma once
// Stand-ins for the codec's two seams: an in-memory file whose reported size can differ from its bytes, and
// text services that forward to the platform's unless a test scripts an answer.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/file_access.h"
#include "document/text_services.h"

struct FakeFile final : FileAccess {
    std::string bytes;             // what the view shows
    uint64_t reportedSize = ~0ull; // what GetSize says; ~0: the size of bytes
    uint32_t sizeError = 0;        // non-zero: GetSize fails with it
    uint32_t mapError = 0;         // non-zero: MapView fails with it
    uint32_t failWriteAt = ~0u;    // index of the write call that fails (with writeError)
    uint32_t writeError = 112;
    mutable int maps = 0;
    mutable int unmaps = 0;
    mutable std::vector<std::string> writes;
    mutable uint32_t writeCalls = 0;

    uint64_t Size() const { return reportedSize == ~0ull ? bytes.size() : reportedSize; }
    std::string Written() const {
        std::string all;
        for (const auto& w : writes)
            all += w;
        return all;
    }

    bool GetSize(FileRef, uint64_t* size) const override {
        if (sizeError) {
            SetLastErrorCode(sizeError);
            return false;
        }
        *size = Size();
        return true;
    }
    const uint8_t* MapView(FileRef, uint64_t) const override {
        if (mapError) {
            SetLastErrorCode(mapError);
            return nullptr;
        }
        ++maps;
        return reinterpret_cast<const uint8_t*>(bytes.data());
    }
    void UnmapView(const uint8_t*, uint64_t) const override { ++unmaps; }
    bool Write(FileRef, const void* data, uint32_t count) const override {
        if (writeCalls++ == failWriteAt) {
            SetLastErrorCode(writeError);
            return false;
        }
        writes.emplace_back(static_cast<const char*>(data), count);
        return true;
    }
};

struct ScriptedTextServices final : TextServices {
    const TextServices& platform = PlatformTextServices();
    // Scripted answers; empty: the platform's.
    std::function<bool(const uint8_t*, uint32_t, int32_t*)> isTextUnicode;
    std::function<uint32_t(const uint8_t*, uint32_t, char16_t*, uint32_t)> ansiToUtf16;
    std::function<uint32_t(const char16_t*, uint32_t, uint8_t*, uint32_t)> ansiFromUtf16;
    int failAllocationAt = -1; // index of the AllocateBlock call that gives null
    int failLockAt = -1;       // index of the LockBlock call that gives null
    mutable int allocations = 0;
    mutable int locks = 0;
    mutable int frees = 0;
    mutable int unlocks = 0;
    mutable std::vector<size_t> requested; // bytes asked of each AllocateBlock
    mutable int statisticalCalls = 0;

    bool IsTextUnicode(const uint8_t* bytes, uint32_t size, int32_t* flags) const override {
        ++statisticalCalls;
        return isTextUnicode ? isTextUnicode(bytes, size, flags) : platform.IsTextUnicode(bytes, size, flags);
    }
    uint32_t AnsiToUtf16(const uint8_t* bytes, uint32_t size, char16_t* out, uint32_t capacity) const override {
        return ansiToUtf16 ? ansiToUtf16(bytes, size, out, capacity) : platform.AnsiToUtf16(bytes, size, out, capacity);
    }
    uint32_t AnsiFromUtf16(const char16_t* text, uint32_t count, uint8_t* out, uint32_t capacity) const override {
        return ansiFromUtf16 ? ansiFromUtf16(text, count, out, capacity)
                             : platform.AnsiFromUtf16(text, count, out, capacity);
    }
    bool AnsiHolds(const char16_t* text, uint32_t count) const override { return platform.AnsiHolds(text, count); }
    uint32_t AnsiCodePage() const override { return platform.AnsiCodePage(); }
    void* AllocateBlock(size_t bytes) const override {
        requested.push_back(bytes);
        if (allocations++ == failAllocationAt)
            return nullptr;
        return platform.AllocateBlock(bytes);
    }
    char16_t* LockBlock(void* block) const override {
        if (locks++ == failLockAt)
            return nullptr;
        return platform.LockBlock(block);
    }
    void UnlockBlock(void* block) const override {
        ++unlocks;
        platform.UnlockBlock(block);
    }
    void FreeBlock(void* block) const override {
        ++frees;
        platform.FreeBlock(block);
    }
};

// The units of a block the codec returned, read through the services; the block is freed.
inline std::u16string TakeText(const TextServices& services, void* block) {
    char16_t* units = services.LockBlock(block);
    std::u16string text(units);
    services.UnlockBlock(block);
    services.FreeBlock(block);
    return text;
}
