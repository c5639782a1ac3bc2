// What the CCM and CCM2 fonts share: the header checks common to both, the loaded file (the
// caller's bytes or the font's own copy) and the page textures of its texture sets.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/Font/ZKFontData.h"

namespace ZKGR {

class ZKFontFile {
public:
    static constexpr zk_uint32 kHeaderSize = 0x20;

    // setCount below 1 counts as 1.
    ZKFontFile(bool copy, zk_int32 setCount) : m_copy(copy), m_setCount(setCount < 1 ? 1 : setCount) {}
    ZKFontFile(const ZKFontFile&) = delete;
    ZKFontFile& operator=(const ZKFontFile&) = delete;

    // Reads the version and the header's file size of data; false when data cannot hold a header,
    // byte 0x1D marks an empty font, or the header's size is below the header or past size (the
    // caller's buffer).
    static bool ReadHeader(const void* data, zk_size_t size, zk_uint32& version, zk_uint32& fileSize);

    // Whether a table of count items of itemSize at offset lies in a file of fileSize, past the
    // header.
    static bool TableFits(zk_uint64 offset, zk_uint64 count, zk_uint64 itemSize, zk_uint64 fileSize) {
        return offset >= kHeaderSize && offset <= fileSize && count * itemSize <= fileSize - offset;
    }

    // Keeps bytes[0, fileSize) (copied when the font copies) and makes pageCount pages per set;
    // false when an allocation fails, nothing then kept.
    bool Take(ZKKR::ZKAllocator* allocator, const zk_uint8* bytes, zk_uint32 fileSize, zk_int32 pageCount);
    // Frees the copy and the textures; the font is then unloaded.
    void Release(ZKKR::ZKAllocator* allocator);

    bool IsLoaded() const { return m_bytes != nullptr; }
    const zk_uint8* Bytes() const { return m_bytes; }
    zk_size_t Size() const { return m_size; }
    zk_int32 GetSetCount() const { return m_setCount; }
    // The signed 16-bit height at 0x08; 0 while unloaded.
    zk_int32 GetHeight() const;
    // False while unloaded or outside the pages and sets.
    bool SetTexture(zk_int32 page, ZKTexture2D* texture, zk_int32 set) {
        return IsLoaded() && m_sets.Set(page, texture, set);
    }
    bool GetTexture(zk_int32 page, ZKGfxRefPtr<ZKTexture2D>& texture, zk_int32 set) const {
        return IsLoaded() && m_sets.Get(page, texture, set);
    }

    // GetGlyph's answer for a glyph of a font of this height.
    static void FillMetrics(ZKGlyphMetrics& metrics, zk_int32 height, zk_int16 bearing, zk_int16 width,
                            zk_int16 advance, const void* glyph) {
        metrics.width = width;
        metrics.height = static_cast<zk_int16>(height);
        metrics.ascent = static_cast<zk_int16>(height);
        metrics.bearing = bearing;
        metrics.advance = advance;
        metrics.glyph = glyph;
    }

private:
    const zk_uint8* m_bytes = nullptr;
    zk_size_t m_size = 0;
    ZKFontTextureSets m_sets;
    bool m_copy;
    zk_int32 m_setCount;
};

}  // namespace ZKGR
