// libFuzzer target for the recovery snapshot's header. ParseSnapshotHeader on any bytes, any head size and
// any file size reads nothing outside the head it is given (an exact copy on the heap, for ASan), and what
// it takes for valid is a header within its limits that writes back to the very bytes it was read from,
// ends where the text starts and announces the file's size exactly. The other way round, every header
// made from the input writes and reads back as itself.
//
// Input: one byte of choices, eight bytes of a number, then the head. Choice bit 0 makes the checksum (where
// the head's version has it) right before parsing, so that the fields' own rules are reached and not only the checksum's; bits 1-2
// pick the file size: the head's own, what the head announces give or take a little, the number, or the
// head's size and some more.
#include <algorithm>
#include <cstring>
#include <memory>

#include "document/recovery_snapshot.h"
#include "fuzz_input.h"
#include "shell/text_format.h"

namespace {

uint32_t Get32(const uint8_t* at) {
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24;
}

void Put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// The fixed part of a head of its version (at least kSnapshotFirstVersionFixedBytes given): version 1 ends
// before the selection. The checksum is its last field.
size_t FixedBytes(const uint8_t* head) {
    return Get32(head + 8) == 1 ? kSnapshotFirstVersionFixedBytes : kSnapshotFixedBytes;
}

uint64_t AnnouncedSize(const uint8_t* head) {
    return FixedBytes(head) + uint64_t{Get32(head + 44)} * 2 + uint64_t{Get32(head + 40)} * 2 +
           kSnapshotTrailerBytes;
}

void ParseAnyHead(uint8_t choices, uint64_t number, const std::vector<uint8_t>& bytes) {
    const size_t headSize = bytes.size();
    std::unique_ptr<uint8_t[]> head(new uint8_t[headSize == 0 ? 1 : headSize]);
    if (headSize != 0)
        std::memcpy(head.get(), bytes.data(), headSize);
    const bool fixedPartGiven = headSize >= kSnapshotFirstVersionFixedBytes && headSize >= FixedBytes(head.get());
    if ((choices & 1) && fixedPartGiven) {
        const size_t fixed = FixedBytes(head.get());
        const size_t pathBytes = std::min<uint64_t>(uint64_t{Get32(head.get() + 44)} * 2, headSize - fixed);
        Put32(head.get() + fixed - 4, Crc32(Crc32(0, head.get(), fixed - 4), head.get() + fixed, pathBytes));
    }
    uint64_t fileSize = headSize;
    switch (choices >> 1 & 3) {
    case 1:
        if (fixedPartGiven)
            fileSize = AnnouncedSize(head.get()) + static_cast<int8_t>(number);
        break;
    case 2: fileSize = number; break;
    case 3: fileSize = headSize + (number & 0xFFFF); break;
    }

    SnapshotHeader header;
    size_t headerBytes = 0;
    const SnapshotCheck check = ParseSnapshotHeader(head.get(), headSize, fileSize, &header, &headerBytes);
    if (check == SnapshotCheck::NewerFormat) {
        FUZZ_CHECK(headSize >= kSnapshotFirstVersionFixedBytes && std::memcmp(head.get(), "INKWSNAP", 8) == 0);
        FUZZ_CHECK(Get32(head.get() + 8) > kSnapshotVersion);
        return;
    }
    if (check != SnapshotCheck::Valid) {
        FUZZ_CHECK(check == SnapshotCheck::Damaged);
        return;
    }
    FUZZ_CHECK(header.path.size() <= kSnapshotLongestPath);
    FUZZ_CHECK(header.path.find(u'\0') == std::u16string::npos);
    FUZZ_CHECK(header.encoding >= kNoEncoding && header.encoding < kEncodingCount);
    FUZZ_CHECK(header.lineEnding >= 0 && header.lineEnding < kLineEndingCount);
    const uint32_t version = Get32(head.get() + 8);
    FUZZ_CHECK(version >= 1 && version <= kSnapshotVersion);
    FUZZ_CHECK(headerBytes == FixedBytes(head.get()) + 2 * header.path.size() && headerBytes <= headSize);
    FUZZ_CHECK(fileSize == headerBytes + uint64_t{header.textLength} * 2 + kSnapshotTrailerBytes);
    FUZZ_CHECK(header.selectionStart <= header.selectionEnd && header.selectionEnd <= header.textLength);
    FUZZ_CHECK(version != 1 || header.selectionEnd == 0);
    const std::vector<uint8_t> again = EncodeSnapshotHeader(header);
    if (version == kSnapshotVersion) {
        FUZZ_CHECK(again.size() == headerBytes && std::memcmp(again.data(), head.get(), headerBytes) == 0);
    } else {
        // An earlier version's header is written back in the current one, with the same fields.
        SnapshotHeader rewritten;
        size_t rewrittenBytes = 0;
        FUZZ_CHECK(ParseSnapshotHeader(again.data(), again.size(),
                                       again.size() + uint64_t{header.textLength} * 2 + kSnapshotTrailerBytes,
                                       &rewritten, &rewrittenBytes) == SnapshotCheck::Valid);
        FUZZ_CHECK(rewrittenBytes == again.size() && rewritten.path == header.path &&
                   rewritten.textLength == header.textLength && rewritten.time == header.time);
    }

    // The header alone, without the text's first bytes behind it, reads the same.
    std::unique_ptr<uint8_t[]> alone(new uint8_t[headerBytes]);
    std::memcpy(alone.get(), head.get(), headerBytes);
    SnapshotHeader aloneHeader;
    size_t aloneBytes = 0;
    FUZZ_CHECK(ParseSnapshotHeader(alone.get(), headerBytes, fileSize, &aloneHeader, &aloneBytes) ==
               SnapshotCheck::Valid);
    FUZZ_CHECK(aloneBytes == headerBytes && aloneHeader.path == header.path &&
               aloneHeader.textLength == header.textLength && aloneHeader.time == header.time);
}

// A header made from the input, within the limits a writer keeps, is written and read back as itself.
void WriteAndReadBack(fuzz::Input& in) {
    SnapshotHeader written;
    written.path = in.Text();
    for (char16_t& unit : written.path)
        if (unit == 0)
            unit = u'?';
    if (written.path.size() > kSnapshotLongestPath)
        written.path.resize(kSnapshotLongestPath);
    written.encoding = static_cast<int32_t>(in.Byte() % (kEncodingCount + 1)) - 1;
    written.lineEnding = static_cast<int32_t>(in.Byte() % kLineEndingCount);
    written.writerProcessId = static_cast<uint32_t>(in.Number(4));
    written.writerStartTime = in.Number(8);
    written.time = in.Number(8);
    written.textLength = static_cast<uint32_t>(in.Number(4));
    written.selectionEnd = static_cast<uint32_t>(in.Number(4) % (uint64_t{written.textLength} + 1));
    written.selectionStart = static_cast<uint32_t>(in.Number(4) % (uint64_t{written.selectionEnd} + 1));

    const std::vector<uint8_t> bytes = EncodeSnapshotHeader(written);
    std::unique_ptr<uint8_t[]> head(new uint8_t[bytes.size()]);
    std::memcpy(head.get(), bytes.data(), bytes.size());
    const uint64_t fileSize = bytes.size() + uint64_t{written.textLength} * 2 + kSnapshotTrailerBytes;
    SnapshotHeader read;
    size_t headerBytes = 0;
    FUZZ_CHECK(ParseSnapshotHeader(head.get(), bytes.size(), fileSize, &read, &headerBytes) == SnapshotCheck::Valid);
    FUZZ_CHECK(headerBytes == bytes.size());
    FUZZ_CHECK(read.path == written.path && read.encoding == written.encoding &&
               read.lineEnding == written.lineEnding && read.writerProcessId == written.writerProcessId &&
               read.writerStartTime == written.writerStartTime && read.time == written.time &&
               read.textLength == written.textLength && read.selectionStart == written.selectionStart &&
               read.selectionEnd == written.selectionEnd);
    // One byte more or less in the file is no longer this snapshot.
    FUZZ_CHECK(ParseSnapshotHeader(head.get(), bytes.size(), fileSize + 1, &read, &headerBytes) ==
               SnapshotCheck::Damaged);
    FUZZ_CHECK(ParseSnapshotHeader(head.get(), bytes.size(), fileSize - 1, &read, &headerBytes) ==
               SnapshotCheck::Damaged);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const uint8_t choices = in.Byte();
    const uint64_t number = in.Number(8);
    ParseAnyHead(choices, number, in.RestAsBytes());

    fuzz::Input again(data, size);
    WriteAndReadBack(again);
    return 0;
}
