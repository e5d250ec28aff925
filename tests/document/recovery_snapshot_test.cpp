// The recovery snapshot's file format, the timing rule, the choice of the orphan to offer and the files'
// names, apart from files and threads.
#include "document/recovery_snapshot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/text_format.h"
#include "document/utf_convert.h"

namespace {

// The whole file in memory, with a way to stop it part-way as a newer snapshot would.
struct MemoryOutput {
    // Grows only through accepted writes, so after a stopped or failing write it holds exactly the
    // pieces taken before it.
    std::vector<uint8_t> bytes;
    // Counts accepted calls only; a refused one leaves it alone, which lets a test compare it with
    // the limit it set.
    int writes = 0;
    int abandonAfterWrites = -1; // -1: never
    bool failWrites = false;
    // The returned function keeps a pointer to this object, so the object must stay in place and
    // outlive every call made through it.
    SnapshotOutput Output() {
        return [this](const void* data, size_t size) {
            // Both refusals come before anything is appended. With abandonAfterWrites at 2, calls
            // one and two are taken, and the third returns false with writes still 2.
            if (failWrites || (abandonAfterWrites >= 0 && writes >= abandonAfterWrites))
                return false;
            auto* p = static_cast<const uint8_t*>(data);
            bytes.insert(bytes.end(), p, p + size);
            ++writes;
            return true;
        };
    }
};

// The selection is left as SnapshotHeader initialises it; a test that needs one sets it
// afterwards. The two times have different bytes, so swapping the fields would show in the layout
// test.
SnapshotHeader Header(std::u16string path, int32_t encoding, int32_t lineEnding, uint32_t length) {
    SnapshotHeader h;
    h.path = std::move(path);
    h.encoding = encoding;
    h.lineEnding = lineEnding;
    h.writerProcessId = 4242;
    h.writerStartTime = 0x01DA123456789ABCull;
    h.time = 0x01DA1234FFFF0000ull;
    h.textLength = length;
    return h;
}

// WriteSnapshot gets a bare pointer and takes the unit count from header.textLength, so the
// header's length must not exceed the text given here.
std::vector<uint8_t> Snapshot(const SnapshotHeader& header, const std::u16string& text) {
    MemoryOutput out;
    EXPECT_TRUE(WriteSnapshot(out.Output(), header, text.data()));
    return out.bytes;
}

// The reader's steps on a whole file: header, then the text against the trailer.
SnapshotCheck Check(const std::vector<uint8_t>& file, SnapshotHeader* header, std::u16string* text) {
    size_t start = 0;
    // Only a prefix is handed to the header parser, at most the longest header there can be. The
    // full file size goes in separately, so that the lengths in the header can be held against it.
    size_t head = file.size() < kSnapshotLongestHeader ? file.size() : kSnapshotLongestHeader;
    SnapshotCheck check = ParseSnapshotHeader(file.data(), head, file.size(), header, &start);
    if (check != SnapshotCheck::Valid)
        return check;
    // The length may be used only now that the header has been found valid. A damaged file can
    // claim 0xFFFFFFFF units, and sizing the string before the check would try to allocate them.
    text->assign(header->textLength, u'\0');
    // Copied as bytes, two for each unit, because the text sits at a byte offset in the file. This
    // takes the machine to be little-endian like the format.
    std::memcpy(text->data(), file.data() + start, size_t{header->textLength} * 2);
    uint8_t trailer[kSnapshotTrailerBytes];
    std::memcpy(trailer, file.data() + file.size() - kSnapshotTrailerBytes, sizeof trailer);
    return SnapshotTextMatches(text->data(), header->textLength, trailer) ? SnapshotCheck::Valid
                                                                          : SnapshotCheck::Damaged;
}

// Overwrites four bytes in place, lowest first: the value 3 at offset 40 gives 03 00 00 00. The
// vector must already reach at + 4, as nothing is grown or checked.
void Put32(std::vector<uint8_t>& file, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        file[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(RecoverySnapshot, Crc32IsTheZipChecksum) {
    // No input leaves the starting value as it was, which is what makes chaining over an empty
    // piece harmless.
    EXPECT_EQ(Crc32(0, "", 0), 0u);
    // The usual check value of this CRC-32 for the digits 1 to 9; another polynomial, bit order or
    // final inversion would give a different number.
    EXPECT_EQ(Crc32(0, "123456789", 9), 0xCBF43926u);
    // Continued over pieces as over the whole.
    EXPECT_EQ(Crc32(Crc32(0, "1234", 4), "56789", 5), 0xCBF43926u);
}

TEST(RecoverySnapshot, TheHeaderLaysOutItsFieldsLittleEndian) {
    SnapshotHeader h = Header(u"C:\\a", Utf16Be, Lf, 3);
    // The two ends differ from each other and from zero, so a swapped or unwritten selection field
    // fails the byte comparison.
    h.selectionStart = 1;
    h.selectionEnd = 3;
    std::vector<uint8_t> file = Snapshot(h, u"xyz");
    // These 56 bytes are the fixed part up to its last four, which hold the header's checksum and
    // are not compared here.
    const uint8_t expected[] = {
        'I',  'N',  'K',  'W',  'S',  'N',  'A',  'P',  // magic
        2,    0,    0,    0,                            // version
        2,    0,    0,    0,                            // Utf16Be
        1,    0,    0,    0,                            // Lf
        0x92, 0x10, 0,    0,                            // process id 4242
        0xBC, 0x9A, 0x78, 0x56, 0x34, 0x12, 0xDA, 0x01, // start time
        0x00, 0x00, 0xFF, 0xFF, 0x34, 0x12, 0xDA, 0x01, // time
        3,    0,    0,    0,                            // text length
        4,    0,    0,    0,                            // path length
        1,    0,    0,    0,                            // selection start
        3,    0,    0,    0,                            // selection end
    };
    // Four path units make 8 bytes and three text units make 6. Neither carries a terminating NUL,
    // which would add two bytes each.
    ASSERT_EQ(file.size(), kSnapshotFixedBytes + 8 + 6 + kSnapshotTrailerBytes);
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + sizeof expected),
              std::vector<uint8_t>(expected, expected + sizeof expected));
    // The path and the text as UTF-16LE units.
    const uint8_t tail[] = {'C', 0, ':', 0, '\\', 0, 'a', 0, 'x', 0, 'y', 0, 'z', 0};
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + kSnapshotFixedBytes, file.end() - kSnapshotTrailerBytes),
              std::vector<uint8_t>(tail, tail + sizeof tail));
}

TEST(RecoverySnapshot, WhatIsWrittenReadsBackExactly) {
    // Three units of drive prefix plus the filler come to exactly kSnapshotLongestPath, the upper
    // edge that must still be accepted.
    const std::u16string longPath = u"C:\\" + std::u16string(kSnapshotLongestPath - 3, u'p');
    // Lone surrogates, NUL-free control characters, lone CR and LF, a pair outside the BMP, and text that
    // no ANSI code page holds: the snapshot keeps units, not characters of the document's encoding.
    const std::u16string odd = u"a\xD800"
                               u"b\xDC00\r\x1F\n\U0001F600\u65E5\u672C\xFFFF";
    // Two full pieces and a third of 17 units, so that full pieces and a short last one are both
    // written and checksummed.
    std::u16string big(kSnapshotChunkUnits * 2 + 17, u'q');
    // This index is the first unit of the second piece.
    big[kSnapshotChunkUnits] = 0xDBFF; // a lone high surrogate right at a piece's edge
    const struct {
        const char* what;
        SnapshotHeader header;
        std::u16string text;
    } cases[] = {
        {"untitled, no encoding shown", Header(u"", kNoEncoding, CrLf, 0), u""},
        {"ANSI with odd units", Header(u"D:\\notes\\a.txt", Ansi, Cr, 0), odd},
        {"the longest path", Header(longPath, Utf8Bom, Lf, 0), u"x"},
        {"several pieces", Header(u"\\\\server\\share\\f.txt", Utf16Le, CrLf, 0), big},
    };
    for (const auto& c : cases) {
        SnapshotHeader written = c.header;
        // The table leaves every length at 0. It has to be filled in from the text here, since the
        // writer takes its unit count from the header.
        written.textLength = static_cast<uint32_t>(c.text.size());
        written.selectionStart = written.textLength / 3; // the whole text selected in the last case
        // Integer division keeps start <= end <= length for any text: the 12 odd units give 4 and
        // 6, while one unit or none gives 0 and 0, so no case is refused for its selection.
        written.selectionEnd = written.textLength / 2;
        SnapshotHeader read;
        std::u16string text;
        EXPECT_EQ(Check(Snapshot(written, c.text), &read, &text), SnapshotCheck::Valid) << c.what;
        EXPECT_TRUE(read.path == written.path) << c.what;
        EXPECT_EQ(read.encoding, written.encoding) << c.what;
        EXPECT_EQ(read.lineEnding, written.lineEnding) << c.what;
        EXPECT_EQ(read.writerProcessId, written.writerProcessId) << c.what;
        EXPECT_EQ(read.writerStartTime, written.writerStartTime) << c.what;
        EXPECT_EQ(read.time, written.time) << c.what;
        EXPECT_EQ(read.selectionStart, written.selectionStart) << c.what;
        EXPECT_EQ(read.selectionEnd, written.selectionEnd) << c.what;
        EXPECT_TRUE(text == c.text) << c.what;
    }
}

// Earlier programs wrote version 1, without the selection: its snapshots are still read, with the caret at
// the start. (The file is the version 2 one without its selection fields, checksum made again.)
TEST(RecoverySnapshot, AFirstVersionSnapshotIsStillReadWithTheCaretAtTheStart) {
    SnapshotHeader h = Header(u"C:\\old.txt", Utf8, Cr, 4);
    // Set to something other than zero, so the zeros read back below can only come from how
    // version 1 is read and not from what was written.
    h.selectionStart = 2;
    h.selectionEnd = 4;
    std::vector<uint8_t> file = Snapshot(h, u"text");
    // Twelve bytes go: selection start at 48, selection end at 52 and the checksum at 56. The path
    // then begins at offset 48.
    file.erase(file.begin() + 48, file.begin() + 60); // the selection and the version 2 checksum
    // The version has to be changed before the checksum is computed, because the checksum covers
    // it.
    Put32(file, 8, 1);
    const size_t pathBytes = 2 * h.path.size();
    // Runs over the 48 bytes of fields and then the path, which lies directly behind them until
    // room for the checksum is made. The checksum field itself is not part of its own input.
    const uint32_t crc = Crc32(Crc32(0, file.data(), 48), file.data() + 48, pathBytes);
    // Opens the four-byte checksum field, which moves path and text on to offset 52. The text
    // itself is unchanged, so the trailer written for version 2 still matches it.
    file.insert(file.begin() + 48, 4, 0);
    Put32(file, 48, crc);
    ASSERT_EQ(file.size(), kSnapshotFirstVersionFixedBytes + pathBytes + 8 + kSnapshotTrailerBytes);
    SnapshotHeader read;
    std::u16string text;
    ASSERT_EQ(Check(file, &read, &text), SnapshotCheck::Valid);
    EXPECT_TRUE(read.path == h.path);
    EXPECT_EQ(read.lineEnding, Cr);
    EXPECT_EQ(read.selectionStart, 0u);
    EXPECT_EQ(read.selectionEnd, 0u);
    EXPECT_TRUE(text == u"text");
}

TEST(RecoverySnapshot, DamagedHeadersAreRecognised) {
    // The path takes 8 bytes and the text 2 units; the offsets and lengths in the cases below are
    // worked out from these.
    const std::vector<uint8_t> good = Snapshot(Header(u"C:\\f", Utf8, CrLf, 2), u"hi");
    // Each case breaks one thing; fields are changed with their checksum made right again where that
    // matters, so that the field rule itself is what catches it.
    constexpr size_t kChecksum = kSnapshotFixedBytes - 4;
    // Patches one 32-bit field in a copy of the good file and then makes the header's checksum
    // again, so each case starts from an otherwise valid file.
    auto withField = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> f = good;
        Put32(f, at, value);
        // Covers the fixed part before the checksum and then the 8 path bytes. The 8 is fixed, so
        // it fits only the path of the good file.
        uint32_t crc = Crc32(Crc32(0, f.data(), kChecksum), f.data() + kSnapshotFixedBytes, 8);
        Put32(f, kChecksum, crc);
        return f;
    };
    // Offsets used by the cases: version 8, encoding 12, line ending 16, text length 40, path
    // length 44, selection start 48 and end 52.
    const struct {
        const char* what;
        std::vector<uint8_t> file;
        SnapshotCheck expected;
    } cases[] = {
        {"the file as written", good, SnapshotCheck::Valid},
        {"empty", {}, SnapshotCheck::Damaged},
        {"shorter than the fixed part", std::vector<uint8_t>(good.begin(), good.begin() + 51), SnapshotCheck::Damaged},
        {"another magic",
         [&] {
             auto f = good;
             f[0] = 'X';
             return f;
         }(),
         SnapshotCheck::Damaged},
        {"version 0", withField(8, 0), SnapshotCheck::Damaged},
        {"version 3: a later program's", withField(8, 3), SnapshotCheck::NewerFormat},
        {"encoding 5", withField(12, 5), SnapshotCheck::Damaged},
        {"encoding -2", withField(12, 0xFFFFFFFEu), SnapshotCheck::Damaged},
        {"encoding -1 (none shown) is allowed", withField(12, 0xFFFFFFFFu), SnapshotCheck::Valid},
        {"line ending 3", withField(16, 3), SnapshotCheck::Damaged},
        {"text length one unit more than the file holds", withField(40, 3), SnapshotCheck::Damaged},
        {"text length far beyond the file", withField(40, 0xFFFFFFFFu), SnapshotCheck::Damaged},
        {"path length 260", withField(44, 260), SnapshotCheck::Damaged},
        {"the whole text selected", withField(52, 2), SnapshotCheck::Valid},
        {"a selection ending beyond the text", withField(52, 3), SnapshotCheck::Damaged},
        {"a selection starting after its end", withField(48, 1), SnapshotCheck::Damaged},
        {"a changed field without its checksum",
         [&] {
             // The low byte of the process id: 4242 becomes 4243, which is as plausible as before,
             // so only the checksum can tell.
             auto f = good;
             f[20] ^= 1;
             return f;
         }(),
         SnapshotCheck::Damaged},
        {"a NUL in the path",
         [&] {
             auto f = good;
             f[kSnapshotFixedBytes + 2] = 0; // ':' of "C:\f" becomes NUL
             f[kSnapshotFixedBytes + 3] = 0;
             // Made again by hand, since withField patches only four-byte fields and this change
             // is one path unit. With a correct checksum, the NUL is all that is wrong.
             Put32(f, kChecksum, Crc32(Crc32(0, f.data(), kChecksum), f.data() + kSnapshotFixedBytes, 8));
             return f;
         }(),
         SnapshotCheck::Damaged},
        {"one byte more",
         [&] {
             auto f = good;
             // Header, text and trailer bytes are all as written; what gives the file away is that
             // its size no longer equals what the header's lengths add up to.
             f.push_back(0);
             return f;
         }(),
         SnapshotCheck::Damaged},
        {"a changed text unit",
         [&] {
             auto f = good;
             // The low byte of the first text unit, just behind the 8 path bytes: 'h' becomes 'H'.
             // The header still passes, so the trailer has to catch it.
             f[kSnapshotFixedBytes + 8] ^= 0x20;
             return f;
         }(),
         SnapshotCheck::Damaged},
        {"a changed trailer",
         [&] {
             auto f = good;
             f.back() ^= 0x80;
             return f;
         }(),
         SnapshotCheck::Damaged},
    };
    for (const auto& c : cases) {
        SnapshotHeader header;
        std::u16string text;
        EXPECT_EQ(Check(c.file, &header, &text), c.expected) << c.what;
    }
}

// Invariants in place of cases: no single changed byte and no cut anywhere is taken for a snapshot.
TEST(RecoverySnapshot, EveryChangedByteAndEveryCutIsCaught) {
    // The literal is split because a hex escape swallows every hex digit after it, and 'c' is one.
    // The text is 5 units long, as the header says.
    const std::vector<uint8_t> good = Snapshot(Header(u"E:\\x.txt", Utf16Le, Lf, 5), std::u16string(u"ab\xD800"
                                                                                                    u"c\n"));
    for (size_t i = 0; i < good.size(); ++i) {
        // The lowest bit, the highest bit and all bits of the byte.
        for (uint8_t flip : {uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
            std::vector<uint8_t> f = good;
            f[i] ^= flip;
            SnapshotHeader header;
            std::u16string text;
            // Asks only for "not valid", because a flip in the version can give a later one: 2 ^ 1
            // is 3, which is reported as a newer format. The cast to int prints the flip as a
            // number rather than a character.
            EXPECT_NE(Check(f, &header, &text), SnapshotCheck::Valid) << "byte " << i << " ^ " << int(flip);
        }
    }
    // Stops one byte short of the whole file, which would be valid. The first cut leaves no bytes
    // at all.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        std::vector<uint8_t> f(good.begin(), good.begin() + cut);
        SnapshotHeader header;
        std::u16string text;
        EXPECT_EQ(Check(f, &header, &text), SnapshotCheck::Damaged) << "cut at " << cut;
    }
}

TEST(RecoverySnapshot, ANewerSnapshotStopsTheWriteBetweenPieces) {
    // Exactly three full pieces, so the whole file takes five writes.
    const std::u16string text(kSnapshotChunkUnits * 3, u'w');
    const SnapshotHeader header = Header(u"", Utf8, CrLf, static_cast<uint32_t>(text.size()));
    // Abandoned before anything: nothing written. After the header and one piece: no more pieces and no trailer.
    for (int after : {0, 2}) {
        MemoryOutput out;
        out.abandonAfterWrites = after;
        EXPECT_FALSE(WriteSnapshot(out.Output(), header, text.data())) << after;
        // With a limit of 2 the header and the first piece are taken and the third call is
        // refused. Since only accepted calls count, the total equals the limit.
        EXPECT_EQ(out.writes, after);
    }
    MemoryOutput failing;
    failing.failWrites = true;
    EXPECT_FALSE(WriteSnapshot(failing.Output(), header, text.data()));
    MemoryOutput whole;
    EXPECT_TRUE(WriteSnapshot(whole.Output(), header, text.data()));
    EXPECT_EQ(whole.writes, 1 + 3 + 1) << "header, three pieces, trailer";
}

TEST(RecoverySnapshot, SnapshotsFollowPausesAndContinuousTypingAlike) {
    // Times in milliseconds; each case is a series of changes and the moment the snapshot is due.
    const struct {
        const char* what;
        std::vector<uint64_t> changes;
        // The due time of the last change that still came before the timer: the smaller of that
        // change + 2000 and the first change + 30000.
        uint64_t due;
    } cases[] = {
        {"one change", {1000}, 3000},
        {"a burst: 2 s after its last change", {1000, 1300, 1600}, 3600},
        {"a keystroke every second for a minute: 30 s after the first",
         [] {
             // Changes at 5000, 6000 and so on. From 33000 onwards the quiet time would reach or
             // pass 35000, so the longest wait decides, and the change at 35000 already finds the
             // timer fired.
             std::vector<uint64_t> t;
             for (uint64_t s = 0; s < 60; ++s)
                 t.push_back(5000 + s * 1000);
             return t;
         }(),
         35000},
        {"typing that stops just before the longest wait",
         {0, 1900, 3800, 5700, 7600, 9500, 11400, 13300, 15200, 17100, 19000, 20900, 22800, 24700, 26600},
         28600},
    };
    for (const auto& c : cases) {
        SnapshotSchedule schedule;
        uint64_t due = 0;
        for (uint64_t t : c.changes) {
            // A due time of 0 means that no change has been noted yet, so the first change is let
            // through.
            if (due && t >= due)
                break; // the timer fired before this change
            // NoteDocumentChange returns a delay counted from t, so it is added to t to get a
            // moment. Each change replaces the due time of the one before.
            due = t + NoteDocumentChange(schedule, t);
        }
        EXPECT_EQ(due, c.due) << c.what;
        // One millisecond early there must still be something to wait for, and at the due time
        // nothing; together they pin the moment exactly.
        EXPECT_GT(SnapshotDelay(schedule, due - 1), 0u) << c.what;
        EXPECT_EQ(SnapshotDelay(schedule, due), 0u) << c.what;
    }
    // After the snapshot, the next change starts a new wait of its own.
    SnapshotSchedule schedule;
    NoteDocumentChange(schedule, 0);
    // A fresh schedule forgets the first change at 0. Kept, it would put the change at 40000
    // beyond the 30 s limit, and the full quiet wait would not be returned.
    schedule = SnapshotSchedule();
    EXPECT_EQ(NoteDocumentChange(schedule, 40000), kSnapshotQuietMs);
}

TEST(RecoverySnapshot, TheNewestOrphanIsOffered) {
    // Sets only the name and the time, so the cases differ in nothing else that could sway the
    // choice.
    auto orphan = [](std::u16string name, uint64_t time) {
        OrphanSnapshot o;
        o.name = std::move(name);
        o.header.time = time;
        return o;
    };
    const struct {
        const char* what;
        std::vector<OrphanSnapshot> orphans;
        // An index into the list, or -1 when there is nothing to offer. In the case of equal times
        // it is 1: the name that sorts first wins, not the entry that comes first.
        int expected;
    } cases[] = {
        {"none", {}, -1},
        {"one", {orphan(u"1-a.snapshot", 5)}, 0},
        {"the newest wherever it lies",
         {orphan(u"1.snapshot", 5), orphan(u"2.snapshot", 9), orphan(u"3.snapshot", 7)},
         1},
        {"equal times: the first name", {orphan(u"9.snapshot", 7), orphan(u"3.snapshot", 7)}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NewestOrphan(c.orphans), c.expected) << c.what;
}

TEST(RecoverySnapshot, FileNamesNameTheirWriter) {
    // The process id is in decimal without padding, the start time in 16 lower-case hex digits
    // with leading zeros kept.
    EXPECT_EQ(Utf16ToUtf8(SnapshotFileName(4242, 0x01DA123456789ABCull)), "4242-01da123456789abc.snapshot");
    EXPECT_EQ(Utf16ToUtf8(SnapshotFileName(0, 0)), "0-0000000000000000.snapshot");
    EXPECT_EQ(Utf16ToUtf8(SnapshotFileName(4294967295u, ~0ull)), "4294967295-ffffffffffffffff.snapshot");

    const struct {
        const char16_t* name;
        bool parses;
        uint32_t processId;
        uint64_t startTime;
        // True for the name a file has while it is being written: the snapshot's name followed by
        // ".~ink", eight hex digits and ".tmp".
        bool temporary;
    } cases[] = {
        {u"4242-01da123456789abc.snapshot", true, 4242, 0x01DA123456789ABCull, false},
        {u"4242-01da123456789abc.snapshot.~ink0badf00d.tmp", true, 4242, 0x01DA123456789ABCull, true},
        {u"4294967295-ffffffffffffffff.snapshot", true, 4294967295u, ~0ull, false},
        {u"4294967296-ffffffffffffffff.snapshot", false, 0, 0, false}, // beyond a process id
        {u"-01da123456789abc.snapshot", false, 0, 0, false},
        {u"42-01da12345678.snapshot", false, 0, 0, false},     // a short time
        {u"42-01DA123456789ABC.snapshot", false, 0, 0, false}, // written in lower case only
        {u"4242-01da123456789abc.snapshot.damaged", false, 0, 0, false},
        {u"4242-01da123456789abc.snapshot.~inkzzzzzzzz.tmp", false, 0, 0, false},
        {u"notes.txt.~ink0badf00d.tmp", false, 0, 0, false},
        {u"", false, 0, 0, false},
    };
    for (const auto& c : cases) {
        uint32_t id = 0;
        uint64_t start = 0;
        bool temporary = false;
        EXPECT_EQ(ParseSnapshotFileName(c.name, &id, &start, &temporary), c.parses) << Utf16ToUtf8(c.name);
        // The three results are compared only for names that parse; for a refused name the test
        // asks nothing of them.
        if (c.parses) {
            EXPECT_EQ(id, c.processId) << Utf16ToUtf8(c.name);
            EXPECT_EQ(start, c.startTime) << Utf16ToUtf8(c.name);
            EXPECT_EQ(temporary, c.temporary) << Utf16ToUtf8(c.name);
        }
    }
}

} // namespace
