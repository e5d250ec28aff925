#include "document/text_decoding.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "UTF-16LE data is copied as it stands");

namespace {

// One text block, locked while it is filled; freed unless it is handed over.
class TextBlock {
public:
    explicit TextBlock(const TextServices& services) : services_(services) {}
    TextBlock(const TextBlock&) = delete;
    TextBlock& operator=(const TextBlock&) = delete;
    ~TextBlock() {
        if (!block_)
            return;
        // Freeing runs on failure paths: the code that tells why must survive it (LocalUnlock resets it).
        uint32_t error = LastErrorCode();
        if (units_)
            services_.UnlockBlock(block_);
        services_.FreeBlock(block_);
        SetLastErrorCode(error);
    }

    // Room for count units, locked. False with ERROR_NOT_ENOUGH_MEMORY.
    bool Allocate(uint64_t count) {
        uint64_t bytes = count * sizeof(char16_t);
        if (bytes > SIZE_MAX) {
            SetLastErrorCode(kErrorNotEnoughMemory);
            return false;
        }
        block_ = services_.AllocateBlock(static_cast<size_t>(bytes));
        if (block_)
            units_ = services_.LockBlock(block_);
        if (!units_) {
            SetLastErrorCode(kErrorNotEnoughMemory);
            return false;
        }
        return true;
    }
    char16_t* units() const { return units_; }
    // Unlocks the block and gives it to the caller.
    void* Release() {
        services_.UnlockBlock(block_);
        void* block = block_;
        block_ = nullptr;
        units_ = nullptr;
        return block;
    }

private:
    const TextServices& services_;
    void* block_ = nullptr;
    char16_t* units_ = nullptr;
};

void* Succeed(TextBlock& block, TextEncoding encoding, LineEnding ending, int32_t* encodingOut,
              int32_t* lineEndingOut) {
    void* result = block.Release();
    *encodingOut = encoding;
    *lineEndingOut = ending;
    return result;
}

void* EmptyText(const TextServices& services, TextEncoding encoding, int32_t* encodingOut, int32_t* lineEndingOut) {
    TextBlock block(services);
    if (!block.Allocate(1))
        return nullptr;
    block.units()[0] = 0;
    return Succeed(block, encoding, CrLf, encodingOut, lineEndingOut);
}

// Counts the line breaks of the text in decoded (NUL becoming space on the way), decides the line ending
// and, only when a lone CR or LF is present, copies the text into a block where every break is CR LF.
void* FinishText(const TextServices& services, TextBlock& decoded, uint32_t count, const LineBreakCounts& counts,
                 TextEncoding encoding, int32_t* encodingOut, int32_t* lineEndingOut) {
    LineEnding ending = ChooseLineEnding(counts);
    if (counts.loneCr == 0 && counts.loneLf == 0)
        return Succeed(decoded, encoding, ending, encodingOut, lineEndingOut);
    uint64_t length = uint64_t{count} + counts.loneCr + counts.loneLf;
    TextBlock normalised(services);
    if (!normalised.Allocate(length + 1))
        return nullptr;
    NormaliseLineBreaks(decoded.units(), count, normalised.units());
    normalised.units()[length] = 0;
    return Succeed(normalised, encoding, ending, encodingOut, lineEndingOut);
}

// The copy into the block counts the line breaks and turns NUL into space in the same pass.
void* DecodeUtf16(const TextServices& services, const uint8_t* data, uint64_t n, TextEncoding encoding,
                  int32_t* encodingOut, int32_t* lineEndingOut) {
    if (n > kLargestUtf16Data) {
        SetLastErrorCode(kErrorFileTooLarge);
        return nullptr;
    }
    uint32_t count = static_cast<uint32_t>(n / 2); // a last odd byte is dropped
    TextBlock block(services);
    if (!block.Allocate(uint64_t{count} + 1))
        return nullptr;
    LineBreakCounts counts = CopyUtf16Text(data, count, encoding == Utf16Be, block.units());
    block.units()[count] = 0;
    if (count == 0)
        return Succeed(block, encoding, CrLf, encodingOut, lineEndingOut);
    return FinishText(services, block, count, counts, encoding, encodingOut, lineEndingOut);
}

bool MultibyteTooLarge(uint64_t n) {
    if (n <= kLargestMultibyteData)
        return false;
    SetLastErrorCode(kErrorFileTooLarge);
    return true;
}

// UTF-8 in one pass once its scan is known: the block has exactly the size of the final text, and the line
// breaks are rewritten as the bytes are decoded.
void* DecodeUtf8Data(const TextServices& services, const uint8_t* data, uint64_t n, const Utf8Scan& scan,
                     TextEncoding encoding, int32_t* encodingOut, int32_t* lineEndingOut) {
    uint64_t length = scan.units + scan.breaks.loneCr + scan.breaks.loneLf;
    TextBlock block(services);
    if (!block.Allocate(length + 1))
        return nullptr;
    DecodeUtf8Text(data, static_cast<size_t>(n), scan, block.units());
    block.units()[length] = 0;
    return Succeed(block, encoding, ChooseLineEnding(scan.breaks), encodingOut, lineEndingOut);
}

// ANSI goes through the platform's conversion of the code page, then the counting pass.
void* DecodeAnsi(const TextServices& services, const uint8_t* data, uint64_t n, int32_t* encodingOut,
                 int32_t* lineEndingOut) {
    TextBlock block(services);
    if (!block.Allocate(n + 1))
        return nullptr;
    // Each byte gives at most one unit, so n units always suffice.
    uint32_t size = static_cast<uint32_t>(n);
    uint32_t count = services.AnsiToUtf16(data, size, block.units(), size);
    if (count == 0)
        return nullptr;
    block.units()[count] = 0;
    LineBreakCounts counts = CountLineBreaks(block.units(), count);
    return FinishText(services, block, count, counts, Ansi, encodingOut, lineEndingOut);
}

// UTF-8 from the size check to the text; validated bytes that are not well-formed UTF-8 are ANSI. The
// validation is also the scan that sizes the text: well-formed UTF-8 is decoded in one more pass.
void* DecodeUtf8OrAnsi(const TextServices& services, const uint8_t* data, uint64_t n, bool validate,
                       TextEncoding encoding, int32_t* encodingOut, int32_t* lineEndingOut) {
    if (MultibyteTooLarge(n))
        return nullptr;
    Utf8Scan scan = ScanUtf8(data, static_cast<size_t>(n), validate);
    if (validate && !scan.wellFormed)
        return DecodeAnsi(services, data, n, encodingOut, lineEndingOut);
    return DecodeUtf8Data(services, data, n, scan, encoding, encodingOut, lineEndingOut);
}

bool StartsWith(const uint8_t* bytes, uint64_t size, const uint8_t* mark, uint64_t markSize) {
    return size >= markSize && std::memcmp(bytes, mark, static_cast<size_t>(markSize)) == 0;
}

} // namespace

LineEnding ChooseLineEnding(const LineBreakCounts& counts) {
    // Lone CRs and lone LFs are each weighed against the pairs only, never against each other.
    if (counts.pairs < counts.loneCr)
        return Cr;
    if (counts.pairs < counts.loneLf)
        return Lf;
    return CrLf;
}

void* DecodeText(const TextServices& text, const uint8_t* bytes, uint64_t size, int32_t* encoding,
                 int32_t* lineEnding) {
    if (size == 0)
        return EmptyText(text, Utf8, encoding, lineEnding);
    if (size > kLargestTextFile) {
        SetLastErrorCode(kErrorFileTooLarge);
        return nullptr;
    }
    static constexpr uint8_t kLittleEndianMark[] = {0xFF, 0xFE};
    static constexpr uint8_t kBigEndianMark[] = {0xFE, 0xFF};
    static constexpr uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
    if (StartsWith(bytes, size, kLittleEndianMark, 2))
        return DecodeUtf16(text, bytes + 2, size - 2, Utf16Le, encoding, lineEnding);
    if (StartsWith(bytes, size, kBigEndianMark, 2))
        return DecodeUtf16(text, bytes + 2, size - 2, Utf16Be, encoding, lineEnding);
    // The bytes after the mark are not validated: ill-formed sequences become U+FFFD.
    if (StartsWith(bytes, size, kUtf8Mark, 3))
        return DecodeUtf8OrAnsi(text, bytes + 3, size - 3, false, Utf8Bom, encoding, lineEnding);
    // Plain 7-bit text is always UTF-8, never ANSI.
    if (IsSevenBitText(bytes, static_cast<size_t>(size)))
        return DecodeUtf8OrAnsi(text, bytes, size, true, Utf8, encoding, lineEnding);
    uint32_t size32 = static_cast<uint32_t>(size);
    // A single byte cannot hold a UTF-16 unit; taking it for one would decode it to nothing.
    if (size32 >= 2) {
        int32_t flags = kTextUnicodeStatistics | kTextUnicodeReverseStatistics;
        if (text.IsTextUnicode(bytes, size32, &flags))
            return DecodeUtf16(text, bytes, size, Utf16Le, encoding, lineEnding);
        if ((flags & kTextUnicodeReverseMask) == kTextUnicodeReverseStatistics)
            return DecodeUtf16(text, bytes, size, Utf16Be, encoding, lineEnding);
    }
    // Past here the text is UTF-8 or ANSI, which both stop at the multibyte limit.
    return DecodeUtf8OrAnsi(text, bytes, size, true, Utf8, encoding, lineEnding);
}

void* ReadTextFile(const TextServices& text, const FileAccess& files, FileRef file, int32_t* encoding,
                   int32_t* lineEnding) {
    uint64_t size = 0;
    if (!files.GetSize(file, &size))
        return nullptr;
    // The whole 64-bit size counts: taking only its low half would open a 4 GiB file as a short text.
    if (size > kLargestTextFile) {
        SetLastErrorCode(kErrorFileTooLarge);
        return nullptr;
    }
    if (size == 0)
        return DecodeText(text, nullptr, 0, encoding, lineEnding); // an empty file cannot be mapped
    const uint8_t* view = files.MapView(file, size);
    if (!view)
        return nullptr;
    void* result = DecodeText(text, view, size, encoding, lineEnding);
    uint32_t error = LastErrorCode();
    files.UnmapView(view, size);
    if (!result)
        SetLastErrorCode(error);
    return result;
}
