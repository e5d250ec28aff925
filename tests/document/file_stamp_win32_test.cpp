// The file stamps against real files: what a write, a growth, a truncation, a deletion, a folder in the
// file's place and another program holding the file open do to them.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "document/file_stamp_win32.h"
#include "document/safe_save_win32.h"
#include "shell/handles_win32.h"
#include "shell/text_format.h"
#include "support/test_files_win32.h"

namespace {

using State = FileStamp::State;

// Gives each test a temporary folder of its own and the path of a notes.txt in it. The file is not
// created here: a test writes it first, and calls BackdateFile only after that, since the helper
// opens an existing file.
class FileStampTest : public testing::Test {
protected:
    void SetUp() override {
        folder_ = NewTempFolder(L"inkwarden-stamp-");
        ASSERT_FALSE(folder_.empty());
        path_ = folder_ + L"\\notes.txt";
    }
    void TearDown() override { RemoveFolderTree(folder_); }

    // Sets the file's last-write time an hour back, so that any write afterwards has another one whatever
    // the file system's resolution.
    void BackdateFile() {
        // The right to write attributes is enough to set the time, and CreateFileW adds the right
        // to read them by itself, which GetFileTime needs.
        KernelHandle file(
            CreateFileW(path_.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(file);
        FILETIME written{};
        ASSERT_TRUE(GetFileTime(file.get(), nullptr, nullptr, &written));
        // FILETIME holds the time in two 32-bit halves. Joined into one 64-bit number, the
        // subtraction can borrow from the high half; an hour is 3600 * 10,000,000 units, which is
        // already more than 32 bits hold.
        ULARGE_INTEGER time{{written.dwLowDateTime, written.dwHighDateTime}};
        time.QuadPart -= 36000000000ull; // an hour in 100-nanosecond units
        written = {time.LowPart, time.HighPart};
        // The null pointers leave the creation and last-access times as they are.
        ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &written));
    }

    std::wstring folder_, path_;
};

TEST_F(FileStampTest, APresentFileHasItsSizeAndTimeByNameAndByHandle) {
    ASSERT_TRUE(WriteWholeFile(path_, "first\r\n"));
    const FileStamp byName = FileStampAt(path_.c_str());
    EXPECT_EQ(byName.state, State::Present);
    EXPECT_EQ(byName.size, 7u);
    EXPECT_NE(byName.lastWriteTime, 0u);
    KernelHandle file(CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    // The stamp read through an open handle has to equal the one read by name, or comparing the
    // two would report a change that never happened.
    EXPECT_TRUE(SameFileStamp(FileStampOfHandle(file.get()), byName));
}

TEST_F(FileStampTest, EveryKindOfChangeGivesAnotherStamp) {
    const struct {
        const char* what;
        std::string content; // written over the seven bytes "first\r\n"
        uint64_t size;
    } changes[] = {
        {"changed, the same size", "other\r\n", 7},
        {"grown", "first\r\nsecond\r\n", 15},
        {"truncated", "", 0},
    };
    // Each round starts again from the same seven bytes with an old time. In the first case the
    // size stays 7, so the time alone has to tell the stamps apart; without the backdating, two
    // quick writes could carry the same time.
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        ASSERT_TRUE(WriteWholeFile(path_, "first\r\n"));
        BackdateFile();
        const FileStamp before = FileStampAt(path_.c_str());
        ASSERT_EQ(before.state, State::Present);
        ASSERT_TRUE(WriteWholeFile(path_, change.content));
        const FileStamp after = FileStampAt(path_.c_str());
        EXPECT_EQ(after.state, State::Present);
        EXPECT_EQ(after.size, change.size);
        EXPECT_FALSE(SameFileStamp(before, after));
        EXPECT_TRUE(SameFileStamp(after, FileStampAt(path_.c_str()))) << "asked again, nothing changed";
    }
}

TEST_F(FileStampTest, ADeletedFileItsFolderGoneOrAFolderInItsPlaceIsMissing) {
    ASSERT_TRUE(WriteWholeFile(path_, "first\r\n"));
    ASSERT_TRUE(DeleteFileW(path_.c_str()));
    EXPECT_EQ(FileStampAt(path_.c_str()).state, State::Missing) << "deleted";
    // The file has to be deleted before this, because a folder cannot be created under a name that
    // a file still holds. The name then exists again, so finding it is not enough for Present.
    ASSERT_TRUE(CreateDirectoryW(path_.c_str(), nullptr));
    EXPECT_EQ(FileStampAt(path_.c_str()).state, State::Missing) << "a folder of that name";
    // Windows reports a missing parent folder with another error code than a missing file, and
    // both have to end as Missing.
    const std::wstring inner = folder_ + L"\\gone\\notes.txt";
    EXPECT_EQ(FileStampAt(inner.c_str()).state, State::Missing) << "its folder gone";
}

TEST_F(FileStampTest, AFileAnotherProgramHoldsOpenWithoutSharingIsStillDescribed) {
    ASSERT_TRUE(WriteWholeFile(path_, "first\r\n"));
    const FileStamp free = FileStampAt(path_.c_str());
    // With a share mode of 0, another attempt to open the file for reading or writing fails until
    // this handle is closed. The stamp must therefore be obtainable without read access to the
    // contents.
    KernelHandle held(CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    EXPECT_TRUE(SameFileStamp(FileStampAt(path_.c_str()), free));
}

TEST_F(FileStampTest, TheProgramsOwnSaveIsTheStampItTakesAfterwards) {
    ASSERT_TRUE(WriteWholeFile(path_, "first\r\n"));
    BackdateFile();
    const FileStamp before = FileStampAt(path_.c_str());
    ASSERT_TRUE(SaveTextFileSafely(path_.c_str(), L"saved text", 10, Utf8, CrLf));
    const FileStamp after = FileStampAt(path_.c_str());
    // "saved text" has ten ASCII characters, one byte each in UTF-8, and no line break for CrLf to
    // act on, so ten bytes also means that no byte-order mark was written.
    EXPECT_EQ(after.size, 10u);
    EXPECT_FALSE(SameFileStamp(before, after));
}

} // namespace
