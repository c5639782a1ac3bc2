#include "Framework/Source/Memory/HeapMemory.h"

#include <cstring>

bool HeapMemory::CreateOnBuffer(void* block, zk_size_t size, const char* name) {
    if (block == nullptr || m_block != nullptr) return false;
    if (!LayOn(block, size)) return false;
    m_block = block;
    const zk_size_t length = name != nullptr ? std::strlen(name) : 0;
    const zk_size_t kept = length < kNameCapacity ? length : kNameCapacity;
    if (kept != 0) std::memcpy(m_name, name, kept);
    m_name[kept] = 0;
    return true;
}

void HeapMemory::Release() {
    if (m_block == nullptr) return;
    Unlay();
    m_block = nullptr;
}
