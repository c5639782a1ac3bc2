// A laid-out text: positioned glyph quads, reference counted, drawn any number of times.
// AddEntry is amortised O(1); the appends are linear in the entries appended.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

namespace ZKGR {

struct ZKGlyphEntry {
    zk_float32 x[4];  // corners: 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right
    zk_float32 y[4];
    zk_uint32 code;
    zk_int32 fontId;
    zk_uint32 colour;  // 0xAARRGGBB
    const void* glyph;
};

struct ZKGlyphBounds {
    zk_float32 minX, minY, maxX, maxY;
};

class ZKGlyphVector : public ZKUT::ZKReferenceCountObject {
public:
    // A new vector on allocator (the system heap when null), or null when that fails.
    static ZKGlyphVector* Create(ZKKR::ZKAllocator* allocator);

    void DeleteSelf() override;

    void Reserve(zk_uint32 count) { m_entries.reserve(count); }
    void AddEntry(const ZKGlyphEntry& entry) { m_entries.push_back(entry); }
    void Append(const ZKGlyphVector& other) { AppendOffset(other, 0.0f, 0.0f); }
    void AppendOffset(const ZKGlyphVector& other, zk_float32 dx, zk_float32 dy);
    void AppendRecoloured(const ZKGlyphVector& other, zk_float32 dx, zk_float32 dy, zk_uint32 colour);
    ZKGlyphBounds GetBounds() const;

    const std::vector<ZKGlyphEntry>& GetEntries() const { return m_entries; }
    zk_uint32 GetCount() const { return static_cast<zk_uint32>(m_entries.size()); }
    zk_float32 originX = 0.0f;
    zk_float32 originY = 0.0f;

private:
    explicit ZKGlyphVector(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    void AppendImpl(const ZKGlyphVector& other, zk_float32 dx, zk_float32 dy, bool recolour, zk_uint32 colour);

    std::vector<ZKGlyphEntry> m_entries;
    ZKKR::ZKAllocator* m_allocator;
};

}  // namespace ZKGR
