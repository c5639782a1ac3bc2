/*
 * Checks the bytes of a breakable-object file and keeps a private copy of them in a counted
 * holder. A read makes a new PXBreakobjData, hands it to the resource and then lets Parse fill it,
 * so the caller's buffer is not needed afterwards.
 */
#include "Title/Source/Physics/Data/PXBreakobjResourceObject.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"

PXBreakobjData::PXBreakobjData(ZKKR::ZKAllocator* allocator) : m_allocator(allocator), m_data(nullptr), m_size(0) {}

PXBreakobjData::~PXBreakobjData() { Free(); }

void PXBreakobjData::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

void PXBreakobjData::Free() {
    // A held block can only have come from m_allocator in Parse, so a non-null m_data implies a
    // usable allocator. Clearing both fields lets Parse and the destructor call this in any state.
    if (m_data != nullptr) m_allocator->Free(m_data);
    m_data = nullptr;
    m_size = 0;
}

bool PXBreakobjData::Parse(const void* data, zk_uint32 size) {
    Free();
    if (data == nullptr || size == 0) return true;
    // The header is read whole, so a shorter file is refused rather than read past its end.
    if (size < kHeaderSize) return false;
    const zk_uint8* bytes = static_cast<const zk_uint8*>(data);
    // Bytes 0 to 3 are the magic, bytes 4 and 5 must be 1 and 0: six bytes in all, which is the
    // length kHeaderSize has just guaranteed.
    if (std::memcmp(bytes, "OBJB", 4) != 0 || bytes[4] != 1 || bytes[5] != 0) return false;
    m_data = static_cast<zk_uint8*>(m_allocator != nullptr ? m_allocator->AllocateAligned(size, 16) : nullptr);
    if (m_data == nullptr) return false;
    std::memcpy(m_data, bytes, size);
    m_size = size;
    return true;
}

PXBreakobjResourceObject::PXBreakobjResourceObject(const zk_wchar* path, ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, path, allocator), m_allocator(allocator), m_data(nullptr) {}

PXBreakobjResourceObject::~PXBreakobjResourceObject() { ZKUT::DropRef(m_data); }

bool PXBreakobjResourceObject::OnFileRead(void* data, zk_uint32 size) {
    if (data == nullptr || size == 0) return false;
    PXBreakobjData* fresh = m_allocator != nullptr ? new (m_allocator) PXBreakobjData(m_allocator) : nullptr;
    if (fresh == nullptr) return false;
    // The new holder replaces the old one whatever the parse says.
    ZKUT::HoldRef(m_data, fresh);
    // After a refused parse the holder stays in place with size 0, so a non-null GetBreakobjData
    // does not by itself mean that there are bytes.
    return m_data->Parse(data, size);
}

void PXBreakobjResourceObject::ReleaseData() {
    ZKUT::DropRef(m_data);
    FileResourceObject::ReleaseData();
}

zk_uint32 PXBreakobjResourceObject::GetMainMemorySize() const { return m_data != nullptr ? m_data->GetSize() : 0; }
