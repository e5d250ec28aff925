#include "failing_allocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> g_minBytes{0}; // 0: nothing fails
std::atomic<int> g_skip{0};
std::atomic<int> g_failed{0};

} // namespace

FailingAllocations::FailingAllocations(size_t minBytes, int skip) {
    g_failed = 0;
    g_skip = skip;
    g_minBytes = minBytes;
}

FailingAllocations::~FailingAllocations() {
    g_minBytes = 0;
}

int FailingAllocations::Failed() const {
    return g_failed;
}

// The replaceable global allocation function: every operator new of this program (the array and nothrow
// forms of the runtime call this one) comes here. The runtime's operator delete frees with free().
void* operator new(size_t size) {
    const size_t minBytes = g_minBytes;
    if (minBytes && size >= minBytes && g_skip-- <= 0) {
        ++g_failed;
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}
