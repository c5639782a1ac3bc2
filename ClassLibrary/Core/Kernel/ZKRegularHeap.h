// The class library's general-purpose heap: a boundary-tag heap over one caller-supplied buffer
// with 32 segregated free lists (indexed by the highest set bit of the block size) and a mask of
// the non-empty lists. Every block is 16-byte aligned and carries an 8-byte header.
//
// Cost: Allocate is one mask search and, only when no larger class has a block, one walk of a
// single list; Free merges with at most two neighbours in constant time. No locking of its own.
//
// Headers and free links hold 32-bit offsets rather than pointers, so the 8-byte header and the
// 16-byte minimum block hold on 64-bit too. Offsets below kHeaderBase name the list sentinels.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKHeapPoison.h"

namespace ZKKR {

class ZKRegularHeap {
public:
    static constexpr int kClassCount = 32;

    ZKRegularHeap();
    // Leaves the buffer addressable (in the sanitizer build) for whoever owns it next.
    ~ZKRegularHeap();

    // Lays the heap over [buffer, buffer + size). False (and an empty heap) when less than 32
    // usable bytes remain after alignment.
    bool Initialize(void* buffer, zk_size_t size);
    // Forgets the buffer; the owner takes it back.
    bool Clear();
    bool IsInitialized() const { return m_start != 0; }

    void* Allocate(zk_size_t size);
    void* AllocateAligned(zk_size_t size, zk_size_t alignment);
    void Free(void* block);
    void* Reallocate(void* block, zk_size_t size);
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment);

    zk_uint32 GetTotalSize() const { return m_total; }
    zk_uint32 GetFreeSize() const { return m_free; }
    zk_uint32 GetMaxFreeBlockSize() const;
    zk_uint32 GetAllocatedBlockCount() const { return m_count; }
    // Usable size of an allocated block: its size less 4 (the caller may use the first word of
    // the next header).
    zk_uint32 GetBlockSize(void* block) const;
    bool CheckHeap() const { return true; }
    bool IsAllocatedBlock(void* address) const;
    bool WalkBlocks(ZKHeapWalkRecord& record) const;
    // Null when the block and its neighbours are consistent, else the first bad word's address.
    void* CheckBlock(void* block);

    // Inspection.
    zk_uint32 GetClassMask() const { return m_mask; }
    void* GetStart() const { return reinterpret_cast<void*>(m_start); }
    void* GetEnd() const { return reinterpret_cast<void*>(m_end); }
    bool Contains(const void* address) const {
        const zk_uintptr a = reinterpret_cast<zk_uintptr>(address);
        return m_start != 0 && a >= m_start && a < m_end;
    }

private:
    static constexpr zk_uint32 kHeaderBase = 256;  // sentinels of classes 0..31 sit below this
    static constexpr zk_uint32 kInUse = 1;
    static constexpr zk_uint32 kPrevInUse = 2;
    static constexpr zk_uint32 kFlags = 3;

    struct ListHead {
        zk_uint32 first;
        zk_uint32 last;
    };

    static zk_uint32 Sentinel(int sizeClass) { return static_cast<zk_uint32>(sizeClass) * 8; }
    static bool IsSentinel(zk_uint32 offset) { return offset < kHeaderBase; }
    static int ClassOf(zk_uint64 size);

    zk_uintptr Address(zk_uint32 offset) const { return m_origin + offset; }
    zk_uint32 OffsetOf(zk_uintptr address) const { return static_cast<zk_uint32>(address - m_origin); }
    zk_uint32& Word0(zk_uint32 header) const { return *reinterpret_cast<zk_uint32*>(Address(header)); }
    zk_uint32& Word1(zk_uint32 header) const { return *reinterpret_cast<zk_uint32*>(Address(header) + 4); }
    ZK_HEAP_UNCHECKED zk_uint32 NextHeader(zk_uint32 header) const { return Word1(header) & ~kFlags; }
    zk_uint32& NextFree(zk_uint32 node);
    zk_uint32& PrevFree(zk_uint32 node);
    ZK_HEAP_UNCHECKED zk_uint32 NextFree(zk_uint32 node) const { return const_cast<ZKRegularHeap*>(this)->NextFree(node); }
    ZK_HEAP_UNCHECKED zk_uint32 PrevFree(zk_uint32 node) const { return const_cast<ZKRegularHeap*>(this)->PrevFree(node); }
    void* LinkAddress(zk_uint32 node, bool next);

    void InsertFree(zk_uint32 header);
    void RemoveFree(zk_uint32 header);
    // Takes a free block out of its list and makes [header, header + size) an allocated block,
    // filing any remainder as a free block.
    void* TakeBlock(zk_uint32 header, zk_uint32 size);
    bool IsHeaderInHeap(zk_uint32 offset) const;

    zk_uint32 m_mask;
    zk_uintptr m_start;
    zk_uintptr m_end;
    zk_uint32 m_free;
    zk_uint32 m_count;
    ListHead m_heads[kClassCount];
    zk_uint32 m_firstHeader;  // offsets
    zk_uint32 m_terminator;
    zk_uint32 m_total;
    zk_uintptr m_origin;  // the address offset 0 stands for
};

}  // namespace ZKKR
