// A circular byte block addressed by offsets relative to its read or write index.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKIO {

// Offset x relative to an index i is the physical byte (i + x) mod capacity. The operations copy
// bytes in and out at such offsets, in two pieces where a range wraps past the end of the block;
// they never move the indices, which the users (the network streams) advance themselves, counting
// the free space as (read index - write index - 1) mod capacity so that one byte always stays
// empty. A range longer than the capacity is a caller's error and panics. Copies cost O(size);
// Move needs no extra memory. Owns the block when it has an allocator. Not locked.
class ZKRingBuffer {
public:
    ZKRingBuffer() = default;
    ZKRingBuffer(const ZKRingBuffer&) = delete;
    ZKRingBuffer& operator=(const ZKRingBuffer&) = delete;
    ~ZKRingBuffer() { Release(); }

    // Frees the block through the allocator when there is one; everything becomes 0. Answers true.
    bool Release();
    // The byte at offset from the read index when size bytes from there do not wrap, else null.
    zk_uint8* GetContiguous(zk_uint32 size, zk_uint32 offset) const;
    // Copy size bytes to offset from the read index (WriteAtTail: from the write index), or from
    // offset into destination (ReadAt). Each answers size.
    zk_uint32 WriteAt(const void* data, zk_uint32 size, zk_uint32 offset);
    zk_uint32 WriteAtTail(const void* data, zk_uint32 size, zk_uint32 offset);
    zk_uint32 ReadAt(void* destination, zk_uint32 size, zk_uint32 offset) const;
    // Moves size bytes between two offsets from the read index, as memmove would on the circle:
    // afterwards the destination holds what the source held, whatever wraps or overlaps.
    void Move(zk_uint32 destinationOffset, zk_uint32 sourceOffset, zk_uint32 size);

    ZKKR::ZKAllocator* allocator = nullptr;  // null when the block belongs to the caller
    zk_uint8* block = nullptr;
    zk_uint32 capacity = 0;
    zk_uint32 readIndex = 0;
    zk_uint32 writeIndex = 0;

private:
    zk_uint32 Physical(zk_uint32 index, zk_uint32 offset) const;
    void CheckRange(zk_uint32 size) const;
    void CopyIn(zk_uint32 start, const zk_uint8* data, zk_uint32 size);
};

}  // namespace ZKIO
