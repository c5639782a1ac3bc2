// A fixed array of resource holders that the sound manager fills with parameter resources: one
// block on an allocator, a 16-byte header (the block's own address and the count) followed by
// the holders (object pointer and priority, 16 bytes each with 64-bit pointers: count × 16 + 16
// bytes in all).
//
// Contract: main thread only. Holders keep a use and a reference of their objects, as any
// ResourceObjectRef does, until Clear, ReleaseAll or the destructor.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}
class Memory;
class ResourceObject;
class ResourceObjectRef;

class ResourceRefArray {
public:
    static constexpr zk_size_t kHeaderSize = 16;

    ResourceRefArray() : m_allocator(nullptr), m_count(0), m_block(nullptr) {}
    ~ResourceRefArray() { Clear(); }
    ResourceRefArray(const ResourceRefArray&) = delete;
    ResourceRefArray& operator=(const ResourceRefArray&) = delete;

    // Clear, then count empty holders on allocator; count 0 holds nothing and succeeds. False
    // (cleared) when the block cannot be allocated.
    bool Reset(ZKKR::ZKAllocator* allocator, zk_uint32 count);
    // Every holder lets go, the block is freed, allocator and count become null and 0.
    void Clear();
    // Assigns object to the holder at index; other indexes are ignored.
    void Set(zk_uint32 index, ResourceObject* object);
    // Every holder lets go; the block stays.
    void ReleaseAll();
    // The table block of the parameter resource at index when it is loaded; else null.
    Memory* GetMemory(zk_uint32 index) const;

    zk_uint32 GetCount() const { return m_count; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    ResourceObject* Get(zk_uint32 index) const;
    // The block's first byte (the header), or null.
    const void* GetBlock() const { return m_block; }

private:
    ResourceObjectRef* Holders() const;

    ZKKR::ZKAllocator* m_allocator;
    zk_uint32 m_count;
    void* m_block;
};
