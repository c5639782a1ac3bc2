// A pool of blocks of one size, carved from pages that it takes from a parent heap and gives back
// the moment their last block is freed. Pages are allocated at the page alignment (a power of
// two), so a block's page is found by masking the block's address: no search, no block header.
//
// Cost: Allocate and Free are O(1), except that the first allocation from a new page chains its
// blocks (O(blocks per page)). No lock: the owner serialises. The pool trusts its caller: a
// foreign or doubly freed block is not detected.
//
// A page holds its blocks first, then a trailer: the page links of the list that holds it (two
// pointers), the offset of its first free block from the page start and its free count, 24 bytes
// in all. A free block's first 32-bit word is the offset of the next free block of the page.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"

namespace ZKKR {

class ZKFastFixedAllocator {
public:
    // The page size is chunkSize raised to a power of two, the alignment at least 4, the block
    // size raised to the alignment; blocks per page = (page size - 32) / block size. Misfits
    // panic with the texts the class library uses for them.
    ZKFastFixedAllocator(ZKAllocator* parent, zk_uint32 blockSize, zk_uint32 chunkSize, zk_uint32 alignment);
    // Gives every page back to the parent (ReleaseAllPages).
    ~ZKFastFixedAllocator();
    ZKFastFixedAllocator(const ZKFastFixedAllocator&) = delete;
    ZKFastFixedAllocator& operator=(const ZKFastFixedAllocator&) = delete;

    // A block, or null when a new page was needed and the parent refused it (the pool unchanged).
    void* Allocate();
    // A block this pool handed out; null is ignored.
    void Free(void* block);
    // Block size x the free blocks of every page the pool holds.
    zk_uint32 GetFreeSize() const;
    // Gives every page back to the parent; the pool is empty afterwards.
    void ReleaseAllPages();
    // The step of Allocate that takes a new page (it becomes the active page): its block 0, or
    // null when the parent refuses.
    void* AllocatePage();

    zk_uint32 GetBlockSize() const { return m_blockSize; }
    zk_uint32 GetAlignment() const { return m_alignment; }
    zk_uint32 GetPageSize() const { return m_pageSize; }
    zk_uint32 GetBlocksPerPage() const { return m_blocksPerPage; }
    zk_uint32 GetPageCount() const { return m_pageCount; }
    // The bytes each page asks the parent for: the blocks and the trailer.
    zk_uint32 GetPageAllocationSize() const;
    // Inspection: where a page is. Pages are named by their start address.
    void* GetActivePage() const;
    zk_uint32 GetPartialPageCount() const { return CountList(m_partial); }
    zk_uint32 GetFullPageCount() const { return CountList(m_full); }
    // The first page of the partial list (null when empty) and the last.
    void* GetFirstPartialPage() const;
    void* GetLastPartialPage() const;

private:
    struct ListLink {
        ListLink* next;
        ListLink* prev;
    };
    struct Trailer;

    unsigned char* PageStart(const Trailer* trailer) const;
    Trailer* TrailerOf(const void* block) const;
    // After a sentinel: at the list's front; after the last page: at its end.
    static void LinkAfter(ListLink& position, Trailer* page);
    static void Unlink(Trailer* page);
    static zk_uint32 CountList(const ListLink& sentinel);
    static zk_uint32 SumFree(const ListLink& sentinel);
    void GiveBack(Trailer* page);

    Trailer* m_activePage;  // serves allocations; in neither list
    zk_uint32 m_pageCount;
    ListLink m_partial;  // pages with a free block, other than the active page
    ListLink m_full;     // pages without a free block
    zk_uint32 m_blockSize;
    zk_uint32 m_alignment;
    zk_uintptr m_pageMask;       // block address & mask = its page start
    zk_uint32 m_blocksPerPage;
    ZKAllocator* m_parent;
    zk_uint32 m_pageSize;  // also the page alignment
    zk_uint32 m_trailerOffset;  // the blocks area raised to the trailer's alignment
};

}  // namespace ZKKR
