// The post-processor: decompresses and decrypts what the loaders read, on its own thread, straight
// into the task's destination buffer. Only its set-up surface exists so far.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKRSD {

class CacheableFileLoader;
class WorkBufferPool;

class PostProcessor {
public:
    PostProcessor() = default;
    PostProcessor(const PostProcessor&) = delete;
    PostProcessor& operator=(const PostProcessor&) = delete;

    bool Initialize(ZKKR::ZKAllocator* allocator, CacheableFileLoader* hddLoader, WorkBufferPool* workBuffers);
    void Finalize();

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;
    CacheableFileLoader* m_hddLoader = nullptr;
    WorkBufferPool* m_workBuffers = nullptr;
};

}  // namespace ZKRSD
