// The loaders that do the resource loader's file input: the ROM loader (FileLoader) and the HDD
// loader (CacheableFileLoader), which also fills the disk cache.
//
// Only the hand-over surface exists so far: a task posts open and close requests, and the loader
// answers through the task's status words alone (written by atomic exchange), so a task never
// waits on a lock of the loader. Until the loader threads exist, every open is answered at once
// with "open failed" (loader status 15), so a task ends through its error path instead of waiting
// for ever.
#pragma once

#include <atomic>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

class FileHandle;
namespace ZKKR {
class ZKAllocator;
}
namespace ZKIO {
class ZKFileInputStream;
}

namespace ZKRSD {

class TransferTask;
class PostProcessor;
class WorkBufferPool;
class CacheSystem;
class CacheableFileLoader;

// An open request: what the loader opens and where it reports.
struct FileOpenRequest {
    const ZKTX::ZKWString* path;
    FileHandle* fileHandle;
    ZKIO::ZKFileInputStream* inputStream;
    zk_int32 readMode;
    zk_int32 patchFlag;
    std::atomic<zk_uint32>* openStatus;
    std::atomic<zk_uint32>* loaderStatus;
    TransferTask* task;  // its opened callback runs on the loader thread when the open succeeds
    void** diskCacheEntry;
    std::atomic<zk_uint8>* outstanding;
};

// A close request.
struct FileCloseRequest {
    const ZKTX::ZKWString* path;
    ZKIO::ZKFileInputStream* inputStream;
    std::atomic<zk_uint32>* openStatus;
    std::atomic<zk_uint8>* outstanding;
};

// The ROM loader, for files that are not on a fixed disk.
class FileLoader {
public:
    FileLoader() = default;
    FileLoader(const FileLoader&) = delete;
    FileLoader& operator=(const FileLoader&) = delete;
    virtual ~FileLoader() {}

    bool Initialize(ZKKR::ZKAllocator* allocator, PostProcessor* postProcessor, CacheableFileLoader* hddLoader,
                    WorkBufferPool* workBuffers, CacheSystem* diskCache);
    virtual void Finalize();

    // Queues the open; answers true when it was accepted.
    virtual bool RequestOpen(const FileOpenRequest& request);
    // Queues the close; answers true when it was accepted.
    virtual bool RequestClose(const FileCloseRequest& request);

    // Stop bit: reads in progress end with loader status 18.
    virtual void RequestStop() { m_stopRequested.store(1); }
    bool IsStopRequested() const { return m_stopRequested.load() != 0; }
    virtual void SetThrottle(bool enable, zk_uint32 sleepMicroseconds);
    virtual void Pause(bool pause) { m_paused.store(pause ? 1 : 0); }
    bool IsPaused() const { return m_paused.load() != 0; }

protected:
    ZKKR::ZKAllocator* m_allocator = nullptr;
    std::atomic<zk_uint8> m_stopRequested{0};
    std::atomic<zk_uint8> m_paused{0};
    zk_uint8 m_throttle = 0;
    zk_uint32 m_throttleSleep = 0;
};

// The HDD loader: the ROM loader's work plus the disk cache in its cache directory.
class CacheableFileLoader : public FileLoader {
public:
    bool Initialize(ZKKR::ZKAllocator* allocator, bool useSystemCache, zk_int32 subDirectoryCount,
                    PostProcessor* postProcessor, WorkBufferPool* workBuffers, CacheSystem* diskCache);
    // Whether the system cache (the cache directory) is in use.
    bool IsCacheEnabled() const { return m_useSystemCache != 0; }

private:
    zk_uint8 m_useSystemCache = 0;
    zk_int32 m_subDirectoryCount = 0;
};

}  // namespace ZKRSD
