/*
 * Compares two stamps and picks the question to ask, without touching the disk; an Unknown stamp
 * on either side leads to no question.
 */
#include "document/file_stamp.h"

bool SameFileStamp(const FileStamp& a, const FileStamp& b) {
    if (a.state != b.state)
        return false;
    // Size and time count just for present files: equal sizes with times 5 and 6 differ, two
    // missing files match.
    return a.state != FileStamp::State::Present || (a.size == b.size && a.lastWriteTime == b.lastWriteTime);
}

OutsideChange OutsideChangeOnActivation(const FileStamp& known, const FileStamp& now, bool modified) {
    if (known.state == FileStamp::State::Unknown || now.state == FileStamp::State::Unknown || SameFileStamp(known, now))
        return OutsideChange::None;
    if (now.state == FileStamp::State::Missing)
        return OutsideChange::TellDeleted;
    // There again after it was gone, or changed.
    return modified ? OutsideChange::AskReloadLosingChanges : OutsideChange::AskReload;
}

// Missing before and Present now also asks.
bool AskBeforeOverwriting(const FileStamp& readOrWritten, const FileStamp& now) {
    return readOrWritten.state != FileStamp::State::Unknown && now.state == FileStamp::State::Present &&
           !SameFileStamp(readOrWritten, now);
}
