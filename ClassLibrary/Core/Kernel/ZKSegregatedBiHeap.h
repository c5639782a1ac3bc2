// A two-sided heap whose bookkeeping lives entirely outside the memory it manages: each block is
// described by a descriptor taken from a fixed-size allocator on a separate management heap, so
// the managed area is never written by the heap (it may be memory the CPU should not touch).
// Front allocations take the lowest free room that fits, back allocations the highest.
//
// Cost: allocation walks the free list (first fit from the chosen end); Free and FreeBack search
// the front or back list of allocated blocks, O(allocated blocks), and then merge in O(1) plus a
// walk to the next free neighbour. Every block is 16-byte aligned and a multiple of 16 bytes.
// No lock: the owner serialises. A descriptor is five pointers (40 bytes here).
#pragma once

#include <optional>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKFixedAllocator.h"

// One block of a segregated heap. A block runs from its address to the next descriptor's address.
struct SegregatedBlockDescriptor {
    zk_uintptr address;
    SegregatedBlockDescriptor* geoPrev;  // the neighbours in address order
    SegregatedBlockDescriptor* geoNext;
    SegregatedBlockDescriptor* freePrev;  // null while the block is allocated
    SegregatedBlockDescriptor* freeNext;  // also the link of the allocated lists
};

namespace ZKKR {

class ZKSegregatedBiHeap {
public:
    // Unusable until Initialize.
    ZKSegregatedBiHeap();
    // Manages [area raised to 16, (area + size) truncated to 16) with descriptors from the
    // management heap; panics "ZKSegregatedBiHeap initialization failed inside constructor." when
    // the first descriptor cannot be had.
    ZKSegregatedBiHeap(ZKAllocator* management, void* area, zk_size_t size);
    ~ZKSegregatedBiHeap();
    ZKSegregatedBiHeap(const ZKSegregatedBiHeap&) = delete;
    ZKSegregatedBiHeap& operator=(const ZKSegregatedBiHeap&) = delete;

    // False when the first descriptor cannot be had (the heap stays unusable).
    bool Initialize(ZKAllocator* management, void* area, zk_size_t size);
    // Returns every descriptor chunk to the management heap; the heap is unusable afterwards.
    void Clear();
    bool IsInitialized() const { return m_initialized; }

    // Null when no free room fits or no descriptor can be had. Alignment: a power of two (null
    // otherwise), never below 16.
    void* Allocate(zk_size_t size) { return AllocateFront(size, 16); }
    void* AllocateAligned(zk_size_t size, zk_size_t alignment);
    void* AllocateBack(zk_size_t size) { return AllocateFromBack(size, 16); }
    void* AllocateAlignedBack(zk_size_t size, zk_size_t alignment);
    // Null block: allocate. Size 0: free, null. Else a new front block with the contents moved;
    // null (the old block untouched) when there is no room.
    void* Reallocate(void* block, zk_size_t size) { return ReallocateFront(block, size, 16); }
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment);
    // Null: nothing. The block must have come from the same side; anything else panics.
    void Free(void* block) { Release(block, false); }
    void FreeBack(void* block) { Release(block, true); }

    zk_uint32 GetTotalSize() const { return static_cast<zk_uint32>(m_end - m_first); }
    zk_uint32 GetFreeSize() const { return static_cast<zk_uint32>(m_freeBytes); }
    zk_uint32 GetMaxFreeBlockSize() const;
    zk_uint32 GetAllocatedBlockCount() const { return m_allocatedCount; }
    // The size of an allocated block; 0 for anything else.
    zk_uint32 GetBlockSize(void* block) const;
    bool IsAllocatedBlock(void* address) const;
    bool WalkBlocks(ZKHeapWalkRecord& record) const;
    // True when no list has a cycle and the chain, the free list and the allocated lists agree.
    bool CheckHeap() const;
    // No per-block check exists beyond CheckHeap.
    void* CheckBlock(void*) { return nullptr; }

    // Inspection.
    void* GetAreaStart() const { return reinterpret_cast<void*>(m_first); }
    void* GetAreaEnd() const { return reinterpret_cast<void*>(m_end); }
    zk_uint32 GetDescriptorCount() const;  // descriptors in use, the terminator not counted

private:
    typedef SegregatedBlockDescriptor Descriptor;

    void* AllocateFront(zk_size_t size, zk_size_t alignment);
    void* AllocateFromBack(zk_size_t size, zk_size_t alignment);
    void* ReallocateFront(void* block, zk_size_t size, zk_size_t alignment);
    void Release(void* block, bool back);

    zk_uintptr SizeOf(const Descriptor* descriptor) const;
    bool Contains(zk_uintptr address) const { return address >= m_first && address < m_end; }
    Descriptor* NewDescriptor();
    void DeleteDescriptor(Descriptor* descriptor);
    // Chain and free-list surgery.
    void ChainAfter(Descriptor* anchor, Descriptor* descriptor);
    void ChainBefore(Descriptor* anchor, Descriptor* descriptor);
    void Unchain(Descriptor* descriptor);
    void FreeListAfter(Descriptor* anchor, Descriptor* descriptor);
    void FreeListBefore(Descriptor* anchor, Descriptor* descriptor);
    void TakeFromFreeList(Descriptor* descriptor);
    Descriptor* FindAllocated(zk_uintptr address, bool back, Descriptor** previous) const;
    void ResetState();

    std::optional<ZKFixedAllocator> m_descriptors;
    Descriptor* m_chainHead;   // the lowest block
    Descriptor m_terminator;   // address = end of the area; also the free list's sentinel
    Descriptor* m_frontList;   // blocks handed out by the front operations
    Descriptor* m_backList;
    zk_uintptr m_first;
    zk_uintptr m_end;
    zk_uintptr m_freeBytes;
    zk_uint32 m_allocatedCount;
    bool m_initialized;
};

}  // namespace ZKKR
