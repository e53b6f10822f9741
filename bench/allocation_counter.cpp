#include "allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Kept in a translation unit of their own: inlined next to the code under measurement, the
// replaced operators make GCC pair malloc and delete wrongly in its warnings.
namespace {

std::atomic<std::size_t> allocationCount{0};
std::atomic<std::size_t> allocatedBytes{0};

} // namespace

void *operator new(std::size_t size)
{
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    if (void *block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void *block) noexcept
{
    std::free(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    std::free(block);
}

namespace quendrel::bench {

AllocationTally allocationsSoFar()
{
    return {allocationCount.load(std::memory_order_relaxed),
            allocatedBytes.load(std::memory_order_relaxed)};
}

} // namespace quendrel::bench
