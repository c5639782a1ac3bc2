/*
 * Frees and replaces the byte blocks of two model data holders; blocks, and the holders themselves
 * through DeleteSelf, go back to the allocator each holder keeps.
 */
#include "Title/Source/Graphics/Model/ParamWeaverData.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"

ParamWeaverModelData::~ParamWeaverModelData() { SetData(nullptr, 0); }

void ParamWeaverModelData::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

bool ParamWeaverModelData::SetData(const void* data, zk_uint32 size) {
    // The old block goes before the copy is made, so data must not point into it.
    if (m_data != nullptr) m_allocator->Free(m_data);
    m_data = nullptr;
    m_size = 0;
    if (data == nullptr || size == 0) return true;
    m_data = m_allocator->AllocateAligned(size, 16);
    if (m_data == nullptr) return false;
    std::memcpy(m_data, data, size);
    m_size = size;
    return true;
}

ParamWeaverPhysicsData::~ParamWeaverPhysicsData() {
    if (m_data != nullptr) m_allocator->Free(m_data);
}

void ParamWeaverPhysicsData::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }
