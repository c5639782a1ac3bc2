#include "Framework/Source/Memory/Memory.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"

void Memory::Init() {
    m_data = nullptr;
    m_size = 0;
    m_owned = 0;
}

void* Memory::Allocate(zk_size_t size) {
    Free();
    if (m_allocator == nullptr) m_allocator = GetSystemHeapAllocator();
    void* block = m_allocator->Allocate(size);
    if (block == nullptr) return nullptr;
    m_data = block;
    m_size = size;
    m_owned = 1;
    return block;
}

bool Memory::CopyFrom(const void* bytes, zk_size_t size) {
    Free();
    if (size == 0 || bytes == nullptr) return false;
    void* block = Allocate(size);
    if (block == nullptr) return false;
    std::memcpy(block, bytes, size);
    return true;
}

void Memory::Free() {
    if (m_owned && m_data != nullptr) m_allocator->Free(m_data);
    Init();
}
