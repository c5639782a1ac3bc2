// The allocators the memory system stacks: large blocks tracked in a list (so the system can give
// everything back when it ends) and per-size free lists of small blocks on top of them.
#include "Platform/Havok/hkMemoryAllocator.h"

#include <algorithm>
#include <cstring>

// Stacks two allocators over a server: hkLargeBlockAllocator puts a header before each block and
// links it into a list, and hkFreeListAllocator keeps freed small blocks for reuse and asks the
// large allocator when a list is empty. The base class builds reallocation and batches from
// blockAlloc and blockFree. Each stacked allocator guards its lists and totals with its own lock
// and calls the allocator below without holding it. Neither owns the one below, which must outlive
// it because the destructors still return blocks to it. A failed bufRealloc returns null and
// leaves the old buffer with the caller.
void* hkMemoryAllocator::bufRealloc(void* pold, int32_t oldNumBytes, int32_t& reqNumBytesInOut) {
    void* p = blockAlloc(reqNumBytesInOut);
    if (p == nullptr) return nullptr;
    if (pold != nullptr) {
        std::memcpy(p, pold, static_cast<size_t>(std::min(oldNumBytes, reqNumBytesInOut)));
        blockFree(pold, oldNumBytes);
    }
    return p;
}

void hkMemoryAllocator::blockAllocBatch(void** ptrsOut, int32_t numPtrs, int32_t blockSize) {
    // A failed allocation leaves null in its slot and the loop goes on; blockFreeBatch skips such
    // slots.
    for (int32_t i = 0; i < numPtrs; ++i) ptrsOut[i] = blockAlloc(blockSize);
}

void hkMemoryAllocator::blockFreeBatch(void** ptrsIn, int32_t numPtrs, int32_t blockSize) {
    for (int32_t i = 0; i < numPtrs; ++i)
        if (ptrsIn[i] != nullptr) blockFree(ptrsIn[i], blockSize);
}

struct hkLargeBlockAllocator::Block {
    Block* next;
    Block* prev;
    int32_t size;  // the whole block, header included
    // With 8-byte pointers the two pads bring the header to 32 bytes, so the memory after it keeps
    // the 16-byte alignment of the server's block.
    int32_t pad;
    uint64_t pad2;
};

hkLargeBlockAllocator::hkLargeBlockAllocator(hkMemoryAllocator* server) : m_server(server) {}

hkLargeBlockAllocator::~hkLargeBlockAllocator() { freeAll(); }

void* hkLargeBlockAllocator::blockAlloc(int32_t numBytes) {
    // Keeps the sum below within int32_t. A request for 100 bytes takes 132 from the server, with
    // the 32-byte header, and counts as 100 in use.
    if (numBytes < 0 || numBytes > 0x7FFFFFFF - static_cast<int32_t>(sizeof(Block))) return nullptr;
    const int32_t total = numBytes + static_cast<int32_t>(sizeof(Block));
    Block* block = static_cast<Block*>(m_server->blockAlloc(total));
    if (block == nullptr) return nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    block->size = total;
    block->prev = nullptr;
    block->next = m_blocks;
    if (m_blocks != nullptr) m_blocks->prev = block;
    m_blocks = block;
    m_usage.add(numBytes);
    ++m_liveBlocks;
    return block + 1;
}

void hkLargeBlockAllocator::blockFree(void* p, int32_t numBytes) {
    if (p == nullptr) return;
    Block* block = static_cast<Block*>(p) - 1;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (block->prev != nullptr) block->prev->next = block->next;
        else m_blocks = block->next;
        if (block->next != nullptr) block->next->prev = block->prev;
        m_usage.remove(block->size - static_cast<int32_t>(sizeof(Block)));
        --m_liveBlocks;
    }
    (void)numBytes;
    m_server->blockFree(block, block->size);
}

void hkLargeBlockAllocator::freeAll() {
    Block* blocks;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // Detaches the whole list under the lock, then frees it unlocked. Pointers handed out
        // earlier are dead after this and must not reach blockFree.
        blocks = m_blocks;
        m_blocks = nullptr;
        m_usage.inUse = 0;
        m_liveBlocks = 0;
    }
    while (blocks != nullptr) {
        Block* next = blocks->next;
        m_server->blockFree(blocks, blocks->size);
        blocks = next;
    }
}

void hkLargeBlockAllocator::getMemoryStatistics(MemoryStatistics& u) const {
    std::lock_guard<std::mutex> guard(m_lock);
    m_usage.fill(u);
}

int64_t hkLargeBlockAllocator::getBytesInUse() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_usage.inUse;
}

int32_t hkLargeBlockAllocator::getLiveBlocks() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_liveBlocks;
}

struct hkFreeListAllocator::FreeBlock {
    // The link lies in the freed block's own first bytes; the smallest block, 16 bytes, has room
    // for it.
    FreeBlock* next;
};

namespace hkFreeListAllocatorDetail {
// Rounds up to 16-byte steps: 0 to 16 bytes give class 0, 17 gives 1, 100 gives 6 (blocks of 112),
// and 512 gives 31, the last class.
inline int32_t SizeClass(int32_t numBytes) { return numBytes <= 16 ? 0 : (numBytes - 1) / 16; }
}  // namespace hkFreeListAllocatorDetail

hkFreeListAllocator::hkFreeListAllocator(hkMemoryAllocator* large) : m_large(large) {}

hkFreeListAllocator::~hkFreeListAllocator() { garbageCollect(); }

void* hkFreeListAllocator::blockAlloc(int32_t numBytes) {
    if (numBytes < 0) return nullptr;
    if (numBytes > kMaxSmallBlock) {
        void* p = m_large->blockAlloc(numBytes);
        if (p != nullptr) {
            std::lock_guard<std::mutex> guard(m_lock);
            m_usage.add(numBytes);
        }
        return p;
    }
    const int32_t sizeClass = hkFreeListAllocatorDetail::SizeClass(numBytes);
    const int32_t classBytes = (sizeClass + 1) * 16;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (FreeBlock* block = m_free[sizeClass]) {
            m_free[sizeClass] = block->next;
            m_usage.add(classBytes);
            return block;
        }
    }
    void* p = m_large->blockAlloc(classBytes);
    if (p != nullptr) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_usage.add(classBytes);
    }
    return p;
}

void hkFreeListAllocator::blockFree(void* p, int32_t numBytes) {
    if (p == nullptr) return;
    // numBytes must be the size asked of blockAlloc: it alone picks the list, and a wrong one
    // would hand the block out later as another size.
    if (numBytes > kMaxSmallBlock) {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_usage.remove(numBytes);
        }
        m_large->blockFree(p, numBytes);
        return;
    }
    const int32_t sizeClass = hkFreeListAllocatorDetail::SizeClass(numBytes < 0 ? 0 : numBytes);
    std::lock_guard<std::mutex> guard(m_lock);
    FreeBlock* block = static_cast<FreeBlock*>(p);
    block->next = m_free[sizeClass];
    m_free[sizeClass] = block;
    m_usage.remove((sizeClass + 1) * 16);
}

// Only blocks on the free lists go back. They left m_usage when they were freed, so the total
// stays as it is.
void hkFreeListAllocator::garbageCollect() {
    for (int32_t c = 0; c < kSizeClasses; ++c) {
        FreeBlock* blocks;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            blocks = m_free[c];
            m_free[c] = nullptr;
        }
        while (blocks != nullptr) {
            FreeBlock* next = blocks->next;
            m_large->blockFree(blocks, (c + 1) * 16);
            blocks = next;
        }
    }
}

void hkFreeListAllocator::getMemoryStatistics(MemoryStatistics& u) const {
    std::lock_guard<std::mutex> guard(m_lock);
    m_usage.fill(u);
}
