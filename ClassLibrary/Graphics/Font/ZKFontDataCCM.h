// A CCM font (versions 0x10000 and 0x10001): code ranges looked up through 4096 buckets keyed by
// the low 12 bits of the code. Every count, offset and range of the file is checked against its
// size before use; a file that fails a check is refused and the font stays empty.
#pragma once

#include "ClassLibrary/Graphics/Font/ZKFontData.h"
#include "ClassLibrary/Graphics/Font/ZKFontFile.h"

namespace ZKGR {

// CCM glyph record as read from the file (the renderer reads it through GetGlyph's record).
struct ZKCCMGlyph {
    float left, top, right, bottom;  // texture coordinates, 0 to 1
    zk_int16 bearing;
    zk_int16 width;
    zk_int16 advance;
    zk_int16 page;
};

class ZKFontDataCCM : public ZKRasterFontData {
public:
    // setCount below 1 counts as 1.
    ZKFontDataCCM(ZKKR::ZKAllocator* allocator, bool copy, zk_int32 setCount);
    ~ZKFontDataCCM() override;

    // Loads a file of size bytes (the size is the caller's buffer; the header's size must fit in
    // it). False when refused; the font is then empty.
    bool Load(const void* data, zk_size_t size);
    bool IsLoaded() const { return m_file.IsLoaded(); }

    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    zk_int32 GetHeight() const override;
    zk_int32 GetCharCodeKind() const override;
    bool GetGlyph(zk_uint32 code, zk_uint32 previousCode, ZKGlyphMetrics& metrics) const override;
    ZKFontRenderer* CreateRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator,
                                   ZKKR::ZKAllocator* vertexAllocator) override;
    zk_int32 GetPageCount() const override;
    zk_int32 GetTextureSetCount() const override { return m_file.GetSetCount(); }
    bool SetTexture(zk_int32 page, ZKTexture2D* texture, zk_int32 set = 0) override;
    bool GetTexture(zk_int32 page, ZKGfxRefPtr<ZKTexture2D>& texture, zk_int32 set = 0) const override;

private:
    struct CodeEntry {
        zk_int32 code;
        zk_int32 glyphIndex;
        zk_int32 next;  // entry index, -1 for none
    };
    void Unload();

    ZKFontFile m_file;
    ZKCCMGlyph* m_glyphs = nullptr;  // decoded glyph table
    zk_uint32 m_glyphCount = 0;
    zk_uint32 m_codeCount = 0;
    zk_int32* m_buckets = nullptr;  // 4096 entry indices, -1 empty
    CodeEntry* m_entries = nullptr;
};

}  // namespace ZKGR
