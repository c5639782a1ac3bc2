// Puts a page allocator for small objects in front of a heap. Requests up to MaxObject bytes are
// served from pages (PageSize bytes each, blocks of the wrapped heap aligned to their size), one
// size class per Granularity bytes; everything else goes to the wrapped heap. A bitmap with one
// bit per page-sized stretch of the managed range tells a page slot from a heap block on release.
//
// Layout of the buffer: the page bitmap (64-bit words), one record per class (its list of pages
// with a free slot, slot size, slots per page), then the wrapped heap. A page holds its slots from
// its start up to PageSize - 24, then a 20-byte trailer: free-slot list head, used-slot count,
// class, next and previous page of the class list (32-bit offsets, as in the heaps' headers).
//
// Cost: a small Allocate or Free is O(1) plus, when a page is taken or given back, one operation
// of the wrapped heap. The size queries walk the pages. No lock of its own.
#pragma once

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKIntegerMath.h"
#include "ClassLibrary/Core/Kernel/ZKRobustHeap.h"

namespace ZKKR {

template <class Heap, zk_uint32 PageSize = 2048, zk_uint32 MaxObject = 128, zk_uint32 Granularity = 16>
class ZKSmallObjectHeapWrapper {
    static_assert(IsPowerOfTwo(PageSize) && IsPowerOfTwo(Granularity) && MaxObject % Granularity == 0);

public:
    static constexpr zk_uint32 kClassCount = MaxObject / Granularity;
    static constexpr zk_uint32 kSlotArea = PageSize - 24;

    struct SmallObjectPageTrailer {
        zk_uint32 freeHead;  // offset of the first free slot in the page; kNoBlock when none
        zk_uint32 used;
        zk_uint32 sizeClass;
        zk_uint32 next;  // page offsets from the buffer start; 0 ends the list
        zk_uint32 prev;
    };
    struct ClassRecord {
        zk_uint32 first;  // pages with a free slot
        zk_uint32 slotSize;
        zk_uint32 slotsPerPage;
    };

    ZKSmallObjectHeapWrapper() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

    bool Initialize(void* buffer, zk_size_t size) {
        // A buffer laid on before may be gone already: it is forgotten, not written.
        std::memset(static_cast<void*>(this), 0, sizeof(*this));
        m_heap = Heap();
        if (buffer == nullptr) return false;
        const zk_uintptr start = reinterpret_cast<zk_uintptr>(buffer);
        const zk_uintptr end = start + size;
        const zk_uintptr bitmapAt = (start + 7) & ~zk_uintptr(7);
        const zk_uintptr base = start & ~zk_uintptr(PageSize - 1);
        const zk_uint32 pages = static_cast<zk_uint32>((end - base + PageSize - 1) / PageSize);
        const zk_uint32 words = (pages + 63) / 64;
        const zk_uintptr classesAt = bitmapAt + words * 8;
        const zk_uintptr heapAt = classesAt + kClassCount * sizeof(ClassRecord);
        if (heapAt >= end) return false;
        if (!m_heap.Initialize(reinterpret_cast<void*>(heapAt), end - heapAt)) return false;
        m_origin = start;
        m_end = end;
        m_base = base;
        m_bitmap = reinterpret_cast<zk_uint64*>(bitmapAt);
        m_bitmapWords = words;
        m_classes = reinterpret_cast<ClassRecord*>(classesAt);
        std::memset(m_bitmap, 0, words * 8);
        for (zk_uint32 c = 0; c < kClassCount; ++c) {
            m_classes[c].first = 0;
            m_classes[c].slotSize = (c + 1) * Granularity;
            m_classes[c].slotsPerPage = kSlotArea / m_classes[c].slotSize;
        }
        return true;
    }
    void Clear() {
        m_heap.Clear();
        m_origin = m_end = m_base = 0;
        m_bitmap = nullptr;
        m_classes = nullptr;
        m_bitmapWords = 0;
    }

    Heap& GetHeap() { return m_heap; }
    const ClassRecord& GetClassRecord(zk_uint32 sizeClass) const { return m_classes[sizeClass]; }
    // Whether the page-sized stretch holding the address is a small-object page.
    bool IsSmallObjectPage(const void* address) const {
        const zk_uintptr a = reinterpret_cast<zk_uintptr>(address);
        if (m_bitmap == nullptr || a < m_base || a >= m_end) return false;
        const zk_uintptr index = (a - m_base) / PageSize;
        return (m_bitmap[index / 64] >> (index % 64)) & 1;
    }
    zk_uint32 GetPageCount() const {
        zk_uint32 count = 0;
        for (zk_uint32 i = 0; i < m_bitmapWords; ++i) count += static_cast<zk_uint32>(__builtin_popcountll(m_bitmap[i]));
        return count;
    }

    void* Allocate(zk_size_t n) {
        if (n > MaxObject) return m_heap.Allocate(n);
        void* slot = TakeSlot(ClassOf(n));
        return slot != nullptr ? slot : m_heap.Allocate(n);
    }
    void* AllocateAligned(zk_size_t n, zk_size_t alignment) {
        if (!IsPowerOfTwo(alignment)) return nullptr;
        if (n > MaxObject) return m_heap.AllocateAligned(n, alignment);
        const zk_uint32 c = ClassOf(n);
        if (LowestSetBit(m_classes != nullptr ? m_classes[c].slotSize : (c + 1) * Granularity) < alignment)
            return m_heap.AllocateAligned(n, alignment);
        void* slot = TakeSlot(c);
        return slot != nullptr ? slot : m_heap.AllocateAligned(n, alignment);
    }
    void* AllocateBack(zk_size_t n) { return m_heap.AllocateBack(n); }
    void* AllocateAlignedBack(zk_size_t n, zk_size_t alignment) { return m_heap.AllocateAlignedBack(n, alignment); }

    void Free(void* block) {
        if (block == nullptr) return;
        if (!IsSmallObjectPage(block)) {
            m_heap.Free(block);
            return;
        }
        unsigned char* page = PageOf(block);
        SmallObjectPageTrailer* trailer = TrailerOf(page);
        const bool wasFull = trailer->freeHead == FixedBlockLink::kNoBlock;
        FixedBlockLink::Write(static_cast<unsigned char*>(block), trailer->freeHead);
        trailer->freeHead = static_cast<zk_uint32>(static_cast<unsigned char*>(block) - page);
        --trailer->used;
        if (trailer->used == 0) {
            // The whole page is free: it goes back to the heap.
            if (!wasFull) Unlink(page);
            SetPageBit(page, false);
            m_heap.Free(page);
            return;
        }
        if (wasFull) LinkFront(page);
    }
    void FreeBack(void* block) { Free(block); }

    void* Reallocate(void* block, zk_size_t n) {
        if (block == nullptr) return Allocate(n);
        if (n == 0) {
            Free(block);
            return nullptr;
        }
        const zk_uint32 old = GetBlockSize(block);
        if (old >= n) return block;
        void* moved = Allocate(n);
        if (moved == nullptr) return nullptr;
        std::memcpy(moved, block, old);
        Free(block);
        return moved;
    }
    void* ReallocateAligned(void* block, zk_size_t n, zk_size_t alignment) {
        if (block == nullptr) return AllocateAligned(n, alignment);
        if (n == 0) {
            Free(block);
            return nullptr;
        }
        const zk_uint32 old = GetBlockSize(block);
        if (old >= n && (reinterpret_cast<zk_uintptr>(block) & (alignment - 1)) == 0) return block;
        void* moved = AllocateAligned(n, alignment);
        if (moved == nullptr) return nullptr;
        std::memcpy(moved, block, old < n ? old : n);
        Free(block);
        return moved;
    }

    zk_uint32 GetTotalSize() const { return m_heap.GetTotalSize(); }
    zk_uint32 GetBlockSize(void* block) const {
        if (IsSmallObjectPage(block)) return m_classes[TrailerOf(PageOf(block))->sizeClass].slotSize;
        return m_heap.GetBlockSize(block);
    }
    zk_uint32 GetFreeSize() const {
        zk_uint32 free = m_heap.GetFreeSize();
        ForEachPage([&](unsigned char* page) {
            const SmallObjectPageTrailer* t = TrailerOf(page);
            const ClassRecord& record = m_classes[t->sizeClass];
            free += (record.slotsPerPage - t->used) * record.slotSize;
        });
        return free;
    }
    zk_uint32 GetAllocatedBlockCount() const {
        zk_uint32 count = m_heap.GetAllocatedBlockCount();
        // The page itself is one block of the heap.
        ForEachPage([&](unsigned char* page) { count += TrailerOf(page)->used - 1; });
        return count;
    }
    zk_uint32 GetMaxFreeBlockSize() const {
        zk_uint32 largest = m_heap.GetMaxFreeBlockSize();
        if (largest >= MaxObject || m_classes == nullptr) return largest;
        for (zk_uint32 c = kClassCount; c-- > 0;) {
            if (m_classes[c].first != 0) return m_classes[c].slotSize > largest ? m_classes[c].slotSize : largest;
        }
        return largest;
    }
    bool CheckHeap() const { return m_heap.CheckHeap(); }
    bool IsAllocatedBlock(void* address) const {
        return m_heap.IsAllocatedBlock(IsSmallObjectPage(address) ? PageOf(address) : address);
    }
    void* CheckBlock(void* block) { return m_heap.CheckBlock(IsSmallObjectPage(block) ? PageOf(block) : block); }

    // The heap's walk; a small-object page is reported slot by slot (header = block = the slot,
    // size = usable = the slot size), each with its free flag.
    bool WalkBlocks(ZKHeapWalkRecord& record) const {
        if (record.block != nullptr && record.header == record.block && IsSmallObjectPage(record.block)) {
            unsigned char* page = PageOf(record.block);
            const zk_uint32 slotSize = m_classes[TrailerOf(page)->sizeClass].slotSize;
            const zk_uint32 index = static_cast<zk_uint32>(static_cast<unsigned char*>(record.block) - page) / slotSize + 1;
            if (index < m_classes[TrailerOf(page)->sizeClass].slotsPerPage) {
                ReportSlot(record, page, index);
                return true;
            }
        }
        if (!m_heap.WalkBlocks(record)) return false;
        if (!record.free && IsSmallObjectPage(record.block)) ReportSlot(record, static_cast<unsigned char*>(record.block), 0);
        return true;
    }

private:
    static zk_uint32 ClassOf(zk_size_t n) {
        const zk_size_t rounded = ((n == 0 ? 1 : n) + Granularity - 1) & ~zk_size_t(Granularity - 1);
        return static_cast<zk_uint32>(rounded / Granularity - 1);
    }
    static unsigned char* PageOf(const void* block) {
        return reinterpret_cast<unsigned char*>(reinterpret_cast<zk_uintptr>(block) & ~zk_uintptr(PageSize - 1));
    }
    static SmallObjectPageTrailer* TrailerOf(unsigned char* page) {
        return reinterpret_cast<SmallObjectPageTrailer*>(page + kSlotArea);
    }
    unsigned char* PageAt(zk_uint32 offset) const { return reinterpret_cast<unsigned char*>(m_origin + offset); }
    zk_uint32 OffsetOf(const unsigned char* page) const { return static_cast<zk_uint32>(reinterpret_cast<zk_uintptr>(page) - m_origin); }

    void SetPageBit(const unsigned char* page, bool set) {
        const zk_uintptr index = (reinterpret_cast<zk_uintptr>(page) - m_base) / PageSize;
        const zk_uint64 bit = zk_uint64(1) << (index % 64);
        if (set) {
            m_bitmap[index / 64] |= bit;
        } else {
            m_bitmap[index / 64] &= ~bit;
        }
    }
    void LinkFront(unsigned char* page) {
        SmallObjectPageTrailer* t = TrailerOf(page);
        ClassRecord& record = m_classes[t->sizeClass];
        t->prev = 0;
        t->next = record.first;
        if (record.first != 0) TrailerOf(PageAt(record.first))->prev = OffsetOf(page);
        record.first = OffsetOf(page);
    }
    void Unlink(unsigned char* page) {
        SmallObjectPageTrailer* t = TrailerOf(page);
        if (t->prev != 0) {
            TrailerOf(PageAt(t->prev))->next = t->next;
        } else {
            m_classes[t->sizeClass].first = t->next;
        }
        if (t->next != 0) TrailerOf(PageAt(t->next))->prev = t->prev;
    }
    // A slot of the class, or null when no page can be had.
    void* TakeSlot(zk_uint32 c) {
        if (m_classes == nullptr) return nullptr;
        ClassRecord& record = m_classes[c];
        unsigned char* page;
        if (record.first != 0) {
            page = PageAt(record.first);
        } else {
            page = static_cast<unsigned char*>(m_heap.AllocateAligned(PageSize - 4, PageSize));
            if (page == nullptr) return nullptr;
            SetPageBit(page, true);
            for (zk_uint32 i = 0; i < record.slotsPerPage; ++i)
                FixedBlockLink::Write(page + i * record.slotSize,
                                      i + 1 < record.slotsPerPage ? (i + 1) * record.slotSize : FixedBlockLink::kNoBlock);
            SmallObjectPageTrailer* t = TrailerOf(page);
            t->freeHead = 0;
            t->used = 0;
            t->sizeClass = c;
            LinkFront(page);
        }
        SmallObjectPageTrailer* t = TrailerOf(page);
        unsigned char* slot = page + t->freeHead;
        t->freeHead = FixedBlockLink::Read(slot);
        ++t->used;
        if (t->freeHead == FixedBlockLink::kNoBlock) Unlink(page);
        return slot;
    }
    template <class F>
    void ForEachPage(F&& visit) const {
        for (zk_uint32 w = 0; w < m_bitmapWords; ++w) {
            for (zk_uint64 bits = m_bitmap[w]; bits != 0; bits &= bits - 1) {
                const zk_uintptr index = w * 64 + static_cast<zk_uint32>(__builtin_ctzll(bits));
                visit(reinterpret_cast<unsigned char*>(m_base + index * PageSize));
            }
        }
    }
    void ReportSlot(ZKHeapWalkRecord& record, unsigned char* page, zk_uint32 index) const {
        SmallObjectPageTrailer* t = TrailerOf(page);
        const zk_uint32 slotSize = m_classes[t->sizeClass].slotSize;
        const zk_uint32 offset = index * slotSize;
        bool free = false;
        for (zk_uint32 link = t->freeHead; link != FixedBlockLink::kNoBlock; link = FixedBlockLink::Read(page + link)) {
            if (link == offset) {
                free = true;
                break;
            }
        }
        record.header = page + offset;
        record.block = page + offset;
        record.size = slotSize;
        record.usableSize = slotSize;
        record.free = free;
    }

    zk_uintptr m_origin;  // the buffer start; page offsets count from it
    zk_uintptr m_end;
    zk_uintptr m_base;  // the first page-sized stretch of the bitmap
    zk_uint64* m_bitmap;
    zk_uint32 m_bitmapWords;
    ClassRecord* m_classes;
    Heap m_heap;
};

// The instance of the robust heap: pages of 2048 bytes for objects up to 128 bytes.
typedef ZKSmallObjectHeapWrapper<ZKRobustHeap, 2048, 128, 16> ZKRobustSmallObjectHeap;

extern template class ZKSmallObjectHeapWrapper<ZKRobustHeap, 2048, 128, 16>;

}  // namespace ZKKR
