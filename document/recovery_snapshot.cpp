/*
 * Turns a snapshot into bytes and back, and holds the rules around it that need no file, thread or
 * clock. WriteSnapshot passes the header, the text and the text's checksum to an output function;
 * on the way back ParseSnapshotHeader checks the header and SnapshotTextMatches the text, so
 * writer and reader must agree on each offset. The remaining functions work out when a snapshot is
 * due, which orphan is newest, and how a file name carries its writer's id and start time. The
 * caller supplies times and the schedule; nothing here changes between calls.
 */
#include "document/recovery_snapshot.h"

#include <array>
#include <bit>
#include <cstring>

#include "shell/text_format.h"

namespace {

constexpr uint8_t kMagic[8] = {'I', 'N', 'K', 'W', 'S', 'N', 'A', 'P'};
constexpr char16_t kExtension[] = u".snapshot";
constexpr char16_t kTemporaryMark[] = u".~ink";

// Entry n is what the byte n becomes after eight steps of the reflected polynomial, lowest bit
// first, so Crc32 can take a byte at a time. For n = 128, seven steps shift it down to 1 and the
// eighth gives 0xEDB88320.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// Shifting fixes the byte order whatever the machine's own is: 0x01020304 is stored as 04 03 02
// 01.
void Put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}
void Put64(uint8_t* at, uint64_t value) {
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}
uint32_t Get32(const uint8_t* at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}
uint64_t Get64(const uint8_t* at) {
    return Get32(at) | static_cast<uint64_t>(Get32(at + 4)) << 32;
}

// The text's bytes as the file holds them (UTF-16LE), a piece at a time.
template <typename Use> bool ForEachTextPiece(const char16_t* text, uint32_t length, Use use) {
    for (uint32_t done = 0; done < length;) {
        // A text of 600000 units goes out as 524288 and then 75712. An empty text never calls use
        // and still counts as complete. Comparing the remainder, not done plus a piece, avoids
        // overflow near 2^32.
        uint32_t units = length - done < kSnapshotChunkUnits ? length - done : kSnapshotChunkUnits;
        if constexpr (std::endian::native == std::endian::little) {
            if (!use(text + done, size_t{units} * 2))
                return false;
        } else {
            std::vector<uint8_t> bytes(size_t{units} * 2);
            for (uint32_t i = 0; i < units; ++i) {
                bytes[2 * i] = static_cast<uint8_t>(text[done + i]);
                bytes[2 * i + 1] = static_cast<uint8_t>(text[done + i] >> 8);
            }
            if (!use(bytes.data(), bytes.size()))
                return false;
        }
        done += units;
    }
    return true;
}

// The pieces need not match those used in writing, since a continued CRC does not depend on where
// the bytes were split.
uint32_t TextChecksum(const char16_t* text, uint32_t length) {
    uint32_t crc = 0;
    ForEachTextPiece(text, length, [&](const void* bytes, size_t size) {
        crc = Crc32(crc, bytes, size);
        return true;
    });
    return crc;
}

// Looks at the part of the text before end, so the tail of a temporary name can be dropped without
// a copy. The length test comes first because the subtraction would wrap.
bool EndsWith(const std::u16string& text, size_t end, const char16_t* suffix, size_t suffixLength) {
    return end >= suffixLength && text.compare(end - suffixLength, suffixLength, suffix) == 0;
}

// Takes lower-case digits only, as SnapshotFileName writes them; an upper-case A gives -1.
int HexValue(char16_t unit) {
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    return -1;
}

} // namespace

// The inversion on entry undoes the one on the previous return, so passing a result back in equals
// one pass over the joined bytes. With size 0 the value comes back unchanged.
uint32_t Crc32(uint32_t crc, const void* bytes, size_t size) {
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    crc = ~crc;
    for (size_t i = 0; i < size; ++i)
        crc = kCrcTable[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// The path must have at most kSnapshotLongestPath units and the selection must lie within the
// text, or ParseSnapshotHeader will call the file damaged.
std::vector<uint8_t> EncodeSnapshotHeader(const SnapshotHeader& header) {
    const uint32_t pathLength = static_cast<uint32_t>(header.path.size());
    std::vector<uint8_t> bytes(kSnapshotFixedBytes + size_t{pathLength} * 2);
    uint8_t* b = bytes.data();
    std::memcpy(b, kMagic, sizeof kMagic);
    Put32(b + 8, kSnapshotVersion);
    Put32(b + 12, static_cast<uint32_t>(header.encoding));
    Put32(b + 16, static_cast<uint32_t>(header.lineEnding));
    Put32(b + 20, header.writerProcessId);
    Put64(b + 24, header.writerStartTime);
    Put64(b + 32, header.time);
    Put32(b + 40, header.textLength);
    Put32(b + 44, pathLength);
    Put32(b + 48, header.selectionStart);
    Put32(b + 52, header.selectionEnd);
    for (uint32_t i = 0; i < pathLength; ++i) {
        b[kSnapshotFixedBytes + 2 * i] = static_cast<uint8_t>(header.path[i]);
        b[kSnapshotFixedBytes + 2 * i + 1] = static_cast<uint8_t>(header.path[i] >> 8);
    }
    // Comes after the path is in place, as it covers those bytes too. With the header summed apart
    // from the text, a folder scan can check it without reading the text.
    uint32_t crc = Crc32(0, b, kSnapshotFixedBytes - 4);
    crc = Crc32(crc, b + kSnapshotFixedBytes, size_t{pathLength} * 2);
    Put32(b + kSnapshotFixedBytes - 4, crc);
    return bytes;
}

// Writes *header and *headerBytes only when everything has passed; any other result leaves them as
// they were.
SnapshotCheck ParseSnapshotHeader(const uint8_t* head, size_t headSize, uint64_t fileSize, SnapshotHeader* header,
                                  size_t* headerBytes) {
    if (headSize < kSnapshotFirstVersionFixedBytes || fileSize < headSize ||
        std::memcmp(head, kMagic, sizeof kMagic) != 0)
        return SnapshotCheck::Damaged;
    const uint32_t version = Get32(head + 8);
    if (version == 0)
        return SnapshotCheck::Damaged;
    // Decided before the fields, sizes and checksum are looked at, since a later version may have
    // laid them out differently.
    if (version > kSnapshotVersion)
        return SnapshotCheck::NewerFormat;
    // The checksum is the fixed part's last field; version 1 ends before the selection.
    const size_t fixed = version == 1 ? kSnapshotFirstVersionFixedBytes : kSnapshotFixedBytes;
    if (headSize < fixed)
        return SnapshotCheck::Damaged;

    // The signed casts turn large stored values negative, so 0xFFFFFFFF as a line ending becomes
    // -1 and fails the range check.
    const int32_t encoding = static_cast<int32_t>(Get32(head + 12));
    const int32_t lineEnding = static_cast<int32_t>(Get32(head + 16));
    const uint32_t textLength = Get32(head + 40);
    const uint32_t pathLength = Get32(head + 44);
    const uint32_t selectionStart = version == 1 ? 0 : Get32(head + 48);
    const uint32_t selectionEnd = version == 1 ? 0 : Get32(head + 52);
    // The limit on pathLength together with the headSize test keeps the path reads below inside
    // head.
    if (encoding < kNoEncoding || encoding >= kEncodingCount || lineEnding < 0 || lineEnding >= kLineEndingCount ||
        pathLength > kSnapshotLongestPath || headSize < fixed + size_t{pathLength} * 2 ||
        selectionStart > selectionEnd || selectionEnd > textLength)
        return SnapshotCheck::Damaged;
    // Computed in 64 bits because textLength can reach 2^32 - 1. In version 2, a path of 10 units
    // and a text of 100 need 60 + 20 + 200 + 4 = 284 bytes. This ties textLength to the real file
    // size before ClaimSnapshot allocates memory for it.
    const uint64_t expectedSize = fixed + uint64_t{pathLength} * 2 + uint64_t{textLength} * 2 + kSnapshotTrailerBytes;
    if (fileSize != expectedSize)
        return SnapshotCheck::Damaged;
    uint32_t crc = Crc32(0, head, fixed - 4);
    crc = Crc32(crc, head + fixed, size_t{pathLength} * 2);
    if (crc != Get32(head + fixed - 4))
        return SnapshotCheck::Damaged;

    std::u16string path(pathLength, u'\0');
    for (uint32_t i = 0; i < pathLength; ++i) {
        const uint8_t* unit = head + fixed + 2 * i;
        path[i] = static_cast<char16_t>(unit[0] | unit[1] << 8);
        if (path[i] == 0)
            return SnapshotCheck::Damaged; // a path with a NUL in it would name another file
    }
    header->path = std::move(path);
    header->encoding = encoding;
    header->lineEnding = lineEnding;
    header->writerProcessId = Get32(head + 20);
    header->writerStartTime = Get64(head + 24);
    header->time = Get64(head + 32);
    header->textLength = textLength;
    header->selectionStart = selectionStart;
    header->selectionEnd = selectionEnd;
    *headerBytes = fixed + size_t{pathLength} * 2;
    return SnapshotCheck::Valid;
}

bool SnapshotTextMatches(const char16_t* text, uint32_t length, const uint8_t (&trailer)[kSnapshotTrailerBytes]) {
    return TextChecksum(text, length) == Get32(trailer);
}

bool WriteSnapshot(const SnapshotOutput& output, const SnapshotHeader& header, const char16_t* text) {
    const std::vector<uint8_t> head = EncodeSnapshotHeader(header);
    if (!output(head.data(), head.size()))
        return false;
    // Grows as the pieces go out, so the text is passed over once and its checksum is known only
    // at the end, where the trailer takes it.
    uint32_t crc = 0;
    bool written = ForEachTextPiece(text, header.textLength, [&](const void* bytes, size_t size) {
        if (!output(bytes, size))
            return false;
        crc = Crc32(crc, bytes, size);
        return true;
    });
    if (!written)
        return false;
    uint8_t trailer[kSnapshotTrailerBytes];
    Put32(trailer, crc);
    return output(trailer, sizeof trailer);
}

// Further changes move lastChange but not firstChange, so they cannot push back the longest wait.
// The caller must clear waiting when a snapshot is taken, or the limit would go on counting from
// the old first change.
uint64_t NoteDocumentChange(SnapshotSchedule& schedule, uint64_t now) {
    if (!schedule.waiting) {
        schedule.waiting = true;
        schedule.firstChange = now;
    }
    schedule.lastChange = now;
    return SnapshotDelay(schedule, now);
}

uint64_t SnapshotDelay(const SnapshotSchedule& schedule, uint64_t now) {
    if (!schedule.waiting)
        return 0;
    // With the first change at 1000 and the last at 30500, quiet is 32500 and longest 31000, so
    // the snapshot is due at 31000; asked at 30500, the delay is 500.
    uint64_t quiet = schedule.lastChange + kSnapshotQuietMs;
    uint64_t longest = schedule.firstChange + kSnapshotLongestWaitMs;
    uint64_t due = quiet < longest ? quiet : longest;
    return due > now ? due - now : 0;
}

int NewestOrphan(const std::vector<OrphanSnapshot>& orphans) {
    int newest = -1;
    for (size_t i = 0; i < orphans.size(); ++i) {
        if (newest < 0)
            newest = static_cast<int>(i);
        const OrphanSnapshot& best = orphans[static_cast<size_t>(newest)];
        const OrphanSnapshot& candidate = orphans[i];
        // Comparing names on equal times makes the choice independent of the order in which the
        // folder was listed.
        if (candidate.header.time > best.header.time ||
            (candidate.header.time == best.header.time && candidate.name < best.name))
            newest = static_cast<int>(i);
    }
    return newest;
}

// Digits come out lowest first, so each goes in front, and the do loop gives id 0 its one digit.
// Id 1234 and start time 0x1d9 make "1234-00000000000001d9.snapshot".
std::u16string SnapshotFileName(uint32_t processId, uint64_t startTime) {
    std::u16string name;
    do {
        name.insert(name.begin(), static_cast<char16_t>(u'0' + processId % 10));
        processId /= 10;
    } while (processId != 0);
    name += u'-';
    // Leading zeros are kept: ParseSnapshotFileName finds the dash by counting back over exactly
    // 16 digits.
    for (int shift = 60; shift >= 0; shift -= 4)
        name += u"0123456789abcdef"[(startTime >> shift) & 0xF];
    return name + kExtension;
}

bool ParseSnapshotFileName(const std::u16string& name, uint32_t* processId, uint64_t* startTime, bool* temporary) {
    // A temporary file's name is the snapshot's name, ".~ink", 8 hex digits and ".tmp".
    size_t end = name.size();
    bool isTemporary = false;
    const size_t markLength = sizeof kTemporaryMark / sizeof kTemporaryMark[0] - 1;
    // The length test keeps mark from wrapping. A shorter name ending in ".tmp" goes on and fails
    // the extension test below.
    if (EndsWith(name, end, u".tmp", 4) && end >= 4 + 8 + markLength) {
        size_t mark = end - 4 - 8 - markLength;
        if (name.compare(mark, markLength, kTemporaryMark) != 0)
            return false;
        for (size_t i = mark + markLength; i < end - 4; ++i)
            if (HexValue(name[i]) < 0)
                return false;
        end = mark;
        isTemporary = true;
    }
    const size_t extensionLength = sizeof kExtension / sizeof kExtension[0] - 1;
    // 18 is the least that can precede the extension: one id digit, the dash and 16 hex digits. It
    // also keeps end - 17 from wrapping.
    if (!EndsWith(name, end, kExtension, extensionLength) || end < extensionLength + 18)
        return false;
    end -= extensionLength;
    const size_t dash = end - 17;
    // The dash's position is the number of id digits: at least one, and at most ten, as 4294967295
    // has.
    if (name[dash] != u'-' || dash == 0 || dash > 10)
        return false;
    uint64_t start = 0;
    // Sixteen digits of 4 bits fill the 64 bits exactly, so no digit is shifted out.
    for (size_t i = dash + 1; i < end; ++i) {
        int digit = HexValue(name[i]);
        if (digit < 0)
            return false;
        start = start << 4 | static_cast<uint64_t>(digit);
    }
    // Ten digits can reach 9999999999, more than 32 bits hold, so the id is gathered in 64 bits
    // and checked afterwards.
    uint64_t id = 0;
    for (size_t i = 0; i < dash; ++i) {
        if (name[i] < u'0' || name[i] > u'9')
            return false;
        id = id * 10 + static_cast<uint64_t>(name[i] - u'0');
    }
    if (id > UINT32_MAX)
        return false;
    *processId = static_cast<uint32_t>(id);
    *startTime = start;
    *temporary = isTemporary;
    return true;
}
