/*
 * Implements the common base of the font classes and the table of page textures that raster fonts
 * keep. The table is one flat array of counted references: Create sizes and empties it, Set and
 * Get reach it through the same bounds check, and Clear releases it.
 */
#include "ClassLibrary/Graphics/Font/ZKFontData.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Graphics/ZKTexture.h"

namespace ZKGR {

ZKFontData::ZKFontData(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {
    if (allocator == nullptr) ZK_PANIC("pAllocator is null.");
}

ZKFontData::~ZKFontData() {}

void ZKFontData::DeleteSelf() {
    // The destructor ends the life of m_allocator, so the pointer is copied first.
    ZKKR::ZKAllocator* allocator = m_allocator;
    this->~ZKFontData();
    allocator->Free(this);
}

ZKRF::ZKRuntimeClass* ZKFontData::GetRuntimeClass() const { return ZKRF::GetRuntimeClassOf<ZKFontData>(); }

ZKRF::ZKRuntimeClass* ZKRasterFontData::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<ZKRasterFontData>();
}

bool ZKFontTextureSets::Create(ZKKR::ZKAllocator* allocator, zk_int32 setCount, zk_int32 pageCount) {
    Clear();
    if (allocator == nullptr || setCount < 1 || pageCount < 0) return false;
    // Both factors are widened before the multiplication, so the product is not formed in 32-bit
    // signed arithmetic.
    const zk_size_t slots = static_cast<zk_size_t>(setCount) * static_cast<zk_size_t>(pageCount);
    // At least one byte, so a font of 0 pages still has its (empty) sets.
    void* memory = allocator->Allocate(slots == 0 ? 1 : slots * sizeof(ZKTexture2D*));
    if (memory == nullptr) return false;
    m_slots = static_cast<ZKTexture2D**>(memory);
    for (zk_size_t i = 0; i < slots; ++i) m_slots[i] = nullptr;
    m_allocator = allocator;
    m_setCount = setCount;
    m_pageCount = pageCount;
    return true;
}

void ZKFontTextureSets::Clear() {
    if (m_slots == nullptr) return;
    const zk_size_t slots = static_cast<zk_size_t>(m_setCount) * static_cast<zk_size_t>(m_pageCount);
    for (zk_size_t i = 0; i < slots; ++i) {
        if (m_slots[i] != nullptr) m_slots[i]->Unref();
    }
    m_allocator->Free(m_slots);
    m_slots = nullptr;
    m_setCount = 0;
    m_pageCount = 0;
}

bool ZKFontTextureSets::Set(zk_int32 page, ZKTexture2D* texture, zk_int32 set) {
    if (m_slots == nullptr || page < 0 || page >= m_pageCount || set < 0 || set >= m_setCount) return false;
    // With 3 pages, page 1 of set 2 is slot 2 * 3 + 1 = 7.
    ZKTexture2D*& slot = m_slots[static_cast<zk_size_t>(set) * m_pageCount + page];
    // The new reference is taken before the old one is released, so storing the same texture again
    // cannot drop its last reference in between.
    if (texture != nullptr) texture->AddRef();
    ZKTexture2D* previous = slot;
    slot = texture;
    if (previous != nullptr) previous->Unref();
    return true;
}

bool ZKFontTextureSets::Get(zk_int32 page, ZKGfxRefPtr<ZKTexture2D>& texture, zk_int32 set) const {
    if (m_slots == nullptr || page < 0 || page >= m_pageCount || set < 0 || set >= m_setCount) return false;
    // An empty slot still returns true, so callers test the pointer as well as the result.
    texture.Reset(m_slots[static_cast<zk_size_t>(set) * m_pageCount + page]);
    return true;
}

}  // namespace ZKGR
