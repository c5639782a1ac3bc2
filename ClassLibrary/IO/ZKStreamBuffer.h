// The growable byte block behind the memory, shared-memory and buffered streams.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKIO {

// A byte block with a read position and a write position inside it, on a caller-owned block or on
// an allocator. Invariant: read position <= write position <= high-water mark <= capacity, where
// the high-water mark is the largest write position reached and the end for seeks. Whoever makes
// the read position meet the write position resets both to 0.
//
// With an allocator the block is allocated at the first Reserve; when the buffer is growable it is
// replaced by a larger one (doubled, or grown by a fixed increment) when a request does not fit,
// after first trying to fit it by moving the unread bytes to the front. A failed growth is not an
// error: the buffer stops growing for good and writes become short. A block grows no further than
// 2 GiB. Owns the block only when it has an allocator. Not locked: one thread at a time.
class ZKStreamBuffer {
public:
    ZKStreamBuffer() = default;
    ZKStreamBuffer(const ZKStreamBuffer&) = delete;
    ZKStreamBuffer& operator=(const ZKStreamBuffer&) = delete;
    ~ZKStreamBuffer() { Release(); }

    // A caller-owned block: no allocator, not growable. Positions and high-water mark stay as they are.
    void AttachBlock(void* block, zk_uint32 capacity);
    // An allocator-owned block of capacity bytes, allocated at the first Reserve. increment 0
    // means doubling on growth. Positions and high-water mark stay as they are.
    void AttachAllocator(ZKKR::ZKAllocator* allocator, zk_uint32 capacity, bool growable, zk_uint32 increment);

    // At least size writable bytes at the write position, or null. The first call allocates the
    // block: max(size, capacity) bytes, else min(size, capacity), else the allocator's largest
    // free block (the growable flag is cleared on the first failure). Panics "Logical error.
    // Neigther buffer or allocator is set." with neither block nor allocator and "Out of memory."
    // when nothing at all can be allocated.
    zk_uint8* Reserve(zk_uint32 size);
    // Grows (when growable) or compacts the block so that size bytes fit after the write position
    // when possible. Panics "Logical error. Allocator not set." when it must grow without allocator.
    void MakeRoom(zk_uint32 size);
    // Appends; answers the count stored (short when the block is full and cannot grow).
    zk_uint32 Write(const void* data, zk_uint32 size);
    // Marks count bytes after Reserve as written: the write position advances by at most the room
    // left and the high-water mark follows. Answers the count taken.
    zk_uint32 Commit(zk_uint32 count);
    // Advances the read position by up to count unread bytes; answers the distance moved.
    zk_uint32 Consume(zk_uint32 count);
    // Moves the write position, clamped between the read position and the high-water mark; false
    // (nothing moved) for an origin other than 0, 1 or 2.
    bool Seek(zk_int64 offset, zk_int32 origin);
    // Positions and high-water mark to 0; the block stays.
    void Clear();
    // Frees an allocator-owned block and clears everything but the growable flag.
    void Release();
    // Clamped between the write position and the capacity.
    void SetHighWaterMark(zk_uint32 mark);

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    zk_uint8* GetBlock() const { return m_block; }
    zk_uint32 GetCapacity() const { return m_capacity; }
    bool IsGrowable() const { return m_growable; }
    zk_uint32 GetReadPosition() const { return m_readPosition; }
    zk_uint32 GetWritePosition() const { return m_writePosition; }
    zk_uint32 GetHighWaterMark() const { return m_highWaterMark; }
    zk_uint32 GetGrowthIncrement() const { return m_growthIncrement; }
    // Bytes between the read and the write position, and where they start (null without a block).
    zk_uint32 GetUnreadSize() const { return m_writePosition - m_readPosition; }
    zk_uint8* GetReadPointer() const { return m_block ? m_block + m_readPosition : nullptr; }
    bool HasStorage() const { return m_allocator != nullptr || m_block != nullptr; }

    // The largest block the buffer will hold.
    static constexpr zk_uint32 kMaxCapacity = 0x7FFFFFFF;

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;  // null when the block belongs to the caller
    zk_uint8* m_block = nullptr;
    zk_uint32 m_capacity = 0;  // size of the block, or the size to allocate before the first Reserve
    bool m_growable = false;
    zk_uint32 m_readPosition = 0;
    zk_uint32 m_writePosition = 0;
    zk_uint32 m_highWaterMark = 0;
    zk_uint32 m_growthIncrement = 0;  // 0: double on growth
};

}  // namespace ZKIO
