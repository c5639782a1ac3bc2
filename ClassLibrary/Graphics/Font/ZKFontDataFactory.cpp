/*
 * Reads the first four bytes of a font file, picks a font class from them and builds the object in
 * allocator memory. Create tests for CCM, then CCM2, and otherwise falls through to the
 * unknown-letter font. All three kinds are made by one placement-new helper; the CCM and CCM2
 * creators then hand the bytes to the new object's Load.
 */
#include "ClassLibrary/Graphics/Font/ZKFontDataFactory.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "ClassLibrary/Graphics/Font/ZKFontDataCCM.h"
#include "ClassLibrary/Graphics/Font/ZKFontDataCCM2.h"
#include "ClassLibrary/Graphics/Font/ZKUnknownLetterFontData.h"

namespace ZKGR {

namespace ZKFontDataFactoryDetail {
// Bytes 00 00 02 00 give 0x20000 whatever the host's byte order. version is left untouched when
// false is returned.
inline bool ReadVersion(const void* data, zk_size_t size, zk_uint32& version) {
    if (data == nullptr || size < 4) return false;
    version = ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(data));
    return true;
}

// T's constructor must take the allocator as its first argument. The storage comes from Allocate,
// so it has to go back to the same allocator.
template <class T, class... Args>
T* Make(ZKKR::ZKAllocator* allocator, Args... args) {
    if (allocator == nullptr) return nullptr;
    void* memory = allocator->Allocate(sizeof(T));
    if (memory == nullptr) return nullptr;
    return new (memory) T(allocator, args...);
}
}  // namespace ZKFontDataFactoryDetail

bool ZKFontDataFactory::IsCCM(const void* data, zk_size_t size) {
    zk_uint32 version = 0;
    return ZKFontDataFactoryDetail::ReadVersion(data, size, version) && version >= 0x10000 && version <= 0x10001;
}

bool ZKFontDataFactory::IsCCM2(const void* data, zk_size_t size) {
    zk_uint32 version = 0;
    return ZKFontDataFactoryDetail::ReadVersion(data, size, version) && version == 0x20000;
}

ZKFontData* ZKFontDataFactory::Create(const void* data, zk_size_t size, bool copy, zk_int32 setCount) {
    if (IsCCM(data, size)) return CreateCCM(data, size, copy, setCount);
    if (IsCCM2(data, size)) return CreateCCM2(data, size, copy, setCount);
    return CreateUnknownLetter();
}

ZKFontDataCCM* ZKFontDataFactory::CreateCCM(const void* data, zk_size_t size, bool copy, zk_int32 setCount) {
    ZKFontDataCCM* font = ZKFontDataFactoryDetail::Make<ZKFontDataCCM>(m_allocator, copy, setCount);
    // Load's result is not looked at, so a non-null return does not mean that the bytes were
    // accepted.
    if (font != nullptr) font->Load(data, size);
    return font;
}

ZKFontDataCCM2* ZKFontDataFactory::CreateCCM2(const void* data, zk_size_t size, bool copy, zk_int32 setCount) {
    ZKFontDataCCM2* font = ZKFontDataFactoryDetail::Make<ZKFontDataCCM2>(m_allocator, copy, setCount);
    if (font != nullptr) font->Load(data, size);
    return font;
}

ZKUnknownLetterFontData* ZKFontDataFactory::CreateUnknownLetter() {
    return ZKFontDataFactoryDetail::Make<ZKUnknownLetterFontData>(m_allocator);
}

}  // namespace ZKGR
