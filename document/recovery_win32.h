#pragma once
// Recovery snapshots on disk: the folder, this instance's snapshot file and the worker thread that writes
// it, and what start-up finds there.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/recovery_snapshot.h"
#include "shell/handles.h"

// This process as a snapshot's writer.
uint64_t CurrentProcessStartTime();
// Whether the process that wrote a snapshot still runs: a running process with that id that started at that
// time. A process that Windows gave a used id later is not the writer. A process that may not be asked
// counts as running, so its snapshot is left alone.
bool WriterIsRunning(uint32_t processId, uint64_t startTime);

// What a snapshot records about the document besides its text.
struct SnapshotDocument {
    const wchar_t* path; // empty: untitled
    int encoding;
    int lineEnding;
};

// A snapshot that no running instance writes, opened for this instance alone (so that no other instance
// offers it at the same time), with its text read and checked.
struct ClaimedSnapshot {
    KernelHandle file;
    std::wstring path;
    SnapshotHeader header;
    LocalMemory text; // movable local memory with the text and a NUL, ready for EM_SETHANDLE
};

enum class ClaimResult {
    Claimed,
    InUse,    // another instance holds it, or it has gone: not touched
    SetAside, // damaged: renamed so that it is kept but not offered again
    Failed,   // cannot be read now (no memory, say): left for a later start
};

// Start-up: deletes the temporary files of writers that no longer run (a snapshot they never finished),
// sets damaged snapshots aside, and returns the snapshots whose writers no longer run.
std::vector<OrphanSnapshot> FindOrphanSnapshots(const wchar_t* folder);
ClaimResult ClaimSnapshot(const wchar_t* folder, const OrphanSnapshot& orphan, ClaimedSnapshot* claim);
// Deletes a claimed snapshot: the user declined it, or its text is safe elsewhere now.
void DeleteClaimedSnapshot(ClaimedSnapshot& claim);
// Renames a snapshot that cannot be used to "<name>.damaged" (or "<name>.<n>.damaged"), never deleting it.
bool SetSnapshotAside(const wchar_t* path);

// The snapshots of one instance: one file, "<process id>-<start time>.snapshot" in the folder, written by
// one worker thread. The main thread only copies the text; a newer snapshot drops one still being written.
class SnapshotWriter {
public:
    SnapshotWriter();
    ~SnapshotWriter();
    SnapshotWriter(const SnapshotWriter&) = delete;
    SnapshotWriter& operator=(const SnapshotWriter&) = delete;

    // The folder of this instance's snapshot file (created when the first snapshot is written). Changing it
    // discards the snapshot in the old one.
    void SetFolder(const wchar_t* folder);
    const std::wstring& Path() const { return path_; }

    // Copies length units of text and hands them to the worker (started on first use). False when there is
    // no folder or the copy or the thread cannot be had; the next call tries again.
    bool Submit(const wchar_t* text, uint32_t length, const SnapshotDocument& document);
    // Keeps an orphan whose text this instance took over until this instance's own snapshot is on disk;
    // then (or at Discard) it is deleted.
    void Adopt(ClaimedSnapshot claim);
    // Drops what is being written and removes the snapshot file and an adopted orphan. Once it returns,
    // nothing more reaches the disk until the next Submit.
    void Discard();
    // Discard, then end the worker thread.
    void Stop();
    // Waits until the worker has nothing left: the last snapshot is on disk, failed or dropped.
    bool WaitUntilIdle(DWORD timeoutMs);
    // Snapshots this writer has put on disk so far.
    uint32_t Committed() const { return committed_.load(); }

private:
    struct TextCopy {
        std::unique_ptr<char16_t[]> units;
        size_t capacity = 0;
    };
    struct Job {
        TextCopy text;
        SnapshotHeader header;
        uint32_t generation = 0;
    };
    struct Adopted {
        ClaimedSnapshot claim;
        uint32_t after; // the generation when it was adopted: a later snapshot holds its text
    };

    static DWORD WINAPI ThreadMain(void* self);
    void Run();
    bool Write(const Job& job);
    void KeepSpare(TextCopy copy);

    std::wstring folder_;
    std::wstring path_;
    uint32_t processId_;
    uint64_t startTime_;
    std::atomic<uint32_t> generation_{0};
    std::atomic<uint32_t> committed_{0};
    KernelHandle thread_;
    KernelHandle wake_;
    KernelHandle idle_;
    // lock_ guards the fields below; commitLock_ makes the last look at the generation and the rename one
    // step against Discard's removal, so a dropped snapshot can never land after it.
    CRITICAL_SECTION lock_;
    CRITICAL_SECTION commitLock_;
    bool hasJob_ = false;
    bool stopping_ = false;
    bool folderReady_ = false;
    bool mayExist_ = false;
    Job job_;
    TextCopy spare_;
    bool threadLeft_ = false; // a worker that did not end when asked: the locks must outlive it
    std::vector<Adopted> adopted_;
};
