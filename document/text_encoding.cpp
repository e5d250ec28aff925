#include "document/text_encoding.h"

#include <cstring>
#include <memory>
#include <new>

#include "document/text_kernels.h"

namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr char16_t kLf = 0x000A;
// One write call never asks for more than this, whatever the run.
constexpr uint64_t kLargestWrite = 1u << 30;

bool WriteMultibyte(const TextServices& text, EncodedOutput& output, const char16_t* units, uint32_t count,
                    uint32_t codePage) {
    // A unit never needs more than 3 bytes in UTF-8 or an ANSI code page, so when that much room is free
    // one conversion straight into the buffer does; asking for the size first would double the calls.
    if (count <= output.Free() / 3) {
        uint32_t produced = text.FromUtf16(codePage, units, count, output.Tail(), output.Free());
        if (produced != 0) {
            output.Commit(produced);
            return true;
        }
    }
    uint32_t needed = text.FromUtf16(codePage, units, count, nullptr, 0);
    if (needed == 0)
        return false;
    if (needed > output.Free() && !output.Flush())
        return false;
    if (needed <= output.Free()) {
        uint32_t produced = text.FromUtf16(codePage, units, count, output.Tail(), needed);
        if (produced == 0)
            return false;
        output.Commit(produced);
        return true;
    }
    // More than the whole buffer holds: a block of exactly the size needed, written straight to the file.
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[needed]);
    if (!block) {
        SetLastErrorCode(kErrorNotEnoughMemory);
        return false;
    }
    uint32_t produced = text.FromUtf16(codePage, units, count, block.get(), needed);
    if (produced == 0)
        return false;
    return output.Append(block.get(), produced);
}

bool WriteBigEndian(EncodedOutput& output, const char16_t* units, uint32_t count) {
    while (count > 0) {
        if (output.Free() < 2 && !output.Flush())
            return false;
        uint32_t chunk = output.Free() / 2 < count ? output.Free() / 2 : count;
        SwapUnitBytes(units, output.Tail(), chunk);
        output.Commit(chunk * 2);
        units += chunk;
        count -= chunk;
    }
    return true;
}

} // namespace

bool EncodedOutput::Flush() {
    if (used_ == 0)
        return true;
    uint32_t count = used_;
    used_ = 0;
    return files_.Write(file_, bytes_, count);
}

bool EncodedOutput::WriteThrough(const uint8_t* bytes, uint64_t count) {
    while (count > 0) {
        uint32_t chunk = static_cast<uint32_t>(count < kLargestWrite ? count : kLargestWrite);
        if (!files_.Write(file_, bytes, chunk))
            return false;
        bytes += chunk;
        count -= chunk;
    }
    return true;
}

bool EncodedOutput::Append(const void* bytes, uint64_t count) {
    if (count <= Free()) {
        std::memcpy(Tail(), bytes, static_cast<size_t>(count));
        used_ += static_cast<uint32_t>(count);
        return true;
    }
    if (!Flush())
        return false;
    if (count >= kCapacity)
        return WriteThrough(static_cast<const uint8_t*>(bytes), count);
    std::memcpy(Tail(), bytes, static_cast<size_t>(count));
    used_ += static_cast<uint32_t>(count);
    return true;
}

bool WriteEncodedText(const TextServices& text, EncodedOutput& output, const char16_t* units, uint32_t count,
                      int32_t encoding) {
    if (count == 0)
        return true;
    uint32_t codePage = encoding == Utf8 || encoding == Utf8Bom ? kCodePageUtf8 : kCodePageAnsi;
    switch (encoding) {
    case Utf16Le: return output.Append(units, uint64_t{count} * 2);
    case Utf16Be: return WriteBigEndian(output, units, count);
    case Ansi:
    case Utf8:
    case Utf8Bom: return WriteMultibyte(text, output, units, count, codePage);
    default: SetLastErrorCode(kErrorInvalidParameter); return false;
    }
}

bool EncodingHoldsText(const TextServices& text, const char16_t* units, uint32_t length, int32_t encoding) {
    return encoding != Ansi || length == 0 || text.CodePageHolds(kCodePageAnsi, units, length);
}

bool WriteTextFile(const TextServices& text, const FileAccess& files, FileRef file, const char16_t* units,
                   uint32_t length, int32_t encoding, int32_t lineEnding) {
    EncodedOutput output(files, file);
    if (encoding != Ansi && encoding != Utf8) {
        if (!WriteEncodedText(text, output, &kByteOrderMark, 1, encoding))
            return false;
    }
    uint32_t position = 0;
    for (;;) {
        uint32_t i = static_cast<uint32_t>(FindCrLf(units, position, length));
        if (i == length)
            return WriteEncodedText(text, output, units + position, length - position, encoding) && output.Flush();
        bool written;
        switch (lineEnding) {
        case CrLf: written = WriteEncodedText(text, output, units + position, i + 2 - position, encoding); break;
        case Lf:
            written = WriteEncodedText(text, output, units + position, i - position, encoding) &&
                      WriteEncodedText(text, output, &kLf, 1, encoding);
            break;
        case Cr: written = WriteEncodedText(text, output, units + position, i + 1 - position, encoding); break;
        default: SetLastErrorCode(kErrorInvalidParameter); return false;
        }
        if (!written)
            return false;
        position = i + 2;
        if (position >= length)
            return output.Flush();
    }
}
