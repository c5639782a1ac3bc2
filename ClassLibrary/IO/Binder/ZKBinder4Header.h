// The BND4 header view: entry look-ups over a header block held by somebody else.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/IO/Binder/ZKBinder4Entry.h"
#include "ClassLibrary/IO/Binder/ZKSharedPtr.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKIO {

// The last names asked of Exists and IsDirectory, shared by the views that share the pointer.
// The view's cache flags say which strings hold an answer; strings and flags are touched only
// under the mutex, which is held for one comparison or one store.
struct BinderQueryCache {
    explicit BinderQueryCache(ZKKR::ZKAllocator* allocator);
    ~BinderQueryCache();

    // The string of an Exists (0x10, 0x20) or IsDirectory (0x40, 0x80) query.
    ZKTX::ZKWString& Wide(zk_uint32 query) { return query == 0x10 ? existsWide : directoryWide; }
    ZKTX::ZKString& Narrow(zk_uint32 query) { return query == 0x20 ? existsNarrow : directoryNarrow; }

    ZKTX::ZKWString existsWide;
    ZKTX::ZKString existsNarrow;
    ZKTX::ZKWString directoryWide;
    ZKTX::ZKString directoryNarrow;
    ZKKR::ZKPlainLightMutex mutex;
};

// Looks entries of a BND4 header block up in place: by index, by id (binary search over the
// sorted ids) and by name (case-insensitive, "/" taken for "\"), and answers directory and
// existence questions, optionally through a path index built once. The block is never copied;
// its owner keeps it alive while the view and its cursors are used, and calls Close before
// freeing it. Opening checks the block against its length (record table, header size, entry size,
// every name inside the header and terminated), so look-ups never read outside it. Look-ups and
// tests may run on several threads at once; Open, Close and BuildIndex may not.
//
// Name look-ups without an index scan linearly from the last hit (O(count)); with an index they
// cost the path depth times the children per level. Id look-ups are O(log count).
class ZKBinder4Header : public ZKUT::ZKNonCopyable {
public:
    // The view's own result codes (not stream error codes).
    enum Result : zk_int32 {
        kSuccess = 0,
        kBadArgument = -2,       // null name or cursor; wrong magic; a block that fails the checks
        kOutOfRange = -3,        // index or id out of range; no entries
        kDetached = -4,          // no header attached
        kNoIds = -5,             // format bit 0x40 clear
        kNotFound = -12,         // no entry with that name or id
        kFlaggedRefused = -14,   // flag byte A or B set and flagged headers not accepted
    };

    // Cache flags: the valid bit of each cached query; its answer bit is the valid bit >> 4.
    enum CacheQuery : zk_uint32 { kExistsWide = 0x10, kExistsNarrow = 0x20, kDirectoryWide = 0x40, kDirectoryNarrow = 0x80 };

    // Detached.
    ZKBinder4Header();
    // Attaches the block when it passes Open's checks; otherwise stays detached, silently.
    ZKBinder4Header(const void* header, zk_size_t blockSize, bool acceptFlagged);
    // Frees the index and releases the query cache.
    ~ZKBinder4Header();

    // Clears the cache flags; null block -2. With a cache allocator a new query cache replaces the
    // old one. Then checks the magic ("BND4"/"BHF4", -2), the flag bytes (-14 unless accepted) and
    // the bounds (-2). Success attaches the block (last hit 0) and answers 0; a refusal leaves the
    // view detached. Neither frees nor rebuilds an index.
    zk_int32 Open(const void* header, zk_size_t blockSize, bool acceptFlagged, ZKKR::ZKAllocator* cacheAllocator);
    // Frees the index and releases the query cache; the block stays attached.
    void Close();
    // Close, then lets the block go: the view is detached, as after construction, so an owner that
    // frees the block leaves no view onto freed memory.
    void Detach();
    // The first checks Open makes, on as few bytes as a first read may hold: the magic ("BND4" or
    // "BHF4"; -2, as for fewer than six bytes) and the flag bytes A and B (-14 unless accepted).
    // 0 when the bytes may start a header; the rest of the block is not looked at.
    static zk_int32 CheckSignature(const void* bytes, zk_size_t size, bool acceptFlagged);
    // Builds the path index from the allocator (null: the system heap). False when detached or
    // when the build fails; look-ups then keep scanning.
    bool BuildIndex(ZKKR::ZKAllocator* allocator);
    bool HasIndex() const { return m_index != nullptr; }
    const zk_uint8* GetIndexImage() const { return m_index; }
    zk_uint32 GetIndexSize() const { return m_indexSize; }

    const void* GetHeaderBlock() const { return m_header; }
    zk_size_t GetBlockSize() const { return m_header != nullptr ? m_blockSize : 0; }
    zk_uint32 GetEntryCount() const;
    zk_uint32 GetWordAt08() const;
    const zk_uint8* GetVersion() const;
    zk_uint64 GetEntrySize() const;
    zk_uint64 GetHeaderSize() const;
    bool IsUnicode() const;
    bool HasIds() const;
    bool HasNames() const;
    bool HasLongOffsets() const;
    bool HasUncompressedSizes() const;
    zk_uint32 GetNameKind() const;
    bool HasFormatBit0() const;
    bool HasExtraBit0() const;
    bool IsFlagByteASet() const;
    bool IsFlagByteBSet() const;
    zk_uint32 GetCacheFlags() const;

    zk_int32 GetEntryByIndex(zk_uint32 index, ZKBinder4Entry* entry) const;
    zk_int32 GetEntryById(zk_uint32 id, ZKBinder4Entry* entry) const;
    zk_int32 GetEntryByName(const char* name, ZKBinder4Entry* entry) const;
    zk_int32 GetEntryByName(const zk_wchar* name, ZKBinder4Entry* entry) const;
    bool IsDirectory(const char* name) const;
    bool IsDirectory(const zk_wchar* name) const;
    bool Exists(const char* name) const;
    bool Exists(const zk_wchar* name) const;

    // A listing handle for the directory (from the path index, which separates at "\" only and
    // skips empty components); 0 when the index has no such directory, 0xFFFFFFFF when no index
    // was built.
    zk_uint32 FindDirectory(const zk_wchar* path) const;
    // Advances a listing handle and writes the next name (files, then subdirectories with a
    // trailing "\"). Handles 0 and 0xFFFFFFFF, and the end of the listing, give an empty name
    // and false.
    bool GetNextName(zk_uint32& handle, ZKTX::ZKWString& name) const;

    // "/" becomes "\", then one leading "\" goes.
    static void NormalizePath(ZKTX::ZKString& path);
    static void NormalizePath(ZKTX::ZKWString& path);

private:
    const zk_uint8* Bytes() const { return static_cast<const zk_uint8*>(m_header); }
    zk_uint8 Format() const;
    // The shape checks of Open over an attached-to-be block.
    static zk_int32 CheckBlock(const zk_uint8* block, zk_size_t blockSize, bool acceptFlagged);
    zk_int32 FindNarrow(const ZKTX::ZKString& normalized, ZKBinder4Entry* entry) const;
    zk_int32 FindWide(const ZKTX::ZKWString& normalized, ZKBinder4Entry* entry) const;
    bool IsDirectoryNormalized(const ZKTX::ZKWString& normalized) const;
    // Whether a directory (some name begins with it) or a file (some name is it) of that name exists.
    bool EntryExists(const ZKTX::ZKWString& name, bool directory) const;
    // Linear scan from the last hit for a record whose name equals (or, prefix true, begins with)
    // the text; sets the last hit. Answers the record index or -1.
    zk_int64 ScanNames(const ZKTX::ZKWString& text, bool prefix) const;
    zk_int64 ScanNames(const ZKTX::ZKString& text, bool prefix) const;
    // The cached answer of the query when its string equals the name (one of narrow or wide is
    // given); false when there is none.
    bool CachedAnswer(CacheQuery query, const char* narrow, const zk_wchar* wide, bool& answer) const;
    void StoreAnswer(CacheQuery query, const char* narrow, const zk_wchar* wide, bool answer) const;

    const void* m_header;
    zk_uint8* m_index;
    ZKKR::ZKAllocator* m_indexAllocator;  // the heap the index came from, so it goes back there
    ZKKR::ZKSharedPtr<BinderQueryCache> m_queryCache;
    mutable zk_uint32 m_lastHit;     // any value is a valid starting point; written with relaxed stores
    mutable zk_uint32 m_cacheFlags;  // under the cache's mutex
    zk_size_t m_blockSize;
    zk_uint32 m_indexSize;
};

}  // namespace ZKIO
