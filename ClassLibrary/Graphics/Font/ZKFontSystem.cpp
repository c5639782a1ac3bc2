/*
 * Ties the font table, the tagged-text processor and the renderer together, and draws queued glyph
 * vectors. Fonts sit in the table by id, with -1 for the fallback; setting a fallback font clears
 * the replacement code, and setting a code removes that font. Removals go through RemoveFromTable,
 * so that the renderer lets go of a font before the table does. Enqueue takes a reference on a
 * vector, and DrawQueue or ReleaseQueue gives it back.
 */
#include "ClassLibrary/Graphics/Font/ZKFontSystem.h"

#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Graphics/Font/ZKFallbackLetterImage.h"
#include "ClassLibrary/Graphics/Font/ZKFontDataFactory.h"
#include "ClassLibrary/Graphics/Font/ZKFontRenderer.h"
#include "ClassLibrary/Graphics/Font/ZKUnknownLetterFontData.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"

namespace ZKGR {

ZKFontSystem::ZKFontSystem(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator)
    : m_processor(new ZKTaggedTextProcessor(&m_fontTable, &m_settings, allocator)),
      m_allocator(allocator),
      m_renderer(&m_fontTable, device, allocator),
      m_device(device) {
    m_settings.owner = this;
}

ZKFontSystem::ZKFontSystem(ZKKR::ZKAllocator* allocator) : ZKFontSystem(nullptr, allocator) {}

ZKFontSystem::~ZKFontSystem() {
    // Uses the processor, so it comes before the delete. The fonts go last, one at a time through
    // RemoveFromTable, so each one's renderer is released while the font still exists.
    ClearFallback();
    delete m_processor;
    m_processor = nullptr;
    ReleaseQueue();
    while (m_fontTable.GetCount() != 0) RemoveFromTable(m_fontTable.GetFonts().begin()->first);
}

bool ZKFontSystem::Initialize(ZKDrawDevice* device, ZKTexture2D* texture) {
    // Set first, because a null texture makes SetFallbackTexture build the built-in one on
    // m_device.
    m_device = device;
    m_renderer.SetDevice(device, m_allocator);
    return SetFallbackTexture(texture);
}

bool ZKFontSystem::InitializeWithReplacement(ZKDrawDevice* device, zk_uint16 code) {
    m_device = device;
    m_renderer.SetDevice(device, m_allocator);
    return SetReplacementCode(code);
}

ZKTexture2D* ZKFontSystem::BuildBuiltInTexture(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator) {
    if (device == nullptr || allocator == nullptr) return nullptr;
    ZKTextureBuilder_TPF builder(GetFallbackLetterTpf(), GetFallbackLetterTpfSize(), allocator);
    if (!builder.SelectEntry(0) || !builder.BuildTextureDefault(device)) return nullptr;
    ZKTexture2D* texture = NewGfxObject<ZKTexture2D>(allocator, device, allocator);
    if (texture == nullptr) return nullptr;
    texture->AddRef();  // the reference handed on to SetFallbackTexture
    if (!texture->Build(&builder, false)) {
        texture->Unref();
        return nullptr;
    }
    return texture;
}

// The caller's reference on texture is used up even when false is returned. If the built-in
// texture cannot be made, the old fallback stays; a later failure leaves none.
bool ZKFontSystem::SetFallbackTexture(ZKTexture2D* texture) {
    if (texture == nullptr) {
        texture = BuildBuiltInTexture(m_device, ZKFontEnvironment::Instance().GetAllocator());
        if (texture == nullptr) return false;
    }
    ClearFallback();
    ZKFontDataFactory factory(ZKFontEnvironment::Instance().GetAllocator());
    ZKUnknownLetterFontData* font = factory.CreateUnknownLetter();
    bool added = false;
    if (font != nullptr) {
        // Held locally, so the Unref below lets go of the font if the table refuses it, while an
        // added font lives on through the table's reference.
        font->AddRef();
        added = m_fontTable.Add(-1, font);
        if (added) {
            m_fallback = font;
            for (zk_int32 page = 0; page < font->GetPageCount(); ++page) font->SetTexture(page, texture, 0);
        }
        font->Unref();
    }
    texture->Unref();
    return added;
}

bool ZKFontSystem::SetReplacementCode(zk_uint16 code) {
    // Has to come first, as it resets the processor's code to 0.
    ClearFallback();
    m_processor->SetReplacementCode(code);
    return true;
}

void ZKFontSystem::ClearFallback() {
    if (m_processor != nullptr) m_processor->SetReplacementCode(0);
    RemoveFromTable(-1);
    m_fallback = nullptr;
}

bool ZKFontSystem::AddFont(zk_int32 id, ZKFontData* fontData) { return m_fontTable.Add(id, fontData); }

bool ZKFontSystem::RemoveFont(zk_int32 id) {
    const bool removed = RemoveFromTable(id);
    // The table held the fallback font's last reference.
    if (removed && id == -1) m_fallback = nullptr;
    return removed;
}

bool ZKFontSystem::RemoveFromTable(zk_int32 id) {
    ZKFontData* font = m_fontTable.Find(id);
    if (font == nullptr) return false;
    // While the font is still held: its renderer may flush pending glyphs of it.
    m_renderer.ReleaseRenderer(font);
    return m_fontTable.Remove(id);
}

// Queuing the same vector twice takes two references and draws it twice.
void ZKFontSystem::Enqueue(ZKGlyphVector* glyphVector) {
    if (glyphVector == nullptr) return;
    glyphVector->AddRef();
    m_array.push_back(glyphVector);
}

void ZKFontSystem::ReleaseQueue() {
    for (ZKGlyphVector* v : m_list) v->Unref();
    for (ZKGlyphVector* v : m_array) v->Unref();
    m_list.clear();
    m_array.clear();
}

void ZKFontSystem::DrawQueue() {
    std::vector<ZKGlyphVector*> list;
    std::vector<ZKGlyphVector*> array;
    // Swapped into locals, so vectors queued during the drawing wait for the next call and cannot
    // disturb the loops below.
    list.swap(m_list);
    array.swap(m_array);
    RECT clip{m_settings.clipLeft, m_settings.clipTop, m_settings.clipRight, m_settings.clipBottom};
    const bool clipped = (m_settings.options & ZKTextSettings::kOptionClip) != 0;
    m_renderer.Begin(m_beginFlags, m_settings.samplerFilter, clipped ? &clip : nullptr);
    for (ZKGlyphVector* v : list) m_renderer.Draw(*v);
    for (ZKGlyphVector* v : array) m_renderer.Draw(*v);
    m_renderer.End();
    // Given up only after End, so that no vector goes away while its glyphs may still be pending.
    for (ZKGlyphVector* v : list) v->Unref();
    for (ZKGlyphVector* v : array) v->Unref();
    ++m_queueDraws;
}

}  // namespace ZKGR
