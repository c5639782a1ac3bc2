/*
 * Serves small blocks from equal slots carved out of pages and passes other requests to the
 * backing allocator. Initialize builds the table of size classes; Allocate picks a class from the
 * rounded size and takes a slot from the first page on its list, or makes a new page. Free finds
 * the owning page by address, as blocks carry no header of their own. Between calls each page is
 * in the cache, the tree or both, while class lists hold only pages with a free slot.
 */
#include "Framework/Source/Memory/ZKSmallObjectAllocator2.h"

#include <cstring>
#include <initializer_list>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKSmallObjectAllocator2Detail {

bool IsPowerOfTwo(zk_size_t value) { return value != 0 && (value & (value - 1)) == 0; }

// Finds the smallest shift whose power of two reaches value: 8 gives 3. The step is a power of
// two, so shifting by the result divides by it exactly.
zk_uint32 Log2(zk_uint32 value) {
    zk_uint32 shift = 0;
    while ((zk_uint32(1) << shift) < value) ++shift;
    return shift;
}

// A free slot's first four bytes hold the payload offset of the next free slot, so no slot may be
// smaller than that.
zk_uint32& SlotLink(unsigned char* slot) { return *reinterpret_cast<zk_uint32*>(slot); }

}  // namespace ZKSmallObjectAllocator2Detail

ZKSmallObjectAllocator2::ZKSmallObjectAllocator2()
    : m_treeRoot(nullptr),
      m_classes(nullptr),
      m_cache{},
      m_largestSmall(0),
      m_shift(0),
      m_payload(0),
      m_liveBlocks(0),
      m_bytesInUse(0),
      m_backing(nullptr),
      m_pageBytes(0),
      m_classCount(0) {}

ZKSmallObjectAllocator2::~ZKSmallObjectAllocator2() { Destroy(); }

bool ZKSmallObjectAllocator2::Initialize(ZKKR::ZKAllocator* backing, zk_uint32 pageSize, zk_uint32 largestSmall,
                                         zk_uint32 alignment) {
    using namespace ZKSmallObjectAllocator2Detail;
    if (m_classes != nullptr || backing == nullptr || !IsPowerOfTwo(alignment)) return false;
    if (zk_uint64(pageSize) < 2 * zk_uint64(largestSmall) + kPageHeaderSize || largestSmall == 0) return false;
    // Rounding to a multiple of 4 leaves room for the slot link. With alignment 8 and largestSmall
    // 30, step is 8, largest 32 and count 4, giving slots of 8, 16, 24 and 32 bytes.
    const zk_uint32 step = (alignment + 3) & ~zk_uint32(3);
    const zk_uint32 largest = (largestSmall + step - 1) & ~(step - 1);
    const zk_uint32 count = (largest + step - 1) / step;
    // Pointers in the page header need 8-byte alignment after the payload.
    const zk_uint32 payload = (pageSize & ~zk_uint32(7)) - kPageHeaderSize;
    // The size check above used unrounded values; payload has since been rounded down and largest
    // up.
    if (payload < largest) return false;
    ClassRecord* classes = static_cast<ClassRecord*>(backing->AllocateAligned(sizeof(ClassRecord) * count, 8));
    if (classes == nullptr) return false;
    for (zk_uint32 i = 0; i < count; ++i) {
        ClassRecord& record = classes[i];
        record.listNext = nullptr;
        record.listPrevious = nullptr;
        record.slotSize = i + 1 == count ? largest : step * (i + 1);
        // Isolates the lowest set bit: 24 gives 8. Slot offsets are multiples of the slot size, so
        // a page aligned to this value aligns its slots to it too.
        record.naturalAlignment = record.slotSize & (~record.slotSize + 1);
        record.pageOverhead = payload % record.slotSize + kPageHeaderSize;
    }
    m_backing = backing;
    m_classes = classes;
    m_classCount = count;
    m_largestSmall = largest;
    m_shift = Log2(step);
    m_payload = payload;
    m_treeRoot = nullptr;
    for (PageHeader*& entry : m_cache) entry = nullptr;
    m_liveBlocks = 0;
    m_bytesInUse = 0;
    m_pageBytes = 0;
    return true;
}

// The header sits right after the payload, so stepping back m_payload bytes gives the address the
// backing allocator returned and needs on Free.
unsigned char* ZKSmallObjectAllocator2::PayloadOf(PageHeader* page) const {
    return reinterpret_cast<unsigned char*>(page) - m_payload;
}

bool ZKSmallObjectAllocator2::Holds(PageHeader* page, const void* block) const {
    const unsigned char* start = PayloadOf(page);
    const unsigned char* at = static_cast<const unsigned char*>(block);
    return at >= start && at < start + m_payload;
}

void* ZKSmallObjectAllocator2::Allocate(zk_size_t size, zk_size_t alignment) {
    using namespace ZKSmallObjectAllocator2Detail;
    if (size == 0) ZK_PANIC("falid argument");
    if (alignment == 0) alignment = 1;
    if (m_classes == nullptr) return nullptr;
    // Larger sizes are sent on before rounding, so rounding a size near the top of the range
    // cannot wrap to a small one.
    if (size > m_largestSmall || !IsPowerOfTwo(alignment)) return m_backing->AllocateAligned(size, alignment);
    // With alignment 8, size 20 becomes 24; with a step of 4 the index is 23 >> 2 = 5, whose slots
    // are 24 bytes. Rounding makes the slot size a multiple of the alignment.
    const zk_size_t rounded = (size + alignment - 1) / alignment * alignment;
    if (rounded > m_largestSmall) return m_backing->AllocateAligned(size, alignment);
    ClassRecord& record = m_classes[(rounded - 1) >> m_shift];
    ++m_liveBlocks;
    m_bytesInUse += record.slotSize;

    PageHeader* page = record.listNext;
    if (page != nullptr) {
        unsigned char* payload = PayloadOf(page);
        unsigned char* slot = payload + page->firstFree;
        page->firstFree = SlotLink(slot);
        ++page->usedSlots;
        // A page that has just become full leaves the list, so the list's first page can be used
        // without a search.
        if (page->firstFree == kNoSlot) UnlinkFromClass(page);
        return slot;
    }

    const zk_uint32 pageAlignment = record.naturalAlignment > 8 ? record.naturalAlignment : 8;
    unsigned char* payload = static_cast<unsigned char*>(m_backing->AllocateAligned(m_payload + kPageHeaderSize, pageAlignment));
    if (payload == nullptr) {
        // The counters are rolled back because they cover slots only. Free later finds no page for
        // the backing block and forwards it.
        --m_liveBlocks;
        m_bytesInUse -= record.slotSize;
        return m_backing->AllocateAligned(size, alignment);
    }
    page = reinterpret_cast<PageHeader*>(payload + m_payload);
    std::memset(static_cast<void*>(page), 0, sizeof(PageHeader));
    page->treeMarker = -1;
    page->sizeClass = &record;
    page->slotSize = record.slotSize;
    page->usedSlots = 1;
    const zk_uint32 slots = m_payload / record.slotSize;
    // Slot 0 goes to the caller, so the chain starts at slot 1. With four 16-byte slots firstFree
    // is 16, and the links run 16 to 32, 32 to 48, then kNoSlot.
    for (zk_uint32 i = 1; i < slots; ++i)
        SlotLink(payload + i * record.slotSize) = i + 1 < slots ? (i + 1) * record.slotSize : kNoSlot;
    page->firstFree = slots > 1 ? record.slotSize : kNoSlot;
    if (page->firstFree != kNoSlot) LinkIntoClass(page);
    PushToCache(page);
    m_bytesInUse += record.pageOverhead;
    m_pageBytes += m_payload + kPageHeaderSize;
    return payload;
}

void ZKSmallObjectAllocator2::Free(void* block) {
    using namespace ZKSmallObjectAllocator2Detail;
    if (block == nullptr) return;
    zk_int32 cacheIndex = -1;
    PageHeader* page = m_classes != nullptr ? FindPage(block, cacheIndex) : nullptr;
    if (page == nullptr) {
        // m_backing survives Destroy, so a block taken straight from it can still be freed
        // afterwards; slots cannot, as their pages are gone.
        if (m_backing != nullptr) m_backing->Free(block);
        return;
    }
    ClassRecord& record = *page->sizeClass;
    m_bytesInUse -= record.slotSize;
    --m_liveBlocks;
    if (page->usedSlots == 1) {
        // The page's last slot: the whole page goes back. A page may sit in the cache and the
        // tree at once; it leaves both.
        if (cacheIndex >= 0) RemoveFromCache(cacheIndex);
        if (page->treeMarker != -1) RemoveFromTree(page);
        if (page->firstFree != kNoSlot) UnlinkFromClass(page);
        m_bytesInUse -= record.pageOverhead;
        m_pageBytes -= m_payload + kPageHeaderSize;
        m_backing->Free(PayloadOf(page));
        return;
    }
    unsigned char* slot = static_cast<unsigned char*>(block);
    // Must be read before firstFree changes. Freeing offset 32 in a full page stores kNoSlot in
    // the slot, sets firstFree to 32 and lists the page again.
    const bool wasFull = page->firstFree == kNoSlot;
    SlotLink(slot) = page->firstFree;
    page->firstFree = static_cast<zk_uint32>(slot - PayloadOf(page));
    --page->usedSlots;
    if (wasFull) LinkIntoClass(page);
    // Removing the entry first moves a cached page to the front without duplicating it or pushing
    // another page out.
    if (cacheIndex >= 0) RemoveFromCache(cacheIndex);
    PushToCache(page);
}

ZKSmallObjectAllocator2::PageHeader* ZKSmallObjectAllocator2::FindPage(const void* block, zk_int32& cacheIndex) {
    for (zk_uint32 i = 0; i < kCacheSize; ++i) {
        if (m_cache[i] != nullptr && Holds(m_cache[i], block)) {
            cacheIndex = static_cast<zk_int32>(i);
            return m_cache[i];
        }
    }
    cacheIndex = -1;
    // Pages do not overlap, so a block below a page's payload can only lie to its left. The casts
    // from node to page rely on tree being the first member of PageHeader.
    ZKMapBase::Node* node = m_treeRoot;
    while (node != nullptr) {
        PageHeader* page = reinterpret_cast<PageHeader*>(node);
        if (Holds(page, block)) return page;
        node = static_cast<const void*>(block) < static_cast<const void*>(PayloadOf(page)) ? node->left : node->right;
    }
    return nullptr;
}

void ZKSmallObjectAllocator2::PushToCache(PageHeader* page) {
    PageHeader* pushedOut = m_cache[kCacheSize - 1];
    for (zk_uint32 i = kCacheSize - 1; i > 0; --i) m_cache[i] = m_cache[i - 1];
    m_cache[0] = page;
    // A page found through the tree keeps its node while cached, so only one marked -1 is
    // inserted. Without this step FindPage could no longer reach the page.
    if (pushedOut != nullptr && pushedOut->treeMarker == -1) InsertIntoTree(pushedOut);
}

void ZKSmallObjectAllocator2::RemoveFromCache(zk_int32 index) {
    for (zk_uint32 i = static_cast<zk_uint32>(index); i + 1 < kCacheSize; ++i) m_cache[i] = m_cache[i + 1];
    m_cache[kCacheSize - 1] = nullptr;
}

void ZKSmallObjectAllocator2::InsertIntoTree(PageHeader* page) {
    ZKMapBase::Node** link = &m_treeRoot;
    ZKMapBase::Node* parent = nullptr;
    while (*link != nullptr) {
        parent = *link;
        link = PayloadOf(page) < PayloadOf(reinterpret_cast<PageHeader*>(parent)) ? &parent->left : &parent->right;
    }
    *link = &page->tree;
    ZKMapBase::InsertRebalance(&m_treeRoot, &page->tree, parent);
    page->treeMarker = 0;
}

void ZKSmallObjectAllocator2::RemoveFromTree(PageHeader* page) {
    ZKMapBase::EraseNode(&m_treeRoot, &page->tree);
    page->treeMarker = -1;
}

// Pages join at the front, so the page that last regained a free slot serves its class next.
void ZKSmallObjectAllocator2::LinkIntoClass(PageHeader* page) {
    ClassRecord& record = *page->sizeClass;
    page->classPrevious = nullptr;
    page->classNext = record.listNext;
    if (record.listNext != nullptr) {
        record.listNext->classPrevious = page;
    } else {
        record.listPrevious = page;
    }
    record.listNext = page;
}

void ZKSmallObjectAllocator2::UnlinkFromClass(PageHeader* page) {
    ClassRecord& record = *page->sizeClass;
    if (page->classPrevious != nullptr) {
        page->classPrevious->classNext = page->classNext;
    } else {
        record.listNext = page->classNext;
    }
    if (page->classNext != nullptr) {
        page->classNext->classPrevious = page->classPrevious;
    } else {
        record.listPrevious = page->classPrevious;
    }
    page->classNext = page->classPrevious = nullptr;
}

void ZKSmallObjectAllocator2::Destroy() {
    if (m_classes == nullptr) return;
    for (PageHeader*& entry : m_cache) {
        // Cached pages that are also in the tree are left to the walk below, or they would be
        // freed twice.
        if (entry != nullptr && entry->treeMarker == -1) m_backing->Free(PayloadOf(entry));
        entry = nullptr;
    }
    // Depth first with a bounded stack; a balanced tree of any page count that fits the address
    // space is far shallower.
    ZKMapBase::Node* stack[kMaxTreeDepth];
    zk_uint32 depth = 0;
    if (m_treeRoot != nullptr) stack[depth++] = m_treeRoot;
    while (depth != 0) {
        ZKMapBase::Node* node = stack[--depth];
        // Children are stacked before the page is freed, because the node lives in that page's
        // header.
        for (ZKMapBase::Node* child : {node->left, node->right}) {
            if (child == nullptr) continue;
            if (depth == kMaxTreeDepth) ZK_PANIC("faild nest level");
            stack[depth++] = child;
        }
        m_backing->Free(PayloadOf(reinterpret_cast<PageHeader*>(node)));
    }
    m_treeRoot = nullptr;
    m_backing->Free(m_classes);
    m_classes = nullptr;
    m_classCount = 0;
    m_liveBlocks = 0;
    m_bytesInUse = 0;
    m_pageBytes = 0;
}
