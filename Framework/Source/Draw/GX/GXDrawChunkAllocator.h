// Hands one recording thread bump allocations from chunks it takes from a shared allocator, so
// the shared allocator's lock is taken once per chunk, not once per command. Allocate is O(1);
// the rest of a chunk that cannot hold a request is abandoned.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

class GXDrawChunkAllocator {
public:
    void Init(ZKKR::ZKAllocator* source, zk_uint32 minimumChunkSize);
    void Reset(ZKKR::ZKAllocator* source, zk_uint32 minimumChunkSize);
    // Bytes left in the current chunk once the position is aligned up; never negative.
    zk_uint32 Remaining(zk_uint32 alignment) const;
    // Null when no chunk can be had; alignment must be a power of two.
    void* Allocate(zk_uint32 size, zk_uint32 alignment);

    // Returns the last bytes of the latest allocation to the current chunk (a reservation that
    // was not needed).
    void GiveBack(zk_uint32 bytes) { m_position -= bytes; }

    zk_uint32 GetChunkCount() const { return m_chunkCount; }
    zk_uint32 GetAllocationCount() const { return m_allocationCount; }
    zk_uintptr GetChunkStart() const { return m_chunkStart; }
    zk_uintptr GetChunkEnd() const { return m_chunkEnd; }

private:
    ZKKR::ZKAllocator* m_source = nullptr;
    zk_uint32 m_minimumChunkSize = 0;
    zk_uint32 m_minimumAlignment = 4;
    zk_uint32 m_chunkCount = 0;
    zk_uint32 m_allocationCount = 0;
    zk_uintptr m_chunkStart = 0;
    zk_uintptr m_chunkEnd = 0;
    zk_uintptr m_position = 0;
};
