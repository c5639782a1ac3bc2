// The fallback font: no file; draws any code as one textured box of its own size.
#pragma once

#include "ClassLibrary/Graphics/Font/ZKFontData.h"

namespace ZKGR {

class ZKUnknownLetterFontData : public ZKRasterFontData {
public:
    explicit ZKUnknownLetterFontData(ZKKR::ZKAllocator* allocator);
    ~ZKUnknownLetterFontData() override;

    // Height of the texture when it has one of non-zero height, else 1.
    zk_int32 GetHeight() const override;
    zk_int32 GetCharCodeKind() const override { return 1; }
    bool GetGlyph(zk_uint32 code, zk_uint32 previousCode, ZKGlyphMetrics& metrics) const override;
    ZKFontRenderer* CreateRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator,
                                   ZKKR::ZKAllocator* vertexAllocator) override;
    zk_int32 GetPageCount() const override { return 1; }
    zk_int32 GetTextureSetCount() const override { return 1; }
    // Ignores page and set.
    bool SetTexture(zk_int32 page, ZKTexture2D* texture, zk_int32 set = 0) override;
    // False for a page other than 0; else whether it has a texture.
    bool GetTexture(zk_int32 page, ZKGfxRefPtr<ZKTexture2D>& texture, zk_int32 set = 0) const override;

    void SetTextureRect(float left, float top, float right, float bottom);
    void SetSize(zk_int16 width, zk_int16 height, zk_int16 ascent, zk_int16 advance);
    float GetLeft() const { return m_left; }
    float GetTop() const { return m_top; }
    float GetRight() const { return m_right; }
    float GetBottom() const { return m_bottom; }

private:
    ZKGfxRefPtr<ZKTexture2D> m_texture;
    float m_left = 0.0f, m_top = 0.0f, m_right = 1.0f, m_bottom = 1.0f;
    zk_int16 m_width = 1, m_height = 1, m_ascent = 1, m_reserved = 0, m_advance = 1;
};

}  // namespace ZKGR
