/*
 * Reads a BND4 or BHF4 header block in place and answers questions about its entries by position,
 * id or name. The constructor or Open checks the block's bounds once, and the accessors then read
 * it directly, so the block must stay alive and unchanged while it is attached. Name queries are
 * brought to the binder's own text width and normalised, then go to the path index if BuildIndex
 * made one, else to a scan over the names. Exists and IsDirectory also remember answers in an
 * optional cache guarded by its own mutex. The index and the cache are owned here; the header
 * block is not.
 */
#include "ClassLibrary/IO/Binder/ZKBinder4Header.h"

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Binder/ZKBinderHeaderCommon.h"
#include "ClassLibrary/IO/Binder/ZKBinderIndex.h"
#include "ClassLibrary/IO/Binder/ZKBinderIndexBuilder.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/IO/ZKReader.h"

namespace ZKIO {

using ZKUT::LoadLittleEndian16;
using ZKUT::LoadLittleEndian32;
using ZKUT::LoadLittleEndian64;
namespace L = ZKBinder4Layout;

namespace ZKBinder4HeaderDetail {

ZKTX::ZKWString WideOnSystemHeap() { return ZKTX::ZKWString(ZKTX::GetStringSystemAllocator()); }

// "/" becomes "\\", then one leading "\\" goes; for both text widths.
template <class String>
void Normalize(String& path) {
    // Runs before the leading separator is tested, so one test covers both spellings.
    for (auto& c : path)
        if (c == '/') c = '\\';
    // Only one separator is removed: "/menu/a.txt" becomes "menu\a.txt", while "//a" becomes "\a".
    // A lone "/" becomes the empty string, which the directory tests without an index take as the
    // root.
    if (!path.empty() && path[0] == '\\') path.erase(0, 1);
}

}  // namespace ZKBinder4HeaderDetail

using ZKBinderHeaderCommon::ToNarrow;
using ZKBinderHeaderCommon::ToWide;

// Wide and narrow spellings have separate containers for each of the two questions, all on the
// given allocator. The mutex needs an explicit Create here and a matching Destroy in the
// destructor.
BinderQueryCache::BinderQueryCache(ZKKR::ZKAllocator* allocator)
    : existsWide(allocator), existsNarrow(allocator), directoryWide(allocator), directoryNarrow(allocator) {
    mutex.Create();
}

BinderQueryCache::~BinderQueryCache() { mutex.Destroy(); }

// A detached view: no header, no index and no query cache. The accessors give zero, null or false
// in this state, and entry look-ups give kDetached.
ZKBinder4Header::ZKBinder4Header()
    : m_header(nullptr),
      m_index(nullptr),
      m_indexAllocator(nullptr),
      m_queryCache(nullptr, GetSystemHeapAllocator()),
      m_lastHit(0),
      m_cacheFlags(0),
      m_blockSize(0),
      m_indexSize(0) {}

// Delegates first, so the fields are set before the check runs. A block that fails leaves the view
// detached without telling why; callers that need the reason use Open.
ZKBinder4Header::ZKBinder4Header(const void* header, zk_size_t blockSize, bool acceptFlagged) : ZKBinder4Header() {
    if (header != nullptr && CheckBlock(static_cast<const zk_uint8*>(header), blockSize, acceptFlagged) == kSuccess) {
        m_header = header;
        m_blockSize = blockSize;
    }
}

ZKBinder4Header::~ZKBinder4Header() { Close(); }

// Proves the bounds that the unchecked reads elsewhere rely on: the fixed header, the entry
// records and the names must all lie inside the block. Loosening a test here removes the
// protection from the accessors and the name scans.
zk_int32 ZKBinder4Header::CheckBlock(const zk_uint8* block, zk_size_t blockSize, bool acceptFlagged) {
    if (blockSize < L::kHeaderSize) return kBadArgument;
    const zk_int32 signature = CheckSignature(block, blockSize, acceptFlagged);
    if (signature != kSuccess) return signature;
    // Held in 64 bits so that count * entrySize, a product of two 32-bit values, cannot wrap and
    // slip under the size test.
    const zk_uint64 count = LoadLittleEndian32(block + L::kEntryCountOffset);
    const zk_uint64 entrySize = LoadLittleEndian32(block + L::kEntrySizeOffset);
    const zk_uint64 headerSize = LoadLittleEndian32(block + L::kHeaderSizeOffset);
    const zk_uint8 format = block[L::kFormatOffset];
    // The format byte decides which fields a record has. A shorter stride would let the last
    // record's fields run past the table. An empty table has no records to read, so its stride
    // does not matter.
    if (count != 0 && entrySize < L::RecordFieldBytes(format)) return kBadArgument;
    // The table follows the fixed header: 3 records of 36 bytes need headerSize to be at least
    // kHeaderSize + 108, and headerSize itself must fit in the block.
    if (L::kHeaderSize + count * entrySize > headerSize || headerSize > blockSize) return kBadArgument;
    if ((format & L::kFormatNames) == 0 || count == 0) return kSuccess;
    // Every name lies inside the header and is terminated there.
    const bool wide = block[L::kNameEncodingOffset] != 0;
    return ZKBinderHeaderCommon::NamesTerminated<ZKBinder4Entry>(block, headerSize, count, wide) ? kSuccess
                                                                                               : kBadArgument;
}

// Needs only the leading bytes up to flag byte B, so the size must be greater than that offset. A
// block refused for its flag bytes gets its own code, so a caller can tell it from one that is no
// binder.
zk_int32 ZKBinder4Header::CheckSignature(const void* bytes, zk_size_t size, bool acceptFlagged) {
    const zk_uint8* block = static_cast<const zk_uint8*>(bytes);
    if (block == nullptr || size <= L::kFlagByteBOffset) return kBadArgument;
    if (std::memcmp(block, "BND4", 4) != 0 && std::memcmp(block, "BHF4", 4) != 0) return kBadArgument;
    if (!acceptFlagged && (block[L::kFlagByteAOffset] != 0 || block[L::kFlagByteBOffset] != 0)) return kFlaggedRefused;
    return kSuccess;
}

zk_int32 ZKBinder4Header::Open(const void* header, zk_size_t blockSize, bool acceptFlagged,
                               ZKKR::ZKAllocator* cacheAllocator) {
    // Cleared before anything can fail, so answers remembered for the earlier header are not taken
    // as valid for the next one.
    m_cacheFlags = 0;
    // A null header leaves the view attached to what it had, whereas a block that fails the check
    // below detaches it.
    if (header == nullptr) return kBadArgument;
    // Without an allocator the present cache, or the lack of one, is kept.
    if (cacheAllocator != nullptr) ZKBinderHeaderCommon::RenewQueryCache(m_queryCache, cacheAllocator);
    const zk_int32 result = CheckBlock(static_cast<const zk_uint8*>(header), blockSize, acceptFlagged);
    if (result != kSuccess) {
        m_header = nullptr;
        return result;
    }
    // Only the pointer is kept; the caller still owns the block.
    m_header = header;
    m_blockSize = blockSize;
    m_lastHit = 0;
    return kSuccess;
}

// Frees what the view owns but keeps the header attached, so look-ups still work afterwards by
// scanning names, without remembered answers. Calling it twice is harmless, since the index
// pointer is cleared; the destructor relies on that after a Detach.
void ZKBinder4Header::Close() {
    if (m_index != nullptr) {
        ZKKR::HeapDelete(m_index, m_indexAllocator);
        m_index = nullptr;
        m_indexSize = 0;
    }
    m_queryCache.Release();
}

// Close comes first to free the index and cache; the rest returns the view to its constructed
// state, so later queries report a detached view.
void ZKBinder4Header::Detach() {
    Close();
    m_header = nullptr;
    m_blockSize = 0;
    m_lastHit = 0;
    m_cacheFlags = 0;
}

// Builds the new image completely before touching the old one, so a failure at any step returns
// false and leaves the current index in use. A null allocator means the system heap. The allocator
// must outlive the index, because it is needed again to free it.
bool ZKBinder4Header::BuildIndex(ZKKR::ZKAllocator* allocator) {
    if (m_header == nullptr) return false;
    if (allocator == nullptr) allocator = GetSystemHeapAllocator();
    // One tree serves both the size and the image.
    ZKBinderIndexDirectory root(allocator);
    zk_uint32 size = 0;
    if (!ZKBinder4IndexBuilder(allocator).BuildTree(root, m_header, m_blockSize, false) ||
        !ZKBinderIndexImage::ComputeImageSize(root, ZKBinderIndexForm::kBinder4, size))
        return false;
    zk_uint8* image = static_cast<zk_uint8*>(ZKKR::HeapNew(size, 8, allocator));
    if (image == nullptr) return false;
    // Bytes the writer may skip over are then zero rather than leftover heap contents.
    std::memset(image, 0, size);
    bool written;
    {
        // The scope ends the stream before the image it writes to can be freed below.
        ZKMemoryOutputStream stream(image, size);
        written = ZKBinderIndexImage::WriteImage(&stream, root, ZKBinderIndexForm::kBinder4, kLittleEndian);
    }
    if (!written) {
        ZKKR::HeapDelete(image, allocator);
        return false;
    }
    // The old image must go back to the allocator it came from, so it is freed before
    // m_indexAllocator is replaced.
    if (m_index != nullptr) ZKKR::HeapDelete(m_index, m_indexAllocator);
    m_index = image;
    m_indexAllocator = allocator;
    m_indexSize = size;
    return true;
}

// Zero when detached, so the tests built on it answer false without a null check of their own.
// Those that read other header bytes must test m_header themselves.
zk_uint8 ZKBinder4Header::Format() const { return m_header != nullptr ? Bytes()[L::kFormatOffset] : 0; }
zk_uint32 ZKBinder4Header::GetEntryCount() const {
    return m_header != nullptr ? LoadLittleEndian32(Bytes() + L::kEntryCountOffset) : 0;
}
zk_uint32 ZKBinder4Header::GetWordAt08() const {
    return m_header != nullptr ? LoadLittleEndian32(Bytes() + L::kWordAt08Offset) : 0;
}
const zk_uint8* ZKBinder4Header::GetVersion() const { return m_header != nullptr ? Bytes() + L::kVersionOffset : nullptr; }
zk_uint64 ZKBinder4Header::GetEntrySize() const {
    return m_header != nullptr ? LoadLittleEndian64(Bytes() + L::kEntrySizeOffset) : 0;
}
zk_uint64 ZKBinder4Header::GetHeaderSize() const {
    return m_header != nullptr ? LoadLittleEndian64(Bytes() + L::kHeaderSizeOffset) : 0;
}
bool ZKBinder4Header::IsUnicode() const { return m_header != nullptr && Bytes()[L::kNameEncodingOffset] != 0; }
bool ZKBinder4Header::HasIds() const { return (Format() & L::kFormatIds) != 0; }
bool ZKBinder4Header::HasNames() const { return (Format() & L::kFormatNames) != 0; }
bool ZKBinder4Header::HasLongOffsets() const { return (Format() & L::kFormatLongOffsets) != 0; }
bool ZKBinder4Header::HasUncompressedSizes() const { return (Format() & L::kFormatUncompressedSizes) != 0; }
// Bits 4 and 5 of the format byte as a number from 0 to 3: 0x74 >> 4 is 7, and masking with 3
// gives 3.
zk_uint32 ZKBinder4Header::GetNameKind() const { return (Format() >> 4) & 3u; }
bool ZKBinder4Header::HasFormatBit0() const { return (Format() & L::kFormatBit0) != 0; }
bool ZKBinder4Header::HasExtraBit0() const { return m_header != nullptr && (Bytes()[L::kExtraFlagsOffset] & 1) != 0; }
bool ZKBinder4Header::IsFlagByteASet() const { return m_header != nullptr && Bytes()[L::kFlagByteAOffset] != 0; }
bool ZKBinder4Header::IsFlagByteBSet() const { return m_header != nullptr && Bytes()[L::kFlagByteBOffset] != 0; }

// The mutex lives inside the cache, so the flags can be locked only while a cache exists.
zk_uint32 ZKBinder4Header::GetCacheFlags() const {
    BinderQueryCache* cache = m_queryCache.Get();
    if (cache == nullptr) return m_cacheFlags;
    ZKKR::ScopedLock lock(cache->mutex);
    return m_cacheFlags;
}

zk_int32 ZKBinder4Header::GetEntryByIndex(zk_uint32 index, ZKBinder4Entry* entry) const {
    if (m_header == nullptr) return kDetached;
    if (entry == nullptr) return kBadArgument;
    if (index >= GetEntryCount()) return kOutOfRange;
    entry->Set(m_header, index);
    return kSuccess;
}

// A binary search that needs ids in ascending order; it narrows the window to at most 11 entries
// and then walks them. An id outside the first and last gives kOutOfRange, a gap between them
// kNotFound. The caller's entry is written only on success. With duplicate ids, whichever one the
// search meets first is returned.
zk_int32 ZKBinder4Header::GetEntryById(zk_uint32 id, ZKBinder4Entry* entry) const {
    if (m_header == nullptr) return kDetached;
    if (entry == nullptr) return kBadArgument;
    const zk_uint32 count = GetEntryCount();
    // Must precede the range test, which reads entry 0 and entry count - 1.
    if (count == 0) return kOutOfRange;
    if (!HasIds()) return kNoIds;
    ZKBinder4Entry cursor(m_header, 0);
    auto idAt = [&](zk_int64 index) {
        cursor.Set(m_header, static_cast<zk_uint32>(index));
        return cursor.GetId();
    };
    if (id < idAt(0) || id > idAt(count - 1)) return kOutOfRange;
    // Signed bounds: with unsorted ids the window may close (hi < lo), which ends the search.
    zk_int64 hi = static_cast<zk_int64>(count) - 1;
    zk_int64 lo = 0;
    zk_int64 mid = hi / 2;
    zk_int64 found = -1;
    if (idAt(mid) == id) found = mid;
    // With 100 entries whose ids equal their indexes, looking for 78 tries 49, 74, 87 and 80. The
    // window is then 75 to 79, short enough for the walk, which finds 78.
    while (found < 0) {
        if (id < idAt(mid))
            hi = mid - 1;
        else
            lo = mid + 1;
        if (hi - lo <= 10) {
            for (zk_int64 i = lo; i <= hi; ++i) {
                if (idAt(i) == id) {
                    found = i;
                    break;
                }
            }
            if (found < 0) return kNotFound;
            break;
        }
        mid = (lo + hi) / 2;
        if (idAt(mid) == id) found = mid;
    }
    entry->Set(m_header, static_cast<zk_uint32>(found));
    return kSuccess;
}

// Gives the entry's index, or -1 when nothing matches or the binder's names are of the other
// width. With prefix set, a name that merely begins with the text is enough, which is how
// directories are found without an index.
zk_int64 ZKBinder4Header::ScanNames(const ZKTX::ZKWString& text, bool prefix) const {
    if (!IsUnicode()) return -1;
    return ZKBinderHeaderCommon::ScanFromLastHit<ZKBinder4Entry>(
        m_header, HasNames(), GetEntryCount(), m_lastHit,
        [&](const ZKBinder4Entry& entry) { return ZKBinderHeaderCommon::WideNameMatches(entry.GetWideName(), text, prefix); });
}

zk_int64 ZKBinder4Header::ScanNames(const ZKTX::ZKString& text, bool prefix) const {
    if (IsUnicode()) return -1;
    return ZKBinderHeaderCommon::ScanFromLastHit<ZKBinder4Entry>(
        m_header, HasNames(), GetEntryCount(), m_lastHit, [&](const ZKBinder4Entry& entry) {
            return ZKBinderHeaderCommon::NarrowNameMatches(entry.GetNarrowName(), text, prefix);
        });
}

// Once an index exists its answer is final: a miss does not fall back to the scan. Expects a
// normalised path, since neither way normalises it.
zk_int32 ZKBinder4Header::FindWide(const ZKTX::ZKWString& normalized, ZKBinder4Entry* entry) const {
    if (m_index != nullptr) {
        zk_uint32 found = 0;
        if (!ZKBinderHeaderCommon::IndexFindFile(m_index, m_indexSize, normalized.c_str(), found)) return kNotFound;
        return GetEntryByIndex(found, entry) == kSuccess ? kSuccess : kNotFound;
    }
    const zk_int64 k = ScanNames(normalized, false);
    if (k < 0) return kNotFound;
    entry->Set(m_header, static_cast<zk_uint32>(k));
    return kSuccess;
}

zk_int32 ZKBinder4Header::FindNarrow(const ZKTX::ZKString& normalized, ZKBinder4Entry* entry) const {
    // The index is searched with wide paths whatever the binder's own encoding, so the name is
    // widened for it.
    if (m_index != nullptr) return FindWide(ToWide(normalized.c_str()), entry);
    const zk_int64 k = ScanNames(normalized, false);
    if (k < 0) return kNotFound;
    entry->Set(m_header, static_cast<zk_uint32>(k));
    return kSuccess;
}

// The binder's encoding, not the caller's, picks the search. Normalising works on a copy, so the
// caller's string is untouched.
zk_int32 ZKBinder4Header::GetEntryByName(const char* name, ZKBinder4Entry* entry) const {
    if (m_header == nullptr) return kDetached;
    if (name == nullptr || entry == nullptr) return kBadArgument;
    if (IsUnicode()) {
        ZKTX::ZKWString wide = ToWide(name);
        NormalizePath(wide);
        return FindWide(wide, entry);
    }
    ZKTX::ZKString narrow(name);
    NormalizePath(narrow);
    return FindNarrow(narrow, entry);
}

zk_int32 ZKBinder4Header::GetEntryByName(const zk_wchar* name, ZKBinder4Entry* entry) const {
    if (m_header == nullptr) return kDetached;
    if (name == nullptr || entry == nullptr) return kBadArgument;
    // The narrow overload normalises and searches by itself. It does not come back here, because
    // it stays narrow when the binder is not Unicode.
    if (!IsUnicode()) return GetEntryByName(ToNarrow(name).c_str(), entry);
    ZKTX::ZKWString wide = ZKBinder4HeaderDetail::WideOnSystemHeap();
    wide.assign(name);
    NormalizePath(wide);
    return FindWide(wide, entry);
}

// The return value tells whether a remembered answer was found; the answer itself comes back in
// the last parameter. Exactly one of the two names is expected to be non-null, and it selects the
// container.
bool ZKBinder4Header::CachedAnswer(CacheQuery query, const char* narrow, const zk_wchar* wide, bool& answer) const {
    BinderQueryCache* cache = m_queryCache.Get();
    if (cache == nullptr) return false;
    if (narrow != nullptr)
        return ZKBinderHeaderCommon::CachedAnswer(cache->mutex, m_cacheFlags, query, query >> 4, cache->Narrow(query),
                                                  narrow, answer);
    return ZKBinderHeaderCommon::CachedAnswer(cache->mutex, m_cacheFlags, query, query >> 4, cache->Wide(query), wide,
                                              answer);
}

void ZKBinder4Header::StoreAnswer(CacheQuery query, const char* narrow, const zk_wchar* wide, bool answer) const {
    BinderQueryCache* cache = m_queryCache.Get();
    if (cache == nullptr) return;
    if (narrow != nullptr)
        ZKBinderHeaderCommon::StoreAnswer(cache->mutex, m_cacheFlags, query, query >> 4, cache->Narrow(query), narrow, answer);
    else
        ZKBinderHeaderCommon::StoreAnswer(cache->mutex, m_cacheFlags, query, query >> 4, cache->Wide(query), wide, answer);
}

bool ZKBinder4Header::IsDirectoryNormalized(const ZKTX::ZKWString& normalized) const {
    if (m_index != nullptr) return ZKBinderHeaderCommon::IndexHasDirectory(m_index, m_indexSize, normalized.c_str());
    // Without an index only the spelling decides: "menu\" counts as a directory even if no entry
    // lies under it, and "menu" does not.
    return normalized.empty() || normalized.back() == u'\\';
}

bool ZKBinder4Header::IsDirectory(const char* name) const {
    if (m_header == nullptr || name == nullptr) return false;
    bool answer = false;
    // The key is the name as the caller spelled it, before normalising, so "a/b" and "a\b" are
    // remembered separately.
    if (CachedAnswer(kDirectoryNarrow, name, nullptr, answer)) return answer;
    if (IsUnicode()) {
        answer = IsDirectory(ToWide(name).c_str());
    } else {
        ZKTX::ZKString narrow(name);
        NormalizePath(narrow);
        // The index needs a wide path. The other branch repeats the spelling rule of
        // IsDirectoryNormalized for narrow text, and the two must stay in step.
        if (m_index != nullptr)
            answer = IsDirectoryNormalized(ToWide(narrow.c_str()));
        else
            answer = narrow.empty() || narrow.back() == '\\';
    }
    StoreAnswer(kDirectoryNarrow, name, nullptr, answer);
    return answer;
}

bool ZKBinder4Header::IsDirectory(const zk_wchar* name) const {
    if (m_header == nullptr || name == nullptr) return false;
    bool answer = false;
    if (CachedAnswer(kDirectoryWide, nullptr, name, answer)) return answer;
    if (!IsUnicode()) {
        // The nested call remembers its answer under the narrow name too, so one question can fill
        // both containers.
        answer = IsDirectory(ToNarrow(name).c_str());
    } else {
        ZKTX::ZKWString wide = ZKBinder4HeaderDetail::WideOnSystemHeap();
        wide.assign(name);
        NormalizePath(wide);
        answer = IsDirectoryNormalized(wide);
    }
    StoreAnswer(kDirectoryWide, nullptr, name, answer);
    return answer;
}

// Takes the name as given and normalises a copy. The directory flag selects which kind of node
// counts in the index, or a prefix match instead of a whole-name match in the scan.
bool ZKBinder4Header::EntryExists(const ZKTX::ZKWString& name, bool directory) const {
    // The root exists even in a binder without entries, where a search would have nothing to
    // match.
    if (directory && name.empty()) return true;
    ZKTX::ZKWString normalized = name;
    NormalizePath(normalized);
    if (m_index != nullptr) {
        ZKBinderIndex index(m_index, m_indexSize);
        zk_uint32 node = 0;
        const zk_int32 found = directory ? index.FindDirectory(normalized.c_str(), node)
                                         : index.FindFile(normalized.c_str(), node);
        return found == ZKBinderIndex::kSuccess;
    }
    // A directory exists when some name begins with it; a file when some name is it.
    if (IsUnicode()) return ScanNames(normalized, directory) >= 0;
    return ScanNames(ToNarrow(normalized.c_str()), directory) >= 0;
}

bool ZKBinder4Header::Exists(const char* name) const {
    if (m_header == nullptr || name == nullptr) return false;
    bool answer = false;
    if (CachedAnswer(kExistsNarrow, name, nullptr, answer)) return answer;
    // IsDirectory settles which kind to look for. Without an index, a directory asked for without
    // its trailing "\" is therefore searched as a file.
    answer = IsUnicode() ? Exists(ToWide(name).c_str()) : EntryExists(ToWide(name), IsDirectory(name));
    StoreAnswer(kExistsNarrow, name, nullptr, answer);
    return answer;
}

bool ZKBinder4Header::Exists(const zk_wchar* name) const {
    if (m_header == nullptr || name == nullptr) return false;
    bool answer = false;
    if (CachedAnswer(kExistsWide, nullptr, name, answer)) return answer;
    if (!IsUnicode()) {
        answer = Exists(ToNarrow(name).c_str());
    } else {
        ZKTX::ZKWString wide = ZKBinder4HeaderDetail::WideOnSystemHeap();
        wide.assign(name);
        answer = EntryExists(wide, IsDirectory(name));
    }
    StoreAnswer(kExistsWide, nullptr, name, answer);
    return answer;
}

zk_uint32 ZKBinder4Header::FindDirectory(const zk_wchar* path) const {
    // The path is taken as the index spells it; the enumerator normalises it before asking.
    return ZKBinderHeaderCommon::IndexOpenDirectory(m_index, m_indexSize, path);
}

// Continues a listing begun by FindDirectory. The handle is passed by reference and the view keeps
// no listing position itself, so the caller must carry the same handle from call to call.
bool ZKBinder4Header::GetNextName(zk_uint32& handle, ZKTX::ZKWString& name) const {
    return ZKBinderHeaderCommon::IndexNextName(m_index, m_indexSize, handle, name);
}

void ZKBinder4Header::NormalizePath(ZKTX::ZKString& path) { ZKBinder4HeaderDetail::Normalize(path); }

void ZKBinder4Header::NormalizePath(ZKTX::ZKWString& path) { ZKBinder4HeaderDetail::Normalize(path); }

}  // namespace ZKIO
