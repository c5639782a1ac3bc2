// Serves the physics kit's memory requests from a class-library allocator (the physics heap).
// Requests above 8 bytes are 16-aligned, others 8-aligned. A failed allocation asks the kit's
// memory system to collect garbage and tries once more. Batches and statistics run under the
// allocator's lock; single requests rely on the allocator's own locking.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class HavokMemoryAllocator {
public:
    struct MemoryStatistics {
        zk_int64 m_allocated = 0;
        zk_int64 m_inUse = 0;
        zk_int64 m_peakInUse = 0;
        zk_int64 m_available = 0;
        zk_int64 m_totalAvailable = 0;
        zk_int64 m_largestBlock = 0;
    };

    explicit HavokMemoryAllocator(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    virtual ~HavokMemoryAllocator() = default;
    HavokMemoryAllocator(const HavokMemoryAllocator&) = delete;
    HavokMemoryAllocator& operator=(const HavokMemoryAllocator&) = delete;

    static zk_size_t AlignmentFor(zk_size_t size) { return size > 8 ? 16 : 8; }

    virtual void* blockAlloc(zk_int32 numBytes);
    virtual void blockFree(void* p, zk_int32 numBytes);
    // Moves the block to one of reqNumBytes (contents kept up to the smaller size); null on
    // failure with the old block untouched. numBytesInOut becomes the new size on success.
    virtual void* bufRealloc(void* old, zk_int32 oldNumBytes, zk_int32& reqNumBytesInOut);
    // n blocks of one size; blocks that get no memory are null.
    virtual void blockAllocBatch(void** blocksOut, zk_int32 nblocks, zk_int32 blockSize);
    virtual void blockFreeBatch(void** blocks, zk_int32 nblocks, zk_int32 blockSize);
    virtual void getMemoryStatistics(MemoryStatistics& u);
    virtual zk_int32 getAllocatedSize(const void* obj, zk_int32 nbytes) { (void)obj; return nbytes; }
    virtual void resetPeakMemoryStatistics() {}

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
};
