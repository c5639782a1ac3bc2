#include "ClassLibrary/Resource/FileLoader.h"

namespace ZKRSD {

bool FileLoader::Initialize(ZKKR::ZKAllocator* allocator, PostProcessor*, CacheableFileLoader*, WorkBufferPool*,
                            CacheSystem*) {
    m_allocator = allocator;
    m_stopRequested.store(0);
    return true;
}

void FileLoader::Finalize() { m_allocator = nullptr; }

bool FileLoader::RequestOpen(const FileOpenRequest& request) {
    // No loader thread serves opens yet: answer at once that the open failed.
    request.loaderStatus->exchange(15, std::memory_order_acq_rel);
    request.outstanding->exchange(0, std::memory_order_acq_rel);
    return true;
}

bool FileLoader::RequestClose(const FileCloseRequest& request) {
    request.openStatus->exchange(13, std::memory_order_acq_rel);
    request.outstanding->exchange(0, std::memory_order_acq_rel);
    return true;
}

void FileLoader::SetThrottle(bool enable, zk_uint32 sleepMicroseconds) {
    m_throttle = enable ? 1 : 0;
    m_throttleSleep = sleepMicroseconds;
}

bool CacheableFileLoader::Initialize(ZKKR::ZKAllocator* allocator, bool useSystemCache, zk_int32 subDirectoryCount,
                                     PostProcessor* postProcessor, WorkBufferPool* workBuffers, CacheSystem* diskCache) {
    m_useSystemCache = useSystemCache ? 1 : 0;
    m_subDirectoryCount = subDirectoryCount;
    return FileLoader::Initialize(allocator, postProcessor, nullptr, workBuffers, diskCache);
}

}  // namespace ZKRSD
