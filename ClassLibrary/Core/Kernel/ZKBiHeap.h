// A simple two-ended heap: every block carries a 16-byte header, all free blocks sit on one list
// kept in address order, and the front side takes the first fit from the low end of that list
// while the back side takes the first fit from its high end, so two allocation streams grow
// towards each other in one buffer.
//
// Header (16 bytes, right before each 16-aligned block): preceding block, next block, free-list
// link towards lower addresses (0 while the block is in use) and towards higher addresses, all
// 32-bit offsets from the area, so the header keeps its size on 64-bit. A block's usable size is
// next block - block header - 16. An end block (header only, in use) closes the area.
//
// Cost: allocation is first fit along the free list; Free merges in O(1) but walks forward to
// the next free block to find its list place when neither neighbour is free. The block count and
// IsAllocatedBlock walk all blocks. No lock of its own.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKHeapMove.h"

namespace ZKKR {

class ZKBiHeap {
public:
    ZKBiHeap();

    // Panics "Heap already initialized" when set up. The area starts at the buffer's first
    // 16-aligned byte; false (and a cleared heap) when nothing usable remains.
    bool Initialize(void* buffer, zk_size_t size);
    void Clear();
    bool IsInitialized() const { return m_first != 0; }

    void* Allocate(zk_size_t size) { return AllocateFront(size, 16); }
    // Null for an alignment that is not a power of two.
    void* AllocateAligned(zk_size_t size, zk_size_t alignment);
    void* AllocateBack(zk_size_t size) { return AllocateFromBack(size, 16); }
    void* AllocateAlignedBack(zk_size_t size, zk_size_t alignment);
    void Free(void* block);
    void FreeBack(void* block) { Free(block); }
    void* Reallocate(void* block, zk_size_t size) { return MoveHeapBlock(*this, block, size, 0); }
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) {
        return MoveHeapBlock(*this, block, size, alignment);
    }

    // The area, without the end block's header behind it.
    zk_uint32 GetTotalSize() const { return m_totalSize; }
    zk_uint32 GetFreeSize() const { return m_freeSize; }
    zk_uint32 GetBlockSize(void* block) const;
    zk_uint32 GetMaxFreeBlockSize();
    zk_uint32 GetAllocatedBlockCount() const;
    bool IsAllocatedBlock(void* address) const;
    bool WalkBlocks(ZKHeapWalkRecord& record) const;
    bool CheckHeap() const;
    void* CheckBlock(void* block);

    // Inspection: the number of free blocks and the lowest and highest free block's data.
    zk_uint32 GetFreeBlockCount() const;
    void* GetLowestFreeBlock() const;
    void* GetHighestFreeBlock() const;

private:
    struct Header {
        zk_uint32 prev;  // physical neighbours
        zk_uint32 next;
        zk_uint32 freeLow;  // list links; freeLow 0 while in use
        zk_uint32 freeHigh;
    };
    // The list sentinel's offset: odd, so never a header.
    static constexpr zk_uint32 kSentinel = 1;

    Header* At(zk_uint32 offset) const {
        return offset == kSentinel ? const_cast<Header*>(&m_sentinel) : reinterpret_cast<Header*>(m_origin + offset);
    }
    zk_uint32 OffsetOf(const void* address) const {
        return static_cast<zk_uint32>(reinterpret_cast<zk_uintptr>(address) - m_origin);
    }
    bool IsFree(zk_uint32 header) const { return At(header)->freeLow != 0; }
    zk_uint32 Usable(zk_uint32 header) const { return At(header)->next - header - 16; }
    void* Data(zk_uint32 header) const { return reinterpret_cast<void*>(m_origin + header + 16); }
    // Inserts the free block before `before` in the list (kSentinel: at the high end).
    void ListInsertBefore(zk_uint32 header, zk_uint32 before);
    void ListRemove(zk_uint32 header);
    // Splits [header, next) at `at`: the piece from `at` becomes a block of its own.
    void Split(zk_uint32 header, zk_uint32 at);
    // Allocates [block, block + 16 + size) inside the free block [header, next): the pieces before
    // and after it stay free blocks in the list.
    void* Claim(zk_uint32 header, zk_uint32 block, zk_uint32 size);
    void* AllocateFront(zk_size_t n, zk_size_t alignment);
    void* AllocateFromBack(zk_size_t n, zk_size_t alignment);
    bool IsHeader(zk_uint32 offset) const;
    [[noreturn]] static void BadAlignment();

    zk_uint32 m_first;  // offsets of the first block and the end block
    zk_uintptr m_origin;
    zk_uintptr m_bufferStart;
    zk_uintptr m_bufferEnd;
    zk_uint32 m_end;
    zk_uint32 m_totalSize;
    zk_uint32 m_freeSize;
    Header m_sentinel;  // freeHigh: the lowest free block, freeLow: the highest
    zk_uint32 m_largest;  // the cached largest free block; 0 when unknown
    zk_uint32 m_largestSize;
};

}  // namespace ZKKR
