// The test programs' nothrow operator new, which fails on demand and otherwise passes each
// allocation through.
#include "tests/support/FailingAllocations.h"

#include <atomic>
#include <cstddef>
#include <new>

namespace {

// How many of the coming nothrow allocations pass before the failing ones, and how many fail;
// zero failing changes nothing.
std::atomic<int> g_PassingNothrowAllocations { 0 };
std::atomic<int> g_FailingNothrowAllocations { 0 };

}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (g_FailingNothrowAllocations.load() > 0) {
        if (g_PassingNothrowAllocations.load() > 0)
            --g_PassingNothrowAllocations;
        else {
            --g_FailingNothrowAllocations;
            return nullptr;
        }
    }
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace zqtest {

void FailNextNothrowAllocations(int count)
{
    FailNothrowAllocationsAfter(0, count);
}

void FailNothrowAllocationsAfter(int passing, int failing)
{
    g_PassingNothrowAllocations.store(passing);
    g_FailingNothrowAllocations.store(failing);
}

int NothrowFailuresLeft()
{
    return g_FailingNothrowAllocations.load();
}

}

namespace zqtest {

FailingNothrowAllocations::FailingNothrowAllocations(int count)
{
    FailNextNothrowAllocations(count);
}

FailingNothrowAllocations::~FailingNothrowAllocations()
{
    FailNextNothrowAllocations(0);
}

}
