// The work buffers that carry read chunks between the loaders, the post-processor and the cache
// writer. Only its set-up surface exists so far.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKRSD {

class WorkBufferPool {
public:
    WorkBufferPool() = default;
    WorkBufferPool(const WorkBufferPool&) = delete;
    WorkBufferPool& operator=(const WorkBufferPool&) = delete;

    // count buffers of bufferSize bytes each.
    bool Initialize(ZKKR::ZKAllocator* allocator, zk_uint32 bufferSize, zk_uint32 count);
    void Finalize();

    zk_uint32 GetBufferSize() const { return m_bufferSize; }
    zk_uint32 GetBufferCount() const { return m_count; }

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;
    zk_uint32 m_bufferSize = 0;
    zk_uint32 m_count = 0;
};

}  // namespace ZKRSD
