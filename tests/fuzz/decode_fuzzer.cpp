// libFuzzer target for the decoder: whatever the bytes, the text it gives holds no NUL before its end,
// breaks lines only with CR LF, and comes with an encoding and a line ending in range. The text is then
// written back in what was detected and read again, which must give the same text and values.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/text_decoding.h"
#include "document/text_encoding.h"

namespace {

struct MemoryFile final : FileAccess {
    mutable std::string bytes;
    bool GetSize(FileRef, uint64_t* size) const override {
        *size = bytes.size();
        return true;
    }
    const uint8_t* MapView(FileRef, uint64_t) const override { return reinterpret_cast<const uint8_t*>(bytes.data()); }
    void UnmapView(const uint8_t*, uint64_t) const override {}
    bool Write(FileRef, const void* data, uint32_t count) const override {
        bytes.append(static_cast<const char*>(data), count);
        return true;
    }
};

void Check(bool condition) {
    if (!condition)
        std::abort();
}

std::u16string Take(void* block) {
    const TextServices& services = PlatformTextServices();
    std::u16string text(services.LockBlock(block));
    services.UnlockBlock(block);
    services.FreeBlock(block);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TextServices& services = PlatformTextServices();
    int32_t encoding = -1;
    int32_t lineEnding = -1;
    void* block = DecodeText(services, data, size, &encoding, &lineEnding);
    Check(block != nullptr); // nothing this small can fail
    Check(encoding >= 0 && encoding < kEncodingCount);
    Check(lineEnding >= 0 && lineEnding < kLineEndingCount);
    // The block's own size is exact, so ASan catches a read past its terminator here.
    const char16_t* units = services.LockBlock(block);
    size_t length = 0;
    while (units[length] != 0)
        ++length;
    Check(length <= 2 * size);
    bool anyBreak = false;
    for (size_t i = 0; i < length; ++i) {
        if (units[i] == u'\r') {
            Check(i + 1 < length && units[i + 1] == u'\n');
            anyBreak = true;
        }
        if (units[i] == u'\n')
            Check(i > 0 && units[i - 1] == u'\r');
    }
    if (!anyBreak)
        Check(lineEnding == CrLf);
    services.UnlockBlock(block);
    std::u16string text = Take(block);

    MemoryFile file;
    Check(
        WriteTextFile(services, file, nullptr, text.data(), static_cast<uint32_t>(text.size()), encoding, lineEnding));
    int32_t againEncoding = -1;
    int32_t againLineEnding = -1;
    void* again = DecodeText(services, reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size(),
                             &againEncoding, &againLineEnding);
    Check(again != nullptr);
    Check(Take(again) == text);
    // An empty text is written without a mark when the encoding has none, and an empty file reads as UTF-8.
    Check(againEncoding == encoding || (text.empty() && againEncoding == Utf8));
    Check(againLineEnding == lineEnding);
    return 0;
}
