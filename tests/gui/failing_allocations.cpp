#include "failing_allocations.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> g_minBytes{0}; // 0: nothing fails
std::atomic<int> g_skip{0};
std::atomic<int> g_failed{0};
std::atomic<DWORD> g_sparedThread{0}; // with FailingThreads::OtherThreads, the thread that made it
thread_local bool t_neverFails = false;

} // namespace

FailingAllocations::FailingAllocations(size_t minBytes, int skip, FailingThreads threads) {
    g_failed = 0;
    g_skip = skip;
    g_sparedThread = threads == FailingThreads::OtherThreads ? GetCurrentThreadId() : 0;
    g_minBytes = minBytes;
}

FailingAllocations::~FailingAllocations() {
    g_minBytes = 0;
    g_sparedThread = 0;
}

int FailingAllocations::Failed() const {
    return g_failed;
}

void NeverFailAllocationsOfThisThread() {
    t_neverFails = true;
}

// The replaceable global allocation function: every operator new of this program (the array and nothrow
// forms of the runtime call this one) comes here. The runtime's operator delete frees with free().
void* operator new(size_t size) {
    const size_t minBytes = g_minBytes;
    if (minBytes && size >= minBytes && !t_neverFails && g_sparedThread != GetCurrentThreadId() && g_skip-- <= 0) {
        ++g_failed;
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
