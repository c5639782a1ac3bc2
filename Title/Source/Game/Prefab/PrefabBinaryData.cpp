/*
 * Owns one allocator block with a copy of a prefab file, and replaces it after the new copy has
 * passed its checks.
 */
#include "Title/Source/Game/Prefab/PrefabBinaryData.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

PrefabBinaryData::~PrefabBinaryData() {
    if (m_data != nullptr) m_allocator->Free(m_data);
}

void PrefabBinaryData::DeleteSelf() {
    // Saved first, because the destructor ends the lifetime of m_allocator.
    ZKKR::ZKAllocator* allocator = m_allocator;
    this->~PrefabBinaryData();
    allocator->Free(this);
}

bool PrefabBinaryData::SetData(const void* bytes, zk_uint32 size) {
    if (m_allocator == nullptr || (bytes == nullptr && size != 0)) return false;
    // Empty input still takes 1 byte, and Attach then refuses it as too short.
    auto* copy = static_cast<zk_uint8*>(m_allocator->AllocateAligned(size != 0 ? size : 1, 4));
    if (copy == nullptr) return false;
    if (size != 0) std::memcpy(copy, bytes, size);
    PrefabLib::PfPrefabProject project;
    if (!project.Attach(copy, size) || !project.IsValid()) {
        m_allocator->Free(copy);
        return false;
    }
    if (m_data != nullptr) m_allocator->Free(m_data);
    m_data = copy;
    m_project = project;
    return true;
}
