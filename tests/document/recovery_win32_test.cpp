// Recovery snapshots against real files and processes: the writer's thread, what lands on disk and what
// never does, the writer's liveness, and what start-up finds in the folder.
#include "document/recovery_orphans_win32.h"
#include "document/snapshot_writer_win32.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/text_format.h"
#include "support/snapshot_files_win32.h"

namespace {

// An upper limit for a slow machine, not a delay: waiting on a process handle, for one, returns as
// soon as the process has ended.
constexpr DWORD kWaitMs = 20000;

// The name this process's own writer must use, built from the same id and start time. The units
// are copied one by one, as char16_t and wchar_t are both 16 bits on Windows.
std::wstring OwnName() {
    std::u16string name = SnapshotFileName(GetCurrentProcessId(), CurrentProcessStartTime());
    return std::wstring(name.begin(), name.end());
}

// A writer that no longer runs: this process's id with another start time, as after the id was reused.
constexpr uint64_t kEndedWriterStart = 0x01D0000000000001ull;

// Every test gets a folder of its own, so one test's leftovers cannot show up in the folder
// listings of another.
class RecoveryFolderTest : public testing::Test {
protected:
    void SetUp() override { folder_ = NewTempFolder(L"inkwarden-recovery-"); }
    // Runs after the test body has returned, so writers and claims declared there are already
    // destroyed when the folder goes.
    void TearDown() override { RemoveFolderTree(folder_); }
    std::wstring Path(const std::wstring& name) const { return folder_ + L"\\" + name; }
    std::wstring folder_;
};

using SnapshotWriterTest = RecoveryFolderTest;

TEST_F(SnapshotWriterTest, ASnapshotLandsWholeAndANewerOneReplacesIt) {
    // The folder itself is made by the first snapshot.
    const std::wstring recovery = Path(L"Ambervane\\Inkwarden\\Recovery");
    SnapshotWriter writer;
    writer.SetFolder(recovery.c_str());
    // The path is known as soon as the folder is set, before any file or even the folder exists.
    EXPECT_EQ(writer.Path(), recovery + L"\\" + OwnName());

    const std::u16string first = u"caf\u00e9 \xD800 lone\r\n\U0001F600";
    // The length is passed in units and without the NUL. The text has a lone surrogate, which has
    // to come back unchanged.
    ASSERT_TRUE(writer.Submit(reinterpret_cast<const wchar_t*>(first.c_str()), static_cast<uint32_t>(first.size()),
                              SnapshotDocument{L"C:\\docs\\a.txt", Utf16Le, Lf}));
    // Submit only hands the text over; the writer's thread does the writing. Reading the file
    // before this wait could find nothing or an older snapshot.
    ASSERT_TRUE(writer.WaitUntilIdle(kWaitMs));
    SnapshotHeader header;
    std::u16string text;
    ASSERT_EQ(ReadSnapshotFile(writer.Path(), &header, &text), SnapshotCheck::Valid);
    EXPECT_TRUE(text == first);
    EXPECT_TRUE(header.path == u"C:\\docs\\a.txt");
    EXPECT_EQ(header.encoding, Utf16Le);
    EXPECT_EQ(header.lineEnding, Lf);
    EXPECT_EQ(header.writerProcessId, GetCurrentProcessId());
    EXPECT_EQ(header.writerStartTime, CurrentProcessStartTime());
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // A FILETIME counts 100 ns steps in two 32-bit halves; the high half is widened before the
    // shift so that its bits are not lost.
    uint64_t nowValue = static_cast<uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
    // The clock is read after the snapshot has landed, so the snapshot's time cannot be later. The
    // lower limit is 600000000 steps of 100 ns, which is 60 s.
    EXPECT_LE(header.time, nowValue);
    EXPECT_GT(header.time, nowValue - 600000000ull) << "taken within the last minute";

    const std::u16string second = u"untitled now";
    ASSERT_TRUE(writer.Submit(reinterpret_cast<const wchar_t*>(second.c_str()), static_cast<uint32_t>(second.size()),
                              SnapshotDocument{L"", Utf8, CrLf}));
    ASSERT_TRUE(writer.WaitUntilIdle(kWaitMs));
    ASSERT_EQ(ReadSnapshotFile(writer.Path(), &header, &text), SnapshotCheck::Valid);
    EXPECT_TRUE(text == second);
    EXPECT_TRUE(header.path.empty());
    // Both snapshots count, because the second was submitted only after the first had been
    // committed.
    EXPECT_EQ(writer.CommittedForTests(), 2u);
    EXPECT_EQ(FolderNames(recovery), std::vector<std::wstring>{OwnName()}) << "no temporary file stays";
}

TEST_F(SnapshotWriterTest, AfterDiscardNothingLandsAndNoTemporaryStays) {
    SnapshotWriter writer;
    writer.SetFolder(folder_.c_str());
    const std::wstring big(4u << 20, L'd'); // 8 MB of snapshot: still being written when Discard comes
    // The delays spread Discard over different stages of the write. Which stage it meets depends
    // on the machine, so the outcome must hold for any of them. The same writer is used again each
    // time, which also shows that Discard does not end it.
    for (DWORD delay : {0u, 1u, 3u, 10u, 30u}) {
        ASSERT_TRUE(writer.Submit(big.c_str(), static_cast<uint32_t>(big.size()), SnapshotDocument{L"", Utf8, CrLf}));
        Sleep(delay);
        writer.Discard();
        // The thread may still be giving up its write when Discard returns, so the folder is
        // looked at only after it is idle.
        ASSERT_TRUE(writer.WaitUntilIdle(kWaitMs));
        EXPECT_EQ(FolderNames(folder_), std::vector<std::wstring>{}) << "discarded " << delay << " ms after the submit";
    }
    // A snapshot already on disk goes too.
    ASSERT_TRUE(writer.Submit(L"x", 1, SnapshotDocument{L"", Utf8, CrLf}));
    ASSERT_TRUE(writer.WaitUntilIdle(kWaitMs));
    EXPECT_EQ(FolderNames(folder_).size(), 1u);
    writer.Discard();
    // Looked at without waiting: with the writer idle, Discard itself has to remove the file
    // before it returns.
    EXPECT_EQ(FolderNames(folder_), std::vector<std::wstring>{});
}

TEST_F(SnapshotWriterTest, ANewerSnapshotDropsTheOneBeingWritten) {
    SnapshotWriter writer;
    writer.SetFolder(folder_.c_str());
    const std::wstring big(4u << 20, L'o');
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(writer.Submit(big.c_str(), static_cast<uint32_t>(big.size()), SnapshotDocument{L"", Utf8, CrLf}));
        // Submitted at once, without waiting for the big one. The test looks only at what is on
        // disk in the end, because how far the first write got is a matter of timing.
        ASSERT_TRUE(writer.Submit(L"newest", 6, SnapshotDocument{L"", Utf8, CrLf}));
        ASSERT_TRUE(writer.WaitUntilIdle(kWaitMs));
        SnapshotHeader header;
        std::u16string text;
        ASSERT_EQ(ReadSnapshotFile(writer.Path(), &header, &text), SnapshotCheck::Valid);
        EXPECT_TRUE(text == u"newest") << "round " << round;
    }
    EXPECT_EQ(FolderNames(folder_), std::vector<std::wstring>{OwnName()});
}

TEST_F(SnapshotWriterTest, AFailedWriteIsSilentAndTheNextSnapshotTriesAgain) {
    // A file where the folder should be: nothing can be created under it.
    const std::wstring blocked = Path(L"Recovery");
    // The folder's name is taken by a file, so neither the folder nor a snapshot in it can be
    // created, whatever rights the user has.
    ASSERT_TRUE(WriteWholeFile(blocked, "not a folder"));
    SnapshotWriter writer;
    writer.SetFolder(blocked.c_str());
    ASSERT_TRUE(writer.Submit(L"lost", 4, SnapshotDocument{L"", Utf8, CrLf}));
    // The wait succeeds although the write failed: a failure must leave the writer idle, not stuck
    // or retrying. The committed count is what shows that nothing landed.
    ASSERT_TRUE(writer.WaitUntilIdle(kWaitMs));
    EXPECT_EQ(writer.CommittedForTests(), 0u);
    EXPECT_EQ(ReadWholeFile(blocked), "not a folder");

    // With the file out of the way, the next Submit has to create the folder itself; SetFolder is
    // not called again.
    DeleteFileW(blocked.c_str());
    ASSERT_TRUE(writer.Submit(L"kept", 4, SnapshotDocument{L"", Utf8, CrLf}));
    ASSERT_TRUE(writer.WaitUntilIdle(kWaitMs));
    EXPECT_EQ(writer.CommittedForTests(), 1u);
    SnapshotHeader header;
    std::u16string text;
    EXPECT_EQ(ReadSnapshotFile(writer.Path(), &header, &text), SnapshotCheck::Valid);
    EXPECT_TRUE(text == u"kept");
}

TEST_F(SnapshotWriterTest, StopRemovesTheSnapshotAndAWriterStartsAgainAfterIt) {
    SnapshotWriter writer;
    writer.SetFolder(folder_.c_str());
    ASSERT_TRUE(writer.Submit(L"one", 3, SnapshotDocument{L"", Utf8, CrLf}));
    ASSERT_TRUE(writer.WaitUntilIdle(kWaitMs));
    writer.Stop();
    // Checked straight after Stop, so the snapshot must be gone by the time Stop returns.
    EXPECT_EQ(FolderNames(folder_), std::vector<std::wstring>{});
    // No second SetFolder: the folder outlasts Stop, and Submit has to get the writing going
    // again.
    ASSERT_TRUE(writer.Submit(L"two", 3, SnapshotDocument{L"", Utf8, CrLf}));
    ASSERT_TRUE(writer.WaitUntilIdle(kWaitMs));
    EXPECT_EQ(FolderNames(folder_), std::vector<std::wstring>{OwnName()});
}

TEST(RecoveryWriterLiveness, AReusedProcessIdOrAnEndedProcessIsNotTheWriter) {
    EXPECT_TRUE(WriterIsRunning(GetCurrentProcessId(), CurrentProcessStartTime()));
    // One step of 100 ns off is enough to be another process; the start time is compared exactly.
    EXPECT_FALSE(WriterIsRunning(GetCurrentProcessId(), CurrentProcessStartTime() + 1));

    // A process held suspended runs for this purpose; once ended it is not the writer, although the handle
    // held here keeps its id from being given to another process.
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The path is quoted because it may contain spaces, and the filter excludes every test should
    // the child ever run. The string is not const, since CreateProcessW needs a command line it
    // may write to.
    std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --gtest_filter=-*";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    // Created suspended and not resumed, so the child cannot finish by itself before it has been
    // checked as running.
    ASSERT_TRUE(CreateProcessW(self, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr,
                               &startup, &child));
    KernelHandle thread(child.hThread);
    KernelHandle process(child.hProcess);
    FILETIME created{}, exited{}, kernel{}, user{};
    // Gives the creation time Windows recorded for the child, the value that tells it apart from a
    // later process with the same id.
    ASSERT_TRUE(GetProcessTimes(child.hProcess, &created, &exited, &kernel, &user));
    uint64_t start = static_cast<uint64_t>(created.dwHighDateTime) << 32 | created.dwLowDateTime;
    EXPECT_TRUE(WriterIsRunning(child.dwProcessId, start));
    EXPECT_FALSE(WriterIsRunning(child.dwProcessId, start + 10000000)) << "same id, started a second later";
    TerminateProcess(child.hProcess, 9);
    // TerminateProcess only starts the ending and returns. Without this wait the next check could
    // still see the child running.
    WaitForSingleObject(child.hProcess, kWaitMs);
    EXPECT_FALSE(WriterIsRunning(child.dwProcessId, start));
}

using RecoveryStartupTest = RecoveryFolderTest;

TEST_F(RecoveryStartupTest, OrphansAreFoundDamagedOnesSetAsideAndDeadTemporariesCleared) {
    const uint32_t self = GetCurrentProcessId();
    const std::u16string ended = SnapshotFileName(self, kEndedWriterStart);
    const std::wstring endedName(ended.begin(), ended.end());
    const std::string orphan = SnapshotBytes(self, kEndedWriterStart, 500, u"C:\\o.txt", u"orphan");
    const std::string live = SnapshotBytes(self, CurrentProcessStartTime(), 600, u"", u"mine");
    std::string newer = SnapshotBytes(self, kEndedWriterStart + 1, 700, u"", u"later");
    // The version's low byte. The checksum is not made again, so the file is left alone only if
    // the version is judged before the checksum.
    newer[8] = 3; // version 3
    const std::string garbage = "this is not a snapshot";
    ASSERT_TRUE(WriteWholeFile(Path(endedName), orphan));
    ASSERT_TRUE(WriteWholeFile(Path(OwnName()), live));
    ASSERT_TRUE(WriteWholeFile(Path(L"7-0000000000000007.snapshot"), newer));
    // The name gives no process id or start time, yet it ends in ".snapshot", so it is still
    // examined and set aside for what it holds.
    ASSERT_TRUE(WriteWholeFile(Path(L"junk.snapshot"), garbage));
    // This temporary belongs to the ended writer and must be cleared. The next one carries the
    // running process's name and must stay, since it could be in the middle of a write.
    ASSERT_TRUE(WriteWholeFile(Path(endedName + L".~ink00000001.tmp"), "half a snapshot"));
    ASSERT_TRUE(WriteWholeFile(Path(OwnName() + L".~ink00000002.tmp"), "being written"));
    ASSERT_TRUE(WriteWholeFile(Path(L"readme.txt"), "other"));

    std::vector<OrphanSnapshot> found = FindOrphanSnapshots(folder_.c_str());
    // Of four files ending in ".snapshot" only one is offered: the second has a running writer,
    // the third is of a later format and the fourth is damaged.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_TRUE(found[0].name == ended);
    EXPECT_TRUE(found[0].header.path == u"C:\\o.txt");
    EXPECT_EQ(found[0].header.time, 500u);

    // Seven files went in and six names are left: the ended writer's temporary is gone and the
    // junk file has been renamed.
    const std::vector<std::wstring> expected = {endedName,
                                                OwnName(),
                                                OwnName() + L".~ink00000002.tmp",
                                                L"7-0000000000000007.snapshot",
                                                L"junk.snapshot.damaged",
                                                L"readme.txt"};
    std::vector<std::wstring> sorted = expected;
    // Where the names starting with this process's id sort depends on that id, so the order can
    // only be settled at run time.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(FolderNames(folder_), sorted);
    EXPECT_EQ(ReadWholeFile(Path(L"junk.snapshot.damaged")), garbage) << "set aside as it was, not deleted";
    EXPECT_EQ(ReadWholeFile(Path(L"7-0000000000000007.snapshot")), newer) << "a later program's file is left alone";

    // Damaged again under the same name: the first one set aside is kept.
    ASSERT_TRUE(WriteWholeFile(Path(L"junk.snapshot"), "second"));
    // Only the effect on the folder matters here. The damaged name is already taken, so the second
    // file must get a number instead of replacing the first.
    FindOrphanSnapshots(folder_.c_str());
    EXPECT_EQ(ReadWholeFile(Path(L"junk.snapshot.damaged")), garbage);
    EXPECT_EQ(ReadWholeFile(Path(L"junk.snapshot.1.damaged")), "second");
}

TEST_F(RecoveryStartupTest, AClaimedOrphanIsHeldForOneInstanceAndDeletedWhenDeclined) {
    const std::u16string name = SnapshotFileName(GetCurrentProcessId(), kEndedWriterStart);
    const std::wstring path = Path(std::wstring(name.begin(), name.end()));
    const std::u16string text = u"line one\r\nline \xDBFF two";
    // The text holds CR LF although the header says Cr, and it has a lone surrogate; both must
    // come through the claim as they are.
    ASSERT_TRUE(
        WriteWholeFile(path, SnapshotBytes(GetCurrentProcessId(), kEndedWriterStart, 1, u"D:\\x.txt", text, Ansi, Cr)));
    std::vector<OrphanSnapshot> found = FindOrphanSnapshots(folder_.c_str());
    ASSERT_EQ(found.size(), 1u);

    ClaimedSnapshot claim;
    ASSERT_EQ(ClaimSnapshot(folder_.c_str(), found[0], &claim), ClaimResult::Claimed);
    EXPECT_EQ(claim.header.encoding, Ansi);
    EXPECT_EQ(claim.header.lineEnding, Cr);
    {
        LocalLockGuard lock = LockLocal(claim.text.get());
        ASSERT_TRUE(lock);
        // Building the string from a bare pointer reads up to the first NUL, so equality also
        // proves that one stands right behind the text.
        EXPECT_TRUE(std::u16string(static_cast<const char16_t*>(lock.get().pointer)) == text) << "with its NUL";
    }
    // Another instance starting now neither offers it nor takes it for damaged.
    ClaimedSnapshot second;
    // The first claim is still alive and keeps the file to itself, which is what another instance
    // would meet.
    EXPECT_EQ(ClaimSnapshot(folder_.c_str(), found[0], &second), ClaimResult::InUse);
    // A file that cannot be opened because it is claimed must be passed over quietly, not treated
    // as unreadable and renamed.
    EXPECT_TRUE(FindOrphanSnapshots(folder_.c_str()).empty());
    EXPECT_EQ(FolderNames(folder_).size(), 1u) << "not set aside";

    // Deletes through the claim that holds the file; nobody else could have taken it in the
    // meantime.
    DeleteClaimedSnapshot(claim);
    EXPECT_EQ(FolderNames(folder_), std::vector<std::wstring>{});
}

TEST_F(RecoveryStartupTest, ATextThatFailsItsChecksumIsSetAsideWhenClaimed) {
    const std::u16string name = SnapshotFileName(GetCurrentProcessId(), kEndedWriterStart);
    const std::wstring file(name.begin(), name.end());
    std::string bytes = SnapshotBytes(GetCurrentProcessId(), kEndedWriterStart, 1, u"", u"text");
    // With an empty path the text starts right after the fixed part, so this is its first byte.
    bytes[kSnapshotFixedBytes] ^= 0x01; // 't' becomes 'u': the header is whole, the text is not
    ASSERT_TRUE(WriteWholeFile(Path(file), bytes));
    std::vector<OrphanSnapshot> found = FindOrphanSnapshots(folder_.c_str());
    // Still listed: the search does not notice the damaged text, which comes to light only when
    // the file is claimed.
    ASSERT_EQ(found.size(), 1u);
    ClaimedSnapshot claim;
    EXPECT_EQ(ClaimSnapshot(folder_.c_str(), found[0], &claim), ClaimResult::SetAside);
    EXPECT_EQ(FolderNames(folder_), std::vector<std::wstring>{file + L".damaged"});
    // Setting aside only renames; the bytes stay as they were, with whatever text can still be
    // read from them.
    EXPECT_EQ(ReadWholeFile(Path(file + L".damaged")), bytes);
}

TEST_F(RecoveryStartupTest, AnAdoptedOrphanGoesOnlyOnceTheInstancesOwnSnapshotIsOnDisk) {
    const std::u16string name = SnapshotFileName(GetCurrentProcessId(), kEndedWriterStart);
    const std::wstring orphanName(name.begin(), name.end());
    // The round without Discard comes first. Each round writes the orphan anew, because the one
    // before must have removed it.
    for (bool discard : {false, true}) {
        ASSERT_TRUE(
            WriteWholeFile(Path(orphanName), SnapshotBytes(GetCurrentProcessId(), kEndedWriterStart, 1, u"", u"kept")));
        std::vector<OrphanSnapshot> found = FindOrphanSnapshots(folder_.c_str());
        ASSERT_EQ(found.size(), 1u);
        ClaimedSnapshot claim;
        ASSERT_EQ(ClaimSnapshot(folder_.c_str(), found[0], &claim), ClaimResult::Claimed);

        // Adopted before the writer has its folder, as at start-up, before any snapshot of this instance.
        SnapshotWriter writer;
        // The claim moves into the writer, which from here on decides when the orphan's file is
        // deleted.
        writer.Adopt(std::move(claim));
        writer.SetFolder(folder_.c_str());
        EXPECT_EQ(FolderNames(folder_), std::vector<std::wstring>{orphanName}) << "kept until its text is safe";
        if (discard) {
            writer.Discard(); // saved or given up: neither copy is needed
            EXPECT_EQ(FolderNames(folder_), std::vector<std::wstring>{});
        } else {
            // Once this snapshot is on disk the text exists a second time, and only then may the
            // orphan go.
            ASSERT_TRUE(writer.Submit(L"kept", 4, SnapshotDocument{L"", Utf8, CrLf}));
            ASSERT_TRUE(writer.WaitUntilIdle(kWaitMs));
            EXPECT_EQ(FolderNames(folder_), std::vector<std::wstring>{OwnName()});
            // Removes this instance's own snapshot, so that the next round starts from an empty
            // folder and finds nothing but the orphan.
            writer.Stop();
        }
    }
}

} // namespace
