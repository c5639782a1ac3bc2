// The disk cache device: copies of files read by the resource loaders, kept in the one cache file
// "temp:/cache.bin" for the length of a run, and read back through file operators. The resource
// manager makes one when "Core.Resource.CacheType" is 1.
//
// The cache file is the plain concatenation of the cached files' bytes; the index lives only in
// memory: 1021 hash chains with move-to-front, nodes taken from blocks of 128. Entries are only
// appended, never evicted; a path cached twice is found at its later copy. Offsets and sizes are
// 32-bit, so a write that would end past 4 GiB is refused. The file lock serialises every
// seek-and-read and seek-and-write pair; the index lock guards look-ups and commits. BeginWrite
// and the write records belong to the HDD loader's thread alone.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/IO/ZKFileDevice.h"
#include "ClassLibrary/IO/ZKFileOperator.h"

namespace ZKKR {
class ZKAllocator;
}
class FileHandle;

namespace ZKRSD {

// The key of a path: the MD5 digest of its UTF-16 code units (little-endian, no terminator) as
// four little-endian words.
struct CacheKey {
    zk_uint32 words[4];
};
CacheKey MakeCacheKey(const zk_wchar* path, zk_size_t length);
// The 16-byte MD5 digest of a path's UTF-16LE code units (no terminator), which names both disk
// caches' copies.
void DigestCachePath(const zk_wchar* path, zk_size_t length, zk_uint8 (&digest)[16]);

// One cached file: where its bytes lie in the cache file.
struct CacheIndexNode {
    CacheIndexNode* next;
    CacheKey key;
    zk_uint32 offset;
    zk_uint32 size;
};

// What the writer keeps about one file being copied into the cache.
struct CacheWriteRecord {
    enum State : zk_uint32 { kIdle = 0, kWriting = 1, kFailed = 2 };
    CacheKey key;
    zk_uint32 begin;
    zk_uint32 end;
    zk_uint32 state;
};

// The thin file wrapper the cache keeps over the system's calls; never shared with other openers.
class CacheSystemFile {
public:
    enum Flags : zk_uint32 {
        kRead = 0x01,
        kWrite = 0x02,
        kCreateNew = 0x08,
        kCreateAlways = 0x10,
        kOpenExisting = 0x20,
        kOpenAlways = 0x40,
        kTruncateExisting = 0x80,
    };

    CacheSystemFile() = default;
    CacheSystemFile(const CacheSystemFile&) = delete;
    CacheSystemFile& operator=(const CacheSystemFile&) = delete;
    ~CacheSystemFile() { Close(); }

    // 0, or -1 on failure. The file is made readable by its owner only; a symbolic link as the
    // last component, and anything but a regular file of our own, is refused: the temporary
    // folder may be shared.
    zk_int32 Create(const char* path, zk_uint32 flags);
    // From the start: 0, or the system error.
    zk_int32 Seek(zk_uint64 offset);
    // 0, or -1 on failure; *done gets the bytes moved.
    zk_int32 Read(void* buffer, zk_uint32 size, zk_uint32* done);
    zk_int32 Write(const void* buffer, zk_uint32 size, zk_uint32* done);
    void Close();
    bool IsOpen() const { return m_open; }

private:
    int m_handle = -1;
    bool m_open = false;
};

class CacheSystem : public ZKIO::ZKFileDevice {
public:
    static constexpr zk_uint32 kBucketCount = 1021;
    static constexpr zk_uint32 kNodesPerBlock = 128;

    CacheSystem();
    ~CacheSystem() override;

    // Switches reference counting on and takes two references (the manager's and the file's own,
    // both dropped by ReleaseCacheFile), keeps allocator for the index and for operators made
    // without a heap, and creates "temp:/cache.bin" anew. False when the file cannot be made: the
    // cache then finds nothing and every write fails.
    bool OpenCacheFile(ZKKR::ZKAllocator* allocator);
    // Drops the two references OpenCacheFile took.
    void ReleaseCacheFile();
    bool IsCacheFileOpen() const { return m_file.IsOpen(); }

    CacheIndexNode* Find(const zk_wchar* path, zk_size_t length);
    CacheIndexNode* Find(const ZKTX::ZKWString& path) { return Find(path.data(), path.size()); }
    CacheIndexNode* FindByKey(const CacheKey& key);

    // Reserves size bytes at the append offset for the path and starts the record writing: 0. A
    // reservation that would end past 4 GiB is refused: the record is failed and 1 is answered.
    zk_int32 BeginWrite(const zk_wchar* path, zk_size_t length, zk_uint32 size, CacheWriteRecord& record);
    // 0 when done or when the record is not writing; 1 when the write failed (the record is then
    // failed).
    zk_int32 Write(CacheWriteRecord& record, const void* data, zk_uint32 size);
    // Indexes a record that is still writing and makes it idle; failed records stay failed.
    void Commit(CacheWriteRecord& record);
    // 0 when exactly size bytes of the entry were read from position, else 1.
    zk_int32 Read(const CacheIndexNode* node, zk_uint32 position, void* buffer, zk_uint32 size);
    // The same for the entry a cache open stored in a task (a node of this cache).
    zk_int32 Read(const void* entry, zk_uint32 position, void* buffer, zk_uint32 size) {
        return Read(static_cast<const CacheIndexNode*>(entry), position, buffer, size);
    }

    // An operator reading the path's cached copy, on heap (null: the device's allocator); null
    // when nothing is cached for it or for a temporary file.
    ZKIO::ZKFileOperator* CreateOperator(const ZKTX::ZKWString& path, const zk_wchar* unresolved, FileHandle* owner,
                                         ZKKR::ZKAllocator* heap, bool temporary) override;
    ZKIO::ZKFileEnumeratorSPI* GetEnumeratorSPI() override { return nullptr; }
    // The cache file lies on the disk.
    zk_int32 GetMediaType(const ZKTX::ZKWString&, bool) override { return ZKIO::kFileMediaFixedDisk; }

    zk_uint32 GetAppendOffset() const { return m_appendOffset; }
    zk_uint32 GetBlockCount() const;
    // The first node of a hash chain (null when empty), for inspection.
    const CacheIndexNode* GetBucketHead(zk_uint32 bucket);

private:
    struct NodeBlock {
        NodeBlock* previous;
        CacheIndexNode nodes[kNodesPerBlock];
    };
    CacheIndexNode* NewNode();

    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_fileLock;
    ZKUT::ZKLifecycleAdapter<ZKKR::ZKPlainLightMutex> m_indexLock;
    CacheIndexNode* m_buckets[kBucketCount];
    zk_uint64 m_filePosition;
    CacheSystemFile m_file;
    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_nodesUsed;
    NodeBlock* m_blocks;
    zk_uint32 m_appendOffset;
};

// A read-only operator on one cached file. Everything that would change or enumerate panics
// "cache error!!!(%d)".
class ZKCacheFileOperator : public ZKIO::ZKFileOperator {
public:
    ZKCacheFileOperator(const ZKTX::ZKWString& path, CacheSystem* device, FileHandle* owner, ZKKR::ZKAllocator* heap,
                        CacheIndexNode* entry, zk_uint32 position = 0);
    ~ZKCacheFileOperator() override;

    ZKIO::ZKFileOperator* Clone() override;
    ZKIO::ZKFileEnumerator& InitEnumerator(ZKIO::ZKFileEnumerator& enumerator) override;
    bool IsFile() override { return true; }
    bool CanWrite() override { return false; }
    ZKUT::ZKDateTime& GetLastAccessTime(ZKUT::ZKDateTime& time) override;
    ZKUT::ZKDateTime& GetLastWriteTime(ZKUT::ZKDateTime& time) override;
    zk_uint64 GetSize() override { return m_entry->size; }
    zk_uint32 GetRemainingSize() override;
    zk_uint32 GetMaxSize() override;
    void Truncate() override;
    bool IsEndOfFile() override { return m_position == m_entry->size; }
    bool IsDirectory() override { return false; }
    bool IsOpen() override { return true; }
    bool Open(zk_uint32 mode) override;
    bool Close() override;
    bool SetReadOnly(bool readOnly) override;
    // Any origin other than 0, 1 or 2 fails; the target is kept in [0, size].
    bool Seek(bool clamp, zk_int64 offset, zk_int32 origin) override;
    zk_uint64 GetPosition() override { return m_position; }
    // A request past the entry's end is cut at the end, so a read never yields the next entry.
    zk_int32 Read(void* buffer, zk_uint32 size) override;
    zk_uint32 Write(const void* buffer, zk_uint32 size) override;
    zk_uint32 GetReadAlignment() override;
    zk_uint32 GetWriteAlignment() override;
    bool ReadAsync(void* buffer, zk_uint32 size) override;
    bool WriteAsync(const void* buffer, zk_uint32 size) override;
    bool GetAsyncResult(zk_uint32* pending, zk_uint32* transferred) override;
    zk_uint32 GetOpenMode() override { return 1; }
    bool Delete() override;
    bool Exists() override { return true; }
    bool Probe() override;
    bool Rename(const zk_wchar* newName) override;
    bool Rename(const char* newName) override;
    bool CreateDirectory() override;

    const CacheIndexNode* GetEntry() const { return m_entry; }

private:
    CacheSystem* Cache() const { return static_cast<CacheSystem*>(GetDevice()); }

    CacheIndexNode* m_entry;
    zk_uint32 m_position;
};

}  // namespace ZKRSD
