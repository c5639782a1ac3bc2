// Memory: the owner of one block of an allocator, for code that reads a file or builds a buffer
// and hands the block on. Frees only what it owns; not thread-safe.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

class Memory {
public:
    // Blocks come from allocator (null: the system heap's allocator at the first allocation).
    explicit Memory(ZKKR::ZKAllocator* allocator = nullptr) : m_allocator(allocator) { Init(); }
    // Blocks come from the application heap with the id (GetHeapAllocator).
    explicit Memory(zk_int32 heapId);
    Memory(const Memory&) = delete;
    Memory& operator=(const Memory&) = delete;
    ~Memory() { Free(); }

    // No block, size 0, not owned; the allocator stays.
    void Init();
    // Frees an owned block, then takes size bytes; the block, or null when the allocator fails.
    void* Allocate(zk_size_t size);
    // The same with the block aligned to alignment bytes.
    void* AllocateAligned(zk_size_t size, zk_size_t alignment);
    // Frees an owned block, then copies size bytes into a new one; false for size 0 or when the
    // allocation fails (the memory then holds nothing).
    bool CopyFrom(const void* bytes, zk_size_t size);
    // A copy of other's bytes in a block of this memory's allocator; false when other is empty or
    // the allocation fails.
    bool CopyFrom(const Memory& other) { return CopyFrom(other.GetData(), other.GetSize()); }
    // Frees an owned block, then holds the bytes as they are: owned (freed to this memory's
    // allocator later) or only referred to, in which case the caller keeps them alive.
    void Set(void* data, zk_size_t size, bool owned);
    // Set; a block marked back goes back through the allocator's back-free operation.
    void Attach(void* data, zk_size_t size, bool owned, bool back = false);
    // With copy, CopyFrom(other); otherwise holds other's block as not owned (other keeps it).
    // False when a copy fails or other is empty.
    bool Assign(const Memory& other, bool copy);
    // Frees an owned block and clears block and size; nothing else when none is owned.
    void Free();
    // Exchanges blocks, allocators and flags with other, freeing nothing.
    void Swap(Memory& other);

    void* GetData() const { return m_data; }
    zk_size_t GetSize() const { return m_size; }
    bool IsOwned() const { return m_owned != 0; }
    bool IsAligned() const { return m_aligned != 0; }
    bool IsBack() const { return m_back != 0; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

private:
    // The allocator, the system heap's when none was given.
    ZKKR::ZKAllocator* UseAllocator();
    // Takes an allocated block as this memory's own; null (holding nothing) for a refused one.
    void* Hold(void* block, zk_size_t size, bool aligned);

    ZKKR::ZKAllocator* m_allocator;
    void* m_data;
    zk_size_t m_size;
    zk_uint8 m_owned;
    zk_uint8 m_aligned;
    zk_uint8 m_back;
};

// A Memory bound to the application heap with id N: TTypeMemory<14> for temporary blocks,
// TTypeMemory<3> for graphics blocks.
template <zk_int32 N>
class TTypeMemory : public Memory {
public:
    TTypeMemory() : Memory(N) {}
};
