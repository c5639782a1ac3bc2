// What the BND3 and BND4 header views share: names converted between the two text widths, entry
// names compared without case, the scan of the records from the last hit, the checks that every
// name is terminated inside the header, the answers cached for repeated queries, look-ups and
// listings through an attached path index, and exact reads of a stream.
#pragma once

#include <cstring>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKSyncObjects.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/IO/Binder/ZKSharedPtr.h"

namespace ZKIO {

class ZKSeekableInputStream;

namespace ZKBinderHeaderCommon {

// Shift-JIS text to UTF-16 and back, on the string system allocator.
ZKTX::ZKWString ToWide(const char* text);
ZKTX::ZKString ToNarrow(const zk_wchar* text);

// The record's name at p equals (or, prefix, begins with) text, folding case. The caller has
// checked that the name is terminated inside the block.
bool WideNameMatches(const zk_uint8* p, const ZKTX::ZKWString& text, bool prefix);
bool NarrowNameMatches(const char* p, const ZKTX::ZKString& text, bool prefix);

// Visits every record once, starting at the last hit and wrapping around; the first record that
// matches becomes the last hit. Answers its index, or -1 (always -1 when the records have no names).
template <class Entry, class Matches>
zk_int64 ScanFromLastHit(const void* header, bool hasNames, zk_uint32 count, zk_uint32& lastHit, Matches matches) {
    if (count == 0 || !hasNames) return -1;
    const zk_uint32 start = __atomic_load_n(&lastHit, __ATOMIC_RELAXED) % count;
    Entry entry;
    for (zk_uint32 i = 0; i < count; ++i) {
        const zk_uint32 k = start + i < count ? start + i : start + i - count;
        entry.Set(header, k);
        if (matches(entry)) {
            __atomic_store_n(&lastHit, k, __ATOMIC_RELAXED);
            return k;
        }
    }
    return -1;
}

// Every name of the count records (UTF-16LE when wide) starts before limit and is terminated
// before it. The record table must already be known to lie inside the block.
template <class Entry>
bool NamesTerminated(const zk_uint8* block, zk_uint64 limit, zk_uint64 count, bool wide) {
    Entry entry;
    for (zk_uint64 i = 0; i < count; ++i) {
        entry.Set(block, static_cast<zk_uint32>(i));
        const zk_uint64 offset = entry.GetNameOffset();
        if (wide) {
            zk_uint64 p = offset;
            while (p + 1 < limit && ZKUT::LoadLittleEndian16(block + p) != 0) p += 2;
            if (p + 1 >= limit) return false;
        } else if (offset >= limit || std::memchr(block + offset, 0, limit - offset) == nullptr) {
            return false;
        }
    }
    return true;
}

// A fresh query cache from the allocator replaces the pointer's; nothing changes when the
// allocator has no room.
template <class Cache>
void RenewQueryCache(ZKKR::ZKSharedPtr<Cache>& pointer, ZKKR::ZKAllocator* allocator) {
    void* block = ZKKR::HeapNew(sizeof(Cache), alignof(Cache), allocator);
    if (block == nullptr) return;
    Cache* cache = ::new (block) Cache(allocator);
    pointer.Release();
    pointer.SetAllocators(allocator, allocator);
    pointer.Assign(cache);
}

// Under the mutex: when the valid bit is set in flags and the stored name equals the asked one,
// the answer bit is the answer and the result is true.
bool CachedAnswer(ZKKR::ZKPlainLightMutex& mutex, const zk_uint32& flags, zk_uint32 validBit, zk_uint32 answerBit,
                  const ZKTX::ZKString& stored, const char* asked, bool& answer);
bool CachedAnswer(ZKKR::ZKPlainLightMutex& mutex, const zk_uint32& flags, zk_uint32 validBit, zk_uint32 answerBit,
                  const ZKTX::ZKWString& stored, const zk_wchar* asked, bool& answer);
// Under the mutex: stores the asked name, sets the valid bit and the answer bit as answered.
void StoreAnswer(ZKKR::ZKPlainLightMutex& mutex, zk_uint32& flags, zk_uint32 validBit, zk_uint32 answerBit,
                 ZKTX::ZKString& stored, const char* asked, bool answer);
void StoreAnswer(ZKKR::ZKPlainLightMutex& mutex, zk_uint32& flags, zk_uint32 validBit, zk_uint32 answerBit,
                 ZKTX::ZKWString& stored, const zk_wchar* asked, bool answer);

// Through a path index image of size bytes. The record number of the file of that name (false
// when the index has no such file); whether it has a directory of that name.
bool IndexFindFile(const zk_uint8* image, zk_uint32 size, const zk_wchar* name, zk_uint32& entryIndex);
bool IndexHasDirectory(const zk_uint8* image, zk_uint32 size, const zk_wchar* name);
// A listing handle of the directory: 0xFFFFFFFF without an image, 0 for a null path or a
// directory the index does not have.
zk_uint32 IndexOpenDirectory(const zk_uint8* image, zk_uint32 size, const zk_wchar* path);
// Advances the handle and writes the next name; handles 0 and 0xFFFFFFFF, a missing image and
// the end of the listing give an empty name and false.
bool IndexNextName(const zk_uint8* image, zk_uint32 size, zk_uint32& handle, ZKTX::ZKWString& name);

// Reads exactly size bytes, in as many reads as the stream needs; false when it ends first.
bool ReadExactly(ZKSeekableInputStream& stream, void* buffer, zk_uint32 size);

}  // namespace ZKBinderHeaderCommon
}  // namespace ZKIO
