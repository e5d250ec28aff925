// libFuzzer target for the decoder: whatever the bytes, the text it gives holds no NUL before its end,
// breaks lines only with CR LF, and comes with an encoding and a line ending in range. The text is then
// written back in what was detected and read again, which must give the same text and values.
//
// The UTF-8 kernels are compared on the same bytes: with the plain reference of the platform's reading
// (tests/support/utf8_reference.h) for every input, and with ICU where the two readings agree, which is
// whether the bytes are well-formed and what well-formed bytes decode to. The bytes read as UTF-16 units
// are encoded and compared with ICU's encoding, which writes U+FFFD for a lone surrogate as ours does.
#include <cstdint>
#include <cstring>
#include <string>

#include <unicode/ustring.h>

#include "document/text_decoding.h"
#include "document/text_encoding.h"
#include "document/text_kernels.h"
#include "document/utf8_kernels.h"
#include "document/utf_convert.h"
#include "fuzz_input.h"
#include "support/utf8_reference.h"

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

std::u16string Take(void* block) {
    const TextServices& services = PlatformTextServices();
    std::u16string text(services.LockBlock(block));
    services.UnlockBlock(block);
    services.FreeBlock(block);
    return text;
}

void CompareUtf8Decoding(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bool wellFormed;
    std::u16string units = reference::Utf8ToUtf16(bytes, &wellFormed);
    reference::Breaks breaks = reference::CountBreaks(units);

    Utf8Scan scan = ScanUtf8(data, size, false);
    FUZZ_CHECK(scan.units == units.size() && scan.wellFormed == wellFormed);
    FUZZ_CHECK(scan.breaks.pairs == breaks.pairs && scan.breaks.loneCr == breaks.loneCr &&
               scan.breaks.loneLf == breaks.loneLf);
    FUZZ_CHECK(ScanUtf8(data, size, true).wellFormed == wellFormed);
    std::u16string text(scan.units + scan.breaks.loneCr + scan.breaks.loneLf, u'\0');
    DecodeUtf8Text(data, size, scan, text.data());
    FUZZ_CHECK(text == reference::EditorText(units));
    std::u16string plain(size, u'\0');
    Utf8DecodeResult lenient = DecodeUtf8(data, size, plain.data(), plain.size(), false);
    plain.resize(lenient.units);
    FUZZ_CHECK(plain == units);

    std::u16string icu(size, u'\0');
    int32_t icuLength = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(icu.data(), static_cast<int32_t>(icu.size()), &icuLength, bytes.data(), static_cast<int32_t>(size),
                  &status);
    FUZZ_CHECK(U_SUCCESS(status) == wellFormed);
    if (wellFormed)
        FUZZ_CHECK(icu.substr(0, static_cast<size_t>(icuLength)) == units);
}

void CompareUtf8Encoding(const uint8_t* data, size_t size) {
    std::u16string text(size / 2, u'\0');
    if (!text.empty())
        std::memcpy(text.data(), data, text.size() * 2);
    static const std::u16string kEndings[] = {u"\r\n", u"\n", u"\r"};
    for (LineEnding ending : {CrLf, Lf, Cr}) {
        std::u16string units = reference::FileText(text, kEndings[ending]);
        std::string icu(units.size() * 3 + 1, '\0');
        int32_t icuLength = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strToUTF8WithSub(icu.data(), static_cast<int32_t>(icu.size()), &icuLength, units.data(),
                           static_cast<int32_t>(units.size()), 0xFFFD, nullptr, &status);
        FUZZ_CHECK(U_SUCCESS(status));
        icu.resize(static_cast<size_t>(icuLength));
        FUZZ_CHECK(icu == Utf16ToUtf8(units));
        std::string ours(icu.size() + 4, '\0');
        EncodedChunk chunk = EncodeText(text.data(), text.size(), EncodedForm::Utf8, ending,
                                        reinterpret_cast<uint8_t*>(ours.data()), ours.size());
        FUZZ_CHECK(chunk.consumed == text.size());
        ours.resize(chunk.bytes);
        FUZZ_CHECK(ours == icu);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CompareUtf8Decoding(data, size);
    CompareUtf8Encoding(data, size);

    const TextServices& services = PlatformTextServices();
    int32_t encoding = -1;
    int32_t lineEnding = -1;
    void* block = DecodeText(services, data, size, &encoding, &lineEnding);
    FUZZ_CHECK(block != nullptr); // nothing this small can fail
    FUZZ_CHECK(encoding >= 0 && encoding < kEncodingCount);
    FUZZ_CHECK(lineEnding >= 0 && lineEnding < kLineEndingCount);
    // The block's own size is exact, so ASan catches a read past its terminator here.
    const char16_t* units = services.LockBlock(block);
    size_t length = 0;
    while (units[length] != 0)
        ++length;
    FUZZ_CHECK(length <= 2 * size);
    bool anyBreak = false;
    for (size_t i = 0; i < length; ++i) {
        if (units[i] == u'\r') {
            FUZZ_CHECK(i + 1 < length && units[i + 1] == u'\n');
            anyBreak = true;
        }
        if (units[i] == u'\n')
            FUZZ_CHECK(i > 0 && units[i - 1] == u'\r');
    }
    if (!anyBreak)
        FUZZ_CHECK(lineEnding == CrLf);
    services.UnlockBlock(block);
    std::u16string text = Take(block);

    MemoryFile file;
    FUZZ_CHECK(
        WriteTextFile(services, file, nullptr, text.data(), static_cast<uint32_t>(text.size()), encoding, lineEnding));
    int32_t againEncoding = -1;
    int32_t againLineEnding = -1;
    void* again = DecodeText(services, reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size(),
                             &againEncoding, &againLineEnding);
    FUZZ_CHECK(again != nullptr);
    FUZZ_CHECK(Take(again) == text);
    // An empty text is written without a mark when the encoding has none, and an empty file reads as UTF-8.
    FUZZ_CHECK(againEncoding == encoding || (text.empty() && againEncoding == Utf8));
    FUZZ_CHECK(againLineEnding == lineEnding);
    return 0;
}
