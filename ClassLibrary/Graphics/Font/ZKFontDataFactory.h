// Builds font data on one allocator, choosing the kind by the file's version.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKGR {

class ZKFontData;
class ZKFontDataCCM;
class ZKFontDataCCM2;
class ZKUnknownLetterFontData;

class ZKFontDataFactory {
public:
    explicit ZKFontDataFactory(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

    // Versions 0x10000..0x10001 (CCM) and 0x20000 (CCM2); false for null or fewer than 4 bytes.
    static bool IsCCM(const void* data, zk_size_t size);
    static bool IsCCM2(const void* data, zk_size_t size);

    // CCM or CCM2 by the version; any other data (or none) gives the fallback font. Null only when
    // the allocation fails; a refused file gives an empty font. size is the buffer's byte count.
    ZKFontData* Create(const void* data, zk_size_t size, bool copy, zk_int32 setCount);
    ZKFontDataCCM* CreateCCM(const void* data, zk_size_t size, bool copy, zk_int32 setCount);
    ZKFontDataCCM2* CreateCCM2(const void* data, zk_size_t size, bool copy, zk_int32 setCount);
    ZKFontDataCCM* CreateCCM(const void* data, zk_size_t size) { return CreateCCM(data, size, false, 1); }
    ZKFontDataCCM2* CreateCCM2(const void* data, zk_size_t size) { return CreateCCM2(data, size, false, 1); }
    ZKUnknownLetterFontData* CreateUnknownLetter();

private:
    ZKKR::ZKAllocator* m_allocator;
};

}  // namespace ZKGR
