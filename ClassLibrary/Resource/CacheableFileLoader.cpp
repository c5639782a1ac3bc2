#include "ClassLibrary/Resource/CacheableFileLoader.h"

#include "ClassLibrary/Resource/WorkBufferPool.h"

namespace ZKRSD {

bool CacheableFileLoader::Initialize(ZKKR::ZKAllocator* allocator, bool useSystemCache, zk_int32 subDirectoryCount,
                                     PostProcessor* postProcessor, WorkBufferPool* workBuffers, CacheSystem* diskCache,
                                     const ZKSY::SettingsTable* properties) {
    (void)useSystemCache;
    m_subDirectoryCount = subDirectoryCount;
    return FileLoader::Initialize(allocator, postProcessor, this, workBuffers, diskCache, properties);
}

bool CacheableFileLoader::PostCacheWrite(const CacheWrite& write) {
    // No copy is written yet: hand the buffer back and end the file's copy at once.
    if (write.buffer != nullptr && m_workBuffers != nullptr) m_workBuffers->Release(write.buffer);
    if (write.buffer == nullptr || write.lastChunk != 0)
        write.cacheWriteStatus->exchange(write.buffer == nullptr ? 18u : 11u, std::memory_order_acq_rel);
    return true;
}

}  // namespace ZKRSD
