#include "ClassLibrary/Core/Kernel/ZKFastFixedAllocator.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKHeapPoison.h"
#include "ClassLibrary/Core/Kernel/ZKIntegerMath.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKKR {

struct ZKFastFixedAllocator::Trailer {
    ListLink link;  // first, so a list link converts back to its page
    zk_uint32 freeHead;
    zk_uint32 freeCount;
};

ZKFastFixedAllocator::ZKFastFixedAllocator(ZKAllocator* parent, zk_uint32 blockSize, zk_uint32 chunkSize,
                                           zk_uint32 alignment)
    : m_activePage(nullptr), m_pageCount(0), m_parent(parent) {
    if (chunkSize <= 48)
        ZK_PANIC("チャンクサイズ(%d)がアライメント調整用のサイズを下回っています。チャンクサイズはブロックが数十、数百の単位で入るサイズにしてください。",
                 static_cast<int>(chunkSize));
    if (chunkSize == 0) ZK_PANIC("faild chunkSize");
    if (chunkSize > 0x80000000u) ZK_PANIC("faild chunkSize");
    if (!IsPowerOfTwo(chunkSize)) chunkSize = 1u << (32 - __builtin_clz(chunkSize));
    if (!IsPowerOfTwo(alignment)) ZK_PANIC("ブロックのアライメント(%d)が２の累乗ではありません", static_cast<int>(alignment));
    if (alignment < 4) alignment = 4;
    // A block must at least hold its free-list link.
    if (blockSize < alignment) blockSize = alignment;
    blockSize = (blockSize + alignment - 1) & ~(alignment - 1);
    if (static_cast<zk_uint64>(blockSize) + sizeof(Trailer) > chunkSize)
        ZK_PANIC("チャンクのアライメント(%d)が小さすぎてブロック(%d)が入りません.", static_cast<int>(chunkSize),
                 static_cast<int>(blockSize));
    if (blockSize > chunkSize - 32)
        ZK_PANIC("チャンクのサイズ(%d)が小さすぎてブロック(%d)が入りません.", static_cast<int>(chunkSize),
                 static_cast<int>(blockSize));
    // The alignment never exceeds a block, so the page size is also the page alignment.
    m_pageSize = chunkSize;
    m_blockSize = blockSize;
    m_alignment = alignment;
    m_blocksPerPage = (chunkSize - 32) / blockSize;
    const zk_uint32 blocksAreaSize = m_blocksPerPage * blockSize;
    m_trailerOffset = (blocksAreaSize + alignof(Trailer) - 1) & ~static_cast<zk_uint32>(alignof(Trailer) - 1);
    m_pageMask = ~static_cast<zk_uintptr>(m_pageSize - 1);
    m_partial.next = m_partial.prev = &m_partial;
    m_full.next = m_full.prev = &m_full;
}

ZKFastFixedAllocator::~ZKFastFixedAllocator() { ReleaseAllPages(); }

zk_uint32 ZKFastFixedAllocator::GetPageAllocationSize() const {
    return m_trailerOffset + static_cast<zk_uint32>(sizeof(Trailer));
}

unsigned char* ZKFastFixedAllocator::PageStart(const Trailer* trailer) const {
    return reinterpret_cast<unsigned char*>(const_cast<Trailer*>(trailer)) - m_trailerOffset;
}

ZKFastFixedAllocator::Trailer* ZKFastFixedAllocator::TrailerOf(const void* block) const {
    return reinterpret_cast<Trailer*>((reinterpret_cast<zk_uintptr>(block) & m_pageMask) + m_trailerOffset);
}

void* ZKFastFixedAllocator::GetActivePage() const { return m_activePage != nullptr ? PageStart(m_activePage) : nullptr; }

void* ZKFastFixedAllocator::GetFirstPartialPage() const {
    return m_partial.next != &m_partial ? PageStart(reinterpret_cast<const Trailer*>(m_partial.next)) : nullptr;
}

void* ZKFastFixedAllocator::GetLastPartialPage() const {
    return m_partial.prev != &m_partial ? PageStart(reinterpret_cast<const Trailer*>(m_partial.prev)) : nullptr;
}

ZK_HEAP_UNCHECKED void ZKFastFixedAllocator::LinkAfter(ListLink& position, Trailer* page) {
    ListLink* const next = position.next;
    page->link = {next, &position};
    next->prev = position.next = &page->link;
}

ZK_HEAP_UNCHECKED void ZKFastFixedAllocator::Unlink(Trailer* page) {
    page->link.prev->next = page->link.next;
    page->link.next->prev = page->link.prev;
}

ZK_HEAP_UNCHECKED zk_uint32 ZKFastFixedAllocator::CountList(const ListLink& sentinel) {
    zk_uint32 count = 0;
    for (const ListLink* link = sentinel.next; link != &sentinel; link = link->next) ++count;
    return count;
}

ZK_HEAP_UNCHECKED zk_uint32 ZKFastFixedAllocator::SumFree(const ListLink& sentinel) {
    zk_uint32 count = 0;
    for (const ListLink* link = sentinel.next; link != &sentinel; link = link->next)
        count += reinterpret_cast<const Trailer*>(link)->freeCount;
    return count;
}

// Makes the page addressable again and hands it to the parent.
void ZKFastFixedAllocator::GiveBack(Trailer* page) {
    unsigned char* start = PageStart(page);
    ZKHeapPoison::UnpoisonRange(reinterpret_cast<zk_uintptr>(start),
                                reinterpret_cast<zk_uintptr>(page) + sizeof(Trailer));
    m_parent->Free(start);
}

ZK_HEAP_UNCHECKED void* ZKFastFixedAllocator::AllocatePage() {
    auto* start = static_cast<unsigned char*>(m_parent->AllocateAligned(GetPageAllocationSize(), m_pageSize));
    if (start == nullptr) return nullptr;
    // Called directly while a page is active: that page stays in circulation.
    if (m_activePage != nullptr) LinkAfter(m_partial, m_activePage);
    m_activePage = nullptr;
    Trailer* page = reinterpret_cast<Trailer*>(start + m_trailerOffset);
    for (zk_uint32 i = 1; i < m_blocksPerPage; ++i)
        FixedBlockLink::Write(start + i * m_blockSize, i + 1 < m_blocksPerPage ? (i + 1) * m_blockSize : FixedBlockLink::kNoBlock);
    page->freeHead = m_blocksPerPage > 1 ? m_blockSize : FixedBlockLink::kNoBlock;
    page->freeCount = m_blocksPerPage - 1;
    page->link.next = page->link.prev = nullptr;
    ++m_pageCount;
    if (page->freeCount > 0) {
        m_activePage = page;
    } else {
        // A page of one block is full at once, as Allocate would leave it.
        LinkAfter(m_full, page);
    }
    // Free blocks and the trailer are the pool's.
    ZKHeapPoison::PoisonRange(reinterpret_cast<zk_uintptr>(start) + m_blockSize,
                              reinterpret_cast<zk_uintptr>(page) + sizeof(Trailer));
    return start;
}

ZK_HEAP_UNCHECKED void* ZKFastFixedAllocator::Allocate() {
    Trailer* page = m_activePage;
    if (page == nullptr) {
        if (m_partial.next == &m_partial) return AllocatePage();
        page = reinterpret_cast<Trailer*>(m_partial.next);
        Unlink(page);
        m_activePage = page;
    }
    unsigned char* block = PageStart(page) + page->freeHead;
    ZKHeapPoison::Unpoison(block, m_blockSize);
    page->freeHead = FixedBlockLink::Read(block);
    if (--page->freeCount == 0) {
        m_activePage = nullptr;
        LinkAfter(m_full, page);
    }
    return block;
}

ZK_HEAP_UNCHECKED void ZKFastFixedAllocator::Free(void* block) {
    if (block == nullptr) return;
    unsigned char* start = reinterpret_cast<unsigned char*>(reinterpret_cast<zk_uintptr>(block) & m_pageMask);
    Trailer* page = TrailerOf(block);
    auto* address = static_cast<unsigned char*>(block);
    // A small-object owner may have poisoned the tail past its request, where the link may reach.
    ZKHeapPoison::Unpoison(address, m_blockSize);
    FixedBlockLink::Write(address, page->freeHead);
    ZKHeapPoison::Poison(address, m_blockSize);
    const bool wasFull = page->freeHead == FixedBlockLink::kNoBlock;
    page->freeHead = static_cast<zk_uint32>(address - start);
    ++page->freeCount;
    if (wasFull) {
        // Back into circulation behind the pages that were already partial.
        Unlink(page);
        LinkAfter(*m_partial.prev, page);
        return;
    }
    if (page->freeCount != m_blocksPerPage) return;
    // Its last used block: the page goes back at once.
    if (page == m_activePage) {
        m_activePage = nullptr;
    } else {
        Unlink(page);
    }
    --m_pageCount;
    GiveBack(page);
}

ZK_HEAP_UNCHECKED zk_uint32 ZKFastFixedAllocator::GetFreeSize() const {
    // Full pages have no free block by definition.
    const zk_uint32 count = (m_activePage != nullptr ? m_activePage->freeCount : 0) + SumFree(m_partial);
    return count * m_blockSize;
}

ZK_HEAP_UNCHECKED void ZKFastFixedAllocator::ReleaseAllPages() {
    ListLink* lists[2] = {&m_partial, &m_full};
    for (ListLink* sentinel : lists) {
        ListLink* link = sentinel->next;
        while (link != sentinel) {
            ListLink* next = link->next;
            GiveBack(reinterpret_cast<Trailer*>(link));
            link = next;
        }
        sentinel->next = sentinel->prev = sentinel;
    }
    if (m_activePage != nullptr) GiveBack(m_activePage);
    // Left empty rather than dangling, so the destructor (or a second call) gives nothing twice.
    m_activePage = nullptr;
    m_pageCount = 0;
}

}  // namespace ZKKR
