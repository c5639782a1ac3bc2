// Serves the physics kit's memory requests from a class-library allocator (the physics heap).
// Requests above 8 bytes are 16-aligned, others 8-aligned. A failed allocation asks the kit's
// memory system to collect garbage and tries once more. Batches and statistics run under the
// allocator's lock; single requests rely on the allocator's own locking.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/Havok/hkMemoryAllocator.h"

class HavokMemoryAllocator : public hkMemoryAllocator {
public:
    explicit HavokMemoryAllocator(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    ~HavokMemoryAllocator() override = default;
    HavokMemoryAllocator(const HavokMemoryAllocator&) = delete;
    HavokMemoryAllocator& operator=(const HavokMemoryAllocator&) = delete;

    static zk_size_t AlignmentFor(zk_size_t size) { return size > 8 ? 16 : 8; }

    void* blockAlloc(int32_t numBytes) override;
    void blockFree(void* p, int32_t numBytes) override;
    // Moves the block to one of reqNumBytes (contents kept up to the smaller size); null on
    // failure with the old block untouched. numBytesInOut becomes the new size on success.
    void* bufRealloc(void* old, int32_t oldNumBytes, int32_t& reqNumBytesInOut) override;
    // n blocks of one size; blocks that get no memory are null.
    void blockAllocBatch(void** blocksOut, int32_t nblocks, int32_t blockSize) override;
    void blockFreeBatch(void** blocks, int32_t nblocks, int32_t blockSize) override;
    void getMemoryStatistics(MemoryStatistics& u) const override;
    int32_t getAllocatedSize(const void* obj, int32_t nbytes) const override { (void)obj; return nbytes; }
    void resetPeakMemoryStatistics() override {}

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    ZKKR::ZKAllocator* m_allocator;
};
