#pragma once
// What the program knows of the open file on disk, to tell when another program has changed or removed it:
// whether it is there, its size and its last-write time, as read or last written.
#include <cstdint>

struct FileStamp {
    enum class State : uint8_t {
        Unknown, // not asked, or the file system would not tell: never taken for a change
        Missing, // no file under the name (deleted, moved, or its folder gone)
        Present,
    };
    State state = State::Unknown;
    uint64_t size = 0;
    uint64_t lastWriteTime = 0; // FILETIME units
};

// The same file as far as the stamps tell: both missing, or both there with the same size and time.
bool SameFileStamp(const FileStamp& a, const FileStamp& b);

// What to do when the main window becomes active, from the stamp the user last knew of (what was read or
// written, or the change the user was last told of), the stamp now, and whether the document has unsaved
// changes. Nothing when either stamp is unknown or they agree.
enum class OutsideChange {
    None,
    AskReload,              // changed, nothing to lose here
    AskReloadLosingChanges, // changed, and reloading would lose the changes made here
    TellDeleted,            // gone: said once, the text stays as a modified document
};
OutsideChange OutsideChangeOnActivation(const FileStamp& known, const FileStamp& now, bool modified);

// Before a save over the file: true when it is there and no longer what was read or last written, so that
// overwriting it would lose another program's change. A missing file is simply written again.
bool AskBeforeOverwriting(const FileStamp& readOrWritten, const FileStamp& now);
