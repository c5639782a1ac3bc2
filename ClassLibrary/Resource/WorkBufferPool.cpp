#include "ClassLibrary/Resource/WorkBufferPool.h"

namespace ZKRSD {

bool WorkBufferPool::Initialize(ZKKR::ZKAllocator* allocator, zk_uint32 bufferSize, zk_uint32 count) {
    m_allocator = allocator;
    m_bufferSize = bufferSize;
    m_count = count;
    return true;
}

void WorkBufferPool::Finalize() {
    m_allocator = nullptr;
    m_bufferSize = 0;
    m_count = 0;
}

}  // namespace ZKRSD
