/*
 * Builds a script handle from bytes in memory and owns it until the next Load or destruction,
 * counting each Load in a serial.
 */
#include "Framework/Source/Resource/OrvaneData.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/IO/ZKMemoryInputStream.h"
#include "Orvane/Source/Interface/OrvaneManager.h"

OrvaneData::OrvaneData(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_scriptSize(0), m_handle(nullptr), m_projectSerial(0) {}

OrvaneData::~OrvaneData() { ReleaseScript(); }

void OrvaneData::ReleaseScript() {
    if (m_handle != nullptr) Orvane::ReleaseScript(m_handle);
    m_handle = nullptr;
    m_scriptSize = 0;
}

OrvaneData* OrvaneData::Create(ZKKR::ZKAllocator* allocator) {
    if (allocator == nullptr) return nullptr;
    return new (allocator) OrvaneData(allocator);
}

void OrvaneData::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

bool OrvaneData::Load(const void* data, zk_uint32 size) {
    ReleaseScript();
    // Raised before the data is checked: the old handle is already gone, so even a failed load
    // must invalidate machines made from it.
    ++m_projectSerial;
    if (data == nullptr || size == 0) return false;
    ZKIO::ZKMemoryInputStream input(data, size);
    m_handle = Orvane::LoadScript(m_allocator, &input);
    if (m_handle != nullptr) m_scriptSize = size;
    return m_handle != nullptr;
}
