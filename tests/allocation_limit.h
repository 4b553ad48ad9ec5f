// Running out of memory on purpose: while an AllocationLimit lives, every nothrow array
// allocation (new (std::nothrow) T[n], which is how images obtain their pixels) of at
// least `bytes` bytes fails, in every thread of the test program.
#pragma once

#include <cstddef>

class AllocationLimit {
public:
    explicit AllocationLimit(size_t bytes);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};
