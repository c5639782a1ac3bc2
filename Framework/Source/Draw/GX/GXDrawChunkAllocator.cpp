/*
 * Serves aligned blocks by advancing one position through a chunk taken from the source allocator.
 * Allocate asks Remaining whether the block fits and otherwise moves to a new chunk. Chunks are
 * never freed here.
 */
#include "Framework/Source/Draw/GX/GXDrawChunkAllocator.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

void GXDrawChunkAllocator::Init(ZKKR::ZKAllocator* source, zk_uint32 minimumChunkSize) {
    *this = GXDrawChunkAllocator();
    m_source = source;
    m_minimumChunkSize = minimumChunkSize;
}

// Forgets the current chunk without returning it to the source, so the next nonzero request takes
// a new one.
void GXDrawChunkAllocator::Reset(ZKKR::ZKAllocator* source, zk_uint32 minimumChunkSize) {
    m_source = source;
    m_minimumChunkSize = minimumChunkSize;
    m_chunkCount = m_allocationCount = 0;
    m_chunkStart = m_chunkEnd = m_position = 0;
}

zk_uint32 GXDrawChunkAllocator::Remaining(zk_uint32 alignment) const {
    if (alignment == 0) alignment = 1;
    // Rounds up to the alignment: position 0x1006 with alignment 8 gives 0x1008.
    const zk_uintptr aligned = (m_position + alignment - 1) & ~zk_uintptr(alignment - 1);
    return aligned >= m_chunkEnd ? 0u : static_cast<zk_uint32>(m_chunkEnd - aligned);
}

void* GXDrawChunkAllocator::Allocate(zk_uint32 size, zk_uint32 alignment) {
    if (alignment == 0 || (alignment & (alignment - 1)) != 0) return nullptr;
    if (Remaining(alignment) < size) {
        // A request above the minimum gets a chunk of exactly its size, which fits without padding
        // because the chunk start has the requested alignment.
        const zk_uint32 chunkSize = size > m_minimumChunkSize ? size : m_minimumChunkSize;
        const zk_uint32 chunkAlignment = alignment > m_minimumAlignment ? alignment : m_minimumAlignment;
        void* chunk = m_source != nullptr ? m_source->AllocateAligned(chunkSize, chunkAlignment) : nullptr;
        if (chunk != nullptr) {
            ++m_chunkCount;
            m_chunkStart = m_position = reinterpret_cast<zk_uintptr>(chunk);
            m_chunkEnd = m_chunkStart + chunkSize;
        } else {
            // Position 0 means no chunk, so this call returns null and the next nonzero request
            // tries the source again.
            m_chunkStart = m_chunkEnd = m_position = 0;
        }
    }
    if (m_position == 0) return nullptr;
    ++m_allocationCount;
    const zk_uintptr aligned = (m_position + alignment - 1) & ~zk_uintptr(alignment - 1);
    m_position = aligned + size;
    return reinterpret_cast<void*>(aligned);
}
