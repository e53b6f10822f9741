#pragma once

#include <cstddef>

namespace quendrel::bench {

/// Heap allocations made by the whole process so far.
struct AllocationTally {
    std::size_t count;
    std::size_t bytes;
};

/// Reads the tally kept by the replaced global operator new of the benchmark binary.
AllocationTally allocationsSoFar();

} // namespace quendrel::bench
