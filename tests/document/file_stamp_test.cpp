#include "document/file_stamp.h"

#include <gtest/gtest.h>

namespace {

using State = FileStamp::State;

const FileStamp kUnknown{};
const FileStamp kMissing{State::Missing};
const FileStamp kRead{State::Present, 7, 1000};
const FileStamp kNewer{State::Present, 7, 2000};  // the same size, written since
const FileStamp kGrown{State::Present, 12, 1000}; // a size of its own, the time kept (a copy keeps it)
const FileStamp kEmpty{State::Present, 0, 3000};

TEST(FileStamp, SameFileWhenBothAreMissingOrAgreeInSizeAndTime) {
    const struct {
        FileStamp a, b;
        bool same;
    } cases[] = {
        {kRead, kRead, true},
        {kRead, kNewer, false},
        {kRead, kGrown, false},
        {kMissing, kMissing, true},
        {kMissing, kRead, false},
        {kUnknown, kUnknown, true},
        {kUnknown, kMissing, false},
        // A missing file's size and time mean nothing.
        {FileStamp{State::Missing, 5, 5}, kMissing, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SameFileStamp(c.a, c.b), c.same) << int(c.a.state) << " " << c.a.size << " " << c.a.lastWriteTime;
        EXPECT_EQ(SameFileStamp(c.b, c.a), c.same);
    }
}

TEST(FileStamp, ActivationAsksToReloadAChangeAndTellsOfADeletionOnce) {
    const struct {
        FileStamp known, now;
        bool modified;
        OutsideChange step;
    } cases[] = {
        {kRead, kRead, false, OutsideChange::None},
        {kRead, kRead, true, OutsideChange::None},
        {kRead, kNewer, false, OutsideChange::AskReload},
        {kRead, kGrown, false, OutsideChange::AskReload},
        {kRead, kEmpty, false, OutsideChange::AskReload},
        {kRead, kNewer, true, OutsideChange::AskReloadLosingChanges},
        {kRead, kEmpty, true, OutsideChange::AskReloadLosingChanges},
        {kRead, kMissing, false, OutsideChange::TellDeleted},
        {kRead, kMissing, true, OutsideChange::TellDeleted},
        // Told once: the user knows it is gone. Back again, it is a change.
        {kMissing, kMissing, true, OutsideChange::None},
        {kMissing, kNewer, true, OutsideChange::AskReloadLosingChanges},
        // Nothing known (an untitled document, a file the system would not describe): nothing is said.
        {kUnknown, kNewer, false, OutsideChange::None},
        {kUnknown, kMissing, true, OutsideChange::None},
        {kRead, kUnknown, false, OutsideChange::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OutsideChangeOnActivation(c.known, c.now, c.modified), c.step)
            << "known " << int(c.known.state) << "/" << c.known.size << "/" << c.known.lastWriteTime << ", now "
            << int(c.now.state) << "/" << c.now.size << "/" << c.now.lastWriteTime << ", modified " << c.modified;
}

TEST(FileStamp, ASaveAsksBeforeOverwritingAFileChangedSinceItWasReadOrWritten) {
    const struct {
        FileStamp readOrWritten, now;
        bool ask;
    } cases[] = {
        {kRead, kRead, false},     {kRead, kNewer, true},    {kRead, kGrown, true},
        {kRead, kEmpty, true},     {kRead, kMissing, false}, // gone: written again without a question
        {kMissing, kNewer, true},                            // made by another program since
        {kUnknown, kNewer, false},                           // nothing known: another name, or an untitled document
        {kRead, kUnknown, false},                            // the system would not tell
    };
    for (const auto& c : cases)
        EXPECT_EQ(AskBeforeOverwriting(c.readOrWritten, c.now), c.ask)
            << int(c.readOrWritten.state) << "/" << c.readOrWritten.lastWriteTime << " then " << int(c.now.state) << "/"
            << c.now.lastWriteTime;
}

} // namespace
