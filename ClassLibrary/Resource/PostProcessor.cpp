#include "ClassLibrary/Resource/PostProcessor.h"

namespace ZKRSD {

bool PostProcessor::Initialize(ZKKR::ZKAllocator* allocator, CacheableFileLoader* hddLoader,
                               WorkBufferPool* workBuffers) {
    m_allocator = allocator;
    m_hddLoader = hddLoader;
    m_workBuffers = workBuffers;
    return true;
}

void PostProcessor::Finalize() {
    m_allocator = nullptr;
    m_hddLoader = nullptr;
    m_workBuffers = nullptr;
}

}  // namespace ZKRSD
