#include "ClassLibrary/Graphics/Font/ZKGlyphVector.h"

#include <cfloat>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace ZKGR {

ZKGlyphVector* ZKGlyphVector::Create(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return new (std::nothrow) ZKGlyphVector(nullptr);
    void* block = allocator->Allocate(sizeof(ZKGlyphVector));
    if (block == nullptr) return nullptr;
    return new (block) ZKGlyphVector(allocator);
}

void ZKGlyphVector::DeleteSelf() {
    ZKKR::ZKAllocator* allocator = m_allocator;
    if (allocator == nullptr) {
        delete this;
        return;
    }
    this->~ZKGlyphVector();
    allocator->Free(this);
}

void ZKGlyphVector::AppendOffset(const ZKGlyphVector& other, zk_float32 dx, zk_float32 dy) {
    AppendImpl(other, dx, dy, false, 0);
}

void ZKGlyphVector::AppendRecoloured(const ZKGlyphVector& other, zk_float32 dx, zk_float32 dy,
                                     zk_uint32 colour) {
    AppendImpl(other, dx, dy, true, colour);
}

void ZKGlyphVector::AppendImpl(const ZKGlyphVector& other, zk_float32 dx, zk_float32 dy, bool recolour,
                               zk_uint32 colour) {
    const zk_float32 mx = other.originX - originX + dx;
    const zk_float32 my = other.originY - originY + dy;
    m_entries.reserve(m_entries.size() + other.m_entries.size());
    for (const ZKGlyphEntry& source : other.m_entries) {
        ZKGlyphEntry entry = source;
        if (mx != 0.0f || my != 0.0f) {
            for (int i = 0; i < 4; ++i) {
                entry.x[i] += mx;
                entry.y[i] += my;
            }
        }
        if (recolour) entry.colour = colour;
        m_entries.push_back(entry);
    }
}

ZKGlyphBounds ZKGlyphVector::GetBounds() const {
    ZKGlyphBounds b{FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const ZKGlyphEntry& e : m_entries) {
        for (int i = 0; i < 4; ++i) {
            if (e.x[i] < b.minX) b.minX = e.x[i];
            if (e.x[i] > b.maxX) b.maxX = e.x[i];
            if (e.y[i] < b.minY) b.minY = e.y[i];
            if (e.y[i] > b.maxY) b.maxY = e.y[i];
        }
    }
    return b;
}

}  // namespace ZKGR
