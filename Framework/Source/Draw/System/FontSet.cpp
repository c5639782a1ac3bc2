/*
 * Keeps one counted font and the renderer attached to it. HoldFont takes over the caller's
 * reference, AttachRenderer takes the renderer, and ReleaseFont lets both go, the renderer first.
 */
#include "Framework/Source/Draw/System/FontSet.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/Font/ZKFontData.h"
#include "ClassLibrary/Graphics/Font/ZKFontRenderer.h"

FontSet::~FontSet() {
    ReleaseFont();
    m_id = 0;
}

bool FontSet::Load(zk_uint32 id, const void* data, zk_uint32 size) {
    m_id = id;
    return LoadFromMemory(data, size);
}

void FontSet::Destroy(FontSet* set) {
    if (set == nullptr) return;
    ZKKR::ZKAllocator* allocator = set->GetAllocator();
    // Gives the start of the most derived object, which is the allocated block even if the base
    // lies at an offset. It needs a live object, so it comes before the destructor.
    void* block = dynamic_cast<void*>(set);
    set->~FontSet();
    allocator->Free(block);
}

void FontSet::HoldFont(ZKGR::ZKRasterFontData* font) {
    ReleaseFont();
    m_fontData = font;
}

void FontSet::AttachRenderer(ZKGR::ZKFontRenderer* renderer) {
    // A renderer that cannot be attached is deleted here, so the caller never has to.
    if (m_fontData == nullptr || renderer == nullptr) {
        ZKGR::DeleteFontRenderer(renderer);
        return;
    }
    if (m_renderer != nullptr) {
        if (m_fontData->GetRenderer() == m_renderer) m_fontData->SetRenderer(nullptr);
        ZKGR::DeleteFontRenderer(m_renderer);
    }
    m_renderer = renderer;
    m_fontData->SetRenderer(renderer);
}

void FontSet::ReleaseFont() {
    if (m_renderer != nullptr) {
        // Only the set's own renderer goes: one the glyph renderer made belongs to it.
        if (m_fontData != nullptr && m_fontData->GetRenderer() == m_renderer) m_fontData->SetRenderer(nullptr);
        ZKGR::DeleteFontRenderer(m_renderer);
        m_renderer = nullptr;
    }
    if (m_fontData != nullptr) {
        m_fontData->Unref();
        m_fontData = nullptr;
    }
}
