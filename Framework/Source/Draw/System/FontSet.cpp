#include "Framework/Source/Draw/System/FontSet.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/Font/ZKFontData.h"
#include "ClassLibrary/Graphics/Font/ZKFontDataFactory.h"

FontSet::~FontSet() {
    if (m_fontData != nullptr) m_fontData->Unref();
}

void FontSet::Destroy(FontSet* set) {
    if (set == nullptr) return;
    ZKKR::ZKAllocator* allocator = set->GetAllocator();
    void* block = dynamic_cast<void*>(set);
    set->~FontSet();
    allocator->Free(block);
}

bool FileFontSet::Initialize(const void* data, zk_uint32 size) {
    if (data == nullptr || m_allocator == nullptr) return false;
    if (!ZKGR::ZKFontDataFactory::IsCCM(data, size) && !ZKGR::ZKFontDataFactory::IsCCM2(data, size)) return false;
    ZKGR::ZKFontDataFactory factory(m_allocator);
    ZKGR::ZKFontData* font = factory.Create(data, size, true, 1);
    if (font == nullptr) return false;
    font->AddRef();
    // A refused file gives an empty font (height 0): that is no font to register.
    if (font->GetHeight() <= 0) {
        font->Unref();
        return false;
    }
    if (m_fontData != nullptr) m_fontData->Unref();
    m_fontData = font;
    m_size = size;
    return true;
}

FileFontSet* FileFontSet::Create(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    void* memory = allocator->Allocate(sizeof(FileFontSet));
    return memory != nullptr ? new (memory) FileFontSet(allocator) : nullptr;
}
