/*
 * Finds the snapshots in a recovery folder whose writers have ended, and hands one of them over to
 * this instance. FindOrphanSnapshots lists the folder, reads just the headers and closes each file
 * again. ClaimSnapshot then opens a chosen one exclusively, repeats the checks and reads the text,
 * because the file may have changed between the two calls. DeleteClaimedSnapshot ends a claim by
 * removing the file. A writer is recognised by process id and start time together, and throughout,
 * damage is kept apart from files in use and from failed reads.
 */
#include "document/recovery_orphans_win32.h"

#include <bit>
#include <cwchar>

// WideName reads char16_t data as wchar_t, and ClaimSnapshot sizes its buffer in wchar_t but fills
// it as char16_t, so the two must have the same size.
static_assert(sizeof(wchar_t) == sizeof(char16_t));
static_assert(std::endian::native == std::endian::little, "snapshot text is read as it lies in memory");

namespace {

constexpr DWORD kReadPieceBytes = 1u << 24;

// The cast must come before the shift, since the high half is only 32 bits wide. High 1 and low 5
// give 4294967301.
uint64_t FileTimeValue(const FILETIME& time) {
    return static_cast<uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

std::wstring Join(const std::wstring& folder, const std::wstring& name) {
    return folder + L"\\" + name;
}

std::wstring WideName(const std::u16string& name) {
    return std::wstring(reinterpret_cast<const wchar_t*>(name.data()), name.size());
}

// Fills the whole buffer or fails. ReadFile reports success on a short read at the file's end, so
// that case is given ERROR_HANDLE_EOF; the callers use this code to tell a file that is too short
// from a disk that failed.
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
    // Neither mode shares writing, so the open fails while another handle has the file open for
    // writing. The exclusive mode does not share reading either, which makes a second claim, or
    // the plain open of a folder scan, fail until the first handle closes.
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
    // Damaged is also the result when the disk refused, so a caller must look at readFailed before
    // it treats the file as damaged.
    if (!GetFileSizeEx(file, &size)) {
        *readFailed = true;
        return SnapshotCheck::Damaged;
    }
    uint64_t fileSize = static_cast<uint64_t>(size.QuadPart);
    // A 200-byte file is read whole; from a longer one than 578 bytes (60 + 2 * 259) only the
    // first 578 are taken. Asking for more than the file holds would make ReadExactly fail.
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
    // An ended writer may have had the id that this process has now, so the start time decides.
    if (processId == GetCurrentProcessId())
        return startTime == CurrentProcessStartTime();
    KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, processId));
    // Access denied shows that some process has this id. Other failures, such as the one for an
    // unused id, count as ended.
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process.get(), &created, &exited, &kernel, &user))
        return true;
    // Someone may still hold a handle to an ended writer, which keeps its id taken: ask whether it ended.
    return FileTimeValue(created) == startTime && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// Tries "x.damaged", then "x.1.damaged" up to "x.99.damaged". The move has no replace flag, so an
// earlier damaged file is never overwritten but reported as existing, and the next number is
// tried; any other error ends the loop. The new name no longer ends in ".snapshot", so later scans
// pass over it.
bool SetSnapshotAside(const wchar_t* path) {
    for (int n = 0; n < 100; ++n) {
        wchar_t aside[MAX_PATH + 16];
        if (n == 0)
            _snwprintf(aside, MAX_PATH + 16, L"%ls.damaged", path);
        else
            _snwprintf(aside, MAX_PATH + 16, L"%ls.%d.damaged", path, n);
        // _snwprintf writes no NUL when the result fills the buffer or is cut off.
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
    // All names are collected and the search is closed first, so the renaming and deleting below
    // cannot disturb the listing.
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
        // The name alone gives a temporary file's writer, so the unfinished content is not opened.
        if (named && temporary) {
            // Left by a writer that ended in the middle of a snapshot: never the only copy of anything.
            if (!WriterIsRunning(processId, startTime))
                DeleteFileW(path.c_str());
            continue;
        }
        // The extension alone decides here, not whether the name could be parsed: a copy called
        // "a.snapshot" is examined too, with its writer taken from the header.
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
        // Released at once, because another instance's exclusive open fails while this handle is
        // reading.
        file.reset();
        if (check == SnapshotCheck::Damaged) {
            // A read that failed for the disk's sake is not proof of damage: looked at again at a later start.
            if (!readFailed)
                SetSnapshotAside(path.c_str());
            continue;
        }
        // A NewerFormat file meets neither condition, so it stays in the folder under its name and
        // is not returned.
        if (check == SnapshotCheck::Valid &&
            !WriterIsRunning(orphan.header.writerProcessId, orphan.header.writerStartTime))
            orphans.push_back(std::move(orphan));
    }
    return orphans;
}

// Fills *claim only after every check has passed; with any other result it is unchanged. On
// success the open handle moves into the claim and goes on keeping other instances out.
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
        // Movable memory comes as a handle, hence the lock before use. The extra unit is for the
        // NUL: a text of 3 units takes 8 bytes.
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
        // Reading the header may have run on into the text, so the position goes back first. An
        // untitled version 2 snapshot has its text at 60, though up to 578 bytes were read.
        bool read = SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN) &&
                    ReadExactly(file.get(), units, uint64_t{header.textLength} * 2) &&
                    ReadExactly(file.get(), trailer, sizeof trailer);
        units[header.textLength] = 0;
        matches = read && SnapshotTextMatches(units, header.textLength, trailer);
        // The error code still belongs to the failed read, as SnapshotTextMatches is not called
        // when read is false.
        readFailed = !read && GetLastError() != ERROR_HANDLE_EOF;
    }
    // A header found damaged arrives here as well, with matches still false.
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

// Clearing the path means that a second call, like a call on an empty claim, deletes nothing.
void DeleteClaimedSnapshot(ClaimedSnapshot& claim) {
    // The claim was opened sharing deletion only, so the name can go while it is still held.
    if (!claim.path.empty())
        DeleteFileW(claim.path.c_str());
    claim.file.reset();
    claim.path.clear();
    claim.text.reset();
}
