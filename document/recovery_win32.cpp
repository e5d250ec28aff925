#include "document/recovery_win32.h"

#include <bit>
#include <cstring>
#include <cwchar>
#include <new>

#include "document/safe_save_win32.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t));
static_assert(std::endian::native == std::endian::little, "snapshot text is written and read as it lies in memory");

namespace {

constexpr DWORD kStopWaitMs = 10000;
constexpr DWORD kReadPieceBytes = 1u << 24;

uint64_t FileTimeValue(const FILETIME& time) {
    return static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
    return folder + L"\\" + name;
}

std::wstring WideName(const std::u16string& name) {
    return std::wstring(reinterpret_cast<const wchar_t*>(name.data()), name.size());
}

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

bool ReadExactly(HANDLE file, void* into, uint64_t size) {
    auto* bytes = static_cast<unsigned char*>(into);
    while (size > 0) {
        DWORD piece = size < kReadPieceBytes ? static_cast<DWORD>(size) : kReadPieceBytes;
        DWORD got = 0;
        if (!ReadFile(file, bytes, piece, &got, nullptr))
            return false;
        if (got != piece) {
            SetLastError(ERROR_HANDLE_EOF);
            return false;
        }
        bytes += got;
        size -= got;
    }
    return true;
}

// Opens a snapshot for reading without keeping its writer from renaming over it or deleting it. An
// exclusive open is how an instance claims an orphan, so no other instance reads it meanwhile.
KernelHandle OpenSnapshot(const std::wstring& path, bool exclusive) {
    DWORD share = exclusive ? FILE_SHARE_DELETE : FILE_SHARE_READ | FILE_SHARE_DELETE;
    return KernelHandle(CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
}

bool IsGoneOrInUse(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// Reads and checks the header from an open snapshot: Valid, Damaged or NewerFormat, and where the text starts.
SnapshotCheck ReadHeader(HANDLE file, SnapshotHeader* header, size_t* headerBytes, bool* readFailed) {
    *readFailed = false;
    LARGE_INTEGER size{};
    uint8_t head[kSnapshotLongestHeader];
    if (!GetFileSizeEx(file, &size)) {
        *readFailed = true;
        return SnapshotCheck::Damaged;
    }
    uint64_t fileSize = static_cast<uint64_t>(size.QuadPart);
    size_t headSize = fileSize < sizeof head ? static_cast<size_t>(fileSize) : sizeof head;
    if (!ReadExactly(file, head, headSize)) {
        *readFailed = GetLastError() != ERROR_HANDLE_EOF;
        return SnapshotCheck::Damaged;
    }
    return ParseSnapshotHeader(head, headSize, fileSize, header, headerBytes);
}

} // namespace

uint64_t CurrentProcessStartTime() {
    FILETIME created{}, exited{}, kernel{}, user{};
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return FileTimeValue(created);
}

bool WriterIsRunning(uint32_t processId, uint64_t startTime) {
    if (processId == GetCurrentProcessId())
        return startTime == CurrentProcessStartTime();
    KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, processId));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process.get(), &created, &exited, &kernel, &user))
        return true;
    // Someone may still hold a handle to an ended writer, which keeps its id taken: ask whether it ended.
    return FileTimeValue(created) == startTime && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

bool SetSnapshotAside(const wchar_t* path) {
    for (int n = 0; n < 100; ++n) {
        wchar_t aside[MAX_PATH + 16];
        if (n == 0)
            _snwprintf(aside, MAX_PATH + 16, L"%ls.damaged", path);
        else
            _snwprintf(aside, MAX_PATH + 16, L"%ls.%d.damaged", path, n);
        aside[MAX_PATH + 15] = 0;
        if (MoveFileExW(path, aside, 0))
            return true;
        DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            return false;
    }
    return false;
}

std::vector<OrphanSnapshot> FindOrphanSnapshots(const wchar_t* folder) {
    std::vector<OrphanSnapshot> orphans;
    WIN32_FIND_DATAW found;
    std::vector<std::wstring> names;
    {
        FindHandle search(FindFirstFileW((std::wstring(folder) + L"\\*").c_str(), &found));
        if (!search)
            return orphans;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(found.cFileName);
        } while (FindNextFileW(search.get(), &found));
    }

    for (const std::wstring& name : names) {
        const std::u16string unitName(name.begin(), name.end());
        const std::wstring path = Join(folder, name);
        uint32_t processId = 0;
        uint64_t startTime = 0;
        bool temporary = false;
        bool named = ParseSnapshotFileName(unitName, &processId, &startTime, &temporary);
        if (named && temporary) {
            // Left by a writer that ended in the middle of a snapshot: never the only copy of anything.
            if (!WriterIsRunning(processId, startTime))
                DeleteFileW(path.c_str());
            continue;
        }
        if (name.size() < 9 || _wcsicmp(name.c_str() + name.size() - 9, L".snapshot") != 0)
            continue;

        KernelHandle file = OpenSnapshot(path, false);
        if (!file) {
            if (!IsGoneOrInUse(GetLastError()))
                SetSnapshotAside(path.c_str());
            continue;
        }
        OrphanSnapshot orphan{unitName, {}};
        size_t headerBytes = 0;
        bool readFailed = false;
        SnapshotCheck check = ReadHeader(file.get(), &orphan.header, &headerBytes, &readFailed);
        file.reset();
        if (check == SnapshotCheck::Damaged) {
            // A read that failed for the disk's sake is not proof of damage: looked at again at a later start.
            if (!readFailed)
                SetSnapshotAside(path.c_str());
            continue;
        }
        if (check == SnapshotCheck::Valid &&
            !WriterIsRunning(orphan.header.writerProcessId, orphan.header.writerStartTime))
            orphans.push_back(std::move(orphan));
    }
    return orphans;
}

ClaimResult ClaimSnapshot(const wchar_t* folder, const OrphanSnapshot& orphan, ClaimedSnapshot* claim) {
    const std::wstring path = Join(folder, WideName(orphan.name));
    KernelHandle file = OpenSnapshot(path, true);
    if (!file) {
        if (IsGoneOrInUse(GetLastError()))
            return ClaimResult::InUse;
        return SetSnapshotAside(path.c_str()) ? ClaimResult::SetAside : ClaimResult::Failed;
    }
    SnapshotHeader header;
    size_t headerBytes = 0;
    bool readFailed = false;
    SnapshotCheck check = ReadHeader(file.get(), &header, &headerBytes, &readFailed);
    if (check == SnapshotCheck::NewerFormat)
        return ClaimResult::Failed;
    // Looked at again now that it is ours: it may have changed since the folder was read.
    if (check == SnapshotCheck::Valid && WriterIsRunning(header.writerProcessId, header.writerStartTime))
        return ClaimResult::InUse;

    LocalMemory text;
    bool matches = false;
    if (check == SnapshotCheck::Valid) {
        text.reset(LocalAlloc(LMEM_MOVEABLE, (size_t{header.textLength} + 1) * sizeof(wchar_t)));
        if (!text)
            return ClaimResult::Failed;
        LocalLockGuard lock = LockLocal(text.get());
        if (!lock)
            return ClaimResult::Failed;
        auto* units = static_cast<char16_t*>(lock.get().pointer);
        uint8_t trailer[kSnapshotTrailerBytes];
        LARGE_INTEGER start{};
        start.QuadPart = static_cast<LONGLONG>(headerBytes);
        bool read = SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN) &&
                    ReadExactly(file.get(), units, uint64_t{header.textLength} * 2) &&
                    ReadExactly(file.get(), trailer, sizeof trailer);
        units[header.textLength] = 0;
        matches = read && SnapshotTextMatches(units, header.textLength, trailer);
        readFailed = !read && GetLastError() != ERROR_HANDLE_EOF;
    }
    if (!matches) {
        file.reset();
        if (readFailed)
            return ClaimResult::Failed;
        return SetSnapshotAside(path.c_str()) ? ClaimResult::SetAside : ClaimResult::Failed;
    }
    claim->file = std::move(file);
    claim->path = path;
    claim->header = std::move(header);
    claim->text = std::move(text);
    return ClaimResult::Claimed;
}

void DeleteClaimedSnapshot(ClaimedSnapshot& claim) {
    // The claim was opened sharing deletion only, so the name can go while it is still held.
    if (!claim.path.empty())
        DeleteFileW(claim.path.c_str());
    claim.file.reset();
    claim.path.clear();
    claim.text.reset();
}

SnapshotWriter::SnapshotWriter() : processId_(GetCurrentProcessId()), startTime_(CurrentProcessStartTime()) {
    wake_.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    idle_.reset(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    InitializeCriticalSection(&lock_);
    InitializeCriticalSection(&commitLock_);
}

SnapshotWriter::~SnapshotWriter() {
    Stop();
    if (threadLeft_) {
        // The worker may still wait on the events and take the locks.
        wake_.release();
        idle_.release();
        return;
    }
    DeleteCriticalSection(&commitLock_);
    DeleteCriticalSection(&lock_);
}

void SnapshotWriter::SetFolder(const wchar_t* folder) {
    if (folder_ == folder)
        return;
    if (!folder_.empty())
        Stop(); // the snapshot in the old folder goes; orphans adopted before any folder stay adopted
    folder_ = folder;
    path_ = folder_.empty() ? std::wstring() : Join(folder_, WideName(SnapshotFileName(processId_, startTime_)));
    folderReady_ = false;
}

bool SnapshotWriter::Submit(const wchar_t* text, uint32_t length, const SnapshotDocument& document) {
    if (path_.empty())
        return false;
    TextCopy copy;
    EnterCriticalSection(&lock_);
    // The spare buffer is reused while it fits: a fresh one costs its first touch of every page.
    if (spare_.capacity >= length && spare_.capacity / 2 <= length + size_t{kSnapshotChunkUnits})
        copy = std::move(spare_);
    spare_ = TextCopy();
    LeaveCriticalSection(&lock_);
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
    job.header.path.assign(reinterpret_cast<const char16_t*>(document.path ? document.path : L""));
    job.header.encoding = document.encoding;
    job.header.lineEnding = document.lineEnding;
    job.header.writerProcessId = processId_;
    job.header.writerStartTime = startTime_;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    job.header.time = FileTimeValue(now);
    job.header.textLength = length;
    job.generation = generation_.fetch_add(1) + 1;

    EnterCriticalSection(&lock_);
    TextCopy dropped;
    if (hasJob_)
        dropped = std::move(job_.text); // never started: the newer text replaces it
    job_ = std::move(job);
    hasJob_ = true;
    mayExist_ = true;
    ResetEvent(idle_.get());
    if (thread_ && WaitForSingleObject(thread_.get(), 0) == WAIT_OBJECT_0)
        thread_.reset(); // a worker that ended on an error: a new one takes over
    if (!thread_) {
        stopping_ = false;
        thread_.reset(CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr));
    }
    bool started = static_cast<bool>(thread_);
    LeaveCriticalSection(&lock_);
    KeepSpare(std::move(dropped));
    if (started)
        SetEvent(wake_.get());
    return started;
}

void SnapshotWriter::Adopt(ClaimedSnapshot claim) {
    EnterCriticalSection(&lock_);
    adopted_.push_back(Adopted{std::move(claim), generation_.load()});
    LeaveCriticalSection(&lock_);
}

void SnapshotWriter::Discard() {
    generation_.fetch_add(1); // the worker stops at its next look, and never renames after this
    std::vector<Adopted> adopted;
    TextCopy dropped, spare;
    bool mayExist;
    EnterCriticalSection(&lock_);
    if (hasJob_)
        dropped = std::move(job_.text);
    hasJob_ = false;
    spare = std::move(spare_);
    spare_ = TextCopy();
    adopted.swap(adopted_);
    mayExist = mayExist_;
    mayExist_ = false;
    if (!thread_)
        SetEvent(idle_.get()); // no worker to say so
    LeaveCriticalSection(&lock_);
    if (mayExist && !path_.empty()) {
        EnterCriticalSection(&commitLock_);
        DeleteFileW(path_.c_str());
        LeaveCriticalSection(&commitLock_);
    }
    for (Adopted& orphan : adopted)
        DeleteClaimedSnapshot(orphan.claim);
}

void SnapshotWriter::Stop() {
    Discard();
    EnterCriticalSection(&lock_);
    stopping_ = true;
    HANDLE thread = thread_.get();
    LeaveCriticalSection(&lock_);
    if (!thread)
        return;
    SetEvent(wake_.get());
    // The worker drops what it writes at its next piece, so this is short; a disk that hangs must not
    // hang the exit too (the temporary file it leaves is cleared at a later start).
    if (WaitForSingleObject(thread, kStopWaitMs) != WAIT_OBJECT_0)
        threadLeft_ = true;
    EnterCriticalSection(&lock_);
    thread_.reset();
    stopping_ = false;
    LeaveCriticalSection(&lock_);
}

bool SnapshotWriter::WaitUntilIdle(DWORD timeoutMs) {
    return WaitForSingleObject(idle_.get(), timeoutMs) == WAIT_OBJECT_0;
}

void SnapshotWriter::KeepSpare(TextCopy copy) {
    if (!copy.units)
        return;
    EnterCriticalSection(&lock_);
    if (copy.capacity > spare_.capacity)
        spare_ = std::move(copy);
    LeaveCriticalSection(&lock_);
}

DWORD WINAPI SnapshotWriter::ThreadMain(void* self) {
    auto* writer = static_cast<SnapshotWriter*>(self);
    try {
        writer->Run();
    } catch (...) {
        // Nothing may leave a thread entry: the snapshot is lost, and the next Submit starts a new worker.
        SetEvent(writer->idle_.get());
    }
    return 0;
}

void SnapshotWriter::Run() {
    for (;;) {
        WaitForSingleObject(wake_.get(), INFINITE);
        for (;;) {
            Job job;
            EnterCriticalSection(&lock_);
            bool stop = stopping_;
            bool has = hasJob_ && !stop;
            if (has) {
                job = std::move(job_);
                hasJob_ = false;
            } else {
                SetEvent(idle_.get());
            }
            LeaveCriticalSection(&lock_);
            if (stop)
                return;
            if (!has)
                break;

            bool committed = false;
            try {
                committed = Write(job);
            } catch (...) {
                committed = false;
            }
            // This instance's snapshot now holds the text of the orphans adopted before it was taken.
            std::vector<Adopted> safe;
            EnterCriticalSection(&lock_);
            for (size_t i = 0; committed && i < adopted_.size();) {
                if (job.generation > adopted_[i].after) {
                    safe.push_back(std::move(adopted_[i]));
                    adopted_.erase(adopted_.begin() + static_cast<std::ptrdiff_t>(i));
                } else {
                    ++i;
                }
            }
            LeaveCriticalSection(&lock_);
            for (Adopted& orphan : safe)
                DeleteClaimedSnapshot(orphan.claim);
            KeepSpare(std::move(job.text));
        }
    }
}

bool SnapshotWriter::Write(const Job& job) {
    if (!folderReady_)
        folderReady_ = CreateFolderChain(folder_);
    wchar_t temporary[MAX_PATH];
    KernelHandle file = CreateTemporaryBeside(path_.c_str(), temporary);
    if (!file) {
        folderReady_ = false; // the folder may have gone: made again for the next snapshot
        return false;
    }
    // The temporary file, given up as soon as a newer snapshot starts.
    auto abandoned = [&] { return generation_.load() != job.generation; };
    auto output = [&](const void* bytes, size_t size) {
        DWORD written = 0;
        return !abandoned() && WriteFile(file.get(), bytes, static_cast<DWORD>(size), &written, nullptr) &&
               written == size;
    };
    if (!FinishTemporary(file, temporary, WriteSnapshot(output, job.header, job.text.units.get())))
        return false;
    EnterCriticalSection(&commitLock_);
    bool current = !abandoned();
    bool committed = current && CommitTemporary(temporary, path_.c_str());
    LeaveCriticalSection(&commitLock_);
    if (!current)
        DeleteFileW(temporary);
    if (committed)
        committed_.fetch_add(1);
    return committed;
}
