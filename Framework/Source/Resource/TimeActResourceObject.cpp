/*
 * Forwards the file resource's read, size, unload and destruction steps to the TimeAct operations
 * table, around one data object made in the constructor. That object may be null, so each step
 * tests it first.
 */
#include "Framework/Source/Resource/TimeActResourceObject.h"

#include "Framework/Source/Resource/TimeActDataHooks.h"

TimeActResourceObject::TimeActResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, name, nullptr), m_timeActData(TimeActDataHooks::GetTimeActDataOps().create(allocator)) {}

TimeActResourceObject::~TimeActResourceObject() {
    if (m_timeActData != nullptr) TimeActDataHooks::GetTimeActDataOps().destroy(m_timeActData);
    m_timeActData = nullptr;
}

bool TimeActResourceObject::OnFileRead(void* data, zk_uint32 size) {
    if (data == nullptr || m_timeActData == nullptr) return false;
    return TimeActDataHooks::GetTimeActDataOps().load(m_timeActData, data, size);
}

zk_uint32 TimeActResourceObject::GetMainMemorySize() const {
    return m_timeActData != nullptr ? TimeActDataHooks::GetTimeActDataOps().heldSize(m_timeActData) : 0;
}

void TimeActResourceObject::DoUnload() {
    // Only the contents go; the data object stays until the destructor, so a later read can fill
    // it again.
    if (m_timeActData != nullptr) TimeActDataHooks::GetTimeActDataOps().clear(m_timeActData);
    ReleaseReadOperation();
}
