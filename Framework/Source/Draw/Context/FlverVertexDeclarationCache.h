// Vertex declarations shared by layout: models whose layout members are byte-for-byte equal get
// one declaration. Keyed by the CRC-32 of the member bytes, confirmed by comparing them; the
// lookup is linear. Not locked: used on the thread that runs the resource callbacks.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
namespace ZKGR {
class ZKDrawDevice;
class ZKVertexDeclaration;
}  // namespace ZKGR

// One layout member of a model's buffer layout: 20 bytes as they stand in the model file.
struct FlverLayoutMember {
    zk_uint32 stream;   // low 16 bits
    zk_uint32 offset;   // byte offset in the vertex, low 16 bits
    zk_uint32 type;
    zk_uint32 semantic;
    zk_uint32 index;
};
static_assert(sizeof(FlverLayoutMember) == 20, "layout members are 20 bytes");

class FlverVertexDeclarationCache {
public:
    // owner: the device new declarations are built on (null: the current draw device);
    // allocator: where copies and declarations live (null: the graphics resource allocator).
    FlverVertexDeclarationCache(ZKGR::ZKDrawDevice* owner, ZKKR::ZKAllocator* allocator);
    ~FlverVertexDeclarationCache();
    FlverVertexDeclarationCache(const FlverVertexDeclarationCache&) = delete;
    FlverVertexDeclarationCache& operator=(const FlverVertexDeclarationCache&) = delete;

    // A declaration for the members with one more reference for the caller, or null when it
    // cannot be built.
    ZKGR::ZKVertexDeclaration* GetOrCreate(const FlverLayoutMember* members, zk_uint32 count);
    void Clear();
    zk_uint32 GetCount() const { return m_count; }

private:
    struct Entry {
        zk_uint32 crc;
        FlverLayoutMember* members;
        zk_uint32 count;
        ZKGR::ZKVertexDeclaration* declaration;
    };
    bool Grow();
    // Where a new declaration goes: the cache's allocator, else the current resource allocator.
    ZKKR::ZKAllocator* EntryAllocator() const;

    ZKGR::ZKDrawDevice* m_owner;
    ZKKR::ZKAllocator* m_allocator;
    // The allocator that made the entry array and the member copies, fixed at the first entry: the
    // resource allocator may change or go before the cache does, and every block goes back to the
    // one that made it.
    ZKKR::ZKAllocator* m_storage = nullptr;
    Entry* m_entries = nullptr;
    zk_uint32 m_count = 0;
    zk_uint32 m_capacity = 0;
};
