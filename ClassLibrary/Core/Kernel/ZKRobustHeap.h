// A heap for long-lived data of many block sizes: exact-size bins for blocks of 16 to 512 bytes,
// a size-ordered red-black tree for larger free blocks, best-fit placement, true back allocation
// from the top of the heap, and thorough checks that name double frees and foreign pointers.
//
// Blocks follow the regular heap: an 8-byte header (the preceding header while that block is
// free; the next header with bit 0 in use and bit 1 preceding in use), 16-byte alignment, sizes
// in multiples of 16, usable size = size - 4. Headers and bin links are 32-bit offsets from the
// bin array, so those sizes hold on 64-bit too; a large free block holds a tree node (three
// pointers and its usable size) in its body.
//
// Cost: Allocate is O(1) from a bin and O(log n) from the tree; Free merges in O(1) plus a bin
// or tree update. Aligned allocations scan the bins and the tree in size order, and back
// allocations look at every free block for the highest one: O(free blocks). No lock of its own.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKHeapMove.h"
#include "ClassLibrary/Core/Kernel/ZKMapBase.h"

namespace ZKKR {

class ZKRobustHeap {
public:
    ZKRobustHeap();

    // False when size is 508 or less, the buffer is null, or the buffer is too short for the bin
    // array and one block. The bins sit at the buffer raised to 128, the first header 264 bytes
    // past them, the terminator 8 bytes below the buffer end truncated to 16.
    bool Initialize(void* buffer, zk_size_t size);
    // Forgets the buffer; the owner takes it back.
    void Clear();
    bool IsInitialized() const { return m_bins != nullptr; }

    void* Allocate(zk_size_t size);
    // Null for an alignment that is not a power of two.
    void* AllocateAligned(zk_size_t size, zk_size_t alignment);
    void* Reallocate(void* block, zk_size_t size) { return MoveHeapBlock(*this, block, size, 0); }
    void* ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) {
        return MoveHeapBlock(*this, block, size, alignment);
    }
    // Panics on a pointer outside the heap and on a block that is not in use.
    void Free(void* block);
    // From the top: the free block at the highest address that holds the request gives its top.
    void* AllocateBack(zk_size_t size);
    void* AllocateAlignedBack(zk_size_t size, zk_size_t alignment);
    void FreeBack(void* block) { Free(block); }

    zk_uint32 GetTotalSize() const { return m_totalSize; }
    zk_uint32 GetFreeSize() const { return m_freeSize; }
    zk_uint32 GetAllocatedBlockCount() const { return m_count; }
    zk_uint32 GetBlockSize(void* block) const;
    zk_uint32 GetMaxFreeBlockSize() const;
    bool CheckHeap() const;
    bool IsAllocatedBlock(void* address) const;
    bool WalkBlocks(ZKHeapWalkRecord& record) const;
    // Null when the block and its neighbours are sound, else the first bad word.
    void* CheckBlock(void* block);

    // Inspection.
    zk_uint32 GetBinMask() const { return m_binMask; }
    zk_uint32 GetTreeNodeCount() const;
    void* GetFirstHeader() const { return m_bins != nullptr ? Address(kFirstHeader) : nullptr; }
    void* GetTerminator() const { return m_bins != nullptr ? Address(m_terminator) : nullptr; }

    // Bins hold free blocks of 16 (k + 1) bytes; larger free blocks live in the tree.
    static constexpr int kBinCount = 32;
    static constexpr zk_uint32 kLargestBinUsable = 508;

private:
    // A large free block's body.
    struct TreeNode {
        ZKMapBase::Node node;
        zk_uint32 usable;
    };

    static constexpr zk_uint32 kFirstHeader = 264;
    static constexpr zk_uint32 kInUse = 1;
    static constexpr zk_uint32 kPrevInUse = 2;
    static constexpr zk_uint32 kFlags = 3;

    void* Address(zk_uint32 offset) const { return reinterpret_cast<unsigned char*>(m_bins) + offset; }
    zk_uint32 OffsetOf(const void* address) const {
        return static_cast<zk_uint32>(static_cast<const unsigned char*>(address) - reinterpret_cast<unsigned char*>(m_bins));
    }
    zk_uint32& Word0(zk_uint32 header) const { return *reinterpret_cast<zk_uint32*>(static_cast<unsigned char*>(Address(header))); }
    zk_uint32& Word1(zk_uint32 header) const { return *reinterpret_cast<zk_uint32*>(static_cast<unsigned char*>(Address(header)) + 4); }
    zk_uint32 NextHeader(zk_uint32 header) const { return Word1(header) & ~kFlags; }
    zk_uint32& BinNext(zk_uint32 header) const { return *reinterpret_cast<zk_uint32*>(static_cast<unsigned char*>(Address(header)) + 8); }
    zk_uint32& BinPrev(zk_uint32 header) const { return *reinterpret_cast<zk_uint32*>(static_cast<unsigned char*>(Address(header)) + 12); }
    TreeNode* NodeOf(zk_uint32 header) const { return reinterpret_cast<TreeNode*>(static_cast<unsigned char*>(Address(header)) + 8); }
    zk_uint32 HeaderOfNode(const ZKMapBase::Node* node) const { return OffsetOf(node) - 8; }
    static zk_uint32 BinOf(zk_uint32 blockSize) { return blockSize / 16 - 1; }
    static bool IsLarge(zk_uint32 blockSize) { return blockSize > kLargestBinUsable + 4; }
    bool IsHeaderInHeap(zk_uint32 offset) const {
        return offset >= kFirstHeader && offset <= m_terminator && (offset & 15) == 8;
    }

    // Files a free block [header, header + size) in its bin or the tree.
    void File(zk_uint32 header, zk_uint32 size);
    // Takes a free block out of its bin or the tree.
    void Unfile(zk_uint32 header, zk_uint32 size);
    void BinInsert(zk_uint32 header, zk_uint32 bin);
    void BinRemove(zk_uint32 header, zk_uint32 bin);
    void TreeInsert(zk_uint32 header, zk_uint32 usable);
    ZKMapBase::Node* TreeFirst() const;
    ZKMapBase::Node* TreeLast() const;
    // The smallest node whose usable size is at least usable; null when none.
    ZKMapBase::Node* TreeBestFit(zk_uint32 usable) const;
    // Makes [at, at + size) an allocated block inside the free block [header, next), which is
    // already out of its bin or the tree; the leftovers before and after become free blocks.
    void* Carve(zk_uint32 header, zk_uint32 next, zk_uint32 at, zk_uint32 size);
    // Where a block of `size` with data aligned to `alignment` starts in [header, next) from the
    // bottom (top = false) or the top; 0 when it does not fit.
    zk_uint32 PlaceIn(zk_uint32 header, zk_uint32 next, zk_uint32 size, zk_uintptr alignment, bool top) const;
    // Allocates from the bottom of a tree block; smallest: it is the tree's smallest node.
    void* TakeFromNode(ZKMapBase::Node* node, zk_uint32 size, bool smallest);
    void* AllocateFromTop(zk_size_t n, zk_uintptr alignment);

    zk_uint32 m_totalSize;
    zk_uint32 m_freeSize;
    zk_uint32 m_count;
    zk_uint32 (*m_bins)[2];  // first and last free block of each bin; 0 ends a list
    ZKMapBase::Node* m_root;
    zk_uint32 m_terminator;
    zk_uint32 m_binMask;  // bit k: bin k is not empty
};

}  // namespace ZKKR
