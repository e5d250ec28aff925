// The recovery snapshot writer when its own thread runs out of memory: the GUI test program can make the
// worker's allocations fail (failing_allocations.h), which the core test program cannot.
#include "gui_harness.h"

#include <string>
#include <vector>

#include "document/snapshot_writer_win32.h"
#include "failing_allocations.h"
#include "shell/text_format.h"
#include "support/snapshot_files_win32.h"

namespace {

constexpr DWORD kWaitMs = 10000;
constexpr uint64_t kEndedWriterStart = 0x01D0000000000001ull; // this process's id, another start: not running

std::wstring Wide(const std::u16string& text) {
    return std::wstring(text.begin(), text.end());
}

// Runs work on a thread of its own and says whether it returned within the bound. A writer that hangs is
// left to its thread, so that the test can report it instead of hanging too.
template <class Work> bool ReturnsWithin(DWORD timeoutMs, Work work) {
    struct Call {
        Work work;
        static DWORD WINAPI Main(void* self) {
            static_cast<Call*>(self)->work();
            return 0;
        }
    };
    auto* call = new Call{work};
    KernelHandle thread(CreateThread(nullptr, 0, &Call::Main, call, 0, nullptr));
    if (!thread)
        return false;
    if (WaitForSingleObject(thread.get(), timeoutMs) != WAIT_OBJECT_0)
        return false; // call stays with the hung thread
    delete call;
    return true;
}

// Regression: the writer's thread took its lock by hand and, still holding it, stored an adopted orphan in
// a vector outside its try block; a failed allocation there ended the thread with the lock held, and the
// editor's next snapshot, Discard or Stop waited for ever. Every allocation of a snapshot's round on the
// writer's thread is made to fail in turn: the writer never hangs, and the next snapshot lands whole and
// takes the adopted orphan's place.
TEST(SnapshotWriterOutOfMemory, AFailedAllocationOnTheWritersThreadNeverHangsTheEditor) {
    const std::wstring folder = MakeTempFolder();
    const std::u16string orphanName = SnapshotFileName(GetCurrentProcessId(), kEndedWriterStart);
    const std::wstring orphanPath = folder + L"\\" + Wide(orphanName);
    auto* writer = new SnapshotWriter; // left to a hung thread if the writer hangs
    writer->SetFolder(folder.c_str());
    const std::wstring document = L"C:\\notes\\a document with a name long enough to be allocated.txt";
    int round = 0;
    for (int skip = 0; skip < 64; ++skip, ++round) {
        SCOPED_TRACE(testing::Message() << "the writer's allocation " << skip << " fails");
        ASSERT_TRUE(WriteWholeFile(orphanPath, SnapshotBytes(GetCurrentProcessId(), kEndedWriterStart, 1, u"", u"o")));
        std::vector<OrphanSnapshot> found = FindOrphanSnapshots(folder.c_str());
        ASSERT_EQ(found.size(), 1u);
        ClaimedSnapshot claim;
        ASSERT_EQ(ClaimSnapshot(folder.c_str(), found[0], &claim), ClaimResult::Claimed);
        writer->Adopt(std::move(claim));

        const std::wstring text = L"round " + std::to_wstring(round) + L" of the text";
        int failed = 0;
        {
            FailingAllocations failing(1, skip, FailingThreads::OtherThreads);
            ASSERT_TRUE(writer->Submit(text.c_str(), static_cast<uint32_t>(text.size()),
                                       SnapshotDocument{document.c_str(), Utf8, CrLf}));
            writer->WaitUntilIdle(kWaitMs);
            failed = failing.Failed();
        }
        const std::wstring next = text + L", again";
        bool landed = false;
        ASSERT_TRUE(ReturnsWithin(kWaitMs, [&] {
            landed = writer->Submit(next.c_str(), static_cast<uint32_t>(next.size()),
                                    SnapshotDocument{document.c_str(), Utf8, CrLf}) &&
                     writer->WaitUntilIdle(kWaitMs);
        })) << "the next snapshot waited for a lock that the writer's thread never gave back";
        ASSERT_TRUE(landed);
        SnapshotHeader header;
        std::u16string written;
        ASSERT_EQ(ReadSnapshotFile(writer->Path(), &header, &written), SnapshotCheck::Valid);
        EXPECT_EQ(Wide(written), next);
        EXPECT_EQ(Wide(header.path), document);
        EXPECT_EQ(GetFileAttributesW(orphanPath.c_str()), INVALID_FILE_ATTRIBUTES)
            << "the orphan goes once this instance's snapshot holds its text";
        if (failed == 0)
            break; // the round made fewer allocations than skip: every one has failed once
    }
    EXPECT_GE(round, 2) << "the writer's thread allocated nothing that could fail";
    ASSERT_TRUE(ReturnsWithin(kWaitMs, [&] {
        writer->Discard();
        writer->Stop();
    })) << "Discard or Stop waited for ever";
    EXPECT_EQ(FolderNames(folder), std::vector<std::wstring>{});
    delete writer;
    RemoveFolderTree(folder);
}

} // namespace
