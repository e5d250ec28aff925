#pragma once
// Makes the program's own allocations fail on purpose, to test what happens when memory runs out. The GUI
// test program replaces the global operator new: while a FailingAllocations is alive, requests of at least
// minBytes (after the first `skip` of them) throw std::bad_alloc, as a full address space would. Smaller
// requests, the system's own heap and other threads' small strings are left alone.
#include <cstddef>

class FailingAllocations {
public:
    explicit FailingAllocations(size_t minBytes, int skip = 0);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    // Requests refused so far.
    int Failed() const;
};
