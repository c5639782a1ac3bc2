/*
 * Carves one caller-supplied buffer into blocks that tile it without gaps and hands them out from
 * either end. Initialize lays down one free block and the end block; the allocating methods then
 * search the free list from their side and pass the chosen spot to Claim, which splits off what is
 * not needed. Free merges a block with its free neighbours, so two free blocks are never left
 * adjacent. All of them share the block chain, the address-ordered free list, m_freeSize and the
 * cached largest block.
 */
#include "ClassLibrary/Core/Kernel/ZKBiHeap.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKIntegerMath.h"
#include "ClassLibrary/Core/Kernel/ZKPanic.h"

namespace ZKKR {

ZKBiHeap::ZKBiHeap() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

// Resets only the heap object, not the buffer. With m_first at 0, allocations answer null, Free
// panics on a non-null pointer and Initialize may run again.
void ZKBiHeap::Clear() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

bool ZKBiHeap::Initialize(void* buffer, zk_size_t size) {
    if (m_first != 0) ZK_PANIC("Heap already initialized");
    const zk_uintptr base = reinterpret_cast<zk_uintptr>(buffer);
    // Block links are 32-bit offsets, so a larger buffer is used only up to this size.
    if (size > 0xFFFFFF00u) size = 0xFFFFFF00u;
    const zk_uintptr start = (base + 15) & ~zk_uintptr(15);
    const zk_uintptr end = (base + size) & ~zk_uintptr(15);
    // One free block with some room, then the end block's header.
    if (buffer == nullptr || end < start + 48) {
        Clear();
        return false;
    }
    // The origin lies 16 bytes below the first header, which leaves offset 0 free to mean "none".
    // A 64-byte buffer at 0x1008 gives start 0x1010, end 0x1040, origin 0x1000, m_end 48 and a
    // free size of 32.
    m_origin = start - 16;
    m_bufferStart = base;
    m_bufferEnd = base + size;
    m_first = 16;
    m_end = OffsetOf(reinterpret_cast<void*>(end - 16));
    // The area ends where the end block's header begins.
    m_totalSize = m_freeSize = m_end - m_first;
    Header* first = At(m_first);
    first->prev = 0;
    first->next = m_end;
    Header* last = At(m_end);
    last->prev = m_first;
    last->next = 0;
    last->freeLow = last->freeHigh = 0;
    // A sentinel linked to itself is the empty list. Its nonzero offset also keeps freeLow nonzero
    // in the lowest free block, so that block still reads as free.
    m_sentinel.freeHigh = m_sentinel.freeLow = kSentinel;
    ListInsertBefore(m_first, kSentinel);
    m_largest = 0;
    return true;
}

// Neither end of the list needs a special case, because At maps kSentinel to m_sentinel.
void ZKBiHeap::ListInsertBefore(zk_uint32 header, zk_uint32 before) {
    Header* h = At(header);
    Header* b = At(before);
    h->freeHigh = before;
    h->freeLow = b->freeLow;
    At(b->freeLow)->freeHigh = header;
    b->freeLow = header;
}

void ZKBiHeap::ListRemove(zk_uint32 header) {
    Header* h = At(header);
    At(h->freeLow)->freeHigh = h->freeHigh;
    At(h->freeHigh)->freeLow = h->freeLow;
    // Zero links are the in-use mark, so this must come after the neighbours have been joined.
    h->freeLow = h->freeHigh = 0;
}

// The new piece reads as in use until the caller puts it on the list.
void ZKBiHeap::Split(zk_uint32 header, zk_uint32 at) {
    Header* h = At(header);
    Header* piece = At(at);
    piece->prev = header;
    piece->next = h->next;
    piece->freeLow = piece->freeHigh = 0;
    At(h->next)->prev = at;
    h->next = at;
}

// With header 16, block 48 and size 112, the bytes from 16 to 48 stay free, the allocation spans
// 48 to 176 and the rest from 176 becomes a free block. Each new piece is inserted right behind
// the one it was cut from, which keeps the list in address order.
void* ZKBiHeap::Claim(zk_uint32 header, zk_uint32 block, zk_uint32 size) {
    if (block != header) {
        Split(header, block);
        ListInsertBefore(block, At(header)->freeHigh);
    }
    // Everything is a multiple of 16, so a leftover can hold at least its header, even if its
    // usable size is then 0.
    if (At(block)->next - block - 16 != size) {
        const zk_uint32 rest = block + 16 + size;
        Split(block, rest);
        ListInsertBefore(rest, At(block)->freeHigh);
    }
    ListRemove(block);
    // The free size includes headers: 112 usable bytes take 128 off it.
    m_freeSize -= At(block)->next - block;
    m_largest = 0;
    return Data(block);
}

void ZKBiHeap::BadAlignment() { ZK_PANIC("Align size must be 2^n"); }

void* ZKBiHeap::AllocateAligned(zk_size_t n, zk_size_t alignment) {
    if (!IsPowerOfTwo(alignment)) return nullptr;
    // Smaller alignments are raised to 16, since headers must stay on the 16-byte grid.
    return AllocateFront(n, alignment < 16 ? 16 : alignment);
}

void* ZKBiHeap::AllocateAlignedBack(zk_size_t n, zk_size_t alignment) {
    if (!IsPowerOfTwo(alignment)) return nullptr;
    return AllocateFromBack(n, alignment < 16 ? 16 : alignment);
}

void* ZKBiHeap::AllocateFront(zk_size_t n, zk_size_t alignment) {
    if (!IsPowerOfTwo(alignment)) BadAlignment();
    // Comparing before rounding keeps the 32-bit size below from overflowing.
    if (m_first == 0 || n > m_freeSize) return nullptr;
    const zk_uint32 r = static_cast<zk_uint32>((n + 15) & ~zk_size_t(15));
    for (zk_uint32 header = m_sentinel.freeHigh; header != kSentinel; header = At(header)->freeHigh) {
        const zk_uintptr data = m_origin + header + 16;
        // The gap is what must be skipped to align the data. With the origin at 0x1000, header 16
        // has its data at 0x1020, so alignment 64 gives a gap of 32.
        const zk_uint32 gap = static_cast<zk_uint32>(((data + alignment - 1) & ~zk_uintptr(alignment - 1)) - data);
        if (static_cast<zk_uint64>(Usable(header)) < static_cast<zk_uint64>(gap) + r) continue;
        // A gap stays a free block in front of the allocation.
        return Claim(header, header + gap, r);
    }
    return nullptr;
}

void* ZKBiHeap::AllocateFromBack(zk_size_t n, zk_size_t alignment) {
    if (!IsPowerOfTwo(alignment)) BadAlignment();
    if (m_first == 0 || n > m_freeSize) return nullptr;
    const zk_uint32 r = static_cast<zk_uint32>((n + 15) & ~zk_size_t(15));
    for (zk_uint32 header = m_sentinel.freeLow; header != kSentinel; header = At(header)->freeLow) {
        const zk_uint32 next = At(header)->next;
        if (next - header < r + 16) continue;
        // Places the data as high as it fits, then rounds down. For next 1040, size 112 and
        // alignment 64 on an origin of 0x1000, offset 928 drops to 896, which leaves 32 bytes
        // above as a free block.
        const zk_uintptr data = (m_origin + next - r) & ~zk_uintptr(alignment - 1);
        if (data < m_origin + header + 16) continue;
        // The piece below stays free in its place; the alignment remainder above becomes a free block.
        return Claim(header, OffsetOf(reinterpret_cast<void*>(data - 16)), r);
    }
    return nullptr;
}

bool ZKBiHeap::IsHeader(zk_uint32 offset) const { return offset >= m_first && offset <= m_end && (offset & 15) == 0; }

void ZKBiHeap::Free(void* block) {
    if (block == nullptr) return;
    const zk_uintptr p = reinterpret_cast<zk_uintptr>(block);
    if (m_first == 0 || p < m_bufferStart || p >= m_bufferEnd) ZK_PANIC("given memory block does not seem to belong here.");
    // A pointer that cannot be a block start, or whose neighbours do not link back to it.
    const zk_uint32 header = OffsetOf(block) - 16;
    // The range tests come first because the link checks read the header. A block already absorbed
    // by its predecessor fails here, as that predecessor's next no longer points to it.
    bool sound = (p & 15) == 0 && p >= m_origin + m_first + 16 && header < m_end;
    if (sound) {
        const Header* h = At(header);
        sound = (h->prev == 0 ? header == m_first : IsHeader(h->prev) && h->prev < header && At(h->prev)->next == header) &&
                IsHeader(h->next) && h->next > header && At(h->next)->prev == header;
    }
    if (!sound) ZK_PANIC("Invalid memory block specified");
    if (IsFree(header)) ZK_PANIC("Given Memory block is incorrect or freeed already.");
    Header* h = At(header);
    const zk_uint32 next = h->next;
    // Counted once with its header; the merges below only move boundaries and leave the sum alone.
    m_freeSize += next - header;
    m_largest = 0;
    const zk_uint32 prev = h->prev;
    // The predecessor keeps its address and so its list place; only a free successor has to leave
    // the list.
    if (prev != 0 && IsFree(prev)) {
        // The preceding block absorbs this one, and the next one too when that is free.
        Header* p0 = At(prev);
        p0->next = next;
        At(next)->prev = prev;
        if (next != m_end && IsFree(next)) {
            const zk_uint32 after = At(next)->next;
            ListRemove(next);
            p0->next = after;
            At(after)->prev = prev;
        }
        return;
    }
    // No block lies between the two, so taking over the successor's links keeps the address order.
    if (next != m_end && IsFree(next)) {
        // This block absorbs the next one and takes its place in the list.
        Header* n0 = At(next);
        h->freeLow = n0->freeLow;
        h->freeHigh = n0->freeHigh;
        At(h->freeLow)->freeHigh = header;
        At(h->freeHigh)->freeLow = header;
        h->next = n0->next;
        At(h->next)->prev = header;
        return;
    }
    // Neither neighbour is free, so the next free block above marks the list place; reaching the
    // end block means this one is the highest.
    zk_uint32 before = next;
    while (before != m_end && !IsFree(before)) before = At(before)->next;
    ListInsertBefore(header, before == m_end ? kSentinel : before);
}

zk_uint32 ZKBiHeap::GetBlockSize(void* block) const {
    const zk_uint32 header = OffsetOf(block) - 16;
    // Answers the rounded size, 112 for a request of 100, and does not validate the pointer.
    return At(header)->next - header - 16;
}

zk_uint32 ZKBiHeap::GetMaxFreeBlockSize() {
    // Claim and Free reset m_largest, so the list is walked again only after a change or while no
    // block is free.
    if (m_largest != 0) return m_largestSize;
    zk_uint32 largestSize = 0;
    for (zk_uint32 header = m_sentinel.freeHigh; header != kSentinel && header != 0; header = At(header)->freeHigh) {
        // The first test records a free block even when its usable size is 0; on a tie the lowest
        // block stays.
        if (m_largest == 0 || Usable(header) > largestSize) {
            m_largest = header;
            largestSize = Usable(header);
        }
    }
    m_largestSize = largestSize;
    return largestSize;
}

zk_uint32 ZKBiHeap::GetAllocatedBlockCount() const {
    zk_uint32 count = 0;
    if (m_first == 0) return 0;
    for (zk_uint32 header = m_first; header != m_end; header = At(header)->next) count += IsFree(header) ? 0 : 1;
    return count;
}

zk_uint32 ZKBiHeap::GetFreeBlockCount() const {
    zk_uint32 count = 0;
    if (m_first == 0) return 0;
    for (zk_uint32 header = m_sentinel.freeHigh; header != kSentinel; header = At(header)->freeHigh) ++count;
    return count;
}

void* ZKBiHeap::GetLowestFreeBlock() const {
    // The m_first test is needed because a cleared sentinel holds 0, not kSentinel.
    return m_first != 0 && m_sentinel.freeHigh != kSentinel ? Data(m_sentinel.freeHigh) : nullptr;
}

void* ZKBiHeap::GetHighestFreeBlock() const {
    return m_first != 0 && m_sentinel.freeLow != kSentinel ? Data(m_sentinel.freeLow) : nullptr;
}

bool ZKBiHeap::IsAllocatedBlock(void* address) const {
    const zk_uintptr p = reinterpret_cast<zk_uintptr>(address);
    // The upper bound is inclusive: a zero-size block just below the end block has its data at
    // exactly that address.
    if (m_first == 0 || (p & 15) != 0 || p < m_origin + m_first + 16 || p > m_origin + m_end) return false;
    const zk_uint32 wanted = OffsetOf(address) - 16;
    // Walking the chain avoids reading a header at an address that may lie inside a block.
    for (zk_uint32 header = m_first; header != m_end; header = At(header)->next) {
        if (header == wanted) return !IsFree(header);
        if (header > wanted) break;
    }
    return false;
}

bool ZKBiHeap::WalkBlocks(ZKHeapWalkRecord& record) const {
    if (m_first == 0) return false;
    const zk_uint32 current = record.cursor == 0 ? m_first : OffsetOf(reinterpret_cast<void*>(record.cursor));
    if (current == m_end) return false;
    const Header* h = At(current);
    // The cursor holds the next header's address, so the heap must not change between calls: a
    // merge can absorb that header.
    record.cursor = m_origin + h->next;
    record.header = const_cast<Header*>(h);
    record.block = Data(current);
    record.size = h->next - current;
    record.usableSize = record.size - 16;
    record.free = h->freeLow != 0;
    return true;
}

bool ZKBiHeap::CheckHeap() const {
    if (m_first == 0) return false;
    zk_uint32 header = m_first;
    while (header != m_end) {
        const zk_uint32 next = At(header)->next;
        // Requiring rising offsets inside the area guarantees that the walk ends and reads no
        // header outside it. The free list is not checked.
        if (!IsHeader(next) || next <= header || At(next)->prev != header) return false;
        header = next;
    }
    return true;
}

void* ZKBiHeap::CheckBlock(void* block) {
    const zk_uintptr p = reinterpret_cast<zk_uintptr>(block);
    if (m_first == 0 || p < m_origin + m_first + 16 || p > m_origin + m_end)
        ZK_PANIC("given memory block does not seem to belong here.");
    if ((p & 15) != 0) ZK_PANIC("p alignment faild.");
    const zk_uint32 header = OffsetOf(block) - 16;
    Header* h = At(header);
    // Only the first block may have a zero prev.
    if (h->prev != 0 ? !IsHeader(h->prev) || At(h->prev)->next != header : header != m_first) return &h->prev;
    if (!IsHeader(h->next) || h->next <= header || At(h->next)->prev != header) return &h->next;
    // A block in use has no list links to check.
    if (h->freeLow == 0) return nullptr;
    const auto linkable = [&](zk_uint32 link) { return link == kSentinel || (IsHeader(link) && link != m_end); };
    if (!linkable(h->freeLow) || At(h->freeLow)->freeHigh != header) return &h->freeLow;
    if (!linkable(h->freeHigh) || At(h->freeHigh)->freeLow != header) return &h->freeHigh;
    return nullptr;
}

}  // namespace ZKKR
