/*
 * Drives the block pool through Resize, which allocates from null, moves a block between sizes and
 * frees it at size 0, and checks what a caller can see: the surviving bytes and the count of freed
 * bytes kept. The pool is told the old size on each call, so the tests hand back the size they
 * last asked for.
 */
#include "core/block_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Fills `size` bytes with a pattern that tells each position apart.
void Fill(void* block, size_t size) {
    auto* bytes = static_cast<uint8_t*>(block);
    // The values run 3, 10, 17 and so on and repeat only after 256 positions, so bytes copied to a
    // slightly wrong place show.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
}

bool Holds(const void* block, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(block);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != static_cast<uint8_t>(i * 7 + 3)) return false;
    return true;
}

TEST(BlockPool, ResizingKeepsTheBytesUpToTheSmallerSize) {
    struct Case {
        size_t from, to;
        const char* why;
    };
    const Case cases[] = {
        {10, 16, "within one class"},
        {16, 17, "into the next class"},
        {100, 40, "down to a smaller class"},
        {200, 2000, "from a class onto the heap"},
        {3000, 100, "from the heap into a class"},
        {4000, 9000, "on the heap"},
        {CBlockPool::kLargest, CBlockPool::kLargest + 1, "across the largest class"},
    };
    // With 0 no freed block is kept; with 1 << 20 later cases can be served blocks that earlier
    // ones wrote to.
    for (size_t kept : {size_t{0}, size_t{1} << 20}) {
        CBlockPool pool(kept);
        for (const Case& c : cases) {
            void* block = pool.Resize(nullptr, 0, c.from);
            ASSERT_NE(nullptr, block) << c.why;
            Fill(block, c.from);
            void* resized = pool.Resize(block, c.from, c.to);
            ASSERT_NE(nullptr, resized) << c.why;
            EXPECT_TRUE(Holds(resized, c.from < c.to ? c.from : c.to)) << c.why << ", keeping " << kept;
            // The whole new size is there to write.
            std::memset(resized, 0, c.to);
            EXPECT_EQ(nullptr, pool.Resize(resized, c.to, 0)) << c.why;
        }
    }
}

TEST(BlockPool, AFreedBlockServesTheNextOfItsClassUpToTheLimit) {
    // 17 to 32 bytes share a class of 32-byte blocks; the pool keeps two of them.
    const size_t blockBytes = 2 * CBlockPool::kGrain;
    CBlockPool pool(2 * blockBytes);
    void* first = pool.Resize(nullptr, 0, 20);
    void* second = pool.Resize(nullptr, 0, 30);
    void* third = pool.Resize(nullptr, 0, 25);
    pool.Resize(first, 20, 0);
    pool.Resize(second, 30, 0);
    EXPECT_EQ(2 * blockBytes, pool.KeptBytes());
    // Beyond the limit a freed block goes back to the heap.
    pool.Resize(third, 25, 0);
    EXPECT_EQ(2 * blockBytes, pool.KeptBytes());
    // Newest first.
    EXPECT_EQ(second, pool.Resize(nullptr, 0, 17));
    // `second` was freed last and is already taken, so `first` is left. 17 and 32 are the two ends
    // of the class.
    EXPECT_EQ(first, pool.Resize(nullptr, 0, 32));
    EXPECT_EQ(0u, pool.KeptBytes());
    pool.Resize(first, 32, 0);
    pool.Resize(second, 17, 0);
    // Both blocks are kept again here, so Release has something to give back.
    pool.Release();
    EXPECT_EQ(0u, pool.KeptBytes());
}

}  // namespace
