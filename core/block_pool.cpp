// Small blocks by size class: a freed block goes on its class's list, a new one comes
// from there first.
#include "core/block_pool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

void* CBlockPool::Take(size_t size) {
    if (size > kLargest) return std::malloc(size);
    const size_t c = ClassOf(size);
    FreeBlock* block = m_free[c];
    if (block == nullptr) return std::malloc(ClassBytes(c));
    m_free[c] = block->next;
    m_keptBytes -= ClassBytes(c);
    return block;
}

void CBlockPool::Give(void* block, size_t size) {
    if (size > kLargest || m_keptBytes + ClassBytes(ClassOf(size)) > m_keepLimit) {
        std::free(block);
        return;
    }
    const size_t c = ClassOf(size);
    FreeBlock* freed = static_cast<FreeBlock*>(block);
    freed->next = m_free[c];
    m_free[c] = freed;
    m_keptBytes += ClassBytes(c);
}

void* CBlockPool::Resize(void* block, size_t oldSize, size_t newSize) {
    // A pool that keeps nothing asks the heap for exact sizes, so that a sanitizer sees
    // every block as it is.
    if (m_keepLimit == 0) {
        if (newSize == 0) {
            std::free(block);
            return nullptr;
        }
        void* moved = std::realloc(block, newSize);
        return moved != nullptr || newSize > oldSize ? moved : block;
    }
    if (block == nullptr) return newSize == 0 ? nullptr : Take(newSize);
    if (newSize == 0) {
        Give(block, oldSize);
        return nullptr;
    }
    // A block holds its whole class, so a size within the same class needs no move.
    if (oldSize <= kLargest && newSize <= kLargest && ClassOf(oldSize) == ClassOf(newSize)) return block;
    if (oldSize > kLargest && newSize > kLargest) {
        void* moved = std::realloc(block, newSize);
        return moved != nullptr || newSize > oldSize ? moved : block;
    }
    void* moved = Take(newSize);
    // A shrinking block that cannot move stays where it is: it is large enough, and
    // whatever it is given back as, its class fits inside it.
    if (moved == nullptr) return newSize < oldSize ? block : nullptr;
    std::memcpy(moved, block, std::min(oldSize, newSize));
    Give(block, oldSize);
    return moved;
}

void CBlockPool::Release() {
    for (FreeBlock*& list : m_free) {
        while (list != nullptr) {
            FreeBlock* next = list->next;
            std::free(list);
            list = next;
        }
    }
    m_keptBytes = 0;
}
