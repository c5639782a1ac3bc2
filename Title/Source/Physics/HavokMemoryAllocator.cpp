/*
 * Forwards the kit's block, buffer and batch requests to one class-library allocator, choosing the
 * alignment from the size. The batch calls go through the single-block ones and so share their
 * retry and null handling.
 */
#include "Title/Source/Physics/HavokMemoryAllocator.h"

#include "Platform/Havok/hkMemorySystem.h"

void* HavokMemoryAllocator::blockAlloc(int32_t numBytes) {
    // A negative count would turn into a huge size in the cast below.
    if (!m_allocator || numBytes < 0) return nullptr;
    const zk_size_t size = static_cast<zk_size_t>(numBytes);
    void* block = m_allocator->AllocateAligned(size, AlignmentFor(size));
    if (block) return block;
    hkMemorySystem::getInstance().garbageCollectShared();
    return m_allocator->AllocateAligned(size, AlignmentFor(size));
}

void HavokMemoryAllocator::blockFree(void* p, int32_t numBytes) {
    (void)numBytes;
    if (m_allocator && p) m_allocator->Free(p);
}

void* HavokMemoryAllocator::bufRealloc(void* old, int32_t oldNumBytes, int32_t& reqNumBytesInOut) {
    (void)oldNumBytes;
    if (!m_allocator || reqNumBytesInOut < 0) return nullptr;
    const zk_size_t size = static_cast<zk_size_t>(reqNumBytesInOut);
    // The retry passes old again, which relies on a failed reallocation leaving that block intact.
    // Alignment follows the new size: growing from 8 to 12 bytes moves from 8 to 16.
    void* block = m_allocator->ReallocateAligned(old, size, AlignmentFor(size));
    if (block) return block;
    hkMemorySystem::getInstance().garbageCollectShared();
    return m_allocator->ReallocateAligned(old, size, AlignmentFor(size));
}

void HavokMemoryAllocator::blockAllocBatch(void** blocksOut, int32_t nblocks, int32_t blockSize) {
    if (!m_allocator) {
        for (int32_t i = 0; i < nblocks; ++i) blocksOut[i] = nullptr;
        return;
    }
    // blockAlloc enters the allocator, and on failure the garbage collection, while this lock is
    // held, so the lock must allow re-entry by the same thread.
    m_allocator->Lock();
    for (int32_t i = 0; i < nblocks; ++i) blocksOut[i] = blockAlloc(blockSize);
    m_allocator->Unlock();
}

void HavokMemoryAllocator::blockFreeBatch(void** blocks, int32_t nblocks, int32_t blockSize) {
    if (!m_allocator) return;
    m_allocator->Lock();
    // blockFree skips null entries, so a batch that was only partly filled can be given back as it
    // is.
    for (int32_t i = 0; i < nblocks; ++i) blockFree(blocks[i], blockSize);
    m_allocator->Unlock();
}

void HavokMemoryAllocator::getMemoryStatistics(MemoryStatistics& u) const {
    u = MemoryStatistics();
    if (!m_allocator) return;
    m_allocator->Lock();
    const zk_int64 total = m_allocator->GetTotalSize();
    const zk_int64 free = m_allocator->GetFreeSize();
    const zk_int64 largest = m_allocator->GetMaxFreeBlockSize();
    m_allocator->Unlock();
    u.m_allocated = total;
    u.m_inUse = total - free;
    // No peak is tracked, so current use is reported: with 100 in total and 30 free, both figures
    // are 70.
    u.m_peakInUse = total - free;
    u.m_available = free;
    u.m_totalAvailable = free;
    u.m_largestBlock = largest;
}
