// The work buffers that carry read chunks between the loaders, the post-processor and the cache
// writer.
//
// Contract: one block holds every buffer; each buffer is a 16-byte header (magics 0x01234567 and
// 0x89ABCDEF, the next free buffer's index in 16-byte units from the block's start with 0xFFFFF
// ending the list, a use count) followed by its data. The free list is lock-free: its head keeps
// the first free index in the low 20 bits and a change counter that grows by 0x100000 with every
// push and pop, so a compare-and-exchange never succeeds on a head that changed in between.
// Acquire blocks on the semaphore while every buffer is out; AddUse and Release are one atomic
// each, and the last Release returns the buffer.
#pragma once

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKRSD {

class WorkBufferPool {
public:
    static constexpr zk_uint32 kHeaderSize = 16;
    static constexpr zk_uint32 kMagic0 = 0x01234567u;
    static constexpr zk_uint32 kMagic1 = 0x89ABCDEFu;
    static constexpr zk_uint32 kEndOfList = 0xFFFFFu;
    static constexpr zk_uint32 kIndexMask = 0xFFFFFu;
    static constexpr zk_uint32 kCounterStep = 0x100000u;

    WorkBufferPool();
    WorkBufferPool(const WorkBufferPool&) = delete;
    WorkBufferPool& operator=(const WorkBufferPool&) = delete;
    ~WorkBufferPool();

    // count buffers of bufferSize bytes each (raised to a multiple of 16). False for an empty
    // buffer size or count (a chunk read into an empty buffer would land on the next header), or
    // when the semaphore or the block cannot be made, or the block would not be indexable in 20 bits.
    bool Initialize(ZKKR::ZKAllocator* allocator, zk_uint32 bufferSize, zk_uint32 count);
    // Returns the block and destroys the semaphore.
    void Finalize();

    // Waits until a buffer is free and takes it with a use count of 1; its data address.
    void* Acquire();
    // One more use of the buffer at address (ignored for addresses outside the block).
    void AddUse(void* address);
    // One use less; the last returns the buffer to the pool. Ignored for addresses outside.
    void Release(void* address);

    zk_uint32 GetBufferSize() const { return m_bufferSize; }
    zk_uint32 GetBufferCount() const { return m_count; }
    zk_uint32 GetStride() const { return m_stride; }
    zk_uint32 GetHead() const { return m_head.load(std::memory_order_acquire); }
    const zk_uint8* GetBlock() const { return m_block; }
    // The use count of the buffer at address; 0 for addresses outside the block.
    zk_uint32 GetUseCount(const void* address) const;

private:
    // The header of the buffer whose data starts at address; null outside the block.
    zk_uint8* HeaderOf(const void* address) const;
    // Word i (0, 1 magics, 2 next index, 3 use count) of a header, for atomic access.
    static zk_uint32* HeaderWord(zk_uint8* header, int i) { return reinterpret_cast<zk_uint32*>(header) + i; }

    ZKKR::ZKPlainSemaphore* m_semaphore;
    ZKKR::ZKAllocator* m_allocator;
    zk_uint8* m_block;
    std::atomic<zk_uint32> m_head;
    zk_uint32 m_blockSize;
    zk_uint32 m_count;
    zk_uint32 m_stride;
    zk_uint32 m_bufferSize;
};

}  // namespace ZKRSD
