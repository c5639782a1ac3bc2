// The HDD loader: the ROM loader's work for files on fixed disks, plus the cache writer that keeps
// copies of the files either loader reads in cache-write mode (read mode 2), and serves those
// copies to cache opens (read modes 1 and 2).
//
// Copies go into the disk cache device (one cache file) when the resource manager runs one, else
// one file per path into the system cache directory of the embedded cache manager. At most two
// files are copied at a time into each; a third file read meanwhile is simply not copied. Both
// loaders post chunks under the cache-write lock; only this loader's thread writes them, applies
// tag commands and purges blocked tags, so the slots and the registrations need no lock. A path
// being copied is not opened from the cache (answer 15).
#pragma once

#include "ClassLibrary/Core/Util/PODVector.h"
#include "ClassLibrary/IO/ZKFileOutputStream.h"
#include "ClassLibrary/Resource/CacheManager.h"
#include "ClassLibrary/Resource/CacheSystem.h"
#include "ClassLibrary/Resource/FileLoader.h"

namespace ZKRSD {

// A change of one cache tag's blocked state, applied on the HDD loader's thread, where callback
// (when set) is then called with (tag, blocked, argument).
struct CacheTagCommand {
    void (*callback)(zk_int32 tag, bool blocked, void* argument);
    void* argument;
    zk_int32 tag;
    zk_uint8 blocked;
};

class CacheableFileLoader : public FileLoader {
public:
    static constexpr int kSlotCount = 2;
    static constexpr zk_uint32 kCommandReserve = 32;

    CacheableFileLoader();
    ~CacheableFileLoader() override;

    void Run(ZKKR::ZKThreadMessagePort& port) override;
    // Read mode 0 opens the file as the ROM loader does. Any other mode is a cache open: the
    // disk cache device's entry, or the system cache file, of the path; 15 when there is none or
    // while the path is being copied.
    zk_int32 DoOpen(const FileOpenRequest& request, zk_uint32& resultCode) override;
    bool Finalize() override;
    using FileLoader::Initialize;
    // Creates the cache lists and the slots' file handles, initialises the cache manager with
    // (useSystemCache, subDirectoryCount), then the file loader with this loader as the cacheable
    // one. False without an allocator or a post-processor.
    bool Initialize(ZKKR::ZKAllocator* allocator, bool useSystemCache, zk_int32 subDirectoryCount,
                    PostProcessor* postProcessor, WorkBufferPool* workBuffers, CacheSystem* diskCache,
                    const ZKSY::SettingsTable* properties = nullptr);

    // Takes a chunk for the cache (cache-write status 4) and wakes the thread; true. Called by
    // either loader's thread.
    bool PostCacheWrite(const CacheWrite& write);
    // Queues a change of the tag's blocked state and wakes the thread. Any thread.
    void PostCacheTagCommand(const zk_int32* tag, bool blocked,
                             void (*callback)(zk_int32 tag, bool blocked, void* argument), void* argument);
    // The system cache file name of the path.
    void GetCacheFileName(const zk_wchar* path, bool patch, ZKTX::ZKWString& out) const;
    // Whether a slot is copying the path (compared without case): a device slot when device is
    // false and a disk cache device exists, else a cache-file slot. The loader's thread only.
    bool IsBeingCached(const ZKTX::ZKWString& path, bool device, CacheSystem* diskCache) const;
    // The system cache is in use; file tasks of cache-fill requests end at once when it is not.
    bool IsCacheEnabled() const { return m_cacheManager.IsEnabled(); }
    // Tag commands the loader has room for without allocating.
    zk_size_t GetTagCommandCapacity() const { return m_commands.capacity(); }
    const CacheManager& GetCacheManager() const { return m_cacheManager; }
    CacheManager& GetCacheManager() { return m_cacheManager; }

private:
    typedef ZKUT::PODVector<CacheWrite> CacheWriteList;
    typedef ZKUT::PODVector<zk_int32> TagList;
    typedef ZKUT::PODVector<CacheTagCommand> CommandList;
    typedef ZKUT::PODVector<const ZKTX::ZKWString*> PathList;

    struct FileSlot {
        const ZKTX::ZKWString* path;  // null: free
        FileHandle* handle;  // null until Initialize makes it
        ZKIO::ZKFileOutputStream stream;
    };
    struct DeviceSlot {
        const ZKTX::ZKWString* path;  // null: free
        CacheWriteRecord record;
    };

    // With no local work: resets the work signal when the shared queues, the cache writes, the
    // blocked tags and the commands are all empty, then waits. False when the loop shall end.
    bool WaitForCacheWork();
    void TakeCacheWrites(CacheWriteList& local);
    void ApplyTagCommands();
    bool IsBlocked(zk_int32 tag) const;
    void PurgeBlockedTags();
    void WriteAll(CacheWriteList& local);
    void WriteChunk(const CacheWrite& write);
    void WriteFileChunk(const CacheWrite& write);
    void WriteDeviceChunk(const CacheWrite& write);
    // Ends a chunk that is not copied: the buffer goes back, the last chunk answers 11.
    void SkipChunk(const CacheWrite& write);
    template <class Slot>
    static Slot* FindSlot(Slot (&slots)[kSlotCount], const ZKTX::ZKWString* path);
    // The slot a chunk is written through; null when the chunk was dealt with already (its
    // file is not being copied: no free slot for it, or it was skipped).
    template <class Slot>
    Slot* SlotFor(Slot (&slots)[kSlotCount], const CacheWrite& write);
    // Closes a slot's copy that will not be completed and deletes it, so no later cache open
    // reads a partial copy.
    void AbandonFileSlot(FileSlot& slot);
    bool IsSkipped(const ZKTX::ZKWString* path) const;
    void ForgetSkipped(const ZKTX::ZKWString* path);
    void ReleaseBuffer(void* buffer);

    CacheManager m_cacheManager;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_cacheWriteLock;
    CacheWriteList m_cacheWrites;
    zk_uint8 m_cacheWritesCreated;
    TagList m_blockedTags;
    zk_uint8 m_blockedTagsCreated;
    CommandList m_commands;
    zk_uint8 m_commandsCreated;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_commandLock;
    FileSlot m_fileSlots[kSlotCount];
    DeviceSlot m_deviceSlots[kSlotCount];
    // Files whose first chunk found no free slot: their later chunks are dropped, not written.
    PathList m_skipped;
    // Set (under the cache-write lock) while no writer thread takes chunks: before the thread
    // starts and after it has taken its last chunks.
    zk_uint8 m_writerClosed;
};

}  // namespace ZKRSD
