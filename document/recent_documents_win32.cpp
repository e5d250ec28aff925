#include "document/recent_documents_win32.h"

#include <objbase.h>
#include <shlobj.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include "shell/strings_win32.h"

namespace {

constexpr int kSlots = 8;

// The paths waiting for the registering thread, and whether it is registering one now.
struct RecentQueue {
    std::mutex lock; // guards the fields below
    std::condition_variable changed;
    wchar_t paths[kSlots][MAX_PATH] = {};
    int first = 0;
    int count = 0;
    bool busy = false;
    bool started = false;
    bool running = false;
};

// The registering thread waits on the queue until the process ends, so the queue is never destroyed (and
// never allocated: it is made in place on first use).
RecentQueue& Queue() {
    alignas(RecentQueue) static unsigned char storage[sizeof(RecentQueue)];
    static RecentQueue* queue = new (storage) RecentQueue;
    return *queue;
}

void RegisterRecentDocuments() {
    RecentQueue& q = Queue();
    // The shell may create the shortcut through COM on the calling thread.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    wchar_t path[MAX_PATH];
    for (;;) {
        {
            std::unique_lock<std::mutex> hold(q.lock);
            q.changed.wait(hold, [&] { return q.count > 0; });
            CopyBounded(path, MAX_PATH, q.paths[q.first]);
            q.first = (q.first + 1) % kSlots;
            --q.count;
            q.busy = true;
        }
        q.changed.notify_all();

        // A file deleted in the meantime has no place in the list (and Wine's shell would wait for it).
        if (GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES)
            SHAddToRecentDocs(SHARD_PATHW, path);

        {
            std::lock_guard<std::mutex> hold(q.lock);
            q.busy = false;
        }
        q.changed.notify_all();
    }
}

// Waits, with the lock held, until done says so or the time runs out.
template <typename Done> bool WaitLocked(std::unique_lock<std::mutex>& hold, DWORD timeoutMs, Done done) {
    if (timeoutMs == INFINITE) {
        Queue().changed.wait(hold, done);
        return true;
    }
    return Queue().changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), done);
}

} // namespace

void AddToRecentDocuments(const wchar_t* path) {
    RecentQueue& q = Queue();
    bool queued = false;
    {
        std::unique_lock<std::mutex> hold(q.lock);
        if (!q.started) {
            q.started = true;
            try {
                std::thread(RegisterRecentDocuments).detach(); // it serves the queue until the process ends
                q.running = true;
            } catch (...) {
                // No thread to be had: every path is registered here instead.
            }
        }
        // A full queue is waited on rather than passed, so that the order holds.
        queued = q.running && WaitLocked(hold, INFINITE, [&] { return q.count < kSlots; });
        if (queued) {
            CopyBounded(q.paths[(q.first + q.count) % kSlots], MAX_PATH, path);
            ++q.count;
        }
    }
    if (queued)
        q.changed.notify_all();
    else
        SHAddToRecentDocs(SHARD_PATHW, path);
}

bool FinishRecentDocuments(DWORD timeoutMs) {
    RecentQueue& q = Queue();
    std::unique_lock<std::mutex> hold(q.lock);
    return WaitLocked(hold, timeoutMs, [&] { return q.count == 0 && !q.busy; });
}
