/*
 * Holds at most one block, together with the allocator and flags needed to give it back. Methods
 * that replace the block go through Free, which returns an owned block and resets the fields
 * through Init, so Hold and Attach start from an empty state. The allocator survives that reset.
 */
#include "Framework/Source/Memory/Memory.h"

#include <utility>

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "Framework/Source/Memory/AppMemoryManager.h"

Memory::Memory(zk_int32 heapId) : m_allocator(GetHeapAllocator(heapId)) { Init(); }

void Memory::Init() {
    m_data = nullptr;
    m_size = 0;
    m_owned = 0;
    m_aligned = 0;
    m_back = 0;
}

ZKKR::ZKAllocator* Memory::UseAllocator() {
    if (m_allocator == nullptr) m_allocator = GetSystemHeapAllocator();
    return m_allocator;
}

// Does not touch m_back, so the memory must have been emptied first; a null block leaves it empty.
void* Memory::Hold(void* block, zk_size_t size, bool aligned) {
    if (block == nullptr) return nullptr;
    m_data = block;
    m_size = size;
    m_owned = 1;
    m_aligned = aligned ? 1 : 0;
    return block;
}

// The old block goes before the new one is requested, so its bytes are lost even when the
// allocation fails.
void* Memory::Allocate(zk_size_t size) {
    Free();
    return Hold(UseAllocator()->Allocate(size), size, false);
}

void* Memory::AllocateAligned(zk_size_t size, zk_size_t alignment) {
    Free();
    return Hold(UseAllocator()->AllocateAligned(size, alignment), size, true);
}

// Allocators travel with the blocks, because an owned block must go back to the allocator it came
// from.
void Memory::Swap(Memory& other) {
    std::swap(m_allocator, other.m_allocator);
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_owned, other.m_owned);
    std::swap(m_aligned, other.m_aligned);
    std::swap(m_back, other.m_back);
}

void Memory::Set(void* data, zk_size_t size, bool owned) { Attach(data, size, owned, false); }

// data must not be the block this memory already owns, since that block is freed first.
void Memory::Attach(void* data, zk_size_t size, bool owned, bool back) {
    Free();
    // Free uses m_allocator directly, so it is resolved before an owned block is recorded.
    if (owned) UseAllocator();
    m_data = data;
    m_size = data != nullptr ? size : 0;
    m_owned = owned && data != nullptr ? 1 : 0;
    m_back = back && m_owned ? 1 : 0;
}

bool Memory::Assign(const Memory& other, bool copy) {
    // Assigning a memory to itself keeps its block, even with copy set.
    if (&other == this) return m_data != nullptr;
    if (copy) return CopyFrom(other);
    if (other.GetData() == nullptr) {
        Free();
        return false;
    }
    Attach(other.GetData(), other.GetSize(), false);
    return true;
}

bool Memory::CopyFrom(const void* bytes, zk_size_t size) {
    if (size == 0 || bytes == nullptr) {
        Free();
        return false;
    }
    // The new block is filled before the old one goes, so bytes may lie in the block this memory
    // owns (a holder reloading a copy of its own bytes).
    void* block = UseAllocator()->Allocate(size);
    if (block != nullptr) std::memcpy(block, bytes, size);
    Free();
    return Hold(block, size, false) != nullptr;
}

void Memory::Free() {
    if (m_owned && m_data != nullptr) {
        if (m_back) {
            m_allocator->FreeBack(m_data);
        } else {
            m_allocator->Free(m_data);
        }
    }
    Init();
}
