/*
 * Stores copies of files end to end in a single file and serves them back through read-only
 * operators. A writer reserves a range with BeginWrite, fills it with Write and publishes it with
 * Commit; before Commit a look-up cannot find the new copy. CreateOperator hands its operator a
 * pointer to the index node itself, so nodes must keep their address until the device is
 * destroyed, and each operator holds a reference on the device for that reason. m_filePosition
 * mirrors the descriptor's offset to save seeks, so both may change only together, under the file
 * lock.
 */
#include "ClassLibrary/Resource/CacheSystem.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKDefaultHeap.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Core/Util/ZKDateTime.h"
#include "ClassLibrary/IO/Crypto/ZKMD5.h"
#include "ClassLibrary/IO/Disk/MicrosoftDiskFileDevice.h"
#include "ClassLibrary/IO/FileHandle.h"

namespace ZKRSD {

void DigestCachePath(const zk_wchar* path, zk_size_t length, zk_uint8 (&digest)[16]) {
    ZKCR::ZKMD5 md5;
    for (zk_size_t i = 0; i < length; ++i) {
        const zk_uint16 unit = static_cast<zk_uint16>(path[i]);
        // Splitting the unit by hand gives the same digest on any byte order: u'A' is fed as 41
        // 00.
        const zk_uint8 bytes[2] = {static_cast<zk_uint8>(unit & 0xFF), static_cast<zk_uint8>(unit >> 8)};
        md5.Update(bytes, 2);
    }
    md5.GetDigest(digest);
}

CacheKey MakeCacheKey(const zk_wchar* path, zk_size_t length) {
    zk_uint8 digest[ZKCR::kMD5DigestSize];
    DigestCachePath(path, length, digest);
    CacheKey key;
    // Digest bytes 01 02 03 04 become the word 0x04030201. The first word also selects the hash
    // chain.
    for (int w = 0; w < 4; ++w) key.words[w] = ZKUT::LoadLittleEndian32(digest + w * 4);
    return key;
}

// ---- CacheSystemFile ----

zk_int32 CacheSystemFile::Create(const char* path, zk_uint32 flags) {
    // Calling Create on an open object would otherwise leak the earlier descriptor.
    Close();
    int mode = 0;
    if ((flags & (kRead | kWrite)) == (kRead | kWrite))
        mode = O_RDWR;
    else if ((flags & kWrite) != 0)
        mode = O_WRONLY;
    else
        mode = O_RDONLY;
    // The first matching flag wins. kOpenExisting needs no branch: without O_CREAT, open already
    // fails on a missing file.
    if ((flags & kCreateNew) != 0)
        mode |= O_CREAT | O_EXCL;
    else if ((flags & kCreateAlways) != 0)
        mode |= O_CREAT | O_TRUNC;
    else if ((flags & kOpenAlways) != 0)
        mode |= O_CREAT;
    else if ((flags & kTruncateExisting) != 0)
        mode |= O_TRUNC;
    // O_NONBLOCK keeps a FIFO or device put in the file's place from blocking the open (it is
    // refused below); a regular file ignores the flag.
    const int handle = open(path, mode | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (handle < 0) return -1;
    // Only a regular file of our own: another user's file, a FIFO or a device there is refused.
    struct stat info;
    // The check is made on the open descriptor rather than the path, so the file examined is the
    // file used.
    if (fstat(handle, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        close(handle);
        return -1;
    }
    m_handle = handle;
    m_open = true;
    return 0;
}

zk_int32 CacheSystemFile::Seek(zk_uint64 offset) {
    if (!m_open) return EBADF;
    // The fallback keeps a failure from being reported as 0, which means success.
    if (lseek(m_handle, static_cast<off_t>(offset), SEEK_SET) < 0) return errno != 0 ? errno : EINVAL;
    return 0;
}

zk_int32 CacheSystemFile::Read(void* buffer, zk_uint32 size, zk_uint32* done) {
    *done = 0;
    if (!m_open) return -1;
    zk_uint8* out = static_cast<zk_uint8*>(buffer);
    // read may return less than asked, so the loop gathers the rest. End of file also answers 0:
    // with 60 bytes left, a request for 100 gives 0 and *done 60, so callers must compare *done
    // with size.
    while (*done < size) {
        const ssize_t got = read(m_handle, out + *done, size - *done);
        if (got < 0) {
            // A signal arrived before any byte was moved; the same range is tried again.
            if (errno == EINTR) continue;
            return -1;
        }
        if (got == 0) break;
        *done += static_cast<zk_uint32>(got);
    }
    return 0;
}

zk_int32 CacheSystemFile::Write(const void* buffer, zk_uint32 size, zk_uint32* done) {
    *done = 0;
    if (!m_open) return -1;
    const zk_uint8* in = static_cast<const zk_uint8*>(buffer);
    while (*done < size) {
        const ssize_t put = write(m_handle, in + *done, size - *done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // No progress and no error would repeat forever, so it counts as a failure.
        if (put == 0) return -1;
        *done += static_cast<zk_uint32>(put);
    }
    return 0;
}

// May be called repeatedly: Create and the destructor both call it whether or not a file is open.
void CacheSystemFile::Close() {
    if (m_open) close(m_handle);
    m_handle = -1;
    m_open = false;
}

// ---- CacheSystem ----

CacheSystem::CacheSystem()
    : m_filePosition(0), m_allocator(nullptr), m_nodesUsed(kNodesPerBlock), m_blocks(nullptr), m_appendOffset(0) {
    for (CacheIndexNode*& bucket : m_buckets) bucket = nullptr;
}

CacheSystem::~CacheSystem() {
    m_file.Close();
    // The index lives as long as the device; its blocks go with it, to the heap that owns them
    // (the allocator the device was given may be gone when the last operator lets it go).
    while (m_blocks != nullptr) {
        // The link lies inside the block, so it must be read before the block is freed.
        NodeBlock* previous = m_blocks->previous;
        ZKKR::GetAllocatorOf(m_blocks)->Free(m_blocks);
        m_blocks = previous;
    }
}

bool CacheSystem::OpenCacheFile(ZKKR::ZKAllocator* allocator) {
    // The references are taken before anything can fail, so ReleaseCacheFile balances them even
    // after a false result.
    EnableReferenceCount();
    AddRef();
    AddRef();
    m_allocator = allocator;
    // The handle serves only to resolve the "temp:/" name; the file itself is opened through
    // m_file.
    FileHandle handle(u"temp:/cache.bin", allocator);
    const ZKTX::ZKWString& native = handle.GetName();
    char text[ZKIOD::msvc90_windows::kNativePathCapacity];
    if (native.empty() || !ZKIOD::msvc90_windows::ToSystemPath(native.data(), native.size(), text)) return false;
    // kCreateAlways empties the file, which matches the append offset and file position both
    // starting at 0.
    return m_file.Create(text, CacheSystemFile::kRead | CacheSystemFile::kWrite | CacheSystemFile::kCreateAlways) == 0;
}

void CacheSystem::ReleaseCacheFile() {
    // The second Release may destroy the device; take nothing from it afterwards.
    Release();
    Release();
}

CacheIndexNode* CacheSystem::Find(const zk_wchar* path, zk_size_t length) {
    return FindByKey(MakeCacheKey(path, length));
}

CacheIndexNode* CacheSystem::FindByKey(const CacheKey& key) {
    // Even a look-up needs the lock, because a hit relinks the chain.
    ZKKR::ScopedLock lock(m_indexLock);
    CacheIndexNode** bucket = &m_buckets[key.words[0] % kBucketCount];
    CacheIndexNode* previous = nullptr;
    for (CacheIndexNode* node = *bucket; node != nullptr; previous = node, node = node->next) {
        if (node->key.words[0] != key.words[0] || node->key.words[1] != key.words[1] ||
            node->key.words[2] != key.words[2] || node->key.words[3] != key.words[3])
            continue;
        // With no previous node the hit is already at the head. Otherwise it moves there: finding
        // C in A, B, C leaves C, A, B. Only links change, so a node pointer handed out earlier
        // stays usable.
        if (previous != nullptr) {
            previous->next = node->next;
            node->next = *bucket;
            *bucket = node;
        }
        return node;
    }
    return nullptr;
}

zk_int32 CacheSystem::BeginWrite(const zk_wchar* path, zk_size_t length, zk_uint32 size, CacheWriteRecord& record) {
    record.key = MakeCacheKey(path, length);
    // Both ends start at the append offset, and end advances as data is written. With the offset
    // at 1000 and a size of 300, the record begins at 1000 and the next one at 1300. The pieces
    // written must therefore not add up to more than the reserved size.
    record.begin = m_appendOffset;
    record.end = m_appendOffset;
    // Offsets are 32-bit: a copy that would end past 4 GiB would wrap onto earlier entries.
    if (static_cast<zk_uint64>(m_appendOffset) + size > 0xFFFFFFFFull) {
        record.state = CacheWriteRecord::kFailed;
        return 1;
    }
    record.state = CacheWriteRecord::kWriting;
    m_appendOffset += size;
    return 0;
}

zk_int32 CacheSystem::Write(CacheWriteRecord& record, const void* data, zk_uint32 size) {
    // A failed record also answers 0 here, so the outcome of a whole copy is read from
    // record.state.
    if (record.state != CacheWriteRecord::kWriting) return 0;
    ZKKR::ScopedLock lock(m_fileLock);
    // Reads share the descriptor and may have moved it since the last piece; consecutive pieces
    // skip the seek.
    if (record.end != m_filePosition) {
        if (m_file.Seek(record.end) != 0) {
            record.state = CacheWriteRecord::kFailed;
            return 1;
        }
        m_filePosition = record.end;
    }
    zk_uint32 written = 0;
    if (m_file.Write(data, size, &written) != 0 || written != size) {
        record.state = CacheWriteRecord::kFailed;
        // A partial write still moved the descriptor. Without this the next call could skip a seek
        // it needs and use the wrong place.
        m_filePosition += written;
        return 1;
    }
    m_filePosition += size;
    record.end += size;
    return 0;
}

void CacheSystem::Commit(CacheWriteRecord& record) {
    if (record.state != CacheWriteRecord::kWriting) return;
    {
        ZKKR::ScopedLock lock(m_indexLock);
        CacheIndexNode* node = NewNode();
        // Without memory for a node the copy stays unindexed, and look-ups behave as if it had not
        // been written.
        if (node != nullptr) {
            node->key = record.key;
            node->offset = record.begin;
            // The size is what was written, not what was reserved: 250 bytes of a 300-byte
            // reservation give 250, and the remaining 50 stay an unused gap.
            node->size = record.end - record.begin;
            CacheIndexNode** bucket = &m_buckets[record.key.words[0] % kBucketCount];
            // Find stops at the first match, so a newer copy must stand ahead of an older one with
            // the same key. Moving hits to the front keeps that order, since the newer one is the
            // one hit.
            node->next = *bucket;
            *bucket = node;
        }
    }
    record.state = CacheWriteRecord::kIdle;
}

// The caller holds the index lock. Nodes are handed out in sequence and not returned singly, and
// blocks are not moved, which keeps node pointers stable.
CacheIndexNode* CacheSystem::NewNode() {
    // The constructor sets the count to a full block while there is none, so the first call
    // allocates.
    if (m_nodesUsed >= kNodesPerBlock) {
        if (m_allocator == nullptr) return nullptr;
        void* block = m_allocator->Allocate(sizeof(NodeBlock));
        if (block == nullptr) return nullptr;
        NodeBlock* made = new (block) NodeBlock();
        made->previous = m_blocks;
        m_blocks = made;
        // Node 0 is handed out at once, so the next free one is 1.
        m_nodesUsed = 1;
        return &made->nodes[0];
    }
    return &m_blocks->nodes[m_nodesUsed++];
}

zk_uint32 CacheSystem::GetBlockCount() const {
    zk_uint32 count = 0;
    for (const NodeBlock* block = m_blocks; block != nullptr; block = block->previous) ++count;
    return count;
}

const CacheIndexNode* CacheSystem::GetBucketHead(zk_uint32 bucket) {
    ZKKR::ScopedLock lock(m_indexLock);
    return bucket < kBucketCount ? m_buckets[bucket] : nullptr;
}

zk_int32 CacheSystem::Read(const CacheIndexNode* node, zk_uint32 position, void* buffer, zk_uint32 size) {
    // A range from a file's own header may run past its copy; the bytes beyond are another file's.
    if (position > node->size || size > node->size - position) return 1;
    const zk_uint64 offset = static_cast<zk_uint64>(node->offset) + position;
    ZKKR::ScopedLock lock(m_fileLock);
    if (offset != m_filePosition) {
        if (m_file.Seek(offset) != 0) return 1;
        m_filePosition = offset;
    }
    zk_uint32 got = 0;
    const zk_int32 result = m_file.Read(buffer, size, &got);
    // Counted even when the read failed or fell short, because the descriptor moved by that much.
    m_filePosition += got;
    return result == 0 && got == size ? 0 : 1;
}

ZKIO::ZKFileOperator* CacheSystem::CreateOperator(const ZKTX::ZKWString& path, const zk_wchar*, FileHandle* owner,
                                                  ZKKR::ZKAllocator* heap, bool temporary) {
    if (temporary) return nullptr;
    CacheIndexNode* node = Find(path);
    if (node == nullptr) return nullptr;
    // The device's allocator is the fallback; it is null until OpenCacheFile has been called.
    ZKKR::ZKAllocator* on = heap != nullptr ? heap : m_allocator;
    if (on == nullptr) return nullptr;
    return new (on) ZKCacheFileOperator(path, this, owner, on, node);
}

// ---- ZKCacheFileOperator ----

ZKCacheFileOperator::ZKCacheFileOperator(const ZKTX::ZKWString& path, CacheSystem* device, FileHandle* owner,
                                         ZKKR::ZKAllocator* heap, CacheIndexNode* entry, zk_uint32 position)
    : ZKIO::ZKFileOperator(path, device, owner, heap), m_entry(entry), m_position(position) {
    // Keeps the device alive, and with it the node m_entry points to.
    device->AddRef();
}

ZKCacheFileOperator::~ZKCacheFileOperator() { Cache()->Release(); }

// The clone shares the entry but has its own position, starting where this one stands. Its
// constructor takes a device reference of its own.
ZKIO::ZKFileOperator* ZKCacheFileOperator::Clone() {
    ZKKR::ZKAllocator* heap = GetAllocator();
    return new (heap) ZKCacheFileOperator(GetPathString(), Cache(), GetOwner(), heap, m_entry, m_position);
}

ZKIO::ZKFileEnumerator& ZKCacheFileOperator::InitEnumerator(ZKIO::ZKFileEnumerator& enumerator) {
    // The number differs in each panicking method, so the message tells which one was called. The
    // statements after the panic satisfy the signature.
    ZK_PANIC("cache error!!!(%d)", 305);
    return enumerator;
}

ZKUT::ZKDateTime& ZKCacheFileOperator::GetLastAccessTime(ZKUT::ZKDateTime& time) {
    ZK_PANIC("cache error!!!(%d)", 343);
    time = ZKUT::ZKDateTime();
    return time;
}

ZKUT::ZKDateTime& ZKCacheFileOperator::GetLastWriteTime(ZKUT::ZKDateTime& time) {
    ZK_PANIC("cache error!!!(%d)", 356);
    time = ZKUT::ZKDateTime();
    return time;
}

zk_uint32 ZKCacheFileOperator::GetRemainingSize() { return m_position < m_entry->size ? m_entry->size - m_position : 0; }

zk_uint32 ZKCacheFileOperator::GetMaxSize() {
    ZK_PANIC("cache error!!!(%d)", 374);
    return 0;
}

void ZKCacheFileOperator::Truncate() { ZK_PANIC("cache error!!!(%d)", 381); }

// The device already holds the file open, so this only rewinds; the mode is ignored.
bool ZKCacheFileOperator::Open(zk_uint32) {
    m_position = 0;
    SetError(0);
    return true;
}

// The entry and the device reference are kept until destruction, so reading still works after
// Close.
bool ZKCacheFileOperator::Close() {
    SetError(0);
    return true;
}

bool ZKCacheFileOperator::SetReadOnly(bool) {
    ZK_PANIC("cache error!!!(%d)", 420);
    return false;
}

// The first argument is ignored and the target is clamped in any case. With size 100 and position
// 30, origin 1 and offset -50 gives 0, and origin 2 and offset 10 gives 100. An unknown origin
// leaves position and error untouched.
bool ZKCacheFileOperator::Seek(bool, zk_int64 offset, zk_int32 origin) {
    const zk_int64 size = m_entry->size;
    zk_int64 target;
    if (origin == 0)
        target = offset;
    else if (origin == 1)
        target = static_cast<zk_int64>(m_position) + offset;
    else if (origin == 2)
        target = size + offset;
    else
        return false;
    m_position = static_cast<zk_uint32>(target < 0 ? 0 : (target > size ? size : target));
    SetError(0);
    return true;
}

zk_int32 ZKCacheFileOperator::Read(void* buffer, zk_uint32 size) {
    // Tested before the zero size, so an empty request at the end answers -1, but 0 elsewhere. The
    // error value separates the two -1 results: 0 for the end, -1 for a failed read.
    if (IsEndOfFile()) {
        SetError(0);
        return -1;
    }
    if (size == 0) {
        SetError(0);
        return 0;
    }
    // The cut is needed because the device refuses a range past the entry outright. At position 90
    // of 100, a request for 64 reads 10.
    const zk_uint32 count = size < GetRemainingSize() ? size : GetRemainingSize();
    if (Cache()->Read(m_entry, m_position, buffer, count) != 0) {
        SetError(-1);
        return -1;
    }
    // The position advances only after a complete read, so a failed one can be repeated from the
    // same place.
    m_position += count;
    SetError(0);
    return static_cast<zk_int32>(count);
}

zk_uint32 ZKCacheFileOperator::Write(const void*, zk_uint32) {
    ZK_PANIC("cache error!!!(%d)", 518);
    return 0;
}

zk_uint32 ZKCacheFileOperator::GetReadAlignment() {
    ZK_PANIC("cache error!!!(%d)", 531);
    return 0;
}

zk_uint32 ZKCacheFileOperator::GetWriteAlignment() {
    ZK_PANIC("cache error!!!(%d)", 544);
    return 0;
}

// Asynchronous transfer is not offered, so callers must use Read, which blocks until the bytes are
// there.
bool ZKCacheFileOperator::ReadAsync(void*, zk_uint32) {
    ZK_PANIC("cache error!!!(%d)", 560);
    return false;
}

bool ZKCacheFileOperator::WriteAsync(const void*, zk_uint32) {
    ZK_PANIC("cache error!!!(%d)", 576);
    return false;
}

bool ZKCacheFileOperator::GetAsyncResult(zk_uint32*, zk_uint32*) {
    ZK_PANIC("cache error!!!(%d)", 591);
    return false;
}

// Single entries cannot be removed: the copies lie end to end and the index has no removal.
bool ZKCacheFileOperator::Delete() {
    ZK_PANIC("cache error!!!(%d)", 616);
    return false;
}

bool ZKCacheFileOperator::Probe() {
    ZK_PANIC("cache error!!!(%d)", 641);
    return false;
}

bool ZKCacheFileOperator::Rename(const zk_wchar*) {
    ZK_PANIC("cache error!!!(%d)", 669);
    return false;
}

bool ZKCacheFileOperator::Rename(const char*) {
    ZK_PANIC("cache error!!!(%d)", 655);
    return false;
}

bool ZKCacheFileOperator::CreateDirectory() {
    ZK_PANIC("cache error!!!(%d)", 681);
    return false;
}

}  // namespace ZKRSD
