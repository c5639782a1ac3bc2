// The BND3 header view: entry look-ups over a header block held by somebody else, and the
// conversion of legacy BND3 headers into the current layout.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKNonCopyable.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/IO/Binder/ZKBinder3Entry.h"
#include "ClassLibrary/IO/Binder/ZKSharedPtr.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKIO {

class ZKSeekableInputStream;

// Offsets of the fixed 32-byte BND3 header that the view reads.
namespace ZKBinder3HeaderLayout {
constexpr zk_uint32 kHeaderSize = 32;
constexpr zk_uint32 kVersionOffset = 0x04;
constexpr zk_uint32 kFormatOffset = 0x0C;
constexpr zk_uint32 kOrderByteAOffset = 0x0D;
constexpr zk_uint32 kOrderByteBOffset = 0x0E;
constexpr zk_uint32 kNameEncodingOffset = 0x0F;
constexpr zk_uint32 kEntryCountOffset = 0x10;
constexpr zk_uint32 kWord14Offset = 0x14;
constexpr zk_uint32 kWord18Offset = 0x18;
constexpr zk_uint32 kWord1COffset = 0x1C;
}  // namespace ZKBinder3HeaderLayout

// How Open treats legacy headers. mode 0: no conversion; 1: convert legacy headers, accept
// current ones; any other: convert legacy headers, refuse current ones (-2). variant 0 expects
// legacy format bit 0x01 set and marks the converted header with order bytes A and B; any other
// variant expects the bit clear and leaves them 0.
struct ZKBinder3ConversionOptions {
    zk_uint32 mode;
    zk_uint32 variant;
};

// The last names asked of Exists, shared by the views that share the pointer; strings and the
// view's cache bits are touched only under the mutex, held for one comparison or one store.
struct Binder3QueryCache {
    explicit Binder3QueryCache(ZKKR::ZKAllocator* allocator);
    ~Binder3QueryCache();

    ZKTX::ZKWString existsWide;
    ZKTX::ZKString existsNarrow;
    ZKKR::ZKPlainLightMutex mutex;
};

// Looks entries of a BND3 header block up in place: by index, by id (binary search over sorted
// ids) and by name (case-insensitive), and answers directory and existence questions, through a
// path index when one is attached (built, handed in or loaded from a ".bnd3fat"). Names are 8-bit
// or UTF-16 as the header's name-encoding byte says. Open checks the block against its length
// (record table, every name inside the block and terminated), so look-ups never read outside it;
// an index from outside is read through the bounded index reader. The view never copies the
// block; its owner keeps it alive while the view and its cursors are used. Unlike the BND4 view
// it does not rewrite "/" or drop a leading "\": its callers do.
//
// Look-ups and tests may run on several threads at once; Open, Close, SetIndex and LoadIndexFile
// may not. Name look-ups without an index scan linearly from the last hit (O(count)); with an
// index they cost the path depth times the children per level; id look-ups are O(log count).
class ZKBinder3Header : public ZKUT::ZKNonCopyable {
public:
    enum Result : zk_int32 {
        kSuccess = 0,
        kBadArgument = -2,      // null block, name or cursor; wrong magic; a block that fails the checks;
                                // a current header refused by the conversion mode
        kOutOfRange = -3,       // index or id out of range; no entries
        kDetached = -4,         // no header attached
        kNoIds = -5,            // format bit 0x40 clear
        kNotFound = -12,        // no entry with that name or id
        kFlaggedRefused = -14,  // order byte A or B set and flagged headers not accepted; variant mismatch
    };

    // View flags.
    enum Flag : zk_uint32 {
        kIndexAttached = 0x01,
        kIndexOwned = 0x02,
        kExistsWideAnswer = 0x04,
        kExistsNarrowAnswer = 0x08,
        kExistsWideValid = 0x10,
        kExistsNarrowValid = 0x20,
    };

    // Detached.
    ZKBinder3Header();
    // Attaches the block when Open would; otherwise stays detached, silently. With options a
    // legacy header is converted in place first.
    ZKBinder3Header(const void* header, zk_size_t blockSize, bool acceptFlagged);
    ZKBinder3Header(void* header, zk_size_t blockSize, bool acceptFlagged, const ZKBinder3ConversionOptions* options);
    // Frees an owned index and releases the query cache.
    ~ZKBinder3Header();

    // Null block -2. With a cache allocator a new query cache replaces the old one. Then checks
    // the magic ("BND3"/"BHF3", -2), runs the conversion when options are given (its result is
    // returned unchanged), refuses order bytes A/B unless accepted (-14) and checks the bounds
    // (-2). Success attaches the block (last hit 0) and answers 0; a refusal leaves the view
    // detached. The cache flags are left as they were.
    zk_int32 Open(const void* header, zk_size_t blockSize, bool acceptFlagged, ZKKR::ZKAllocator* cacheAllocator);
    zk_int32 Open(void* header, zk_size_t blockSize, bool acceptFlagged, const ZKBinder3ConversionOptions* options,
                  ZKKR::ZKAllocator* cacheAllocator);
    // Frees an owned index, detaches the header, releases the query cache.
    void Close();

    // The legacy conversion alone, in place. 0, -2 (a current header under a mode other than 1, a
    // block too short or whose records do not fit) or -14 (variant mismatch); a refused block is
    // left unchanged.
    static zk_int32 ConvertLegacyHeader(void* header, zk_size_t blockSize, const ZKBinder3ConversionOptions& options);

    // With an image: attaches it without owning it; its length is the image's size word, or the
    // given size. Without: builds the index of the attached header on the system heap (owned).
    // False when detached, when the build fails, or when the image is not a BND3 index.
    bool SetIndex(const void* image);
    bool SetIndex(const void* image, zk_size_t size);
    // Reads the whole file as the index (owned, system heap). False, with no index attached, when
    // the file cannot be read whole or is not a well-formed BND3 index image.
    bool LoadIndexFile(const zk_wchar* path);
    bool HasIndex() const { return m_index != nullptr; }
    const zk_uint8* GetIndexImage() const { return m_index; }

    const void* GetHeader() const { return m_header; }
    bool IsAttached() const { return m_header != nullptr; }
    zk_size_t GetBlockSize() const { return m_header != nullptr ? m_blockSize : 0; }
    zk_uint32 GetEntryCount() const;
    const zk_uint8* GetVersion() const;
    zk_uint8 GetFormat() const;
    zk_uint8 GetNameEncoding() const;
    bool IsOrderByteASet() const;
    bool IsOrderByteBSet() const;
    bool AreOrderBytesClear() const;
    zk_uint32 GetWord14() const;
    bool HasIds() const;
    bool HasNames() const;
    bool HasLongOffsets() const;
    bool HasUncompressedSizes() const;
    zk_uint32 GetNameKind() const;
    zk_uint32 GetIndexSize() const { return m_indexSize; }
    zk_uint32 GetFlags() const;

    zk_int32 GetEntryByIndex(zk_uint32 index, ZKBinder3Entry* entry) const;
    zk_int32 GetEntryById(zk_uint32 id, ZKBinder3Entry* entry) const;
    zk_int32 GetEntryByName(const char* name, ZKBinder3Entry* entry) const;
    zk_int32 GetEntryByName(const zk_wchar* name, ZKBinder3Entry* entry) const;
    // Some entry name begins with the name (through the index: the index has that directory).
    bool IsDirectory(const char* name) const;
    bool IsDirectory(const zk_wchar* name) const;
    // The name's last component (after its last "\") has no ".".
    bool IsDirectoryName(const char* name) const;
    bool IsDirectoryName(const zk_wchar* name) const;
    // A directory name: IsDirectory. A file name: found and its record has entry flag 0x40.
    bool Exists(const char* name) const;
    bool Exists(const zk_wchar* name) const;
    // Name kind 3 and record 0's name begins with "\".
    bool NamesAreRooted() const;

    // A listing handle of the directory in the index; 0 when it has no such directory,
    // 0xFFFFFFFF when no index is attached.
    zk_uint32 FindDirectory(const zk_wchar* path) const;
    // Advances a listing handle and writes the next name (files, then subdirectories with a
    // trailing "\"); false with an empty name at the end or for handles 0 and 0xFFFFFFFF.
    bool GetNextName(zk_uint32& handle, ZKTX::ZKWString& name) const;

    // The header size of a BND3 file on a stream at position 0: the file's size for a "BHF3"
    // header file, else the data offset of record 0 (low 32 bits). 0 when it cannot be told. The
    // stream is left at 0.
    static zk_uint32 GetBinder3HeaderSize(ZKSeekableInputStream* stream);

private:
    const zk_uint8* Bytes() const { return static_cast<const zk_uint8*>(m_header); }
    // Only 0 and 1 are written; other values are taken as UTF-16 throughout (open checks, look-ups,
    // index), so the two look-up forms never hand a name back and forth.
    bool IsWide() const { return GetNameEncoding() != 0; }
    static zk_int32 CheckBlock(const zk_uint8* block, zk_size_t blockSize, bool acceptFlagged);
    zk_int32 AttachChecked(const void* header, zk_size_t blockSize, bool acceptFlagged);
    void FreeIndex();
    void AdoptIndex(zk_uint8* image, zk_uint32 size, bool owned);
    zk_int32 FindByIndex(const ZKTX::ZKWString& name, ZKBinder3Entry* entry) const;
    zk_int64 ScanNames(const ZKTX::ZKWString& text, bool prefix) const;
    zk_int64 ScanNames(const ZKTX::ZKString& text, bool prefix) const;
    bool IndexHasDirectory(const ZKTX::ZKWString& name) const;
    // Exists without the cache, in the name's own width.
    template <class Char>
    bool ExistsUncached(const Char* name) const;
    bool CachedAnswer(zk_uint32 validBit, const char* narrow, const zk_wchar* wide, bool& answer) const;
    void StoreAnswer(zk_uint32 validBit, const char* narrow, const zk_wchar* wide, bool answer) const;

    const void* m_header;
    zk_uint8* m_index;
    zk_uint32 m_indexSize;
    mutable zk_uint32 m_flags;    // cache bits under the cache's mutex
    mutable zk_uint32 m_lastHit;  // any value is a valid starting point; relaxed stores
    ZKKR::ZKSharedPtr<Binder3QueryCache> m_queryCache;
    zk_size_t m_blockSize;
};

}  // namespace ZKIO
