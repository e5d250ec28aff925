#pragma once
// This instance's recovery snapshots: one file, "<process id>-<start time>.snapshot" in the recovery folder,
// written by one worker thread. The main thread only copies the text; a newer snapshot drops one still being
// written.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "document/recovery_orphans_win32.h"

// What a snapshot records about the document besides its text.
struct SnapshotDocument {
    const wchar_t* path; // empty: untitled
    int encoding;
    int lineEnding;
    uint32_t selectionStart = 0; // the caret and the selection, given back with the text
    uint32_t selectionEnd = 0;
};

class SnapshotWriter {
public:
    SnapshotWriter();
    ~SnapshotWriter();
    SnapshotWriter(const SnapshotWriter&) = delete;
    SnapshotWriter& operator=(const SnapshotWriter&) = delete;

    // The folder of this instance's snapshot file (created when the first snapshot is written). Changing it
    // discards the snapshot in the old one.
    void SetFolder(const wchar_t* folder);
    const std::wstring& Path() const;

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

    // Test hook (the program never asks): snapshots this writer has put on disk so far.
    uint32_t CommittedForTests() const;

private:
    struct State;
    static void WorkerMain(State* state) noexcept;

    // Shared with the worker under its lock. Owned here, unless a worker that did not end when asked keeps
    // it (its disk hangs): then this writer goes on with a fresh one.
    std::unique_ptr<State> state_;
    std::thread worker_;
    uint32_t processId_;
    uint64_t startTime_;
};
