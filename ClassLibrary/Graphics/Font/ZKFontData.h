// Font data: one font's glyph metrics, its code-to-glyph look-up and the textures of its glyph
// pages. Reference counted; the last release destroys it on the allocator it came from. Built and
// used on one thread; GetGlyph costs O(1) (CCM buckets) or O(log n) (CCM2 search).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKRF {
class ZKRuntimeClass;
}

namespace ZKGR {

class ZKDrawDevice;
class ZKTexture2D;
class ZKFontRenderer;

// What GetGlyph fills.
struct ZKGlyphMetrics {
    zk_int16 width;
    zk_int16 height;
    zk_int16 ascent;
    zk_int16 bearing;
    zk_int16 advance;
    const void* glyph;  // the font kind's glyph record; null for the fallback font
};

class ZKFontData : public ZKUT::ZKReferenceCountObject {
public:
    // A null allocator stops with "pAllocator is null.".
    explicit ZKFontData(ZKKR::ZKAllocator* allocator);
    ~ZKFontData() override;
    // Runs the destructor and frees the object on its allocator.
    void DeleteSelf() override;

    virtual ZKRF::ZKRuntimeClass* GetRuntimeClass() const;
    virtual zk_int32 GetHeight() const = 0;
    virtual zk_int32 GetCharCodeKind() const = 0;
    // False when the font has no glyph for code; previousCode feeds kerning.
    virtual bool GetGlyph(zk_uint32 code, zk_uint32 previousCode, ZKGlyphMetrics& metrics) const = 0;
    // The renderer of this font kind on allocator; null when that fails.
    virtual ZKFontRenderer* CreateRenderer(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator,
                                           ZKKR::ZKAllocator* vertexAllocator) = 0;

    // The renderer made for this font (not owned: its maker destroys it).
    ZKFontRenderer* GetRenderer() const { return m_renderer; }
    void SetRenderer(ZKFontRenderer* renderer) { m_renderer = renderer; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

protected:
    ZKFontRenderer* m_renderer = nullptr;
    ZKKR::ZKAllocator* m_allocator;
};

// A font whose glyphs are cut from texture pages; every page has one texture per texture set.
class ZKRasterFontData : public ZKFontData {
public:
    explicit ZKRasterFontData(ZKKR::ZKAllocator* allocator) : ZKFontData(allocator) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    virtual zk_int32 GetPageCount() const = 0;
    virtual zk_int32 GetTextureSetCount() const = 0;
    // Replaces the reference held for (page, set); null allowed. False outside the pages and sets
    // or while no file is loaded.
    virtual bool SetTexture(zk_int32 page, ZKTexture2D* texture, zk_int32 set = 0) = 0;
    // Hands out the held reference (possibly null) into texture; false under SetTexture's checks.
    virtual bool GetTexture(zk_int32 page, ZKGfxRefPtr<ZKTexture2D>& texture, zk_int32 set = 0) const = 0;
};

// The page textures of a raster font: setCount sets of pageCount references, all empty at first.
// Holds one reference on every texture it keeps.
class ZKFontTextureSets {
public:
    ZKFontTextureSets() = default;
    ~ZKFontTextureSets() { Clear(); }
    ZKFontTextureSets(const ZKFontTextureSets&) = delete;
    ZKFontTextureSets& operator=(const ZKFontTextureSets&) = delete;

    // False when the allocation fails (then empty).
    bool Create(ZKKR::ZKAllocator* allocator, zk_int32 setCount, zk_int32 pageCount);
    // Releases every texture and frees the sets.
    void Clear();
    bool IsCreated() const { return m_slots != nullptr; }
    bool Set(zk_int32 page, ZKTexture2D* texture, zk_int32 set);
    bool Get(zk_int32 page, ZKGfxRefPtr<ZKTexture2D>& texture, zk_int32 set) const;

private:
    ZKKR::ZKAllocator* m_allocator = nullptr;
    ZKTexture2D** m_slots = nullptr;  // set-major
    zk_int32 m_setCount = 0;
    zk_int32 m_pageCount = 0;
};

}  // namespace ZKGR
