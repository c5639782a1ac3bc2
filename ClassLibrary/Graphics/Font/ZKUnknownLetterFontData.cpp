/*
 * Answers each glyph query with the same box, kept as one size, one texture and one texture
 * rectangle. SetSize, SetTextureRect and SetTexture store these values and may be called in any
 * order, since none reads what another wrote.
 */
#include "ClassLibrary/Graphics/Font/ZKUnknownLetterFontData.h"

#include "ClassLibrary/Graphics/Font/ZKFontRenderer.h"
#include "ClassLibrary/Graphics/ZKTexture.h"

namespace ZKGR {

ZKUnknownLetterFontData::ZKUnknownLetterFontData(ZKKR::ZKAllocator* allocator) : ZKRasterFontData(allocator) {}

ZKUnknownLetterFontData::~ZKUnknownLetterFontData() {}

// Follows the texture, not m_height, so SetSize does not change this result.
zk_int32 ZKUnknownLetterFontData::GetHeight() const {
    if (m_texture.Get() != nullptr && m_texture->GetHeight() != 0) return static_cast<zk_int32>(m_texture->GetHeight());
    return 1;
}

bool ZKUnknownLetterFontData::GetGlyph(zk_uint32, zk_uint32, ZKGlyphMetrics& metrics) const {
    metrics.width = m_width;
    metrics.height = m_height;
    metrics.ascent = m_ascent;
    metrics.bearing = 0;
    metrics.advance = m_advance;
    // With no glyph record behind the box, a reader must take the figures from the other fields.
    metrics.glyph = nullptr;
    // Succeeds for any code, so a search that reaches this font ends here.
    return true;
}

ZKFontRenderer* ZKUnknownLetterFontData::CreateRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator,
                                                       ZKKR::ZKAllocator* vertexAllocator) {
    return NewFontRenderer<ZKUnknownLetterFontRenderer>(device, allocator, vertexAllocator);
}

bool ZKUnknownLetterFontData::SetTexture(zk_int32, ZKTexture2D* texture, zk_int32) {
    m_texture.Reset(texture);
    return true;
}

// For page 0 the caller's pointer is reset even when the answer is false; for another page it is
// left as it was.
bool ZKUnknownLetterFontData::GetTexture(zk_int32 page, ZKGfxRefPtr<ZKTexture2D>& texture, zk_int32) const {
    if (page != 0) return false;
    texture.Reset(m_texture.Get());
    return m_texture.Get() != nullptr;
}

void ZKUnknownLetterFontData::SetTextureRect(float left, float top, float right, float bottom) {
    m_left = left;
    m_top = top;
    m_right = right;
    m_bottom = bottom;
}

void ZKUnknownLetterFontData::SetSize(zk_int16 width, zk_int16 height, zk_int16 ascent, zk_int16 advance) {
    m_width = width;
    m_height = height;
    m_ascent = ascent;
    m_advance = advance;
}

}  // namespace ZKGR
