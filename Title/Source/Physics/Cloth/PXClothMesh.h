// The vertex data a cloth instance's buffers use, taken from a model's cloth mapping file instead
// of the cloth file: a mesh keeps its own copies of the entry's per-vertex arrays (16 bytes per
// vertex each), the buffers point into them. Loading is O(vertices).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Platform/Havok/hclClothInstance.h"

namespace ZKKR {
class ZKAllocator;
}
class HavokClothData;
class PXClothModelMappingData;

// A mesh entry of the mapping file's table 2 as the instantiation reads it. The arrays and the
// triangles are checked to lie inside the file.
struct PXClothMeshEntry {
    // Entry fields: name at 0, positions, normals, tangents, bitangents and triangles at 4..0x14,
    // the vertex count at 0x18, the triangle count at 0x1C, the key at 0x20.
    static constexpr zk_uint32 kVertexCount = 0x18;
    static constexpr zk_uint32 kTriangleCount = 0x1C;
    static constexpr zk_uint32 kVertexSize = 16;
    static constexpr zk_uint32 kTriangleSize = 6;  // three 16-bit indices

    const zk_uint8* arrays[4] = {nullptr, nullptr, nullptr, nullptr};
    const zk_uint8* triangles = nullptr;
    zk_uint32 vertexCount = 0;
    zk_uint32 triangleCount = 0;

    // False when there is no entry of that name and key, or an array reaches past the file.
    bool Find(const PXClothModelMappingData& mapping, const char* name, zk_uint32 subType);
};

class PXClothMesh {
public:
    explicit PXClothMesh(ZKKR::ZKAllocator* allocator);
    virtual ~PXClothMesh();
    PXClothMesh(const PXClothMesh&) = delete;
    PXClothMesh& operator=(const PXClothMesh&) = delete;

    // Copies the arrays of the entry (name, key); false when there is none or memory runs out.
    bool Load(HavokClothData* clothData, PXClothModelMappingData* mapping, const char* name, zk_uint32 subType);

    const PXClothMeshEntry& GetEntry() const { return m_entry; }
    zk_uint32 GetVertexCount() const { return m_entry.vertexCount; }
    // 0 positions, 1 normals, 2 tangents, 3 bitangents; null when the entry lacks it.
    void* GetArray(zk_uint32 element) const { return element < 4 ? m_arrays[element] : nullptr; }

private:
    ZKKR::ZKAllocator* m_allocator;
    HavokClothData* m_clothData = nullptr;
    PXClothModelMappingData* m_mapping = nullptr;
    PXClothMeshEntry m_entry;
    void* m_arrays[4] = {nullptr, nullptr, nullptr, nullptr};
};

// A dynamic kit buffer over a mesh's arrays.
class PXClothBuffer : public hclBuffer {
public:
    static constexpr zk_uint32 kBufferType = 262;
    explicit PXClothBuffer(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}
    // One slot per present array (stride 16, flag 1) in element order, the entry's triangles.
    void Fill(void* const arrays[4], const PXClothMeshEntry& entry);

private:
    ZKKR::ZKAllocator* m_allocator;
};

// A static kit buffer straight over the mapping file's arrays.
class PXClothStaticBuffer : public PXClothBuffer {
public:
    explicit PXClothStaticBuffer(ZKKR::ZKAllocator* allocator) : PXClothBuffer(allocator) {}
};
