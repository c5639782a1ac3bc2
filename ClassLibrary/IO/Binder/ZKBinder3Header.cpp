/*
 * Presents a BND3 or BHF3 header block in memory as a read-only view and answers questions about
 * its entries by index, id or name. Open first rewrites a legacy block in place if asked, then
 * CheckBlock proves that the record table and names fit, and the getters read straight from the
 * caller's block from then on. Name look-ups use an index image when one is attached and otherwise
 * scan the records. Exists sits on top of them and, when Open was given an allocator, remembers
 * answers in a query cache under a mutex. The block is not copied, so it must outlive the view,
 * and Close drops the index, the block and the cache.
 */
#include "ClassLibrary/IO/Binder/ZKBinder3Header.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Binder/ZKBinder3IndexBuilder.h"
#include "ClassLibrary/IO/Binder/ZKBinderHeaderCommon.h"
#include "ClassLibrary/IO/Binder/ZKBinderIndex.h"
#include "ClassLibrary/IO/Binder/ZKBinderIndexBuilder.h"
#include "ClassLibrary/IO/Binder/ZKBinderNameFold.h"
#include "ClassLibrary/IO/FileHandle.h"
#include "ClassLibrary/IO/ZKFileInputStream.h"
#include "ClassLibrary/IO/ZKInputStream.h"
#include "ClassLibrary/IO/ZKMemoryOutputStream.h"
#include "ClassLibrary/IO/ZKReader.h"

namespace ZKIO {

using ZKUT::LoadLittleEndian16;
using ZKUT::LoadLittleEndian32;
namespace B3HL = ZKBinder3HeaderLayout;
namespace B3HC = ZKBinderHeaderCommon;

namespace ZKBinder3HeaderDetail {

// Long enough for the fixed header and starting with either magic.
bool HasFixedHeader(const void* block, zk_size_t size) {
    // The size test comes first so that the magic is compared only when the block is long enough
    // to hold it.
    return size >= B3HL::kHeaderSize && (std::memcmp(block, "BND3", 4) == 0 || std::memcmp(block, "BHF3", 4) == 0);
}

// The last component (after the last "\") has no ".".
template <class Char>
bool LastComponentHasNoDot(const Char* name) {
    // The flag is reset at each backslash, so only the last component counts: "a.b\c" gives true
    // because the dot belongs to "a.b", and "dir\f.txt" gives false. An empty name and a name
    // ending in a backslash also give true.
    bool dot = false;
    for (const Char* p = name; *p != 0; ++p) {
        if (*p == '\\') dot = false;
        else if (*p == '.') dot = true;
    }
    return !dot;
}

// Current bit -> legacy bit: the legacy layout numbers the same fields in another order.
constexpr zk_uint8 kLegacyFormatBits[][2] = {{0x40, 0x02}, {0x10, 0x04}, {0x20, 0x08},
                                             {0x08, 0x10}, {0x04, 0x20}, {0x02, 0x40}};
// These pairs permute all eight bits, so no entry flag is lost. The format table above has no pair
// for legacy bit 0x01, which ConvertLegacyHeader tests as a mark before the translation drops it.
constexpr zk_uint8 kLegacyEntryBits[][2] = {{0x80, 0x01}, {0x40, 0x02}, {0x01, 0x04}, {0x02, 0x08},
                                            {0x04, 0x10}, {0x08, 0x20}, {0x10, 0x40}, {0x20, 0x80}};

// Builds the new byte from zero, so a bit without a pair disappears. With the format table, legacy
// 0x06 has bits 0x02 and 0x04 and becomes 0x40 | 0x10 = 0x50.
template <size_t N>
zk_uint8 FromLegacy(zk_uint8 legacy, const zk_uint8 (&pairs)[N][2]) {
    zk_uint8 current = 0;
    for (const auto& pair : pairs)
        if (legacy & pair[1]) current |= pair[0];
    return current;
}

}  // namespace ZKBinder3HeaderDetail

// The mutex is created by hand, so the destructor has to destroy it; the cache must not go away
// while another thread is still asking the view.
Binder3QueryCache::Binder3QueryCache(ZKKR::ZKAllocator* allocator) : existsWide(allocator), existsNarrow(allocator) {
    mutex.Create();
}

Binder3QueryCache::~Binder3QueryCache() { mutex.Destroy(); }

// Starts detached: with no header the count and format getters answer 0 and the look-ups answer
// kDetached.
ZKBinder3Header::ZKBinder3Header()
    : m_header(nullptr),
      m_index(nullptr),
      m_indexSize(0),
      m_flags(0),
      m_lastHit(0),
      m_queryCache(nullptr, GetSystemHeapAllocator()),
      m_blockSize(0) {}

// The result of Open is dropped here and in the next constructor, so a refused block shows only as
// a detached view. Neither passes a cache allocator, so Exists works uncached until a later Open
// supplies one.
ZKBinder3Header::ZKBinder3Header(const void* header, zk_size_t blockSize, bool acceptFlagged) : ZKBinder3Header() {
    Open(header, blockSize, acceptFlagged, nullptr);
}

ZKBinder3Header::ZKBinder3Header(void* header, zk_size_t blockSize, bool acceptFlagged,
                                 const ZKBinder3ConversionOptions* options)
    : ZKBinder3Header() {
    Open(header, blockSize, acceptFlagged, options, nullptr);
}

ZKBinder3Header::~ZKBinder3Header() { Close(); }

// The tests build on each other: the fixed header must be there before its fields are read, and
// the table must fit before the names its records point to are followed. The block is only read.
zk_int32 ZKBinder3Header::CheckBlock(const zk_uint8* block, zk_size_t blockSize, bool acceptFlagged) {
    if (!ZKBinder3HeaderDetail::HasFixedHeader(block, blockSize)) return kBadArgument;
    if (!acceptFlagged && (block[B3HL::kOrderByteAOffset] != 0 || block[B3HL::kOrderByteBOffset] != 0))
        return kFlaggedRefused;
    // Held in 64 bits so that the table size below cannot wrap. Even a count of 0xFFFFFFFF gives a
    // true product, which then fails against blockSize.
    const zk_uint64 count = LoadLittleEndian32(block + B3HL::kEntryCountOffset);
    const zk_uint8 format = block[B3HL::kFormatOffset];
    if (B3HL::kHeaderSize + count * ZKBinder3Layout::RecordSize(format) > blockSize) return kBadArgument;
    if ((format & ZKBinder3Layout::kFormatNames) == 0) return kSuccess;
    // Every name lies inside the block and is terminated there.
    const bool wide = block[B3HL::kNameEncodingOffset] != 0;
    return B3HC::NamesTerminated<ZKBinder3Entry>(block, blockSize, count, wide) ? kSuccess : kBadArgument;
}

// Stores the pointer only after CheckBlock has passed, which is why the getters can read the block
// with no bounds tests beyond the null and index checks.
zk_int32 ZKBinder3Header::AttachChecked(const void* header, zk_size_t blockSize, bool acceptFlagged) {
    const zk_int32 result = CheckBlock(static_cast<const zk_uint8*>(header), blockSize, acceptFlagged);
    if (result != kSuccess) {
        m_header = nullptr;
        m_blockSize = 0;
        return result;
    }
    m_header = header;
    m_blockSize = blockSize;
    // The remembered hit is a record number of the previous block and may lie past the end of this
    // one.
    m_lastHit = 0;
    return kSuccess;
}

// Rewrites the format byte, the order bytes and each record's flag byte of a legacy block in
// place, so the memory must be writable. Mode 0 does nothing; mode 1 lets a block already in the
// current layout through, and other modes refuse it.
zk_int32 ZKBinder3Header::ConvertLegacyHeader(void* header, zk_size_t blockSize,
                                              const ZKBinder3ConversionOptions& options) {
    if (options.mode == 0) return kSuccess;
    if (header == nullptr || blockSize < B3HL::kHeaderSize) return kBadArgument;
    zk_uint8* block = static_cast<zk_uint8*>(header);
    // A legacy block is recognised by all six of these fields being zero; a single nonzero one
    // marks the block as current.
    const bool current = block[B3HL::kOrderByteAOffset] != 0 || block[B3HL::kOrderByteBOffset] != 0 ||
                         block[B3HL::kNameEncodingOffset] != 0 || LoadLittleEndian32(block + B3HL::kWord14Offset) != 0 ||
                         LoadLittleEndian32(block + B3HL::kWord18Offset) != 0 ||
                         LoadLittleEndian32(block + B3HL::kWord1COffset) != 0;
    if (current) return options.mode == 1 ? kSuccess : kBadArgument;
    const zk_uint8 legacyFormat = block[B3HL::kFormatOffset];
    // The mark must agree with the caller's variant: variant 0 needs legacy bit 0x01 set, any
    // other variant needs it clear.
    const bool marked = (legacyFormat & 0x01) != 0;
    if (marked != (options.variant == 0)) return kFlaggedRefused;
    const zk_uint8 format = ZKBinder3HeaderDetail::FromLegacy(legacyFormat, ZKBinder3HeaderDetail::kLegacyFormatBits);
    const zk_uint64 count = LoadLittleEndian32(block + B3HL::kEntryCountOffset);
    // The record size depends on the translated format bits; computing it from the legacy byte
    // would give a wrong stride and the loop below would alter the wrong bytes.
    const zk_uint32 recordSize = ZKBinder3Layout::RecordSize(format);
    // A table that would not fit is refused before anything is rewritten.
    if (B3HL::kHeaderSize + count * recordSize > blockSize) return kBadArgument;
    block[B3HL::kFormatOffset] = format;
    // Variant 0 leaves both order bytes at 1, so CheckBlock then accepts the block only if the
    // caller also passed acceptFlagged.
    const zk_uint8 order = options.variant == 0 ? 1 : 0;
    block[B3HL::kOrderByteAOffset] = order;
    block[B3HL::kOrderByteBOffset] = order;
    block[B3HL::kNameEncodingOffset] = 0;
    ZKUT::StoreLittleEndian32(block + B3HL::kWord14Offset, 0);
    for (zk_uint64 i = 0; i < count; ++i) {
        // The flags are the first byte of a record, so the rest of each record stays untouched.
        zk_uint8* flags = block + B3HL::kHeaderSize + i * recordSize;
        *flags = ZKBinder3HeaderDetail::FromLegacy(*flags, ZKBinder3HeaderDetail::kLegacyEntryBits);
    }
    return kSuccess;
}

zk_int32 ZKBinder3Header::Open(const void* header, zk_size_t blockSize, bool acceptFlagged,
                               ZKKR::ZKAllocator* cacheAllocator) {
    // Casting const away is sound because ConvertLegacyHeader, the one step that writes to the
    // block, runs only when options are given, and none are passed here.
    return Open(const_cast<void*>(header), blockSize, acceptFlagged, nullptr, cacheAllocator);
}

zk_int32 ZKBinder3Header::Open(void* header, zk_size_t blockSize, bool acceptFlagged,
                               const ZKBinder3ConversionOptions* options, ZKKR::ZKAllocator* cacheAllocator) {
    if (header == nullptr) return kBadArgument;
    if (cacheAllocator != nullptr) B3HC::RenewQueryCache(m_queryCache, cacheAllocator);
    if (!ZKBinder3HeaderDetail::HasFixedHeader(header, blockSize)) {
        m_header = nullptr;
        return kBadArgument;
    }
    if (options != nullptr) {
        // Conversion has to precede AttachChecked, which reads the format and order bytes in their
        // current meaning.
        const zk_int32 converted = ConvertLegacyHeader(header, blockSize, *options);
        if (converted != kSuccess) {
            m_header = nullptr;
            return converted;
        }
    }
    return AttachChecked(header, blockSize, acceptFlagged);
}

// Deletes the image only if the view owns it; one handed in through SetIndex stays with its
// caller. Clearing the pointer and both flags lets this run again without a second delete.
void ZKBinder3Header::FreeIndex() {
    if (m_index != nullptr && (m_flags & kIndexOwned) != 0) ZKKR::HeapDelete(m_index, GetSystemHeapAllocator());
    m_index = nullptr;
    m_indexSize = 0;
    m_flags &= ~(kIndexAttached | kIndexOwned);
}

// The destructor calls this as well, so it also runs on a view that is already closed.
void ZKBinder3Header::Close() {
    FreeIndex();
    m_header = nullptr;
    m_blockSize = 0;
    m_queryCache.Release();
}

// Any previous index is released first. An owned image must come from the system heap, because
// FreeIndex deletes it there.
void ZKBinder3Header::AdoptIndex(zk_uint8* image, zk_uint32 size, bool owned) {
    FreeIndex();
    m_index = image;
    m_indexSize = size;
    m_flags |= kIndexAttached;
    if (owned) m_flags |= kIndexOwned;
}

// Null asks for an index to be built from the header. Otherwise the image's size is taken from the
// 32-bit field at byte 12, so at least 16 bytes must be readable.
bool ZKBinder3Header::SetIndex(const void* image) {
    if (image == nullptr) return SetIndex(nullptr, 0);
    return SetIndex(image, LoadLittleEndian32(static_cast<const zk_uint8*>(image) + 12));
}

// With an image, attaches it without taking ownership, so the caller keeps it alive until it is
// replaced or Close runs. With null, builds one from the attached header, which must be open, and
// owns the result. On failure the index already attached stays in use.
bool ZKBinder3Header::SetIndex(const void* image, zk_size_t size) {
    if (image != nullptr) {
        const ZKBinderIndex index(image, size);
        if (!index.IsValid() || !index.HasWideNames()) return false;
        AdoptIndex(static_cast<zk_uint8*>(const_cast<void*>(image)), static_cast<zk_uint32>(size), false);
        return true;
    }
    if (m_header == nullptr) return false;
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    ZKBinderIndexDirectory root(heap);
    // The size is computed from the finished tree before allocating, so the buffer and the output
    // stream over it have exactly the length the image needs.
    zk_uint32 imageSize = 0;
    if (!ZKBinder3IndexBuilder(heap).BuildTree(root, m_header, m_blockSize, true, nullptr) ||
        !ZKBinderIndexImage::ComputeImageSize(root, ZKBinderIndexForm::kBinder3, imageSize))
        return false;
    zk_uint8* built = static_cast<zk_uint8*>(ZKKR::HeapNew(imageSize, 8, heap));
    if (built == nullptr) return false;
    std::memset(built, 0, imageSize);
    bool written;
    {
        // The inner scope ends the stream before the buffer under it is either deleted or adopted.
        ZKMemoryOutputStream stream(built, imageSize);
        written = ZKBinderIndexImage::WriteImage(&stream, root, ZKBinderIndexForm::kBinder3, kLittleEndian);
    }
    if (!written) {
        ZKKR::HeapDelete(built, heap);
        return false;
    }
    AdoptIndex(built, imageSize, true);
    return true;
}

// Reads a whole index file into an owned image. The present index is replaced only at the end, so
// a failed load leaves it as it was.
bool ZKBinder3Header::LoadIndexFile(const zk_wchar* path) {
    if (path == nullptr) return false;
    ZKKR::ZKAllocator* heap = GetSystemHeapAllocator();
    FileHandle handle(path, heap);
    ZKFileInputStream stream;
    if (!stream.Open(&handle, false)) return false;
    const zk_uint64 size = handle.GetSize();
    // The lower bound guarantees that the size field at byte 12 can be read; the upper one keeps
    // the later casts to 32 bits exact.
    if (size < ZKBinderIndexLayout::kImageHeaderSize || size > 0x7FFFFFFFu) return false;
    zk_uint8* image = static_cast<zk_uint8*>(ZKKR::HeapNew(static_cast<zk_size_t>(size), 8, heap));
    if (image == nullptr) return false;
    const bool read = B3HC::ReadExactly(stream, image, static_cast<zk_uint32>(size));
    stream.Close();
    // An image from disk is used only when it is a BND3 index whose recorded size is the file's.
    const ZKBinderIndex index(image, static_cast<zk_size_t>(size));
    // The read result is tested first, so the image's contents are judged only when the buffer was
    // filled completely.
    if (!read || !index.IsValid() || !index.HasWideNames() || LoadLittleEndian32(image + 12) != size) {
        ZKKR::HeapDelete(image, heap);
        return false;
    }
    AdoptIndex(image, static_cast<zk_uint32>(size), true);
    return true;
}

zk_uint32 ZKBinder3Header::GetEntryCount() const {
    return m_header != nullptr ? LoadLittleEndian32(Bytes() + B3HL::kEntryCountOffset) : 0;
}
// Points into the attached block, so the pointer is good only as long as that memory is.
const zk_uint8* ZKBinder3Header::GetVersion() const { return m_header != nullptr ? Bytes() + B3HL::kVersionOffset : nullptr; }
zk_uint8 ZKBinder3Header::GetFormat() const { return m_header != nullptr ? Bytes()[B3HL::kFormatOffset] : 0; }
zk_uint8 ZKBinder3Header::GetNameEncoding() const { return m_header != nullptr ? Bytes()[B3HL::kNameEncodingOffset] : 0; }
bool ZKBinder3Header::IsOrderByteASet() const { return m_header != nullptr && Bytes()[B3HL::kOrderByteAOffset] == 1; }
bool ZKBinder3Header::IsOrderByteBSet() const { return m_header != nullptr && Bytes()[B3HL::kOrderByteBOffset] == 1; }
bool ZKBinder3Header::AreOrderBytesClear() const {
    return m_header != nullptr && Bytes()[B3HL::kOrderByteAOffset] == 0 && Bytes()[B3HL::kOrderByteBOffset] == 0;
}
zk_uint32 ZKBinder3Header::GetWord14() const {
    return m_header != nullptr ? LoadLittleEndian32(Bytes() + B3HL::kWord14Offset) : 0;
}
bool ZKBinder3Header::HasIds() const { return (GetFormat() & ZKBinder3Layout::kFormatIds) != 0; }
bool ZKBinder3Header::HasNames() const { return (GetFormat() & ZKBinder3Layout::kFormatNames) != 0; }
bool ZKBinder3Header::HasLongOffsets() const { return (GetFormat() & ZKBinder3Layout::kFormatLongOffsets) != 0; }
bool ZKBinder3Header::HasUncompressedSizes() const {
    return (GetFormat() & ZKBinder3Layout::kFormatUncompressedSizes) != 0;
}
// Takes bits 4 and 5 of the format byte as a number from 0 to 3: 0x10 gives 1, 0x20 gives 2 and
// 0x30 gives 3.
zk_uint32 ZKBinder3Header::GetNameKind() const { return (GetFormat() >> 4) & 3u; }

// The cache's valid and answer bits live in m_flags too and change inside const look-ups, so the
// flags are read under the cache's mutex when there is one.
zk_uint32 ZKBinder3Header::GetFlags() const {
    Binder3QueryCache* cache = m_queryCache.Get();
    if (cache == nullptr) return m_flags;
    ZKKR::ScopedLock lock(cache->mutex);
    return m_flags;
}

// The entry is set only on success; with any error code it keeps what it held before.
zk_int32 ZKBinder3Header::GetEntryByIndex(zk_uint32 index, ZKBinder3Entry* entry) const {
    if (m_header == nullptr) return kDetached;
    if (entry == nullptr) return kBadArgument;
    if (index >= GetEntryCount()) return kOutOfRange;
    entry->Set(m_header, index);
    return kSuccess;
}

// Binary search that relies on ids ascending through the table. An id outside the first and last
// one gives kOutOfRange, a gap between them kNotFound: with ids 10, 20 and 30, asking for 5 gives
// the former and 15 the latter.
zk_int32 ZKBinder3Header::GetEntryById(zk_uint32 id, ZKBinder3Entry* entry) const {
    if (m_header == nullptr) return kDetached;
    if (entry == nullptr) return kBadArgument;
    const zk_uint32 count = GetEntryCount();
    if (count == 0) return kOutOfRange;
    if (!HasIds()) return kNoIds;
    ZKBinder3Entry cursor(m_header, 0);
    auto idAt = [&](zk_int64 index) {
        cursor.Set(m_header, static_cast<zk_uint32>(index));
        return cursor.GetId();
    };
    // The count has been tested for zero by now, so records 0 and count - 1 both exist.
    if (id < idAt(0) || id > idAt(count - 1)) return kOutOfRange;
    // Halve until at most 21 records are left, then scan them. Signed bounds: unsorted ids may
    // close the window, which ends the search.
    zk_int64 lo = 0;
    zk_int64 hi = static_cast<zk_int64>(count) - 1;
    // With 100 records and an id near the end, the window goes from 0..99 to 50..99, 75..99 and
    // 88..99, and the last 12 records are scanned.
    while (hi - lo > 20) {
        const zk_int64 mid = (lo + hi) / 2;
        const zk_uint32 at = idAt(mid);
        if (at == id) {
            entry->Set(m_header, static_cast<zk_uint32>(mid));
            return kSuccess;
        }
        if (id < at)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    for (zk_int64 i = lo; i <= hi; ++i) {
        if (idAt(i) == id) {
            entry->Set(m_header, static_cast<zk_uint32>(i));
            return kSuccess;
        }
    }
    return kNotFound;
}

// Returns the record number of a match or a negative value. Both overloads share m_lastHit, and
// with prefix set a name needs only to begin with the text, which is how IsDirectory finds a
// directory through the files below it.
zk_int64 ZKBinder3Header::ScanNames(const ZKTX::ZKWString& text, bool prefix) const {
    return B3HC::ScanFromLastHit<ZKBinder3Entry>(m_header, HasNames(), GetEntryCount(), m_lastHit,
                                                 [&](const ZKBinder3Entry& entry) {
                                                     return B3HC::WideNameMatches(entry.GetWideName(), text, prefix);
                                                 });
}

zk_int64 ZKBinder3Header::ScanNames(const ZKTX::ZKString& text, bool prefix) const {
    return B3HC::ScanFromLastHit<ZKBinder3Entry>(m_header, HasNames(), GetEntryCount(), m_lastHit,
                                                 [&](const ZKBinder3Entry& entry) {
                                                     return B3HC::NarrowNameMatches(entry.GetNarrowName(), text, prefix);
                                                 });
}

// Index images hold wide names, so callers widen a narrow name first, whatever the header's own
// encoding is.
zk_int32 ZKBinder3Header::FindByIndex(const ZKTX::ZKWString& name, ZKBinder3Entry* entry) const {
    zk_uint32 found = 0;
    if (!B3HC::IndexFindFile(m_index, m_indexSize, name.c_str(), found)) return kNotFound;
    // An index from disk may name records the header does not have.
    return GetEntryByIndex(found, entry) == kSuccess ? kSuccess : kNotFound;
}

// A name in the other encoding is converted and passed to the other overload. Both test the same
// IsWide, so the call changes over at most once and cannot bounce back.
zk_int32 ZKBinder3Header::GetEntryByName(const char* name, ZKBinder3Entry* entry) const {
    if (m_header == nullptr) return kDetached;
    if (name == nullptr || entry == nullptr) return kBadArgument;
    if (IsWide()) return GetEntryByName(B3HC::ToWide(name).c_str(), entry);
    if (m_index != nullptr) return FindByIndex(B3HC::ToWide(name), entry);
    ZKTX::ZKString text(ZKTX::GetStringSystemAllocator());
    text.assign(name);
    const zk_int64 k = ScanNames(text, false);
    if (k < 0) return kNotFound;
    entry->Set(m_header, static_cast<zk_uint32>(k));
    return kSuccess;
}

zk_int32 ZKBinder3Header::GetEntryByName(const zk_wchar* name, ZKBinder3Entry* entry) const {
    if (m_header == nullptr) return kDetached;
    if (name == nullptr || entry == nullptr) return kBadArgument;
    // On a narrow header this comes before the index test, so the name is narrowed here and
    // widened again by the narrow overload for the index look-up.
    if (!IsWide()) return GetEntryByName(B3HC::ToNarrow(name).c_str(), entry);
    ZKTX::ZKWString text(ZKTX::GetStringSystemAllocator());
    text.assign(name);
    if (m_index != nullptr) return FindByIndex(text, entry);
    const zk_int64 k = ScanNames(text, false);
    if (k < 0) return kNotFound;
    entry->Set(m_header, static_cast<zk_uint32>(k));
    return kSuccess;
}

// Judges the spelling alone and never looks at the entries, so it works on a detached view and
// says nothing about whether the directory exists.
bool ZKBinder3Header::IsDirectoryName(const char* name) const {
    if (name == nullptr) return false;
    return ZKBinder3HeaderDetail::LastComponentHasNoDot(name);
}

bool ZKBinder3Header::IsDirectoryName(const zk_wchar* name) const {
    if (name == nullptr) return false;
    return ZKBinder3HeaderDetail::LastComponentHasNoDot(name);
}

bool ZKBinder3Header::IndexHasDirectory(const ZKTX::ZKWString& name) const {
    return B3HC::IndexHasDirectory(m_index, m_indexSize, name.c_str());
}

// With an index the directory is looked up there; without one it exists if some entry name starts
// with the text.
bool ZKBinder3Header::IsDirectory(const char* name) const {
    if (m_header == nullptr || name == nullptr) return false;
    if (m_index != nullptr) return IndexHasDirectory(B3HC::ToWide(name));
    if (IsWide()) return IsDirectory(B3HC::ToWide(name).c_str());
    ZKTX::ZKString text(ZKTX::GetStringSystemAllocator());
    text.assign(name);
    // One trailing dot is removed, so "dir." is searched as "dir". The empty test keeps pop_back
    // away from an empty string.
    if (!text.empty() && text.rfind('.') == text.size() - 1) text.pop_back();
    return ScanNames(text, true) >= 0;
}

bool ZKBinder3Header::IsDirectory(const zk_wchar* name) const {
    if (m_header == nullptr || name == nullptr) return false;
    ZKTX::ZKWString text(ZKTX::GetStringSystemAllocator());
    text.assign(name);
    if (m_index != nullptr) return IndexHasDirectory(text);
    if (!IsWide()) return IsDirectory(B3HC::ToNarrow(name).c_str());
    if (!text.empty() && text.rfind(u'.') == text.size() - 1) text.pop_back();
    return ScanNames(text, true) >= 0;
}

// Exactly one of narrow and wide is non-null and picks the remembered name to compare. The answer
// bit lies two places below the valid bit, so a valid bit of 0x10 would pair with 0x04; new flags
// must keep that spacing. False means nothing usable is cached, and answer is then not to be used.
bool ZKBinder3Header::CachedAnswer(zk_uint32 validBit, const char* narrow, const zk_wchar* wide, bool& answer) const {
    Binder3QueryCache* cache = m_queryCache.Get();
    if (cache == nullptr) return false;
    if (narrow != nullptr)
        return B3HC::CachedAnswer(cache->mutex, m_flags, validBit, validBit >> 2, cache->existsNarrow, narrow, answer);
    return B3HC::CachedAnswer(cache->mutex, m_flags, validBit, validBit >> 2, cache->existsWide, wide, answer);
}

// Must be given the same valid bit and kind of name as CachedAnswer, or the answer would be filed
// where the next question does not look.
void ZKBinder3Header::StoreAnswer(zk_uint32 validBit, const char* narrow, const zk_wchar* wide, bool answer) const {
    Binder3QueryCache* cache = m_queryCache.Get();
    if (cache == nullptr) return;
    if (narrow != nullptr)
        B3HC::StoreAnswer(cache->mutex, m_flags, validBit, validBit >> 2, cache->existsNarrow, narrow, answer);
    else
        B3HC::StoreAnswer(cache->mutex, m_flags, validBit, validBit >> 2, cache->existsWide, wide, answer);
}

// The spelling decides the kind of search: "data\maps" is tried only as a directory, "data\a.bin"
// only as a file. A file must also be marked present, so a matching record alone is not enough.
template <class Char>
bool ZKBinder3Header::ExistsUncached(const Char* name) const {
    if (IsDirectoryName(name)) return IsDirectory(name);
    ZKBinder3Entry entry;
    return GetEntryByName(name, &entry) == kSuccess && entry.IsPresent();
}

bool ZKBinder3Header::Exists(const char* name) const {
    if (m_header == nullptr || name == nullptr) return false;
    bool answer = false;
    if (CachedAnswer(kExistsNarrowValid, name, nullptr, answer)) return answer;
    // On a wide header the question goes through the wide overload, which has a cache slot of its
    // own, so one miss can fill both the narrow and the wide slot.
    answer = IsWide() ? Exists(B3HC::ToWide(name).c_str()) : ExistsUncached(name);
    StoreAnswer(kExistsNarrowValid, name, nullptr, answer);
    return answer;
}

bool ZKBinder3Header::Exists(const zk_wchar* name) const {
    if (m_header == nullptr || name == nullptr) return false;
    bool answer = false;
    if (CachedAnswer(kExistsWideValid, nullptr, name, answer)) return answer;
    answer = IsWide() ? ExistsUncached(name) : Exists(B3HC::ToNarrow(name).c_str());
    StoreAnswer(kExistsWideValid, nullptr, name, answer);
    return answer;
}

// Looks at the first entry alone and takes it to speak for the whole table. An empty table gives
// false, since GetEntryByIndex then fails.
bool ZKBinder3Header::NamesAreRooted() const {
    if (GetNameKind() != 3) return false;
    ZKBinder3Entry first;
    if (GetEntryByIndex(0, &first) != kSuccess) return false;
    // The wide name is loaded as two little-endian bytes, so the test does not depend on the byte
    // order of the machine.
    if (IsWide()) return LoadLittleEndian16(first.GetWideName()) == u'\\';
    return first.GetNarrowName()[0] == '\\';
}

// Starts an enumeration whose handle GetNextName then advances. Both read only the index image, so
// one must be attached, and a handle has no meaning for an index attached later.
zk_uint32 ZKBinder3Header::FindDirectory(const zk_wchar* path) const {
    return B3HC::IndexOpenDirectory(m_index, m_indexSize, path);
}

bool ZKBinder3Header::GetNextName(zk_uint32& handle, ZKTX::ZKWString& name) const {
    return B3HC::IndexNextName(m_index, m_indexSize, handle, name);
}

// Tells how many leading bytes of a stream to load for a view: the whole file for a BHF3 header
// file, else the data offset of record 0, so an offset of 0x400 gives 1024. The stream must stand
// at its start on entry, because the first read precedes any seek. Zero means failure.
zk_uint32 ZKBinder3Header::GetBinder3HeaderSize(ZKSeekableInputStream* stream) {
    if (stream == nullptr) return 0;
    // The fixed header and one record of the largest size fit on the stack.
    zk_uint8 head[B3HL::kHeaderSize + 32];
    if (!B3HC::ReadExactly(*stream, head, B3HL::kHeaderSize) || !stream->Seek(0, kSeekBegin)) return 0;
    // The three letters are compared without regard to case, unlike the exact magic that Open
    // demands later.
    const bool headerFile = ZKBinderNameFold::FoldNarrow(static_cast<char>(head[0])) == 'b' &&
                            ZKBinderNameFold::FoldNarrow(static_cast<char>(head[1])) == 'h' &&
                            ZKBinderNameFold::FoldNarrow(static_cast<char>(head[2])) == 'f' && head[3] == '3';
    if (headerFile) {
        if (!stream->Seek(0, kSeekEnd)) return 0;
        const zk_uint64 size = stream->GetPosition();
        return stream->Seek(0, kSeekBegin) ? static_cast<zk_uint32>(size) : 0;
    }
    const zk_uint32 bytes = B3HL::kHeaderSize + ZKBinder3Layout::RecordSize(head[B3HL::kFormatOffset]);
    // Reads again from the start, so the fixed header and record 0 lie together in the buffer as
    // ZKBinder3Entry expects them.
    const bool read = B3HC::ReadExactly(*stream, head, bytes);
    // The seek is evaluated first so that the stream is rewound even when the read came up short.
    if (!stream->Seek(0, kSeekBegin) || !read) return 0;
    // What a view would accept of these bytes alone (the record table and names lie further on):
    // the magic, clear order bytes and a record 0.
    if (!ZKBinder3HeaderDetail::HasFixedHeader(head, bytes) || head[B3HL::kOrderByteAOffset] != 0 ||
        head[B3HL::kOrderByteBOffset] != 0 || LoadLittleEndian32(head + B3HL::kEntryCountOffset) == 0)
        return 0;
    return ZKBinder3Entry(head, 0).GetDataOffset32();
}

}  // namespace ZKIO
