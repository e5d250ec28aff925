#include "document/recent_documents_win32.h"

#include <objbase.h>
#include <shlobj.h>

#include "shell/handles.h"
#include "shell/strings.h"

namespace {

constexpr int kSlots = 8;

// The paths waiting for the registering thread, and whether it is registering one now.
struct RecentQueue {
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;
    wchar_t paths[kSlots][MAX_PATH] = {};
    int first = 0;
    int count = 0;
    bool busy = false;
    bool started = false;
    KernelHandle worker;
};

RecentQueue g_recent;

DWORD WINAPI RegisterRecentDocuments(void*) {
    // The shell may create the shortcut through COM on the calling thread.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    wchar_t path[MAX_PATH];
    for (;;) {
        AcquireSRWLockExclusive(&g_recent.lock);
        while (g_recent.count == 0)
            SleepConditionVariableSRW(&g_recent.changed, &g_recent.lock, INFINITE, 0);
        CopyBounded(path, MAX_PATH, g_recent.paths[g_recent.first]);
        g_recent.first = (g_recent.first + 1) % kSlots;
        --g_recent.count;
        g_recent.busy = true;
        ReleaseSRWLockExclusive(&g_recent.lock);
        WakeAllConditionVariable(&g_recent.changed);

        // A file deleted in the meantime has no place in the list (and Wine's shell would wait for it).
        if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES)
            SHAddToRecentDocs(SHARD_PATHW, path);

        AcquireSRWLockExclusive(&g_recent.lock);
        g_recent.busy = false;
        ReleaseSRWLockExclusive(&g_recent.lock);
        WakeAllConditionVariable(&g_recent.changed);
    }
}

// Waits, with the lock held, until done says so or the time runs out.
template <typename Done> bool WaitLocked(DWORD timeoutMs, Done done) {
    DWORD start = GetTickCount();
    while (!done()) {
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= timeoutMs)
            return false;
        SleepConditionVariableSRW(&g_recent.changed, &g_recent.lock, timeoutMs - elapsed, 0);
    }
    return true;
}

} // namespace

void AddToRecentDocuments(const wchar_t* path) {
    AcquireSRWLockExclusive(&g_recent.lock);
    if (!g_recent.started) {
        g_recent.started = true;
        g_recent.worker.reset(CreateThread(nullptr, 0, RegisterRecentDocuments, nullptr, 0, nullptr));
    }
    // A full queue is waited on rather than passed, so that the order holds.
    bool queued = g_recent.worker && WaitLocked(INFINITE, [] { return g_recent.count < kSlots; });
    if (queued) {
        CopyBounded(g_recent.paths[(g_recent.first + g_recent.count) % kSlots], MAX_PATH, path);
        ++g_recent.count;
    }
    ReleaseSRWLockExclusive(&g_recent.lock);
    if (queued)
        WakeAllConditionVariable(&g_recent.changed);
    else
        SHAddToRecentDocs(SHARD_PATHW, path);
}

bool FinishRecentDocuments(DWORD timeoutMs) {
    AcquireSRWLockExclusive(&g_recent.lock);
    bool done = WaitLocked(timeoutMs, [] { return g_recent.count == 0 && !g_recent.busy; });
    ReleaseSRWLockExclusive(&g_recent.lock);
    return done;
}
