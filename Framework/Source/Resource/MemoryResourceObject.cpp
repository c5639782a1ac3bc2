/*
 * Copies a file's bytes into a 16-byte aligned block the object owns, so the caller's bytes need
 * not outlive the read.
 */
#include "Framework/Source/Resource/MemoryResourceObject.h"

#include <cstring>

MemoryResourceObject::MemoryResourceObject(const zk_wchar* path, const zk_wchar* name,
                                           ZKKR::ZKAllocator* dataAllocator)
    : FileResourceObject(path, name, nullptr), m_dataAllocator(dataAllocator), m_memory(dataAllocator) {}

void MemoryResourceObject::ReleaseData() {
    m_memory.Free();
    ReleaseReadOperation();
}

zk_uint32 MemoryResourceObject::GetMemorySize(zk_int32 kind) const {
    return kind == kResourceMemoryMain ? static_cast<zk_uint32>(m_memory.GetSize()) : 0;
}

bool MemoryResourceObject::OnFileRead(void* data, zk_uint32 size) {
    void* block = m_memory.AllocateAligned(size, 16);
    if (block == nullptr) return false;
    // An empty file still asks for a block, but the copy is skipped and data is not touched.
    if (size != 0) std::memcpy(block, data, size);
    return true;
}
