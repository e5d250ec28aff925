#pragma once
// Recovery snapshots of unsaved text, apart from files and threads: the snapshot file's format, when a
// snapshot is due, which orphan to offer, and the files' names.
//
// A snapshot file, all numbers little-endian:
//   0   8  "INKWSNAP"
//   8   4  format version (2)
//   12  4  the document's TextEncoding (or kNoEncoding)
//   16  4  its LineEnding
//   20  4  the writer's process id
//   24  8  the writer's start time (FILETIME, UTC)
//   32  8  when the text was taken (FILETIME, UTC)
//   40  4  text length in UTF-16 units
//   44  4  path length in units (0: untitled)
//   48  4  selection start, in units of the text
//   52  4  selection end (at least the start, at most the text length)
//   56  4  CRC-32 of bytes 0 to 55 and of the path's bytes
//   60     the path, UTF-16LE, no NUL
//          the text, UTF-16LE: the edit control's units as they were, lone surrogates included
//          4 bytes: CRC-32 of the text's bytes
// Version 1, which earlier programs wrote, had no selection: its checksum stands at 48 (of bytes 0 to 47 and
// the path) and its path at 52. It is still read, with the caret at the start.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

inline constexpr uint32_t kSnapshotVersion = 2;
inline constexpr size_t kSnapshotFixedBytes = 60;             // version 2
inline constexpr size_t kSnapshotFirstVersionFixedBytes = 52; // version 1
inline constexpr size_t kSnapshotTrailerBytes = 4;
inline constexpr uint32_t kSnapshotLongestPath = 259; // filePath holds at most 259 units
// Every header fits in this many bytes, so one read of a file's start gives the whole header.
inline constexpr size_t kSnapshotLongestHeader = kSnapshotFixedBytes + 2 * kSnapshotLongestPath;
// The text is written in pieces of this many units; between two, a newer snapshot can stop the write.
inline constexpr uint32_t kSnapshotChunkUnits = 1u << 19;

struct SnapshotHeader {
    std::u16string path; // empty: the document was untitled
    int32_t encoding = 0;
    int32_t lineEnding = 0;
    uint32_t writerProcessId = 0;
    uint64_t writerStartTime = 0;
    uint64_t time = 0;
    uint32_t textLength = 0;
    uint32_t selectionStart = 0; // where the caret and the selection were
    uint32_t selectionEnd = 0;
};

// CRC-32 (IEEE 802.3, as zip uses it) continued over size more bytes; start with 0.
uint32_t Crc32(uint32_t crc, const void* bytes, size_t size);

// The fixed part and the path, with their checksum: the first bytes of the file.
std::vector<uint8_t> EncodeSnapshotHeader(const SnapshotHeader& header);

enum class SnapshotCheck {
    Valid,
    Damaged,     // not a snapshot, cut short, too long, or a field or checksum that cannot be right
    NewerFormat, // written by a later version of the program: left alone
};

// Reads the header from the first headSize bytes of a file of fileSize bytes (headSize is at least
// kSnapshotLongestHeader, or the whole file when it is shorter). The size must be exactly what the header
// announces. headerBytes receives where the text starts.
SnapshotCheck ParseSnapshotHeader(const uint8_t* head, size_t headSize, uint64_t fileSize, SnapshotHeader* header,
                                  size_t* headerBytes);

// Whether the text read back is the text written: its checksum against the file's last 4 bytes.
bool SnapshotTextMatches(const char16_t* text, uint32_t length, const uint8_t (&trailer)[kSnapshotTrailerBytes]);

// Where a snapshot goes, a piece at a time: writes size bytes and returns true, or returns false when the
// write fails or a newer snapshot has started (this one is dropped then, and nothing more is written).
using SnapshotOutput = std::function<bool(const void* bytes, size_t size)>;

// Writes the header, the text (header.textLength units) in pieces, and the checksum, each through output.
// False as soon as output refuses a piece.
bool WriteSnapshot(const SnapshotOutput& output, const SnapshotHeader& header, const char16_t* text);

// When to take a snapshot: kSnapshotQuietMs after the last change, but no later than kSnapshotLongestWaitMs
// after the first change that no snapshot holds yet, so continuous typing is kept too.
inline constexpr uint64_t kSnapshotQuietMs = 2000;
inline constexpr uint64_t kSnapshotLongestWaitMs = 30000;

struct SnapshotSchedule {
    bool waiting = false; // a change that no snapshot holds yet
    uint64_t firstChange = 0;
    uint64_t lastChange = 0;
};

// Records a change at now (milliseconds of a monotonic clock) and returns the delay until the snapshot.
uint64_t NoteDocumentChange(SnapshotSchedule& schedule, uint64_t now);
// Milliseconds from now until the snapshot is due; 0 when it is due (or nothing waits).
uint64_t SnapshotDelay(const SnapshotSchedule& schedule, uint64_t now);

// An orphan found at start-up: a valid snapshot whose writer no longer runs.
struct OrphanSnapshot {
    std::u16string name; // file name in the recovery folder
    SnapshotHeader header;
};

// The orphan to offer: the newest text, ties going to the first name; -1 when there is none.
int NewestOrphan(const std::vector<OrphanSnapshot>& orphans);

// "<process id>-<start time as 16 hex digits>.snapshot": one file per running instance.
std::u16string SnapshotFileName(uint32_t processId, uint64_t startTime);
// The writer that a snapshot's file name, or the name of a temporary file beside one
// ("<snapshot name>.~ink<hex>.tmp"), names. False for any other name.
bool ParseSnapshotFileName(const std::u16string& name, uint32_t* processId, uint64_t* startTime, bool* temporary);
