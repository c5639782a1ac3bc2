#include "ClassLibrary/IO/Binder/ZKBinderHeaderCommon.h"

#include "ClassLibrary/IO/Binder/ZKBinderIndex.h"
#include "ClassLibrary/IO/Binder/ZKBinderNameFold.h"
#include "ClassLibrary/IO/ZKInputStream.h"

namespace ZKIO {
namespace ZKBinderHeaderCommon {

ZKTX::ZKWString ToWide(const char* text) {
    ZKTX::ZKWString wide(ZKTX::GetStringSystemAllocator());
    wide.appendConverted(text, -1, ZKTX::CS_SHIFT_JIS);
    return wide;
}

ZKTX::ZKString ToNarrow(const zk_wchar* text) {
    ZKTX::ZKString narrow(ZKTX::GetStringSystemAllocator());
    narrow.InsertConverted(0, text, -1, ZKTX::CS_SHIFT_JIS);
    return narrow;
}

bool WideNameMatches(const zk_uint8* p, const ZKTX::ZKWString& text, bool prefix) {
    for (zk_size_t i = 0; i < text.size(); ++i, p += 2) {
        const zk_wchar c = static_cast<zk_wchar>(ZKUT::LoadLittleEndian16(p));
        if (c == 0 || ZKBinderNameFold::FoldWide(c) != ZKBinderNameFold::FoldWide(text[i])) return false;
    }
    return prefix || ZKUT::LoadLittleEndian16(p) == 0;
}

bool NarrowNameMatches(const char* p, const ZKTX::ZKString& text, bool prefix) {
    for (zk_size_t i = 0; i < text.size(); ++i, ++p) {
        if (*p == 0 || ZKBinderNameFold::FoldNarrow(*p) != ZKBinderNameFold::FoldNarrow(text[i])) return false;
    }
    return prefix || *p == 0;
}

// One body for both text widths.
template <class String, class Char>
bool CachedAnswerOf(ZKKR::ZKPlainLightMutex& mutex, const zk_uint32& flags, zk_uint32 validBit, zk_uint32 answerBit,
                    const String& stored, const Char* asked, bool& answer) {
    ZKKR::ScopedLock lock(mutex);
    if ((flags & validBit) == 0 || stored != asked) return false;
    answer = (flags & answerBit) != 0;
    return true;
}

template <class String, class Char>
void StoreAnswerOf(ZKKR::ZKPlainLightMutex& mutex, zk_uint32& flags, zk_uint32 validBit, zk_uint32 answerBit,
                   String& stored, const Char* asked, bool answer) {
    ZKKR::ScopedLock lock(mutex);
    stored.assign(asked);
    flags = (flags | validBit) & ~answerBit;
    if (answer) flags |= answerBit;
}

bool CachedAnswer(ZKKR::ZKPlainLightMutex& mutex, const zk_uint32& flags, zk_uint32 validBit, zk_uint32 answerBit,
                  const ZKTX::ZKString& stored, const char* asked, bool& answer) {
    return CachedAnswerOf(mutex, flags, validBit, answerBit, stored, asked, answer);
}

bool CachedAnswer(ZKKR::ZKPlainLightMutex& mutex, const zk_uint32& flags, zk_uint32 validBit, zk_uint32 answerBit,
                  const ZKTX::ZKWString& stored, const zk_wchar* asked, bool& answer) {
    return CachedAnswerOf(mutex, flags, validBit, answerBit, stored, asked, answer);
}

void StoreAnswer(ZKKR::ZKPlainLightMutex& mutex, zk_uint32& flags, zk_uint32 validBit, zk_uint32 answerBit,
                 ZKTX::ZKString& stored, const char* asked, bool answer) {
    StoreAnswerOf(mutex, flags, validBit, answerBit, stored, asked, answer);
}

void StoreAnswer(ZKKR::ZKPlainLightMutex& mutex, zk_uint32& flags, zk_uint32 validBit, zk_uint32 answerBit,
                 ZKTX::ZKWString& stored, const zk_wchar* asked, bool answer) {
    StoreAnswerOf(mutex, flags, validBit, answerBit, stored, asked, answer);
}

bool IndexFindFile(const zk_uint8* image, zk_uint32 size, const zk_wchar* name, zk_uint32& entryIndex) {
    const ZKBinderIndex index(image, size);
    zk_uint32 node = 0;
    ZKBinderIndexFileNode file;
    if (index.FindFile(name, node) != ZKBinderIndex::kSuccess || !index.ReadFile(node, file)) return false;
    entryIndex = file.entryIndex;
    return true;
}

bool IndexHasDirectory(const zk_uint8* image, zk_uint32 size, const zk_wchar* name) {
    const ZKBinderIndex index(image, size);
    zk_uint32 node = 0;
    return index.FindDirectory(name, node) == ZKBinderIndex::kSuccess;
}

zk_uint32 IndexOpenDirectory(const zk_uint8* image, zk_uint32 size, const zk_wchar* path) {
    if (image == nullptr) return ZKBinderIndexLayout::kInvalidHandle;
    if (path == nullptr) return 0;
    const ZKBinderIndex index(image, size);
    zk_uint32 handle = 0;
    return index.OpenDirectoryHandle(path, handle) == ZKBinderIndex::kSuccess ? handle : 0;
}

bool IndexNextName(const zk_uint8* image, zk_uint32 size, zk_uint32& handle, ZKTX::ZKWString& name) {
    if (handle == 0 || handle == ZKBinderIndexLayout::kInvalidHandle || image == nullptr) {
        name.clear();
        return false;
    }
    const ZKBinderIndex index(image, size);
    if (index.NextEntry(handle, name) != ZKBinderIndex::kSuccess) {
        name.clear();
        return false;
    }
    return true;
}

bool ReadExactly(ZKSeekableInputStream& stream, void* buffer, zk_uint32 size) {
    zk_uint8* p = static_cast<zk_uint8*>(buffer);
    while (size > 0) {
        const zk_int32 got = stream.Read(p, size);
        if (got <= 0) return false;
        p += got;
        size -= static_cast<zk_uint32>(got);
    }
    return true;
}

}  // namespace ZKBinderHeaderCommon
}  // namespace ZKIO
