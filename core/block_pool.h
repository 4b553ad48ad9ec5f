// Small memory blocks kept for reuse. A run makes and frees blocks of a few small sizes
// all the time (tables and their parts, strings, closures: a colour table is three), and
// the platform's heap is slow to ask each time (under Wine a call into ntdll each way).
// Blocks up to kLargest bytes are taken in sizes rounded up to kGrain and, once freed,
// kept on a list of their size, up to a total the owner chooses; larger blocks go to the
// heap as they come. One state's allocator uses a pool, so it takes no lock.
#pragma once

#include <cstddef>

class CBlockPool {
public:
    static constexpr size_t kGrain = 16;
    static constexpr size_t kLargest = 512;

    // Keeps at most `keptBytes` of freed blocks; with 0 every block is the heap's own, of
    // its exact size.
    explicit CBlockPool(size_t keptBytes) : m_keepLimit(keptBytes) {}
    ~CBlockPool() { Release(); }
    CBlockPool(const CBlockPool&) = delete;
    CBlockPool& operator=(const CBlockPool&) = delete;

    // The block of `oldSize` bytes (null when 0) made `newSize` bytes long, its bytes kept
    // up to the smaller size; a new size of 0 frees it and gives null. Null, with the
    // block left as it was, when memory is short; a shrinking block is never lost so.
    void* Resize(void* block, size_t oldSize, size_t newSize);
    // Gives every kept block back to the heap.
    void Release();
    size_t KeptBytes() const { return m_keptBytes; }

private:
    static constexpr size_t kClasses = kLargest / kGrain;
    struct FreeBlock {
        FreeBlock* next;
    };
    // The list of a size of 1..kLargest, and the bytes its blocks hold.
    static size_t ClassOf(size_t size) { return (size - 1) / kGrain; }
    static size_t ClassBytes(size_t c) { return (c + 1) * kGrain; }

    void* Take(size_t size);
    void Give(void* block, size_t size);

    FreeBlock* m_free[kClasses] = {};
    size_t m_keptBytes = 0;
    const size_t m_keepLimit;
};
