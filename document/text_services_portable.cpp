#include "document/text_services.h"

#include <cstdlib>
#include <sys/mman.h>

#include "document/file_access.h"

namespace {

// Windows-1252 from 0x80 to 0x9F; the five bytes it leaves undefined stand for the C1 control of the same
// value, as the platform's own table does, so that every byte survives a round trip.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr uint8_t kCp1252DefaultChar = '?';

// Bytes 00 to 7F and A0 to FF equal their code points, so only the rest need the table, where the
// index gives the byte: U+20AC is entry 0 and becomes 0x80, U+0178 is entry 31 and becomes 0x9F. A
// unit found nowhere, U+0080 included, becomes the question mark.
uint8_t Cp1252FromUnit(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<uint8_t>(unit);
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == unit)
            return static_cast<uint8_t>(0x80 + i);
    }
    return kCp1252DefaultChar;
}

uint32_t Cp1252ToUtf16(const uint8_t* bytes, uint32_t size, char16_t* out, uint32_t capacity) {
    if (!out)
        return size;
    // One byte makes exactly one unit, so the room is checked before anything is written and a
    // short buffer stays untouched.
    if (capacity < size) {
        SetLastErrorCode(kErrorInsufficientBuffer);
        return 0;
    }
    for (uint32_t i = 0; i < size; ++i) {
        uint8_t b = bytes[i];
        out[i] = b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b;
    }
    return size;
}

uint32_t Cp1252FromUtf16(const char16_t* text, uint32_t count, uint8_t* out, uint32_t capacity) {
    if (!out)
        return count;
    if (capacity < count) {
        SetLastErrorCode(kErrorInsufficientBuffer);
        return 0;
    }
    for (uint32_t i = 0; i < count; ++i)
        out[i] = Cp1252FromUnit(text[i]);
    return count;
}

// Our own statistical UTF-16 test: text in a Latin script stored as UTF-16 has a zero byte in most units,
// on the high side for little-endian and on the low side for big-endian. The first 32 Ki units decide.
bool StatisticalUtf16Test(const uint8_t* bytes, uint32_t size, int32_t* flags) {
    // The flags name the wanted tests on the way in and the passed ones on the way out; clearing
    // them first makes the early return report none.
    int32_t wanted = *flags;
    *flags = 0;
    if (size < 2)
        return false;
    uint32_t units = size / 2 < 32768 ? size / 2 : 32768;
    uint32_t littleEndian = 0;
    uint32_t bigEndian = 0;
    for (uint32_t k = 0; k < units; ++k) {
        uint8_t low = bytes[2 * k];
        uint8_t high = bytes[2 * k + 1];
        littleEndian += high == 0 && low != 0;
        bigEndian += low == 0 && high != 0;
    }
    int32_t passed = 0;
    // More than half is required: of 10 units, 6 pass and 5 do not.
    if ((wanted & kTextUnicodeStatistics) && littleEndian * 2ull > units)
        passed |= kTextUnicodeStatistics;
    if ((wanted & kTextUnicodeReverseStatistics) && bigEndian * 2ull > units)
        passed |= kTextUnicodeReverseStatistics;
    *flags = passed;
    // Only the little-endian result is returned; big-endian text shows in the flags alone.
    return (passed & kTextUnicodeStatistics) != 0;
}

// Blocks carry their size in front. Large ones are mapped with huge pages asked for: a decoded file is
// written once from end to end, and faulting in 4 KiB pages would cost more than the decoding.
constexpr size_t kBlockHeader = 16;
constexpr size_t kLargeBlock = size_t{8} << 20;

void* AllocateTextBlock(size_t bytes) {
    if (bytes > SIZE_MAX - kBlockHeader)
        return nullptr;
    size_t total = bytes + kBlockHeader;
    void* base;
    // The choice rests on the total with its header, the same number the header stores, so
    // FreeTextBlock picks the matching release. A request of 8 MiB less 16 bytes is already
    // mapped.
    if (total >= kLargeBlock) {
        base = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (base == MAP_FAILED)
            return nullptr;
#ifdef MADV_HUGEPAGE
        // This is only advice: if it is refused, the mapping still works with ordinary pages.
        madvise(base, total, MADV_HUGEPAGE);
#endif
    } else {
        base = std::malloc(total);
        if (!base)
            return nullptr;
    }
    *static_cast<size_t*>(base) = total;
    return static_cast<char*>(base) + kBlockHeader;
}

void FreeTextBlock(void* block) {
    if (!block)
        return;
    void* base = static_cast<char*>(block) - kBlockHeader;
    size_t total = *static_cast<size_t*>(base);
    if (total >= kLargeBlock)
        munmap(base, total);
    else
        std::free(base);
}

struct PortableTextServices final : TextServices {
    bool IsTextUnicode(const uint8_t* bytes, uint32_t size, int32_t* flags) const override {
        return StatisticalUtf16Test(bytes, size, flags);
    }
    uint32_t AnsiToUtf16(const uint8_t* bytes, uint32_t size, char16_t* out, uint32_t capacity) const override {
        if (size == 0) {
            SetLastErrorCode(kErrorInvalidParameter);
            return 0;
        }
        return Cp1252ToUtf16(bytes, size, out, capacity);
    }
    uint32_t AnsiFromUtf16(const char16_t* text, uint32_t count, uint8_t* out, uint32_t capacity) const override {
        if (count == 0) {
            SetLastErrorCode(kErrorInvalidParameter);
            return 0;
        }
        return Cp1252FromUtf16(text, count, out, capacity);
    }
    bool AnsiHolds(const char16_t* text, uint32_t count) const override {
        for (uint32_t i = 0; i < count; ++i) {
            if (text[i] != kCp1252DefaultChar && Cp1252FromUnit(text[i]) == kCp1252DefaultChar)
                return false;
        }
        return true;
    }
    uint32_t AnsiCodePage() const override { return 1252; }
    void* AllocateBlock(size_t bytes) const override { return AllocateTextBlock(bytes); }
    char16_t* LockBlock(void* block) const override { return static_cast<char16_t*>(block); }
    void UnlockBlock(void*) const override {}
    void FreeBlock(void* block) const override { FreeTextBlock(block); }
};

} // namespace

const TextServices& PlatformTextServices() {
    static const PortableTextServices services;
    return services;
}
