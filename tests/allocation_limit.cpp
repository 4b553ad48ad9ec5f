#include "tests/allocation_limit.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> g_limit{0};

}  // namespace

AllocationLimit::AllocationLimit(size_t bytes) { g_limit = bytes; }

AllocationLimit::~AllocationLimit() { g_limit = 0; }

// Replaces the library's nothrow array allocation for the whole test program. The
// library's delete[] releases with free, as its own allocation would.
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    size_t limit = g_limit;
    if (limit != 0 && size >= limit) return nullptr;
    return std::malloc(size != 0 ? size : 1);
}
