/*
 * Supplies the kit with vertex buffers while a cloth instance is being built, finding each
 * definition's mesh by name and sub-type in the mapping file. Dynamic buffers get a private copy
 * of the vertices through a mesh, while static ones read the file's arrays in place. Either path
 * reports trouble through the output's failure flag as well as a null return, so the flag tells
 * whether the whole run succeeded.
 */
#include "Title/Source/Physics/Cloth/PXClothInstantiationUtil.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Physics/Cloth/PXCloth.h"
#include "Title/Source/Physics/Cloth/PXClothMesh.h"

PXClothInstantiationUtil::PXClothInstantiationUtil(PXClothInstantiationInput* input, PXClothInstantiationOutput* output)
    : m_input(input), m_output(output) {}

hclBuffer* PXClothInstantiationUtil::createBuffer(const hclBufferDefinition& definition) {
    ZKKR::ZKAllocator* allocator = m_input->allocator;
    PXClothMesh* mesh = new (allocator) PXClothMesh(allocator);
    if (mesh == nullptr) {
        setFailed();
        return nullptr;
    }
    // A mesh the list cannot take would be owned by nobody: it is destroyed and the run fails.
    void** room = mesh->Load(m_input->clothData, m_input->mappingData, definition.m_name,
                             static_cast<zk_uint32>(definition.m_subType))
                      ? static_cast<void**>(m_output->meshes.Extend(sizeof(PXClothMesh*)))
                      : nullptr;
    // Null covers both a failed Load and a list that could not grow.
    if (room == nullptr) {
        ZKKR::DeleteObject(mesh, allocator);
        setFailed();
        return nullptr;
    }
    *room = mesh;
    auto* buffer = new PXClothBuffer(allocator);
    void* const arrays[4] = {mesh->GetArray(0), mesh->GetArray(1), mesh->GetArray(2), mesh->GetArray(3)};
    // The buffer stores just pointers to the mesh's arrays, so the mesh must outlive it.
    buffer->Fill(arrays, mesh->GetEntry());
    return buffer;
}

hclBuffer* PXClothInstantiationUtil::createStaticBuffer(hclBufferDefinition& definition) {
    hclBufferLayout& layout = definition.m_bufferLayout;
    zk_uint8 slots = 0;
    // Gives each element present a slot of its own, packed in order with a 16-byte stride:
    // elements 0, 1 and 3 land in slots 0, 1 and 2. Fill numbers slots the same way from the
    // arrays that are not null, so the two agree when the file holds the same elements as the
    // definition.
    for (zk_int32 e = 0; e < hclBufferLayout::NUM_ELEMENTS; ++e) {
        if (!layout.hasElement(e)) continue;
        layout.m_elementsLayout[e].m_vectorSize = 16;
        layout.m_elementsLayout[e].m_slotId = slots;
        layout.m_elementsLayout[e].m_slotStart = 0;
        layout.m_slots[slots].m_stride = 16;
        ++slots;
    }
    layout.m_numSlots = slots;
    layout.m_triangleFormat = 1;

    PXClothMeshEntry entry;
    if (m_input->mappingData == nullptr ||
        !entry.Find(*m_input->mappingData, definition.m_name, static_cast<zk_uint32>(definition.m_subType))) {
        setFailed();
        return nullptr;
    }
    auto* buffer = new PXClothStaticBuffer(m_input->allocator);
    // The casts only satisfy Fill's signature; these pointers lead into the mapping file's own
    // bytes, so a write through the buffer would change the file data.
    void* const arrays[4] = {const_cast<zk_uint8*>(entry.arrays[0]), const_cast<zk_uint8*>(entry.arrays[1]),
                             const_cast<zk_uint8*>(entry.arrays[2]), const_cast<zk_uint8*>(entry.arrays[3])};
    buffer->Fill(arrays, entry);
    return buffer;
}

void PXClothInstantiationUtil::setFailed() { m_output->failed = true; }
