// An allocator for many small blocks over a backing allocator: one size class per alignment step
// up to the largest small size, each class served from pages (one backing block each) that hold
// equal slots followed by a page header. Larger requests, and small ones when no page can be had,
// go to the backing allocator.
//
// Pages are found on Free through a cache of the four most recently used pages and an
// address-ordered red-black tree of the others. Cost: Allocate is O(1) plus one backing allocation
// when a class needs a page; Free is O(1) on a cache hit and O(log pages) otherwise. Not
// thread-safe: the owner locks.
//
// The page header holds pointers, so it is larger than on a 32-bit build: kPageHeaderSize bytes
// instead of 36, and the page sizes and overheads count with it.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKMapBase.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

namespace ZKKR {
class ZKAllocator;
}

class ZKSmallObjectAllocator2 {
public:
    struct ClassRecord;
    // After a page's payload.
    struct PageHeader {
        ZKMapBase::Node tree;     // address-ordered tree of pages outside the cache
        zk_int32 treeMarker;      // -1 while the page is not in the tree
        PageHeader* classNext;    // class list: pages with a free slot
        PageHeader* classPrevious;
        ClassRecord* sizeClass;
        zk_uint32 firstFree;      // payload offset of the first free slot; kNoSlot when full
        zk_uint32 usedSlots;
        zk_uint32 slotSize;
    };
    struct ClassRecord {
        PageHeader* listNext;      // first page with a free slot
        PageHeader* listPrevious;  // last one
        zk_uint32 slotSize;
        zk_uint32 naturalAlignment;  // lowest set bit of the slot size
        zk_uint32 pageOverhead;      // payload modulo slot size, plus the header
    };

    static constexpr zk_uint32 kNoSlot = 0xFFFFFFFFu;
    static constexpr zk_uint32 kPageHeaderSize = (sizeof(PageHeader) + 7) & ~zk_uint32(7);
    static constexpr zk_uint32 kCacheSize = 4;
    static constexpr zk_uint32 kMaxTreeDepth = 64;

    ZKSmallObjectAllocator2();
    // Destroy.
    ~ZKSmallObjectAllocator2();
    ZKSmallObjectAllocator2(const ZKSmallObjectAllocator2&) = delete;
    ZKSmallObjectAllocator2& operator=(const ZKSmallObjectAllocator2&) = delete;

    // False without a backing allocator, when pageSize < 2 * largestSmall + kPageHeaderSize, for an
    // alignment of 0 or not a power of two, when the class table cannot be had, and while
    // initialised.
    bool Initialize(ZKKR::ZKAllocator* backing, zk_uint32 pageSize, zk_uint32 largestSmall, zk_uint32 alignment);
    // Panics "falid argument" for size 0. Small sizes (rounded up to the alignment) from a slot,
    // the rest from the backing allocator.
    void* Allocate(zk_size_t size, zk_size_t alignment);
    // A block of a page goes back to its page (the page's last slot gives the whole page back);
    // any other block to the backing allocator.
    void Free(void* block);
    // Gives every page and the class table back. Panics "faild nest level" when the page tree is
    // deeper than 64 levels.
    void Destroy();

    bool IsInitialized() const { return m_classes != nullptr; }
    zk_uint32 GetLiveBlockCount() const { return m_liveBlocks; }
    zk_uint32 GetBytesInUse() const { return m_bytesInUse; }
    zk_uint32 GetPageBytes() const { return m_pageBytes; }
    zk_uint32 GetClassCount() const { return m_classCount; }
    zk_uint32 GetLargestSmallSize() const { return m_largestSmall; }
    zk_uint32 GetPagePayload() const { return m_payload; }
    const ClassRecord* GetClass(zk_uint32 index) const { return index < m_classCount ? &m_classes[index] : nullptr; }

private:
    unsigned char* PayloadOf(PageHeader* page) const;
    bool Holds(PageHeader* page, const void* block) const;
    // The page whose payload holds the block, or null; cacheIndex is its cache entry or -1.
    PageHeader* FindPage(const void* block, zk_int32& cacheIndex);
    // Puts the page at the cache's front; the entry pushed out enters the tree unless it is there.
    void PushToCache(PageHeader* page);
    void RemoveFromCache(zk_int32 index);
    void InsertIntoTree(PageHeader* page);
    void RemoveFromTree(PageHeader* page);
    void LinkIntoClass(PageHeader* page);
    void UnlinkFromClass(PageHeader* page);

    ZKMapBase::Node* m_treeRoot;
    ClassRecord* m_classes;
    PageHeader* m_cache[kCacheSize];
    zk_uint32 m_largestSmall;
    zk_uint32 m_shift;
    zk_uint32 m_payload;
    zk_uint32 m_liveBlocks;
    zk_uint32 m_bytesInUse;
    ZKKR::ZKAllocator* m_backing;
    zk_uint32 m_pageBytes;
    zk_uint32 m_classCount;
};
