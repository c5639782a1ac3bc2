/*
 * Splits and merges the blocks of one address range through two sets of links. A chain in address
 * order covers the range without holes and ends at m_terminator, so a block's size is the distance
 * to its successor. The free blocks also form a ring through that terminator, in address order,
 * while allocated blocks sit in a front or a back list. A non-null freePrev marks a block as free,
 * and merging relies on that mark. Allocation splits a free block into up to three, and Release
 * joins the freed one with its free neighbours.
 */
#include "ClassLibrary/Core/Kernel/ZKSegregatedBiHeap.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKHeapPoison.h"
#include "ClassLibrary/Core/Kernel/ZKIntegerMath.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKKR {

namespace {

typedef SegregatedBlockDescriptor Descriptor;

// Descriptors come in chunks of this many bytes from the management heap.
constexpr zk_uint32 kDescriptorChunkSize = 4080;
// Block addresses and sizes are multiples of this. It must stay a power of two, since the masks
// below depend on that.
constexpr zk_uintptr kGranularity = 16;

// Adds alignment - 1 and clears the low bits, which works for powers of two: RoundUp(100, 16) is
// 115 with the low four bits cleared, 112. A multiple stays as it is.
zk_uintptr RoundUp(zk_uintptr value, zk_uintptr alignment) { return (value + alignment - 1) & ~(alignment - 1); }

// Floyd's two cursors over a list that ends at stop (or at null).
template <class Next>
bool HasCycle(const Descriptor* start, const Descriptor* stop, Next next) {
    const Descriptor* slow = start;
    const Descriptor* fast = start;
    // In a loop, fast gains one step on slow each round, so the two must meet. Without a loop,
    // fast reaches the end first.
    while (fast != stop && fast != nullptr) {
        fast = next(fast);
        if (fast == stop || fast == nullptr) return false;
        fast = next(fast);
        slow = next(slow);
        if (fast == slow) return true;
    }
    return false;
}

}  // namespace

ZKSegregatedBiHeap::ZKSegregatedBiHeap() { ResetState(); }

ZKSegregatedBiHeap::ZKSegregatedBiHeap(ZKAllocator* management, void* area, zk_size_t size) {
    ResetState();
    if (!Initialize(management, area, size)) ZK_PANIC("ZKSegregatedBiHeap initialization failed inside constructor.");
}

ZKSegregatedBiHeap::~ZKSegregatedBiHeap() { Clear(); }

// Sets up a state in which allocation fails cleanly: the range is empty and the free ring holds
// just the sentinel, so searches end before m_descriptors is touched.
void ZKSegregatedBiHeap::ResetState() {
    m_chainHead = &m_terminator;
    m_terminator.address = 0;
    m_terminator.geoPrev = nullptr;
    m_terminator.geoNext = nullptr;
    // Linked to itself, the sentinel makes an empty ring, so inserting and removing need no null
    // tests.
    m_terminator.freePrev = &m_terminator;
    m_terminator.freeNext = &m_terminator;
    m_frontList = nullptr;
    m_backList = nullptr;
    m_first = 0;
    m_end = 0;
    m_freeBytes = 0;
    m_allocatedCount = 0;
    m_initialized = false;
}

bool ZKSegregatedBiHeap::Initialize(ZKAllocator* management, void* area, zk_size_t size) {
    Clear();
    const auto start = reinterpret_cast<zk_uintptr>(area);
    // Both ends move inwards: an area at 0x1004 of 0x100 bytes gives first 0x1010 and end 0x1100,
    // 240 bytes to manage.
    const zk_uintptr first = RoundUp(start, kGranularity);
    zk_uintptr end = (start + size) & ~(kGranularity - 1);
    // A null area, or one too short to hold an aligned address, becomes an empty range.
    // Initialization goes on, but no request will fit.
    if (area == nullptr || end < first) end = first;

    m_descriptors.emplace(management, static_cast<zk_uint32>(sizeof(Descriptor)), kDescriptorChunkSize,
                          static_cast<zk_uint32>(alignof(Descriptor)));
    Descriptor* whole = NewDescriptor();
    // Nothing but the allocator has been set up yet, so dropping it returns the heap to the state
    // Clear left.
    if (whole == nullptr) {
        m_descriptors.reset();
        return false;
    }
    m_first = first;
    m_end = end;
    m_terminator.address = end;
    whole->address = first;
    whole->geoPrev = nullptr;
    whole->geoNext = &m_terminator;
    m_terminator.geoPrev = whole;
    m_chainHead = whole;
    // The ring now holds one block, reached from the sentinel in both directions.
    FreeListBefore(&m_terminator, whole);
    m_freeBytes = end - first;
    m_initialized = true;
    ZKHeapPoison::PoisonRange(first, end);
    return true;
}

void ZKSegregatedBiHeap::Clear() {
    // Must run before ResetState, which zeroes the two bounds. Blocks still allocated lose their
    // descriptors here too.
    if (m_initialized) ZKHeapPoison::UnpoisonRange(m_first, m_end);
    if (m_descriptors) {
        m_descriptors->Clear();
        m_descriptors.reset();
    }
    ResetState();
}

// Zeroing matters: a null freePrev means allocated, so a new descriptor does not count as free
// until it is put in the ring. Null is passed on to the caller, which decides whether it can do
// without.
Descriptor* ZKSegregatedBiHeap::NewDescriptor() {
    auto* descriptor = static_cast<Descriptor*>(m_descriptors->Allocate());
    if (descriptor != nullptr) std::memset(descriptor, 0, sizeof(*descriptor));
    return descriptor;
}

void ZKSegregatedBiHeap::DeleteDescriptor(Descriptor* descriptor) { m_descriptors->Free(descriptor); }

// The size is stored nowhere, so moving an address or unchaining the successor changes the result.
// Callers that keep m_freeBytes right depend on when they call this.
zk_uintptr ZKSegregatedBiHeap::SizeOf(const Descriptor* descriptor) const {
    if (descriptor == &m_terminator) ZK_PANIC("Tried to get size of terminator.");
    if (descriptor->geoNext == nullptr) ZK_PANIC("Data structure broken. Geographically next blocks must exist.");
    return descriptor->geoNext->address - descriptor->address;
}

// The anchor must have a successor, so it cannot be the terminator. The new block copies the
// anchor's link before that link is overwritten.
void ZKSegregatedBiHeap::ChainAfter(Descriptor* anchor, Descriptor* descriptor) {
    descriptor->geoPrev = anchor;
    descriptor->geoNext = anchor->geoNext;
    anchor->geoNext->geoPrev = descriptor;
    anchor->geoNext = descriptor;
}

// The anchor may be the lowest block; then the new one becomes the chain head.
void ZKSegregatedBiHeap::ChainBefore(Descriptor* anchor, Descriptor* descriptor) {
    descriptor->geoNext = anchor;
    descriptor->geoPrev = anchor->geoPrev;
    if (anchor->geoPrev != nullptr)
        anchor->geoPrev->geoNext = descriptor;
    else
        m_chainHead = descriptor;
    anchor->geoPrev = descriptor;
}

// Dropping a block hands its range to the block below, whose size now reaches to the next address.
// The successor is never null for a real block because the terminator closes the chain.
void ZKSegregatedBiHeap::Unchain(Descriptor* descriptor) {
    if (descriptor->geoPrev != nullptr)
        descriptor->geoPrev->geoNext = descriptor->geoNext;
    else
        m_chainHead = descriptor->geoNext;
    descriptor->geoNext->geoPrev = descriptor->geoPrev;
}

// Does not compare addresses: the caller must pick an anchor that keeps the ring in address order.
void ZKSegregatedBiHeap::FreeListAfter(Descriptor* anchor, Descriptor* descriptor) {
    descriptor->freePrev = anchor;
    descriptor->freeNext = anchor->freeNext;
    anchor->freeNext->freePrev = descriptor;
    anchor->freeNext = descriptor;
}

void ZKSegregatedBiHeap::FreeListBefore(Descriptor* anchor, Descriptor* descriptor) {
    descriptor->freeNext = anchor;
    descriptor->freePrev = anchor->freePrev;
    anchor->freePrev->freeNext = descriptor;
    anchor->freePrev = descriptor;
}

// Both neighbours must point back at the block, which catches one that is not in the ring.
// Clearing freePrev is what turns the block into an allocated one.
void ZKSegregatedBiHeap::TakeFromFreeList(Descriptor* descriptor) {
    if (descriptor->freePrev == nullptr || descriptor->freeNext == nullptr ||
        descriptor->freePrev->freeNext != descriptor || descriptor->freeNext->freePrev != descriptor)
        ZK_PANIC("Logical Error. Invaid block is given.");
    descriptor->freePrev->freeNext = descriptor->freeNext;
    descriptor->freeNext->freePrev = descriptor->freePrev;
    descriptor->freePrev = nullptr;
    descriptor->freeNext = nullptr;
}

void* ZKSegregatedBiHeap::AllocateAligned(zk_size_t size, zk_size_t alignment) {
    if (!IsPowerOfTwo(alignment)) return nullptr;
    return AllocateFront(size, alignment > kGranularity ? alignment : kGranularity);
}

void* ZKSegregatedBiHeap::AllocateAlignedBack(zk_size_t size, zk_size_t alignment) {
    if (!IsPowerOfTwo(alignment)) return nullptr;
    return AllocateFromBack(size, alignment > kGranularity ? alignment : kGranularity);
}

void* ZKSegregatedBiHeap::AllocateFront(zk_size_t size, zk_size_t alignment) {
    // Also keeps the rounding below from wrapping, since the range itself is a multiple of 16.
    if (size > m_end - m_first) return nullptr;
    // Every block has room: two blocks at one address could not be told apart on release.
    const zk_uintptr need = RoundUp(size != 0 ? size : 1, kGranularity);

    Descriptor* found = nullptr;
    zk_uintptr aligned = 0;
    // The ring rises in address, so the first fit is the lowest one.
    for (Descriptor* d = m_terminator.freeNext; d != &m_terminator; d = d->freeNext) {
        const zk_uintptr next = d->geoNext->address;
        aligned = RoundUp(d->address, alignment);
        // The first test guards the unsigned subtraction, which would wrap if rounding went past
        // the block's end. For 100 bytes aligned to 64 in [0x1010, 0x1100), need is 112, aligned
        // is 0x1040 and 192 bytes remain, so it fits.
        if (aligned < next && next - aligned >= need) {
            found = d;
            break;
        }
    }
    if (found == nullptr) return nullptr;

    // The room in front of an aligned block needs its own descriptor; without one the room would
    // silently join the neighbour below, so the allocation fails instead.
    Descriptor* gap = nullptr;
    // Taken before any link or counter changes, so returning null leaves the heap as it was.
    if (aligned != found->address) {
        gap = NewDescriptor();
        if (gap == nullptr) return nullptr;
    }
    ++m_allocatedCount;
    Descriptor* remainder = nullptr;
    // In the example above, 80 bytes are left over from 0x10B0, and 48 in front from 0x1010 go to
    // the gap.
    if (found->geoNext->address - aligned > need) {
        remainder = NewDescriptor();  // none: the block keeps the whole room
        if (remainder != nullptr) {
            remainder->address = aligned + need;
            ChainAfter(found, remainder);
            FreeListAfter(found, remainder);
        }
    }
    // found is still in the ring, so it serves as the anchor for both leftovers. Once it is taken
    // out, gap and remainder are in the right order.
    if (gap != nullptr) {
        gap->address = found->address;
        ChainBefore(found, gap);
        FreeListBefore(found, gap);
    }
    found->address = aligned;
    if ((found->address & (alignment - 1)) != 0) ZK_PANIC("Logical error. Alignment operation failed.");
    if (remainder != nullptr && remainder->address < found->address + need) ZK_PANIC("Logical error. Awkward block split.");

    // Needs the new address and the chained remainder, so that just the bytes handed out are
    // subtracted, including any the block kept for want of a descriptor.
    m_freeBytes -= SizeOf(found);
    TakeFromFreeList(found);
    // Allocated lists are singly linked through freeNext, newest first; freePrev stays null.
    found->freeNext = m_frontList;
    m_frontList = found;
    // All of the block: GetBlockSize answers it, and a reallocation copies it.
    ZKHeapPoison::UnpoisonRange(found->address, found->geoNext->address);
    return reinterpret_cast<void*>(found->address);
}

void* ZKSegregatedBiHeap::AllocateFromBack(zk_size_t size, zk_size_t alignment) {
    if (size > m_end - m_first) return nullptr;
    const zk_uintptr need = RoundUp(size != 0 ? size : 1, kGranularity);

    Descriptor* found = nullptr;
    zk_uintptr top = 0;
    // Walks the ring backwards, so the highest block that fits wins.
    for (Descriptor* d = m_terminator.freePrev; d != &m_terminator; d = d->freePrev) {
        const zk_uintptr next = d->geoNext->address;
        // Skipping short blocks keeps next - need from falling below the block's start.
        if (next - d->address < need) continue;
        // The highest aligned address that still leaves room for the block below next.
        top = (next - need) & ~(alignment - 1);
        // Aligning down can slip below the block's start, and then a lower block is tried. For 112
        // bytes aligned to 64 in [0x1010, 0x1100), 0x1090 drops to 0x1080, which fits.
        if (top >= d->address) {
            found = d;
            break;
        }
    }
    if (found == nullptr) return nullptr;

    const zk_uintptr next = found->geoNext->address;
    // The room that aligning down left above the block: 16 bytes in that example. It is zero when
    // the block ends exactly at next.
    const zk_uintptr alignRemainder = next - need - top;
    if (next - found->address < need + alignRemainder) ZK_PANIC("Invalid negative offset size.");

    Descriptor* below = nullptr;
    // As in AllocateFront, the one descriptor that cannot be done without is obtained before
    // anything changes.
    if (top != found->address) {
        below = NewDescriptor();
        if (below == nullptr) return nullptr;
    }
    ++m_allocatedCount;
    if (alignRemainder != 0) {
        Descriptor* above = NewDescriptor();  // none: the block keeps the room above it
        if (above != nullptr) {
            above->address = top + need;
            ChainAfter(found, above);
            FreeListAfter(found, above);
        }
    }
    if (below != nullptr) {
        below->address = found->address;
        ChainBefore(found, below);
        FreeListBefore(found, below);
    }
    found->address = top;
    if ((found->address & (alignment - 1)) != 0) ZK_PANIC("Logical error. Alignment operation failed.");

    // The leftovers are already split off, so they stay counted as free.
    m_freeBytes -= SizeOf(found);
    TakeFromFreeList(found);
    found->freeNext = m_backList;
    m_backList = found;
    ZKHeapPoison::UnpoisonRange(found->address, found->geoNext->address);
    return reinterpret_cast<void*>(found->address);
}

void* ZKSegregatedBiHeap::ReallocateAligned(void* block, zk_size_t size, zk_size_t alignment) {
    if (!IsPowerOfTwo(alignment)) return nullptr;
    return ReallocateFront(block, size, alignment > kGranularity ? alignment : kGranularity);
}

void* ZKSegregatedBiHeap::ReallocateFront(void* block, zk_size_t size, zk_size_t alignment) {
    if (block == nullptr) return AllocateFront(size, alignment);
    if (size == 0) {
        Free(block);
        return nullptr;
    }
    const zk_uint32 old = GetBlockSize(block);
    // The old block is still held here, so old and new must fit side by side; its room cannot be
    // reused for the new one.
    void* moved = AllocateFront(size, alignment);
    if (moved == nullptr) return nullptr;
    std::memcpy(moved, block, old < size ? old : size);
    // Free searches the front list, so the block must have come from a front operation.
    Free(block);
    return moved;
}

// Matches the start address exactly; a pointer into the middle of a block finds nothing. previous
// receives the list predecessor, null for the head, which the caller needs to unlink from a singly
// linked list.
Descriptor* ZKSegregatedBiHeap::FindAllocated(zk_uintptr address, bool back, Descriptor** previous) const {
    Descriptor* before = nullptr;
    for (Descriptor* d = back ? m_backList : m_frontList; d != nullptr; before = d, d = d->freeNext) {
        if (d->address == address) {
            if (previous != nullptr) *previous = before;
            return d;
        }
    }
    return nullptr;
}

void ZKSegregatedBiHeap::Release(void* block, bool back) {
    if (block == nullptr) return;
    const auto address = reinterpret_cast<zk_uintptr>(block);
    if (!Contains(address)) ZK_PANIC("Tried to free block where not taken from this heap.");
    Descriptor* previous = nullptr;
    Descriptor* descriptor = FindAllocated(address, back, &previous);
    if (descriptor == nullptr) {
        // Tells a damaged structure from a wrong call: if the lists are sound, the block was
        // already freed or belongs to the other side.
        if (!CheckHeap())
            ZK_PANIC("ZKSegregatedBiHeap internal state contradiction. \nMake sure you are not breaking heap's "
                     "management block, and please report this to support team.");
        if (back)
            ZK_PANIC("Requested block not marked as allocated. Check and see if you called BackFree() twice, or "
                     "called against Alloc()ed block.");
        ZK_PANIC("Requested block not marked as allocated. Check and see if you called Free() twice, or called "
                 "against BackAlloc()ed block.");
    }
    (previous != nullptr ? previous->freeNext : (back ? m_backList : m_frontList)) = descriptor->freeNext;
    descriptor->freeNext = nullptr;
    --m_allocatedCount;
    // Must precede the merging below: unchaining a free neighbour would enlarge this block by
    // bytes that are already counted.
    m_freeBytes += SizeOf(descriptor);
    ZKHeapPoison::PoisonRange(descriptor->address, descriptor->geoNext->address);

    // One descriptor covers the merged range.
    Descriptor* next = descriptor->geoNext;
    // The terminator's freePrev is never null, so it would pass for a free block without the
    // explicit test.
    if (next != &m_terminator && next->freePrev != nullptr) {
        TakeFromFreeList(next);
        Unchain(next);
        DeleteDescriptor(next);
    }
    Descriptor* prev = descriptor->geoPrev;
    // Freeing [0x1040, 0x10B0) between free blocks [0x1010, 0x1040) and [0x10B0, 0x1100) first
    // absorbs the upper one, then lets the lower one grow to 0x1100.
    if (prev != nullptr && prev->freePrev != nullptr) {
        // The free block below already sits at the right place in the free list.
        Unchain(descriptor);
        DeleteDescriptor(descriptor);
        return;
    }
    // The nearest free block above (the terminator, a sentinel, always counts as one).
    Descriptor* above = descriptor->geoNext;
    while (above->freePrev == nullptr) above = above->geoNext;
    // Inserting right before the next free block above keeps the ring in address order, which both
    // searches need.
    FreeListBefore(above, descriptor);
}

// Ignores alignment, so an aligned request of this size can still fail. A full heap gives 0.
zk_uint32 ZKSegregatedBiHeap::GetMaxFreeBlockSize() const {
    zk_uintptr largest = 0;
    for (const Descriptor* d = m_terminator.freeNext; d != &m_terminator; d = d->freeNext) {
        const zk_uintptr size = SizeOf(d);
        if (size > largest) largest = size;
    }
    return static_cast<zk_uint32>(largest);
}

// Searches both sides and answers the whole block, rounding included: at least 112 for a request
// of 100.
zk_uint32 ZKSegregatedBiHeap::GetBlockSize(void* block) const {
    const auto address = reinterpret_cast<zk_uintptr>(block);
    if (!Contains(address)) return 0;
    const Descriptor* descriptor = FindAllocated(address, false, nullptr);
    if (descriptor == nullptr) descriptor = FindAllocated(address, true, nullptr);
    return descriptor != nullptr ? static_cast<zk_uint32>(SizeOf(descriptor)) : 0;
}

bool ZKSegregatedBiHeap::IsAllocatedBlock(void* address) const {
    const auto value = reinterpret_cast<zk_uintptr>(address);
    return Contains(value) &&
           (FindAllocated(value, false, nullptr) != nullptr || FindAllocated(value, true, nullptr) != nullptr);
}

bool ZKSegregatedBiHeap::WalkBlocks(ZKHeapWalkRecord& record) const {
    if (!m_initialized) return false;
    // The cursor is the next descriptor's address, with 0 starting at the lowest block. Freeing
    // between calls may delete that descriptor, so the heap must not change during a walk.
    const Descriptor* d = record.cursor != 0 ? reinterpret_cast<const Descriptor*>(record.cursor) : m_chainHead;
    if (d == nullptr || d == &m_terminator) return false;
    record.header = reinterpret_cast<void*>(d->address);
    record.block = record.header;
    record.size = static_cast<zk_uint32>(SizeOf(d));
    record.usableSize = record.size;
    record.free = d->freePrev != nullptr ? 1 : 0;
    record.cursor = reinterpret_cast<zk_uintptr>(d->geoNext);
    return true;
}

bool ZKSegregatedBiHeap::CheckHeap() const {
    if (!m_initialized) return true;
    const auto geoNext = [](const Descriptor* d) { return d->geoNext; };
    const auto freeNext = [](const Descriptor* d) { return d->freeNext; };
    // The cycle tests come first because the loops below would not end on a looped list.
    if (HasCycle(m_chainHead, nullptr, geoNext)) return false;
    if (HasCycle(m_terminator.freeNext, &m_terminator, freeNext)) return false;
    if (HasCycle(m_frontList, nullptr, freeNext) || HasCycle(m_backList, nullptr, freeNext)) return false;

    for (const Descriptor* list : {m_frontList, m_backList})
        for (const Descriptor* d = list; d != nullptr; d = d->freeNext)
            if (d->freePrev != nullptr || !Contains(d->address)) return false;

    if (m_chainHead->geoPrev != nullptr) return false;
    const Descriptor* d = m_chainHead;
    for (; d != &m_terminator; d = d->geoNext) {
        if (d == nullptr || d->geoNext == nullptr || d->geoNext->geoPrev != d) return false;
        // Addresses must rise strictly, so a block of zero length fails the check.
        if (d->address >= d->geoNext->address) return false;
    }

    zk_uintptr last = 0;
    for (const Descriptor* f = m_terminator.freeNext; f != &m_terminator; f = f->freeNext) {
        if (f->freeNext == nullptr || f->freeNext->freePrev != f) return false;
        if (f->address < last || !Contains(f->address)) return false;
        last = f->address;
    }
    // The loop checks the back link of each successor; this closes the ring at its first element.
    return m_terminator.freeNext->freePrev == &m_terminator;
}

zk_uint32 ZKSegregatedBiHeap::GetDescriptorCount() const {
    if (!m_descriptors) return 0;
    // m_terminator is a member and not taken from the allocator, so it does not enter the count.
    return m_descriptors->GetChunkCount() * m_descriptors->GetBlocksPerChunk() - m_descriptors->GetFreeBlockCount();
}

}  // namespace ZKKR
