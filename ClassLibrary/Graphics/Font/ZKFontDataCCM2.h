// A CCM2 font (version 0x20000): a glyph table sorted by code, searched by halving, with texel
// rectangles and kerning pairs per glyph. Every count and offset of the file is checked against
// its size before use; a file that fails a check is refused and the font stays empty. The search
// trusts the table's ascending codes: a code out of order may not be found, nothing worse.
#pragma once

#include "ClassLibrary/Graphics/Font/ZKFontData.h"
#include "ClassLibrary/Graphics/Font/ZKFontFile.h"

namespace ZKGR {

// A CCM2 glyph record, decoded from the file (the renderer reads it through GetGlyph's record).
struct ZKCCM2Glyph {
    zk_uint32 code;
    bool hasRect;
    zk_int16 left, top, right, bottom;  // texels of the page texture
    zk_uint16 page;
    zk_int16 bearing;
    zk_int16 width;
    zk_int16 advance;
    zk_uint32 kerningCount;
    zk_uint32 kerningOffset;  // checked file offset of the pairs, 0 for none
};

class ZKFontDataCCM2 : public ZKRasterFontData {
public:
    ZKFontDataCCM2(ZKKR::ZKAllocator* allocator, bool copy, zk_int32 setCount);
    ~ZKFontDataCCM2() override;

    bool Load(const void* data, zk_size_t size);
    bool IsLoaded() const { return m_file.IsLoaded(); }

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    zk_int32 GetHeight() const override;
    // 0, 1 or 2 (a file with another byte at 0x1C is refused at load); another value stops with
    // "invalid char code" (-1 after the panic).
    zk_int32 GetCharCodeKind() const override;
    bool GetGlyph(zk_uint32 code, zk_uint32 previousCode, ZKGlyphMetrics& metrics) const override;
    ZKFontRenderer* CreateRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator,
                                   ZKKR::ZKAllocator* vertexAllocator) override;
    zk_int32 GetPageCount() const override;
    zk_int32 GetTextureSetCount() const override { return m_file.GetSetCount(); }
    bool SetTexture(zk_int32 page, ZKTexture2D* texture, zk_int32 set = 0) override;
    bool GetTexture(zk_int32 page, ZKGfxRefPtr<ZKTexture2D>& texture, zk_int32 set = 0) const override;

private:
    void Unload();
    const ZKCCM2Glyph* Find(zk_uint32 code) const;

    ZKFontFile m_file;
    ZKCCM2Glyph* m_glyphs = nullptr;
    zk_uint32 m_glyphCount = 0;
};

}  // namespace ZKGR
