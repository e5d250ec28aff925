#include "document/snapshot_writer_win32.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <mutex>
#include <new>
#include <vector>

#include "document/safe_save_win32.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t));
static_assert(std::endian::native == std::endian::little, "snapshot text is written as it lies in memory");

namespace {

constexpr auto kStopWait = std::chrono::milliseconds(10000);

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

// Makes the folder and those above it that are missing. (No shell call: this library also serves console
// programs, and the shell brings up a desktop of its own when there is no display.)
bool CreateFolderChain(const std::wstring& folder) {
    if (CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS)
        return true;
    size_t cut = folder.find_last_of(L"\\/");
    if (GetLastError() != ERROR_PATH_NOT_FOUND || cut == std::wstring::npos || cut == 0)
        return false;
    if (!CreateFolderChain(folder.substr(0, cut)))
        return false;
    return CreateDirectoryW(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

} // namespace

// Every thread of the program takes its locks one way: a std::mutex held by a scoped guard, so that no
// return and no exception can leave it held, and wakes another through a std::condition_variable.
struct SnapshotWriter::State {
    // Set while no worker runs; the worker only reads them.
    std::wstring folder;
    std::wstring path;
    bool folderReady = false; // the worker's own

    // Discard and a newer Submit move it on; the worker gives up a snapshot of an older generation at its
    // next piece, and never renames one after that.
    std::atomic<uint32_t> generation{0};
    std::atomic<uint32_t> committed{0};

    std::mutex lock; // guards the fields below
    // Wakes the worker for a job or a stop, and the waiters for the end of a write or of the worker.
    std::condition_variable changed;
    bool hasJob = false;
    bool stopping = false;
    bool running = false; // a worker serves this state
    bool writing = false; // the worker holds a job it took
    bool mayExist = false;
    Job job;
    TextCopy spare;
    std::vector<Adopted> adopted;

    // Makes the worker's last look at the generation and its rename one step against Discard's removal, so
    // that a dropped snapshot can never land after it.
    std::mutex commitLock;

    void KeepSpare(TextCopy copy) {
        if (!copy.units)
            return;
        std::lock_guard<std::mutex> hold(lock);
        if (copy.capacity > spare.capacity)
            spare = std::move(copy);
    }

    bool Idle() const { return !writing && (!hasJob || !running); }

    // The worker's write of one job: a temporary file beside the snapshot, given up as soon as a newer
    // snapshot starts, then renamed over it. False when it failed or was given up.
    bool Write(const Job& job) {
        if (!folderReady)
            folderReady = CreateFolderChain(folder);
        wchar_t temporary[MAX_PATH];
        KernelHandle file = CreateTemporaryBeside(path.c_str(), temporary);
        if (!file) {
            folderReady = false; // the folder may have gone: made again for the next snapshot
            return false;
        }
        auto abandoned = [&] { return generation.load() != job.generation; };
        auto output = [&](const void* bytes, size_t size) {
            DWORD written = 0;
            return !abandoned() && WriteFile(file.get(), bytes, static_cast<DWORD>(size), &written, nullptr) &&
                   written == size;
        };
        bool written = false;
        try {
            written = WriteSnapshot(output, job.header, job.text.units.get());
        } catch (const std::bad_alloc&) {
            written = false; // the temporary file goes below
        }
        if (!FinishTemporary(file, temporary, written))
            return false;
        bool current, renamed;
        {
            std::lock_guard<std::mutex> hold(commitLock);
            current = !abandoned();
            renamed = current && CommitTemporary(temporary, path.c_str());
        }
        if (!current)
            DeleteFileW(temporary);
        if (renamed)
            committed.fetch_add(1);
        return renamed;
    }

    // This instance's snapshot of that generation now holds the text of the orphans adopted before it.
    std::vector<Adopted> TakeSafeOrphans(uint32_t generationOnDisk) {
        std::vector<Adopted> safe;
        std::lock_guard<std::mutex> hold(lock);
        auto held = std::partition(adopted.begin(), adopted.end(),
                                   [&](const Adopted& orphan) { return !(generationOnDisk > orphan.after); });
        safe.assign(std::make_move_iterator(held), std::make_move_iterator(adopted.end()));
        adopted.erase(held, adopted.end());
        return safe;
    }

    void Run() {
        for (;;) {
            Job taken;
            {
                std::unique_lock<std::mutex> hold(lock);
                changed.wait(hold, [&] { return stopping || hasJob; });
                if (stopping)
                    return;
                taken = std::move(job);
                hasJob = false;
                writing = true;
            }
            // No memory for one snapshot loses that one only: the next change tries again.
            try {
                if (Write(taken))
                    for (Adopted& orphan : TakeSafeOrphans(taken.generation))
                        DeleteClaimedSnapshot(orphan.claim);
            } catch (const std::bad_alloc&) {
            }
            KeepSpare(std::move(taken.text));
            {
                std::lock_guard<std::mutex> hold(lock);
                writing = false;
            }
            changed.notify_all();
        }
    }
};

SnapshotWriter::SnapshotWriter()
    : state_(new (std::nothrow) State), processId_(GetCurrentProcessId()), startTime_(CurrentProcessStartTime()) {}

SnapshotWriter::~SnapshotWriter() {
    Stop();
}

void SnapshotWriter::WorkerMain(State* state) noexcept {
    try {
        state->Run();
    } catch (...) {
        // Nothing may leave a thread's entry: the snapshot is lost, and the next Submit starts a new worker.
    }
    {
        std::lock_guard<std::mutex> hold(state->lock);
        state->running = false;
        state->writing = false;
    }
    state->changed.notify_all();
}

void SnapshotWriter::SetFolder(const wchar_t* folder) {
    if (!state_ || state_->folder == folder)
        return;
    if (!state_->folder.empty())
        Stop(); // the snapshot in the old folder goes; orphans adopted before any folder stay adopted
    if (!state_)
        return;
    try {
        state_->folder = folder;
        state_->path = state_->folder.empty()
                           ? std::wstring()
                           : state_->folder + L"\\" +
                                 reinterpret_cast<const wchar_t*>(SnapshotFileName(processId_, startTime_).c_str());
    } catch (const std::bad_alloc&) {
        state_->folder.clear(); // no folder: no snapshots, and the next call tries again
        state_->path.clear();
    }
    state_->folderReady = false;
}

const std::wstring& SnapshotWriter::Path() const {
    static const std::wstring none;
    return state_ ? state_->path : none;
}

bool SnapshotWriter::Submit(const wchar_t* text, uint32_t length, const SnapshotDocument& document) {
    if (!state_ || state_->path.empty())
        return false;
    State& s = *state_;
    TextCopy copy, dropped;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        // The spare buffer is reused while it fits: a fresh one costs its first touch of every page.
        if (s.spare.capacity >= length && s.spare.capacity / 2 <= length + size_t{kSnapshotChunkUnits})
            copy = std::move(s.spare);
        s.spare = TextCopy();
    }
    if (!copy.units) {
        size_t capacity = size_t{length} + length / 8 + 1024; // room for the typing to come
        copy.units.reset(new (std::nothrow) char16_t[capacity]);
        if (!copy.units)
            return false;
        copy.capacity = capacity;
    }
    std::memcpy(copy.units.get(), text, size_t{length} * sizeof(char16_t));

    Job job;
    job.text = std::move(copy);
    try {
        job.header.path.assign(reinterpret_cast<const char16_t*>(document.path ? document.path : L""));
    } catch (const std::bad_alloc&) {
        s.KeepSpare(std::move(job.text));
        return false;
    }
    job.header.encoding = document.encoding;
    job.header.lineEnding = document.lineEnding;
    job.header.writerProcessId = processId_;
    job.header.writerStartTime = startTime_;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    job.header.time = static_cast<uint64_t>(now.dwHighDateTime) << 32 | now.dwLowDateTime;
    job.header.textLength = length;
    // Within the text, as the edit control always keeps them.
    job.header.selectionEnd = std::min(document.selectionEnd, length);
    job.header.selectionStart = std::min(document.selectionStart, job.header.selectionEnd);
    job.generation = s.generation.fetch_add(1) + 1;

    bool start = false;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        if (s.stopping)
            return false; // a worker that did not stop still holds this state
        if (s.hasJob)
            dropped = std::move(s.job.text); // never started: the newer text replaces it
        s.job = std::move(job);
        s.hasJob = true;
        s.mayExist = true;
        start = !s.running;
        s.running = true;
    }
    bool started = true;
    if (start) {
        if (worker_.joinable())
            worker_.join(); // a worker that ended on an error: a new one takes over
        try {
            worker_ = std::thread(WorkerMain, &s);
        } catch (...) {
            std::lock_guard<std::mutex> hold(s.lock);
            s.running = false; // the job waits for the next Submit's worker
            started = false;
        }
    }
    s.KeepSpare(std::move(dropped));
    s.changed.notify_all();
    return started;
}

void SnapshotWriter::Adopt(ClaimedSnapshot claim) {
    if (!state_)
        return;
    std::lock_guard<std::mutex> hold(state_->lock);
    try {
        state_->adopted.push_back(Adopted{std::move(claim), state_->generation.load()});
    } catch (const std::bad_alloc&) {
        // Not kept: its file stays on disk and is offered again at a later start.
    }
}

void SnapshotWriter::Discard() {
    if (!state_)
        return;
    State& s = *state_;
    s.generation.fetch_add(1); // the worker stops at its next look, and never renames after this
    std::vector<Adopted> adopted;
    TextCopy dropped, spare;
    bool mayExist;
    {
        std::lock_guard<std::mutex> hold(s.lock);
        if (s.hasJob)
            dropped = std::move(s.job.text);
        s.hasJob = false;
        spare = std::move(s.spare);
        s.spare = TextCopy();
        adopted.swap(s.adopted);
        mayExist = s.mayExist;
        s.mayExist = false;
    }
    s.changed.notify_all(); // nothing left to wait for, unless a write is still being given up
    if (mayExist && !s.path.empty()) {
        std::lock_guard<std::mutex> hold(s.commitLock);
        DeleteFileW(s.path.c_str());
    }
    for (Adopted& orphan : adopted)
        DeleteClaimedSnapshot(orphan.claim);
}

void SnapshotWriter::Stop() {
    Discard();
    if (!state_ || !worker_.joinable())
        return;
    State& s = *state_;
    bool ended;
    {
        std::unique_lock<std::mutex> hold(s.lock);
        s.stopping = true;
        s.changed.notify_all();
        // The worker drops what it writes at its next piece, so this is short; a disk that hangs must not
        // hang the exit too (the temporary file it leaves is cleared at a later start).
        ended = s.changed.wait_for(hold, kStopWait, [&] { return !s.running; });
        if (ended)
            s.stopping = false;
    }
    if (ended) {
        worker_.join();
        return;
    }
    // The worker keeps this state and ends at its next look; whatever comes next gets a state of its own.
    worker_.detach();
    std::unique_ptr<State> fresh(new (std::nothrow) State);
    if (!fresh)
        return; // stays stopping: no snapshot is taken, and the worker still has its state
    try {
        fresh->folder = s.folder;
        fresh->path = s.path;
    } catch (const std::bad_alloc&) {
        fresh->folder.clear();
        fresh->path.clear();
    }
    state_.release(); // the worker's now
    state_ = std::move(fresh);
}

bool SnapshotWriter::WaitUntilIdle(DWORD timeoutMs) {
    if (!state_)
        return true;
    State& s = *state_;
    std::unique_lock<std::mutex> hold(s.lock);
    if (timeoutMs == INFINITE) {
        s.changed.wait(hold, [&] { return s.Idle(); });
        return true;
    }
    return s.changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] { return s.Idle(); });
}

uint32_t SnapshotWriter::CommittedForTests() const {
    return state_ ? state_->committed.load() : 0;
}
