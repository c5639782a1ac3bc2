/*
 * Loads the bytes of a read file into one counted HavokPhysicsData, which the resource holds until
 * a later read, ReleaseData or the destructor drops it.
 */
#include "Title/Source/Physics/Data/HkxPhysFileCap.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"

HkxPhysFileCap::HkxPhysFileCap(const zk_wchar* path, ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, path, allocator), m_allocator(allocator), m_physicsData(nullptr) {}

HkxPhysFileCap::~HkxPhysFileCap() { ZKUT::DropRef(m_physicsData); }

bool HkxPhysFileCap::OnFileRead(void* data, zk_uint32 size) {
    if (data == nullptr || size == 0) return false;
    HavokPhysicsData* fresh = m_allocator != nullptr ? new (m_allocator) HavokPhysicsData(m_allocator) : nullptr;
    // The new object replaces the old one before anything is loaded, so a failed read does not
    // bring back the earlier data. Without an allocator, fresh is null and the check below ends
    // the read.
    ZKUT::HoldRef(m_physicsData, fresh);
    if (m_physicsData == nullptr) return false;
    if (m_physicsData->Load(data, size)) return true;
    ZKUT::DropRef(m_physicsData);
    return false;
}

void HkxPhysFileCap::ReleaseData() {
    ZKUT::DropRef(m_physicsData);
    FileResourceObject::ReleaseData();
}

zk_uint32 HkxPhysFileCap::GetMemorySize(zk_int32 kind) const {
    return kind == kResourceMemoryOther && m_physicsData != nullptr ? m_physicsData->GetBufferSize() : 0;
}
