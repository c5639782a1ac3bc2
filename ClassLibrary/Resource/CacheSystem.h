// The disk cache device: copies of files kept in one cache file, which file handles opened with
// caching allowed read through. The resource manager makes one when "Core.Resource.CacheType" is 1.
//
// So far a shell: it opens no cache file, holds no copy and answers no operator, so every open
// falls through to the file itself. Counted: the last Release destroys it and frees it to its heap.
#pragma once

#include <atomic>

// The file layer's handles ask the device through the answer the manager installs there.
#include "ClassLibrary/IO/FileHandle.h"

namespace ZKRSD {

class CacheSystem {
public:
    CacheSystem() : m_references(1), m_allocator(nullptr) {}
    CacheSystem(const CacheSystem&) = delete;
    CacheSystem& operator=(const CacheSystem&) = delete;
    virtual ~CacheSystem() {}

    // Opens the cache file; its bookkeeping lives on allocator. True.
    bool OpenCacheFile(ZKKR::ZKAllocator* allocator);
    // An operator reading the cached copy of the path; null when the cache holds none.
    ZKIO::ZKFileOperator* CreateFileOperator(const ZKTX::ZKWString& path, const zk_wchar* text, FileHandle* owner,
                                             ZKKR::ZKAllocator* allocator);

    // Reads size bytes of a cached entry at position: 0 when exactly size bytes were read, else 1.
    zk_int32 Read(void* entry, zk_uint32 position, void* buffer, zk_uint32 size);

    void AddRef() { m_references.fetch_add(1, std::memory_order_acq_rel); }
    // Drops one reference; the last destroys the device and frees it to the heap that owns it.
    void Release();
    zk_int32 GetReferenceCount() const { return m_references.load(std::memory_order_acquire); }

private:
    std::atomic<zk_int32> m_references;
    ZKKR::ZKAllocator* m_allocator;
};

}  // namespace ZKRSD
