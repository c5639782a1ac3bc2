// The one interface through which every byte of the system is allocated. Any object, container
// or string can be placed on any heap that implements it and released to that heap later.
#pragma once

#include <cstddef>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKFixedHeapIds.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {

// Only this capability bit is tested: a heap may back standard containers when its front word has it.
constexpr zk_uint32 kCapabilityContainers = 0x20;

// Filled by WalkBlocks. The caller zeroes the record, then calls WalkBlocks until it answers false.
struct ZKHeapWalkRecord {
    zk_uintptr cursor;  // the heap's own position word; zero starts a walk
    void* header;       // block header address
    void* block;        // what Allocate returned
    zk_uint32 size;     // block size including the header
    zk_uint32 usableSize;
    zk_uint8 free;      // true for a free block
};

class ZKAllocator {
public:
    virtual ~ZKAllocator() {}
    virtual zk_int32 GetHeapId() = 0;
    // No allocator of the system identifies itself further.
    virtual zk_int32 GetAllocatorId() { return -1; }
    // Writes the capability word of the front (back = false) or back side into word and answers it.
    virtual zk_uint32 GetCapabilities(zk_uint32& word, bool back) = 0;
    virtual zk_uint32 GetTotalSize() = 0;
    virtual zk_uint32 GetFreeSize() = 0;
    virtual zk_uint32 GetMaxFreeBlockSize() = 0;
    virtual zk_uint32 GetAllocatedBlockCount() = 0;
    virtual zk_uint32 GetBlockSize(void* block) = 0;
    virtual void* Allocate(zk_size_t size) = 0;
    // The alignment must be a power of two; heaps answer null for any other.
    virtual void* AllocateAligned(zk_size_t size, zk_size_t alignment) = 0;
    // Null block: allocate. Size 0: free and answer null. Failure leaves the old block untouched.
    virtual void* Reallocate(void* block, zk_size_t size) = 0;
    virtual void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) = 0;
    virtual void Free(void* block) = 0;
    virtual void FreeAll() = 0;
    virtual void* AllocateBack(zk_size_t size) = 0;
    virtual void* AllocateAlignedBack(zk_size_t size, zk_size_t alignment) = 0;
    virtual void* ReallocateBack(void* block, zk_size_t size) = 0;
    virtual void* ReallocateAlignedBack(void* block, zk_size_t size, zk_size_t alignment) = 0;
    virtual void FreeBack(void* block) = 0;
    virtual bool CheckHeap() = 0;
    virtual bool IsAllocatedBlock(void* address) = 0;
    virtual bool WalkBlocks(ZKHeapWalkRecord& record) = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    // Null when the block and its neighbours are sound, else the first inconsistent word.
    virtual void* CheckBlock(void* block) = 0;

    // Convenience for callers that only want the front word.
    zk_uint32 GetFrontCapabilities() {
        zk_uint32 word = 0;
        return GetCapabilities(word, false);
    }
};

}  // namespace ZKKR

// Heap-aware creation: "new (heap) T(...)" yields null when the heap is exhausted (see ZKNew.h).
void* operator new(std::size_t size, ZKKR::ZKAllocator* heap) noexcept;
void* operator new[](std::size_t size, ZKKR::ZKAllocator* heap) noexcept;
void* operator new(std::size_t size, std::align_val_t alignment, ZKKR::ZKAllocator* heap) noexcept;
void* operator new[](std::size_t size, std::align_val_t alignment, ZKKR::ZKAllocator* heap) noexcept;
// Called by the language when a constructor throws; also usable directly.
void operator delete(void* block, ZKKR::ZKAllocator* heap) noexcept;
void operator delete[](void* block, ZKKR::ZKAllocator* heap) noexcept;
void operator delete(void* block, std::align_val_t alignment, ZKKR::ZKAllocator* heap) noexcept;
void operator delete[](void* block, std::align_val_t alignment, ZKKR::ZKAllocator* heap) noexcept;
