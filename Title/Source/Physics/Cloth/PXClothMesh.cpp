/*
 * Reads a mesh entry from the mapping file, copies its vertex arrays into aligned memory and
 * describes such arrays to the kit as buffer slots. Find checks the file's offsets and sizes, Load
 * relies on that before copying, and Fill takes either the copies or the file's arrays. A null
 * array means the same throughout: the mesh lacks that element.
 */
#include "Title/Source/Physics/Cloth/PXClothMesh.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Cloth/PXClothModelMappingData.h"

namespace PXClothMeshDetail {

// The bytes of a pointer field when count × size of them lie inside the file; null otherwise.
const zk_uint8* Span(const PXClothModelMappingData& mapping, const zk_uint8* entry, zk_uint32 field,
                     zk_uint64 bytes, bool& bad) {
    const zk_uint32 offset = ZKUT::LoadLittleEndian32(entry + field);
    // Offset 0 means the field is absent, which is not an error and leaves bad untouched.
    if (offset == 0) return nullptr;
    // The sum is made in 64 bits because it could wrap in 32: 0xFFFFFFF0 + 0x20 would come out as
    // 0x10 and pass.
    if (zk_uint64{offset} + bytes > mapping.GetSize()) {
        bad = true;
        return nullptr;
    }
    return mapping.ResolvePointer(entry, field);
}

}  // namespace PXClothMeshDetail

bool PXClothMeshEntry::Find(const PXClothModelMappingData& mapping, const char* name, zk_uint32 subType) {
    *this = PXClothMeshEntry();
    if (name == nullptr) return false;
    const zk_uint8* entry = mapping.FindEntry(name, subType);
    if (entry == nullptr) return false;
    vertexCount = ZKUT::LoadLittleEndian32(entry + kVertexCount);
    triangleCount = ZKUT::LoadLittleEndian32(entry + kTriangleCount);
    bool bad = false;
    // The four array offsets sit at bytes 4, 8, 12 and 16 of the entry, with the triangle offset
    // right after them at 0x14.
    for (zk_uint32 e = 0; e < 4; ++e)
        arrays[e] = PXClothMeshDetail::Span(mapping, entry, 4 + 4 * e, zk_uint64{vertexCount} * kVertexSize, bad);
    triangles = PXClothMeshDetail::Span(mapping, entry, 0x14, zk_uint64{triangleCount} * kTriangleSize, bad);
    // One bad range rejects the whole entry, so callers never see a half-filled one.
    if (bad) {
        *this = PXClothMeshEntry();
        return false;
    }
    return true;
}

PXClothMesh::PXClothMesh(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

PXClothMesh::~PXClothMesh() {
    for (void*& array : m_arrays) {
        if (array != nullptr) m_allocator->Free(array);
        array = nullptr;
    }
    ZKUT::DropRef(m_clothData);
    ZKUT::DropRef(m_mapping);
}

bool PXClothMesh::Load(HavokClothData* clothData, PXClothModelMappingData* mapping, const char* name, zk_uint32 subType) {
    if (mapping == nullptr || !m_entry.Find(*mapping, name, subType)) return false;
    const zk_size_t bytes = zk_size_t{m_entry.vertexCount} * PXClothMeshEntry::kVertexSize;
    for (zk_uint32 e = 0; e < 4; ++e) {
        if (m_entry.arrays[e] == nullptr) continue;
        // A mesh with no vertices still gets 16 bytes, so that its pointer is not null and the
        // element counts as present.
        m_arrays[e] = m_allocator->AllocateAligned(bytes != 0 ? bytes : 16, 16);
        // Arrays made so far stay in m_arrays and are freed by the destructor.
        if (m_arrays[e] == nullptr) return false;
        if (bytes != 0) std::memcpy(m_arrays[e], m_entry.arrays[e], bytes);
    }
    ZKUT::HoldRef(m_clothData, clothData);
    // The triangles are not copied, so m_entry keeps pointing into the mapping and needs it alive
    // as long as the mesh.
    ZKUT::HoldRef(m_mapping, mapping);
    return true;
}

void PXClothBuffer::Fill(void* const arrays[4], const PXClothMeshEntry& entry) {
    m_numSlots = 0;
    for (zk_int32 e = 0; e < hclBufferLayout::NUM_ELEMENTS; ++e) {
        // -1 marks an absent element. Slots are packed, so with only arrays 0 and 2 set, element 2
        // uses slot 1 and element 1 stays at -1.
        m_elementSlot[e] = -1;
        if (arrays[e] == nullptr) continue;
        Slot& slot = m_slots[m_numSlots];
        slot.m_data = arrays[e];
        slot.m_numElements = static_cast<int32_t>(entry.vertexCount);
        slot.m_stride = static_cast<int32_t>(PXClothMeshEntry::kVertexSize);
        slot.m_flags = 1;
        m_elementSlot[e] = static_cast<int8_t>(m_numSlots);
        ++m_numSlots;
    }
    m_triangleData = entry.triangles;
    m_numTriangles = static_cast<int32_t>(entry.triangleCount);
    m_type = kBufferType;
}
