#pragma once
// What the fuzz targets share: a reader that takes numbers and texts off the front of the fuzzer's bytes
// (an input that runs out gives zeros and empty texts, never a read past its end), and a check that stops
// the run with the broken invariant named, so that a finding says what it broke.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#define FUZZ_CHECK(condition) ((condition) ? static_cast<void>(0) : fuzz::Broken(#condition, __FILE__, __LINE__))

namespace fuzz {

[[noreturn]] inline void Broken(const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
    std::abort();
}

class Input {
public:
    Input(const uint8_t* data, size_t size) : data(data), size(size) {}

    uint8_t Byte() { return at < size ? data[at++] : 0; }

    // count bytes (at most 8), little-endian.
    uint64_t Number(int count) {
        uint64_t value = 0;
        for (int i = 0; i < count; ++i)
            value |= uint64_t{Byte()} << (8 * i);
        return value;
    }

    // A text that says its length first: one byte of UTF-16 units, or 255 and two more bytes for a longer
    // one; the units follow, little-endian, cut to what the input still holds.
    std::u16string Text() {
        size_t count = Byte();
        if (count == 255)
            count = static_cast<size_t>(Number(2));
        return Units(count);
    }

    // Whatever is left, as UTF-16LE units (a last odd byte is dropped) or as bytes.
    std::u16string RestAsText() { return Units(SIZE_MAX); }
    std::vector<uint8_t> RestAsBytes() {
        std::vector<uint8_t> rest(data + at, data + size);
        at = size;
        return rest;
    }

private:
    std::u16string Units(size_t count) {
        std::u16string units;
        while (units.size() < count && size - at >= 2) {
            units.push_back(static_cast<char16_t>(data[at] | data[at + 1] << 8));
            at += 2;
        }
        return units;
    }

    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// Whether text is well-formed UTF-16: every surrogate in a pair.
inline bool WellFormed(std::u16string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
            ++i;
        else if (unit >= 0xD800 && unit <= 0xDFFF)
            return false;
    }
    return true;
}

} // namespace fuzz
