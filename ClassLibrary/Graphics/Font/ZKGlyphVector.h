// Glyph vectors (laid-out text: positioned glyph entries plus an origin) and the glyph-vector
// renderer, which routes each entry to the renderer of its font. Single-threaded; vectors are
// reference counted and may have several owners.
#pragma once

#include <map>

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Graphics/Font/ZKFontRenderer.h"

namespace ZKGR {

class ZKFontData;

class ZKGlyphVector : public ZKUT::ZKReferenceCountObject {
public:
    explicit ZKGlyphVector(ZKKR::ZKAllocator* allocator);
    ~ZKGlyphVector() override;
    void DeleteSelf() override;

    // Makes a vector on allocator (no reference taken yet); null when that fails.
    static ZKGlyphVector* Create(ZKKR::ZKAllocator* allocator);

    // False when the memory could not be had (nothing changes).
    bool Reserve(zk_uint32 count);
    bool AddEntry(const ZKGlyphEntry& entry);
    // Appends other's entries moved by other's origin minus this origin.
    bool Append(const ZKGlyphVector& other);
    bool AppendOffset(const ZKGlyphVector& other, float dx, float dy);
    bool AppendRecoloured(const ZKGlyphVector& other, float dx, float dy, zk_uint32 colour);
    // Over every corner of every entry, not moved by the origin; empty: (FLT_MAX, FLT_MAX,
    // -FLT_MAX, -FLT_MAX).
    void GetBounds(float& minX, float& minY, float& maxX, float& maxY) const;

    zk_uint32 GetCount() const { return m_count; }
    const ZKGlyphEntry& GetEntry(zk_uint32 index) const { return m_entries[index]; }
    ZKGlyphEntry& GetEntry(zk_uint32 index) { return m_entries[index]; }
    const ZKGlyphEntry* GetEntries() const { return m_entries; }
    void Clear() { m_count = 0; }
    void SetOrigin(float x, float y) {
        m_origin[0] = x;
        m_origin[1] = y;
    }
    const float* GetOrigin() const { return m_origin; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    bool AppendMoved(const ZKGlyphVector& other, float dx, float dy, bool recolour, zk_uint32 colour);

    ZKGlyphEntry* m_entries = nullptr;
    zk_uint32 m_count = 0;
    zk_uint32 m_capacity = 0;
    float m_origin[2] = {0.0f, 0.0f};
    ZKKR::ZKAllocator* m_allocator;
};

// The map from font ids to fonts; holds one reference on each font. Id -1 is the fallback font.
class ZKFontTable {
public:
    ZKFontTable() = default;
    ~ZKFontTable() { Clear(); }
    ZKFontTable(const ZKFontTable&) = delete;
    ZKFontTable& operator=(const ZKFontTable&) = delete;

    // False (and nothing kept) when id is present or font is null.
    bool Add(zk_int32 id, ZKFontData* font);
    // Releases the font of id; false when there is none.
    bool Remove(zk_int32 id);
    ZKFontData* Find(zk_int32 id) const;
    void Clear();
    zk_size_t GetCount() const { return m_fonts.size(); }
    const std::map<zk_int32, ZKFontData*>& GetFonts() const { return m_fonts; }

private:
    std::map<zk_int32, ZKFontData*> m_fonts;
};

class ZKGlyphVectorRenderer {
public:
    ZKGlyphVectorRenderer(const ZKFontTable* fontTable, ZKDrawDevice* device, ZKKR::ZKAllocator* allocator);
    // Destroys every font renderer it made, newest first.
    virtual ~ZKGlyphVectorRenderer();
    ZKGlyphVectorRenderer(const ZKGlyphVectorRenderer&) = delete;
    ZKGlyphVectorRenderer& operator=(const ZKGlyphVectorRenderer&) = delete;

    void SetDevice(ZKDrawDevice* device, ZKKR::ZKAllocator* allocator);
    // The font's cached renderer, made (and owned here) when missing; null when none can be had.
    ZKFontRenderer* GetRenderer(ZKFontData* fontData);
    // Destroys the renderer made here for fontData (ending it first when open) and clears the
    // font's cached pointer; for a font leaving the table, so reloads do not pile up renderers.
    void ReleaseRenderer(ZKFontData* fontData);
    void SetMatrix(const float* matrix);

    virtual void Begin(zk_uint32 flags, zk_int32 samplerFilter, const RECT* scissorRect);
    virtual void End();
    // Draws every entry; a font id missing from the table (or a font without a renderer) stops the
    // vector there. The last font's renderer stays open for the next Draw and End.
    virtual void Draw(const ZKGlyphVector& glyphVector);
    virtual void DrawImmediate(const ZKGlyphVector& glyphVector, zk_uint32 flags, zk_int32 samplerFilter,
                               const RECT* scissorRect);

    zk_int32 GetOwnedRendererCount() const { return m_ownedCount; }

private:
    // Opens the renderer of id (ending the open one); false when the font or its renderer is missing.
    bool Open(zk_int32 id, zk_uint32 flags, zk_int32 samplerFilter, const RECT* scissorRect);
    // Draws the entries in order, opening each font's renderer with these settings; stops at the
    // first entry whose renderer cannot be opened, leaving the last one open.
    void DrawEntries(const ZKGlyphVector& glyphVector, zk_uint32 flags, zk_int32 samplerFilter,
                     const RECT* scissorRect);

    const ZKFontTable* m_fontTable;
    ZKDrawDevice* m_device;
    ZKKR::ZKAllocator* m_allocator;
    ZKFontRenderer** m_owned = nullptr;
    ZKKR::ZKAllocator* m_ownedAllocator = nullptr;  // where m_owned came from (SetDevice may change m_allocator)
    zk_int32 m_ownedCount = 0;
    zk_int32 m_ownedCapacity = 0;
    zk_int32 m_currentId = -1;
    ZKFontData* m_currentFont = nullptr;
    ZKFontRenderer* m_currentRenderer = nullptr;
    float m_matrix[16] = {};
    zk_uint32 m_flags = 0;
    zk_int32 m_samplerFilter = 2;
    const RECT* m_scissorRect = nullptr;
};

}  // namespace ZKGR
