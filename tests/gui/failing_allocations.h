#pragma once
// Makes the program's own allocations fail on purpose, to test what happens when memory runs out. The GUI
// test program replaces the global operator new: while a FailingAllocations is alive, requests of at least
// minBytes (after the first `skip` of them) throw std::bad_alloc, as a full address space would. Smaller
// requests, the system's own heap and other threads' small strings are left alone, and so are the requests
// of the harness's own threads (the dialog watchdog and answerers).
#include <cstddef>

// Whose requests fail: any thread's, or only those of threads other than the one that made the
// FailingAllocations (a worker's, while the test thread drives it).
enum class FailingThreads { Any, OtherThreads };

class FailingAllocations {
public:
    explicit FailingAllocations(size_t minBytes, int skip = 0, FailingThreads threads = FailingThreads::Any);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    // Requests refused so far.
    int Failed() const;
};

// Called once by each thread of the harness itself: its requests never fail.
void NeverFailAllocationsOfThisThread();
