// The HDD loader: the ROM loader's work for files on fixed disks, plus the cache writer that keeps
// copies of files read in cache-write mode by either loader.
//
// So far a shell: it loads as the ROM loader does, and its cache writer answers every chunk at once
// without writing a copy (the last chunk of a file ends with cache-write status 11).
#pragma once

#include "ClassLibrary/Resource/FileLoader.h"

namespace ZKRSD {

class CacheableFileLoader : public FileLoader {
public:
    // Cache set-up, then the file loader's Initialize with this loader as the cacheable one.
    bool Initialize(ZKKR::ZKAllocator* allocator, bool useSystemCache, zk_int32 subDirectoryCount,
                    PostProcessor* postProcessor, WorkBufferPool* workBuffers, CacheSystem* diskCache,
                    const ZKSY::SettingsTable* properties = nullptr);
    using FileLoader::Initialize;
    // Whether the system cache (the cache directory) is in use.
    bool IsCacheEnabled() const { return m_useSystemCache != 0; }
    // Takes a chunk of a file read in cache-write mode (called by either loader's thread).
    bool PostCacheWrite(const CacheWrite& write);

private:
    zk_int32 m_subDirectoryCount = 0;
};

}  // namespace ZKRSD
