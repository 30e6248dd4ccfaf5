// The test programs' nothrow allocation, which fails on demand and otherwise allocates as the
// standard one does.
#include "tests/support/FailingAllocations.h"

#include <atomic>
#include <cstddef>
#include <new>

namespace {

// How many of the coming nothrow allocations fail. The replaced operator new is the process's, so
// the count is too.
std::atomic<int> g_FailingNothrowAllocations { 0 };

}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    for (int left = g_FailingNothrowAllocations.load(); left > 0;) {
        if (g_FailingNothrowAllocations.compare_exchange_weak(left, left - 1))
            return nullptr;
    }
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace zqtest {

FailingNothrowAllocations::FailingNothrowAllocations(int count)
{
    g_FailingNothrowAllocations = count;
}

FailingNothrowAllocations::~FailingNothrowAllocations()
{
    g_FailingNothrowAllocations = 0;
}

}
